// SPDX-License-Identifier: GPL-3.0-or-later
#include "archivewindow/archivewindow.h"
#include "archivewindow/archivewindowrows.h"

#include "archiveviews/archivesettingsdialog.h"
#include "archiveviews/clientpage.h"
#include "common/texttable.h"
#include "findings/assessment.h"
#include "findings/assessmentchoice.h"
#include "platform/textid.h"
#include "widgets/screenreader.h"
#include "windowparts/mainwindowhost.h"

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace kavelo {

using namespace Qt::StringLiterals;
using namespace archiverows;

namespace {

// The day a date box shows as no day at all: the search is not bounded there.
const QDate NoDay(2000, 1, 1);

// The entry goes into the roles of column 0, where the window later reads what a branch stands
// for. The item must have its text already, as the tip copies it.
void keepEntry(QTreeWidgetItem* item, const ArchiveWindow::Entry& entry)
{
    // A branch too long for the tree's width is read whole in its tip.
    item->setToolTip(0, item->text(0));
    item->setData(0, LevelRole, int(entry.level));
    item->setData(0, IdRole, entry.id);
    item->setData(0, ClientRole, entry.clientId);
    item->setData(0, VisitRole, entry.visitId);
}

// A visit that ends on its first day, or has no valid end, shows one day; otherwise both days are
// joined by a dash. The title follows only if there is one.
QString visitText(const ArchiveVisit& visit)
{
    const QString days = visit.to.isValid() && visit.to != visit.from
                             ? dayText(visit.from) + u" – "_s + dayText(visit.to)
                             : dayText(visit.from);
    return visit.title.isEmpty() ? days : days + u"  "_s + visit.title;
}

// A measurement without a start time is named by its file, so its branch is not left blank.
QString measurementText(const ArchiveRow& row)
{
    const QString when = row.figures.started.isValid() ? momentText(row.figures.started) : row.fileName;
    return row.placeName.isEmpty() ? when : when + u"  "_s + row.placeName;
}

} // namespace

// The window flag makes this a window of its own even with a parent. `host` is kept by reference
// and must outlive it. The elements must exist before applyTexts gives them their captions.
ArchiveWindow::ArchiveWindow(MainWindowHost& host, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_host(host)
{
    setObjectName(u"frmArchiv"_s);
    buildElements();
    applyTexts();
    resize(1200, 660);
}

void ArchiveWindow::startDailyBackup(const QDate& today)
{
    // On the window's own thread, after its first paint: copying the file takes a moment once a
    // day (a fifth of a second for 5,000 measurements). A worker thread with a connection of its
    // own kept the program from ending on Windows.
    QTimer::singleShot(0, this, [this, today] {
        // Checked again, because another archive may have been chosen, or none be open, between
        // the call and this moment. The backup concerns the archive open now.
        if (!m_archive || m_archive->readOnly() || m_archive->engine() != archivesql::Engine::Sqlite)
            return;
        if (const auto failure = m_archive->dailyBackup(today))
            m_host.showNotice(*failure);
    });
}

// Builds the elements without their captions, which applyTexts sets so that a change of language
// can repeat it. The signals are connected last, after the boxes have their starting values, so
// that building starts no search.
void ArchiveWindow::buildElements()
{
    auto* layout = new QVBoxLayout(this);

    auto* searchRow = new QHBoxLayout;
    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    m_searchLabel = label("lblSuche");
    m_searchEdit = new QLineEdit(this);
    m_searchEdit->setObjectName(u"txtSuche"_s);
    m_searchEdit->setClearButtonEnabled(true);
    m_fromLabel = label("lblVon");
    m_toLabel = label("lblBis");
    auto dateBox = [this](const char* name) {
        auto* box = new QDateEdit(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setCalendarPopup(true);
        box->setDisplayFormat(u"dd.MM.yyyy"_s);
        box->setMinimumDate(NoDay);
        // Unbounded until a day is chosen; a dash says so in every language.
        box->setSpecialValueText(u"—"_s);
        // The earliest day is also the one shown as a dash, so a box set back to it no longer
        // bounds the search.
        box->setDate(NoDay);
        return box;
    };
    m_fromEdit = dateBox("dtpVon");
    m_toEdit = dateBox("dtpBis");
    m_aboveLabel = label("lblMaximum");
    m_aboveBox = new QDoubleSpinBox(this);
    m_aboveBox->setObjectName(u"spnMaximum"_s);
    m_aboveBox->setRange(0, 100000);
    m_aboveBox->setDecimals(2);
    // The dash stands for 0, the lowest value, which searching and filter treat as no limit.
    m_aboveBox->setSpecialValueText(u"—"_s);
    m_aboveBox->setSuffix(u" V/m"_s);
    m_aboveBox->setMinimumWidth(110);
    searchRow->addWidget(m_searchLabel);
    searchRow->addWidget(m_searchEdit, 1);
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_fromLabel, m_fromEdit, m_toLabel, m_toEdit, m_aboveLabel, m_aboveBox})
        searchRow->addWidget(w);
    layout->addLayout(searchRow);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    m_tree = new QTreeWidget(splitter);
    m_tree->setObjectName(u"tvwArchiv"_s);
    m_tree->setHeaderHidden(true);
    m_tree->setUniformRowHeights(true);
    m_table = new QTableWidget(splitter);
    m_table->setObjectName(u"grdArchiv"_s);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setStretchLastSection(true);
    // Columns as wide as the first rows need: a long list is not measured cell by cell.
    m_table->horizontalHeader()->setResizeContentsPrecision(200);
    // Sorting moves rows about, so a row number says nothing lasting. The entry is therefore read
    // from the cell in column 0, not worked out from the position.
    m_table->setSortingEnabled(true);
    // The table above, a chosen client's page below it.
    auto* right = m_right = new QSplitter(Qt::Vertical, splitter);
    // The table was made with the outer splitter as parent and moves into the right-hand one here.
    m_table->setParent(right);
    right->addWidget(m_table);
    m_clientPage = new ClientPage(right);
    // Hidden explicitly before it is added, so that showing the window leaves it out until
    // showBranch needs it.
    m_clientPage->hide();
    right->addWidget(m_clientPage);
    right->setStretchFactor(0, 3);
    right->setStretchFactor(1, 2);
    // Children made with the splitter as parent are in it already; adding them again moves them to
    // the end. This puts the tree at index 0 and the right-hand side at 1, which the stretch
    // factors rely on.
    splitter->addWidget(m_tree);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 5);
    // Together the 1200 pixels the constructor gives the window.
    splitter->setSizes({260, 940});
    layout->addWidget(splitter, 1);

    m_statusLabel = label("lblStatus");
    m_statusLabel->setWordWrap(true);
    layout->addWidget(m_statusLabel);

    // The entries' buttons in one row, the measurements' in the next.
    auto* entryButtons = new QHBoxLayout;
    auto* measurementButtons = new QHBoxLayout;
    auto button = [this](QHBoxLayout* row, const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        row->addWidget(b);
        return b;
    };
    m_newClientButton = button(entryButtons, "cmdNeuerKunde");
    m_newPlaceButton = button(entryButtons, "cmdNeuerOrt");
    m_newVisitButton = button(entryButtons, "cmdNeuerBesuch");
    m_editButton = button(entryButtons, "cmdBearbeiten");
    m_deleteButton = button(entryButtons, "cmdLoeschen");
    entryButtons->addSpacing(16);
    m_importButton = button(entryButtons, "cmdOrdnerImportieren");
    entryButtons->addStretch();
    m_settingsButton = button(entryButtons, "cmdArchivEinstellungen");
    m_openButton = button(measurementButtons, "cmdOeffnen");
    m_exportButton = button(measurementButtons, "cmdExportieren");
    m_compareButton = button(measurementButtons, "cmdLetzterBesuch");
    m_reportButton = button(measurementButtons, "cmdBericht");
    measurementButtons->addStretch();
    m_closeButton = button(measurementButtons, "cmdSchliessen");
    layout->addLayout(entryButtons);
    layout->addLayout(measurementButtons);

    // A change in any of the four search boxes starts the search at once; there is no button for
    // it.
    connect(m_searchEdit, &QLineEdit::textChanged, this, &ArchiveWindow::search);
    connect(m_fromEdit, &QDateEdit::dateChanged, this, &ArchiveWindow::search);
    connect(m_toEdit, &QDateEdit::dateChanged, this, &ArchiveWindow::search);
    connect(m_aboveBox, &QDoubleSpinBox::valueChanged, this, &ArchiveWindow::search);
    // Branches are filled when first opened, so a large archive is not read whole at the start.
    connect(m_tree, &QTreeWidget::itemExpanded, this, &ArchiveWindow::fillBranch);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &ArchiveWindow::showBranch);
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &ArchiveWindow::updateButtons);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { openRow(row); });
    connect(m_newClientButton, &QPushButton::clicked, this, &ArchiveWindow::newClient);
    connect(m_newPlaceButton, &QPushButton::clicked, this, &ArchiveWindow::newPlace);
    connect(m_newVisitButton, &QPushButton::clicked, this, &ArchiveWindow::newVisit);
    connect(m_editButton, &QPushButton::clicked, this, &ArchiveWindow::editEntry);
    connect(m_deleteButton, &QPushButton::clicked, this, &ArchiveWindow::deleteEntry);
    connect(m_openButton, &QPushButton::clicked, this, &ArchiveWindow::openMeasurement);
    connect(m_exportButton, &QPushButton::clicked, this, &ArchiveWindow::exportMeasurement);
    connect(m_reportButton, &QPushButton::clicked, this, &ArchiveWindow::reportVisit);
    connect(m_importButton, &QPushButton::clicked, this, &ArchiveWindow::importFolder);
    connect(m_settingsButton, &QPushButton::clicked, this, &ArchiveWindow::chooseArchive);
    connect(m_compareButton, &QPushButton::clicked, this, &ArchiveWindow::compareWithLastVisit);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
    // Another assessment chosen in "Extras": the bands shown follow it.
    connect(&m_host.assessmentChoice(), &AssessmentChoice::changed, this, &ArchiveWindow::showBranch);
}

// Runs once from the constructor and again for each change of language, so it sets texts and
// creates nothing.
void ArchiveWindow::applyTexts()
{
    setWindowTitle(text(TextId::ArchiveWindow));
    m_searchLabel->setText(text(TextId::ArchiveSearch));
    m_fromLabel->setText(text(TextId::SegmentFrom));
    m_toLabel->setText(text(TextId::SegmentTo));
    m_aboveLabel->setText(text(TextId::ArchiveAbove));
    const std::pair<QPushButton*, TextId> captions[] = {
        {m_newClientButton, TextId::ArchiveNewClient}, {m_newPlaceButton, TextId::ArchiveNewPlace},
        {m_newVisitButton, TextId::ArchiveAddVisit},   {m_editButton, TextId::ArchiveEdit},
        {m_deleteButton, TextId::ArchiveDelete},       {m_openButton, TextId::ArchiveOpen},
        {m_exportButton, TextId::ArchiveExport},       {m_reportButton, TextId::ArchiveVisitReport},
        {m_importButton, TextId::ArchiveImportFolder}, {m_settingsButton, TextId::ArchiveSettingsMenu},
        {m_compareButton, TextId::ArchiveCompareLast}, {m_closeButton, TextId::Close}};
    for (const auto& [b, id] : captions)
        b->setText(text(id));
    nameForScreenReader();
}

void ArchiveWindow::nameForScreenReader()
{
    setScreenReaderName(m_searchEdit, text(TextId::ArchiveSearch));
    setScreenReaderName(m_fromEdit, text(TextId::ArchiveVisitFrom));
    setScreenReaderName(m_toEdit, text(TextId::ArchiveVisitTo));
    setScreenReaderName(m_aboveBox, text(TextId::ArchiveAbove));
    setScreenReaderName(m_tree, text(TextId::ArchiveWindow));
    setScreenReaderName(m_table, text(TextId::Measurements));
}

void ArchiveWindow::changeEvent(QEvent* event)
{
    // Another language chosen while the window is open: its texts follow.
    if (event->type() == QEvent::LanguageChange)
        applyTexts();
    QWidget::changeEvent(event);
}

// Opens an archive only if none is open, which makes a repeated call a mere rereading. After a
// failed opening m_archive is still null, so the next call tries again.
void ArchiveWindow::load()
{
    if (!m_archive)
        take(ArchiveSettingsDialog::openChosen(this, m_host.files(), opening()));
    refresh();
}

void ArchiveWindow::chooseArchive()
{
    const std::optional<ArchiveLocation> location = ArchiveSettingsDialog::ask(this, m_host.files());
    if (!location)
        return;
    // The archive the settings now name takes the place of the one shown, also when it cannot
    // be opened: the window then says why.
    m_archive.reset();
    // With neither a row nor a branch chosen, refresh has no entry to look for. Otherwise it would
    // seek the old archive's ids in the new one, where they may belong to something else.
    m_table->clearSelection();
    m_tree->setCurrentItem(nullptr);
    // A refusal is written to the status line, and fillTree leaves it there as long as no archive
    // is open.
    take(Archive::open(*location, opening()));
    refresh();
}

ArchiveOpening ArchiveWindow::opening() const
{
    ArchiveOpening opening;
    opening.today = m_host.now().date();
    // The day's backup reads the whole file: it is made once the window shows (startDailyBackup).
    opening.dailyBackup = false;
    return opening;
}

// Takes the result of an opening by value, so the archive can be moved out of it. On failure
// m_archive stays as it was, and both callers come here with none open.
void ArchiveWindow::take(std::variant<std::unique_ptr<Archive>, QString> opened)
{
    if (const auto* why = std::get_if<QString>(&opened)) {
        m_statusLabel->setText(*why);
        m_host.showNotice(*why);
        return;
    }
    m_archive = std::get<std::unique_ptr<Archive>>(std::move(opened));
    for (const QString& notice : m_archive->notices())
        m_host.showNotice(notice);
    // A server keeps its own backups.
    if (!m_archive->readOnly() && m_archive->engine() == archivesql::Engine::Sqlite)
        startDailyBackup(m_host.now().date());
}

// Must test the same boxes in the same way as filter, or the tree would show a search that bounds
// nothing or pass over one that does. A text of spaces alone does not count.
bool ArchiveWindow::searching() const
{
    return !m_searchEdit->text().trimmed().isEmpty() || m_fromEdit->date() > NoDay || m_toEdit->date() > NoDay
           || m_aboveBox->value() > 0;
}

// A box left at its dash sets no bound, so its field keeps the default of ArchiveFilter.
ArchiveFilter ArchiveWindow::filter() const
{
    ArchiveFilter f;
    f.text = m_searchEdit->text().trimmed();
    if (m_fromEdit->date() > NoDay)
        f.since = m_fromEdit->date();
    if (m_toEdit->date() > NoDay)
        f.until = m_toEdit->date();
    if (m_aboveBox->value() > 0)
        f.above = m_aboveBox->value();
    return f;
}

// Rebuilds the tree from the archive and returns to the entry chosen before, or to the nearest
// branch above it that still exists. Run it after anything that changes the archive or the search.
void ArchiveWindow::refresh()
{
    // Has to be read before fillTree, which deletes the tree's items.
    const std::optional<Entry> keep = chosen();
    fillTree();
    if (keep)
        chooseInTree(*keep);
    // Choosing a branch already brings showBranch along through the tree's signal. Without a
    // current item no signal came, and the table would keep its old rows.
    if (!m_tree->currentItem())
        showBranch();
    updateButtons();
}

void ArchiveWindow::search()
{
    // What was found is listed whole: no branch stays chosen.
    m_table->clearSelection();
    {
        // Otherwise the change would run showBranch on the old tree, shortly before refresh builds
        // the new one.
        const QSignalBlocker quiet(m_tree);
        m_tree->setCurrentItem(nullptr);
    }
    refresh();
}

// Without an archive, or when it cannot be read, the list is empty; in the second case the reason
// goes to the status line.
std::vector<ArchiveClient> ArchiveWindow::allClients()
{
    if (!m_archive)
        return {};
    auto clients = m_archive->clients();
    if (const auto* why = std::get_if<QString>(&clients)) {
        m_statusLabel->setText(*why);
        return {};
    }
    return std::get<std::vector<ArchiveClient>>(std::move(clients));
}

// Remembers the rows by measurement, so a row read twice replaces itself and does not appear
// double. showBranch fills the table from here instead of asking the archive again.
void ArchiveWindow::keepRows(const std::vector<ArchiveRow>& rows)
{
    for (const ArchiveRow& row : rows)
        m_rows[row.id] = row;
}

// Returns a copy, which stays valid when fillTree empties m_rows. A measurement whose visit has
// not been read yet is not found.
std::optional<ArchiveRow> ArchiveWindow::shownRow(qint64 measurementId) const
{
    const auto it = m_rows.find(measurementId);
    if (it == m_rows.end())
        return std::nullopt;
    return it->second;
}

// Shows one of two trees: all clients with closed branches to be filled later, or, during a
// search, the measurements found with their clients and visits. m_rows starts anew with either, so
// it holds nothing from the tree before.
void ArchiveWindow::fillTree()
{
    // Clearing the tree changes the current item, which would call showBranch on a tree half
    // built. The signals stay blocked until the method ends, and refresh then updates the table.
    const QSignalBlocker quiet(m_tree);
    m_tree->clear();
    m_rows.clear();
    // Without an archive the line keeps the reason it could not be opened.
    if (!m_archive)
        return;
    m_statusLabel->clear();
    if (!searching()) {
        const std::vector<ArchiveClient> clients = allClients();
        QList<QTreeWidgetItem*> items;
        items.reserve(qsizetype(clients.size()));
        for (const ArchiveClient& client : clients) {
            auto* item = new QTreeWidgetItem({client.name});
            keepEntry(item, {Level::Client, client.id, client.id, 0});
            // The client has no children yet, so the arrow must be asked for; without it nobody
            // could open the branch and have it filled.
            item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
            items << item;
        }
        // Added in one go, which spares the view an update for each client.
        m_tree->addTopLevelItems(items);
        if (clients.empty())
            m_statusLabel->setText(text(TextId::ArchiveEmpty));
        return;
    }
    // What the search found, by client and visit, every branch open.
    auto found = m_archive->search(filter());
    if (const auto* why = std::get_if<QString>(&found)) {
        m_statusLabel->setText(*why);
        return;
    }
    const std::vector<ArchiveRow>& rows = std::get<std::vector<ArchiveRow>>(found);
    keepRows(rows);
    std::map<qint64, QTreeWidgetItem*> clients;
    std::map<qint64, QTreeWidgetItem*> visits;
    for (const ArchiveRow& row : rows) {
        // A reference to the map's slot: a null pointer there means the client is new, and the
        // item made is stored through it. Three rows from two visits of one client give one
        // client, two visits and three measurements.
        QTreeWidgetItem*& client = clients[row.clientId];
        if (!client) {
            client = new QTreeWidgetItem(m_tree, {row.clientName});
            keepEntry(client, {Level::Client, row.clientId, row.clientId, 0});
            // Marked as filled, so opening the branch does not add the client's other visits to
            // those found.
            client->setData(0, FilledRole, true);
        }
        QTreeWidgetItem*& visit = visits[row.visitId];
        if (!visit) {
            // The row knows only the visit's first day; the end stays empty, so visitText shows a
            // single day.
            visit = new QTreeWidgetItem(
                client, {visitText({row.visitId, row.clientId, row.visitDate, {}, row.visitTitle, {}, {}})});
            keepEntry(visit, {Level::Visit, row.visitId, row.clientId, row.visitId});
            visit->setData(0, FilledRole, true);
        }
        auto* measurement = new QTreeWidgetItem(visit, {measurementText(row)});
        keepEntry(measurement, {Level::Measurement, row.id, row.clientId, row.visitId});
    }
    // A few found are shown open; many are listed in the table, their branches opened by hand.
    if (rows.size() <= 200)
        m_tree->expandAll();
    m_statusLabel->setText(text(TextId::ArchiveFound).arg(rows.size()));
}

// Reads a branch's children when it is first opened, shown or passed through on the way to an
// entry. Measurements and places have no children.
void ArchiveWindow::fillBranch(QTreeWidgetItem* item)
{
    if (!m_archive || !item || item->data(0, FilledRole).toBool())
        return;
    // Without this mark each opening would add the same children again.
    item->setData(0, FilledRole, true);
    const Entry entry = entryOf(item);
    if (entry.level == Level::Client) {
        auto visits = m_archive->visits(entry.id);
        if (const auto* list = std::get_if<std::vector<ArchiveVisit>>(&visits))
            for (const ArchiveVisit& visit : *list) {
                auto* child = new QTreeWidgetItem(item, {visitText(visit)});
                keepEntry(child, {Level::Visit, visit.id, entry.id, visit.id});
                child->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
            }
        // The places come last, after any visits, so even a client without visits has a branch to
        // open.
        auto* places = new QTreeWidgetItem(item, {text(TextId::ArchivePlaces)});
        // This branch has no record of its own and carries the client's id; the level tells the
        // two apart.
        keepEntry(places, {Level::Places, entry.id, entry.id, 0});
        places->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    } else if (entry.level == Level::Places) {
        auto places = m_archive->places(entry.clientId);
        if (const auto* list = std::get_if<std::vector<ArchivePlace>>(&places))
            for (const ArchivePlace& place : *list) {
                auto* child = new QTreeWidgetItem(
                    item, {place.room.isEmpty() ? place.name : place.name + u" ("_s + place.room + u')'});
                keepEntry(child, {Level::Place, place.id, entry.clientId, 0});
                child->setData(0, FilledRole, true);
            }
    } else if (entry.level == Level::Visit) {
        // Goes by the visit alone, without the search boxes. During a search the visits are
        // already marked as filled and do not come here.
        ArchiveFilter f;
        f.visitId = entry.id;
        auto rows = m_archive->search(f);
        if (const auto* list = std::get_if<std::vector<ArchiveRow>>(&rows)) {
            keepRows(*list);
            for (const ArchiveRow& row : *list) {
                auto* child = new QTreeWidgetItem(item, {measurementText(row)});
                keepEntry(child, {Level::Measurement, row.id, entry.clientId, entry.id});
            }
        }
    }
    // Nothing was found below, so the arrow forced earlier disappears.
    if (item->childCount() == 0)
        item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

// Brings the table and the client's page in line with the branch chosen in the tree. It follows
// the tree's signal, a change of assessment, and refresh when no branch is current.
void ArchiveWindow::showBranch()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    // A client's page with the client and their places chosen; none else.
    if (item && m_archive && (entryOf(item).level == Level::Client || entryOf(item).level == Level::Places)) {
        m_clientPage->showClient(*m_archive, entryOf(item).clientId, m_host.numberFormat());
        // Only when the page comes into view are the heights set, so moving from client to client
        // keeps a division the user has dragged. isHidden asks about the page itself, whether or
        // not the window is on screen yet.
        if (m_clientPage->isHidden()) {
            // The visits' few rows above, the page of the places below with the room it needs.
            m_clientPage->show();
            const int room = m_right->height();
            // Subtracting keeps the sum exact in spite of the whole-number division: 601 becomes
            // 200 and 401.
            m_right->setSizes({room / 3, room - room / 3});
        }
    } else {
        m_clientPage->hide();
        m_clientPage->clear();
    }
    if (!m_archive) {
        m_table->clear();
        m_table->setRowCount(0);
        m_table->setColumnCount(0);
    } else if (!item) {
        // With no branch chosen the table lists everything: the measurements found during a
        // search, otherwise the clients.
        if (searching()) {
            std::vector<ArchiveRow> rows;
            for (const auto& [id, row] : m_rows)
                rows.push_back(row);
            showMeasurements(rows);
        } else {
            showClients(allClients());
        }
    } else {
        // Must come before the rows are collected, since a visit's measurements enter m_rows only
        // when its branch is filled.
        fillBranch(item);
        const Entry entry = entryOf(item);
        switch (entry.level) {
        case Level::Client: showVisits(entry.id); break;
        case Level::Places:
        case Level::Place: showPlaces(entry.clientId); break;
        case Level::Visit:
        case Level::Measurement: {
            std::vector<ArchiveRow> rows;
            // A visit with measurements 10 and 11 lists both; with 11 chosen in the tree only that
            // one is listed.
            for (const auto& [id, row] : m_rows)
                if (row.visitId == entry.visitId && (entry.level == Level::Visit || id == entry.id))
                    rows.push_back(row);
            showMeasurements(rows);
            break;
        }
        }
    }
    // New rows in the table may have ended a selection, and the buttons depend on it.
    updateButtons();
}

// A row selected in the table goes before the branch in the tree, as it is the narrower choice:
// with a client's branch current and a visit's row selected, the visit is meant.
std::optional<ArchiveWindow::Entry> ArchiveWindow::chosen() const
{
    const QList<QTableWidgetItem*> selected = m_table->selectedItems();
    if (!selected.isEmpty()) {
        // The selected cell may be in any column, but the entry is kept in the first.
        const QTableWidgetItem* first = m_table->item(selected.front()->row(), 0);
        if (first)
            return entryOfCell(first);
    }
    if (const QTreeWidgetItem* item = m_tree->currentItem())
        return entryOf(item);
    return std::nullopt;
}

// Goes as deep as it can. For measurement 12 of visit 5 of client 3 it looks for the client, then
// the visit, then the measurement; if 12 has been deleted, visit 5 becomes current. If the client
// is gone, the tree's choice is left alone.
void ArchiveWindow::chooseInTree(const Entry& entry)
{
    // Down from the client: each branch on the way is filled and opened.
    auto find = [this](QTreeWidgetItem* parent, Level level, qint64 id) -> QTreeWidgetItem* {
        const int count = parent ? parent->childCount() : m_tree->topLevelItemCount();
        for (int i = 0; i < count; ++i) {
            QTreeWidgetItem* child = parent ? parent->child(i) : m_tree->topLevelItem(i);
            const Entry e = entryOf(child);
            // Both are compared, because a visit and a client may have the same id.
            if (e.level == level && e.id == id)
                return child;
        }
        return nullptr;
    };
    QTreeWidgetItem* item = find(nullptr, Level::Client, entry.clientId);
    auto descend = [&](Level level, qint64 id) {
        if (!item)
            return;
        // The children have to be there before they can be searched; in a fresh tree a client has
        // none.
        fillBranch(item);
        item->setExpanded(true);
        if (QTreeWidgetItem* child = find(item, level, id))
            item = child;
    };
    if (entry.level == Level::Visit || entry.level == Level::Measurement)
        descend(Level::Visit, entry.visitId);
    if (entry.level == Level::Measurement)
        descend(Level::Measurement, entry.id);
    if (entry.level == Level::Places || entry.level == Level::Place)
        descend(Level::Places, entry.clientId);
    if (entry.level == Level::Place)
        descend(Level::Place, entry.id);
    // The change of the current item calls showBranch, which fills the table.
    if (item)
        m_tree->setCurrentItem(item);
}

// A double click opens a measurement, while any other row leads on into the tree: a client's row,
// for example, then shows that client's visits.
void ArchiveWindow::openRow(int row)
{
    const QTableWidgetItem* first = m_table->item(row, 0);
    if (!first)
        return;
    const Entry entry = entryOfCell(first);
    if (entry.level == Level::Measurement) {
        openMeasurement();
        return;
    }
    chooseInTree(entry);
}

// Has to run after each change of selection, branch or archive. Buttons that change the archive
// need it writable; opening, comparing, exporting and reporting also work on one that is
// read-only.
void ArchiveWindow::updateButtons()
{
    const bool writable = m_archive && !m_archive->readOnly();
    const std::optional<Entry> entry = chosen();
    const bool measurement = entry && entry->level == Level::Measurement;
    m_newClientButton->setEnabled(writable);
    // Any entry will do here, as each carries its client's id.
    m_newPlaceButton->setEnabled(writable && entry);
    m_newVisitButton->setEnabled(writable && entry);
    // The places branch is only a heading and can be neither edited nor deleted; a measurement can
    // be deleted but not edited.
    m_editButton->setEnabled(writable && entry && entry->level != Level::Places && !measurement);
    m_deleteButton->setEnabled(writable && entry && entry->level != Level::Places);
    m_openButton->setEnabled(measurement);
    m_compareButton->setEnabled(measurement);
    m_importButton->setEnabled(writable);
    m_exportButton->setEnabled(measurement);
    // A measurement is enough for the report, since its entry names the visit it belongs to.
    m_reportButton->setEnabled(entry && (entry->level == Level::Visit || measurement));
}

// An empty refusal means the change went through. Otherwise the reason is shown, and the false
// returned lets the caller stop.
bool ArchiveWindow::done(const std::optional<QString>& refusal)
{
    if (refusal) {
        m_host.showNotice(*refusal);
        return false;
    }
    return true;
}

} // namespace kavelo
