// SPDX-License-Identifier: GPL-3.0-or-later
#include "archiveviews/archiveimportdialog.h"

#include "common/texttable.h"
#include "widgets/screenreader.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// The values are column indexes, so their order must match the headings the constructor passes to
// makeTable: VisitDay is 0 and stands under the first heading. The same holds for FileColumn.
enum VisitColumn { VisitDay, VisitOperator, VisitTitle };
enum FileColumn { FileName, FilePlace, FileVisit, FileState };

QTableWidget* makeTable(QWidget* parent, const char* name, const QList<TextId>& headings)
{
    // The column count comes from the headings; rows are added once there is a plan to show.
    auto* table = new QTableWidget(0, int(headings.size()), parent);
    table->setObjectName(QString::fromLatin1(name));
    QStringList texts;
    for (TextId id : headings)
        texts << text(id);
    table->setHorizontalHeaderLabels(texts);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    return table;
}

QTableWidgetItem* fixedItem(const QString& shown)
{
    auto* item = new QTableWidgetItem(shown);
    // A new table item can be edited by default. Taking away only that flag leaves the row
    // selectable.
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

QString dayText(const QDate& day)
{
    return day.toString(u"dd.MM.yyyy"_s);
}

// Returns what the plan will do with the file, or why it leaves it out.
QString stateOf(const ImportFile& file)
{
    // The order of the tests decides: a reason wins over everything else, then the sign of
    // duplicateOf. With 42 the text names measurement 42 of the archive, with -1 it says the same
    // file is in the folder twice, and with 0 the file is taken. Line breaks in a reason become
    // spaces to keep it on one line of the cell.
    if (!file.reason.isEmpty())
        return QString(file.reason).replace(u'\n', u' ');
    if (file.duplicateOf > 0)
        return text(TextId::ArchiveAlreadyIn).arg(file.duplicateOf);
    if (file.duplicateOf < 0)
        return text(TextId::ArchiveSameInFolder);
    return text(TextId::ArchiveTakes);
}

} // namespace

// Builds the empty form only; read() fills it and apply() writes it. The archive is held by
// reference and must outlive the dialog, while settings and folder are copied.
ArchiveImportDialog::ArchiveImportDialog(QWidget* parent, Archive& archive, const ImportSettings& settings,
                                         const QString& folder, const QString& clientName)
    : QDialog(parent)
    , m_archive(archive)
    , m_settings(settings)
    , m_folder(folder)
{
    setObjectName(u"dlgOrdnerImport"_s);
    setWindowTitle(text(TextId::ArchiveImportTitle));
    auto* layout = new QVBoxLayout(this);
    m_folderLabel = new QLabel(QDir::toNativeSeparators(folder), this);
    m_folderLabel->setObjectName(u"lblOrdner"_s);
    m_folderLabel->setWordWrap(true);
    layout->addWidget(m_folderLabel);
    auto* form = new QFormLayout;
    m_clientBox = new QComboBox(this);
    m_clientBox->setObjectName(u"cboKunde"_s);
    m_clientBox->setEditable(true);
    // Without this, pressing Enter after typing a new client name would add that name to the list.
    m_clientBox->setInsertPolicy(QComboBox::NoInsert);
    m_clientBox->setMinimumContentsLength(28);
    // If the clients cannot be read the list just stays empty; a name can still be typed.
    if (const auto clients = archive.clients(); const auto* list = std::get_if<std::vector<ArchiveClient>>(&clients))
        for (const ArchiveClient& client : *list)
            m_clientBox->addItem(client.name);
    // findText gives -1 for a name the archive does not have, which selects nothing and empties
    // the edit field. The text is therefore set afterwards, so that a new name is proposed as
    // well.
    m_clientBox->setCurrentIndex(m_clientBox->findText(clientName));
    m_clientBox->setEditText(clientName);
    form->addRow(text(TextId::ArchiveClient), m_clientBox);
    layout->addLayout(form);
    m_visitTable = makeTable(this, "tblBesuche", {TextId::Date, TextId::OperatorName, TextId::ArchiveTitle});
    // Limits the visits to about five rows' height; the file table takes the remaining space
    // through its stretch factor.
    m_visitTable->setMaximumHeight(m_visitTable->verticalHeader()->defaultSectionSize() * 5);
    layout->addWidget(m_visitTable);
    m_fileTable =
        makeTable(this, "tblDateien", {TextId::ArchiveFile, TextId::Place, TextId::Visit, TextId::ArchiveState});
    layout->addWidget(m_fileTable, 1);
    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(u"prgDateien"_s);
    layout->addWidget(m_progressBar);
    m_stateLabel = new QLabel(this);
    m_stateLabel->setObjectName(u"lblStand"_s);
    m_stateLabel->setWordWrap(true);
    layout->addWidget(m_stateLabel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_importButton = new QPushButton(text(TextId::ArchiveImportButton), this);
    m_importButton->setObjectName(u"cmdUebernehmen"_s);
    // Stays disabled until showPlan() has found at least one file to take, so apply() cannot start
    // while the reading still runs.
    m_importButton->setEnabled(false);
    m_cancelButton = new QPushButton(text(TextId::LeaveCancel), this);
    m_cancelButton->setObjectName(u"cmdAbbrechen"_s);
    // Buttons in a dialog are auto-default otherwise, and Enter could then press Cancel.
    m_cancelButton->setAutoDefault(false);
    buttons->addWidget(m_importButton);
    buttons->addWidget(m_cancelButton);
    layout->addLayout(buttons);
    connect(m_importButton, &QPushButton::clicked, this, &ArchiveImportDialog::apply);
    connect(m_cancelButton, &QPushButton::clicked, this, &ArchiveImportDialog::reject);
    nameForScreenReader();
    resize(760, 520);
    // The reading starts once the dialog is shown, so its progress and Cancel are there.
    QTimer::singleShot(0, this, &ArchiveImportDialog::read);
}

// apply() leaves the dialog open, so the result is fetched after exec() returns, however the
// dialog was closed. If apply() never ran, it is still the default-constructed ImportResult.
ImportResult ArchiveImportDialog::importFolder(QWidget* parent, Archive& archive, const ImportSettings& settings,
                                               QString folder, const QString& clientName)
{
    if (folder.isEmpty()) {
        QFileDialog ask(parent, text(TextId::ArchiveChooseFolder));
        ask.setFileMode(QFileDialog::Directory);
        ask.setOption(QFileDialog::ShowDirsOnly);
        if (ask.exec() != QDialog::Accepted || ask.selectedFiles().isEmpty())
            return {};
        folder = ask.selectedFiles().constFirst();
    }
    ArchiveImportDialog dialog(parent, archive, settings, folder, clientName);
    dialog.exec();
    // This is the class's own result(), which hides QDialog::result(): it returns the import's
    // counts, not the dialog code.
    return dialog.result();
}

// The callback of both steps. A false return is how a Cancel click reaches planImport and
// applyImport.
bool ArchiveImportDialog::progressed(TextId step, int done, int total)
{
    m_progressBar->setMaximum(total);
    m_progressBar->setValue(done);
    m_stateLabel->setText(text(step).arg(done).arg(total));
    // The work runs on the window's own thread, so clicks are delivered only here. reject() may
    // run inside this call and set m_cancelled, which is why the flag is read afterwards.
    QCoreApplication::processEvents();
    return !m_cancelled;
}

// Makes the plan and hands it to showPlan(). When the folder cannot be listed, the dialog stays
// open with the error and the import button stays disabled.
void ArchiveImportDialog::read()
{
    auto found = measurementFilesUnder(m_folder);
    if (const auto* error = std::get_if<QString>(&found)) {
        m_stateLabel->setText(*error);
        return;
    }
    const QStringList& paths = std::get<QStringList>(found);
    // While this is set, reject() only notes the wish to cancel. Closing the dialog in the middle
    // would end exec() while the step is still using its members.
    m_working = true;
    // The client name is the one in the box at this moment; apply() reads the box again, so a
    // later change still counts.
    m_plan = planImport(m_archive, paths, m_clientBox->currentText().trimmed(), m_settings,
                        [this](int done, int total) { return progressed(TextId::ArchiveReading, done, total); });
    m_working = false;
    if (m_plan.cancelled) {
        // The base class is called directly, as no step runs any more and the dialog can close
        // with nothing imported.
        QDialog::reject();
        return;
    }
    // A progress bar with a range of 0 to 0 shows a busy animation. For an empty folder the range
    // is therefore 0 to 1 with the value 0, so the bar rests.
    m_progressBar->setMaximum(std::max(1, int(paths.size())));
    m_progressBar->setValue(int(paths.size()));
    showPlan();
}

// The row number in each table equals the index in m_plan's list. apply() reads the edits back by
// that index, so the tables must not be sorted and rows must not be added or removed.
void ArchiveImportDialog::showPlan()
{
    m_visitTable->setRowCount(int(m_plan.visits.size()));
    for (int row = 0; row < int(m_plan.visits.size()); ++row) {
        const ImportVisit& visit = m_plan.visits.at(std::size_t(row));
        m_visitTable->setItem(row, VisitDay, fixedItem(dayText(visit.day)));
        m_visitTable->setItem(row, VisitOperator, fixedItem(visit.operatorName));
        m_visitTable->setItem(row, VisitTitle, new QTableWidgetItem(visit.title));
    }
    m_fileTable->setRowCount(int(m_plan.files.size()));
    int taken = 0;
    for (int row = 0; row < int(m_plan.files.size()); ++row) {
        const ImportFile& file = m_plan.files.at(std::size_t(row));
        QTableWidgetItem* name = fixedItem(QDir(m_folder).relativeFilePath(file.path));
        name->setToolTip(QDir::toNativeSeparators(file.path));
        m_fileTable->setItem(row, FileName, name);
        auto* place = new QTableWidgetItem(file.place);
        // The place can be edited only where the file will be imported; elsewhere a change would
        // have no effect.
        if (!file.takes())
            place->setFlags(place->flags() & ~Qt::ItemIsEditable);
        m_fileTable->setItem(row, FilePlace, place);
        // A negative visit index means the file belongs to no visit, and the cell stays empty.
        // Otherwise it is an index into m_plan.visits.
        const QString visit = file.visit >= 0 ? dayText(m_plan.visits.at(std::size_t(file.visit)).day) : QString();
        m_fileTable->setItem(row, FileVisit, fixedItem(visit));
        QTableWidgetItem* state = fixedItem(stateOf(file));
        // A reason can be wider than its column, so the whole text is available as a tooltip too.
        state->setToolTip(state->text());
        m_fileTable->setItem(row, FileState, state);
        taken += file.takes() ? 1 : 0;
    }
    m_fileTable->resizeColumnsToContents();
    m_visitTable->resizeColumnsToContents();
    m_importButton->setEnabled(taken > 0);
    m_importButton->setDefault(taken > 0);
    m_stateLabel->clear();
}

void ArchiveImportDialog::apply()
{
    // What the user changed in the proposal is what goes in.
    m_plan.clientName = m_clientBox->currentText().trimmed();
    // Checked before anything is locked, so the user can enter a name and press the button again.
    if (m_plan.clientName.isEmpty()) {
        m_stateLabel->setText(text(TextId::ArchiveNameMissing));
        return;
    }
    for (int row = 0; row < int(m_plan.visits.size()); ++row)
        if (const QTableWidgetItem* title = m_visitTable->item(row, VisitTitle))
            m_plan.visits.at(std::size_t(row)).title = title->text().trimmed();
    for (int row = 0; row < int(m_plan.files.size()); ++row)
        if (const QTableWidgetItem* place = m_fileTable->item(row, FilePlace))
            m_plan.files.at(std::size_t(row)).place = place->text().trimmed();
    // From here the inputs stay locked, so the tables keep showing what was written. Nothing
    // enables the button again: one dialog imports at most once.
    m_importButton->setEnabled(false);
    m_clientBox->setEnabled(false);
    m_visitTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_fileTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Both flags must be set before the call, as its progress callback can already deliver a
    // Cancel click.
    m_working = true;
    m_cancelled = false;
    m_result = applyImport(m_archive, m_plan, m_settings,
                           [this](int done, int total) { return progressed(TextId::ArchiveAdding, done, total); });
    m_working = false;
    QStringList said;
    // A cancelled import names the files added and the number the plan meant to take, for example
    // 12 of 40. A finished one gives the added, the duplicates and the refused.
    said << (m_result.cancelled
                 ? text(TextId::ArchiveImportStopped)
                       .arg(m_result.added)
                       .arg(std::count_if(m_plan.files.begin(), m_plan.files.end(),
                                          [](const ImportFile& f) { return f.takes(); }))
                 : text(TextId::ArchiveImportDone).arg(m_result.added).arg(m_result.duplicates).arg(m_result.refused));
    if (m_result.stopped)
        said << *m_result.stopped;
    // Each file the plan took says now whether it went in.
    for (int row = 0; row < int(m_plan.files.size()); ++row) {
        const ImportFile& file = m_plan.files.at(std::size_t(row));
        if (!file.takes())
            continue;
        // The archive itself is asked by hash instead of deriving the state from the counts, which
        // do not say which file went in. After a cancel, this tells the added files from those not
        // reached.
        const auto known = m_archive.measurementWithSha(file.sha256);
        // A failed query counts as 0, like an unknown file, and leaves the state cell empty.
        const qint64 id = std::holds_alternative<qint64>(known) ? std::get<qint64>(known) : 0;
        m_fileTable->item(row, FileState)->setText(id > 0 ? text(TextId::ArchiveAdded).arg(id) : QString());
    }
    m_stateLabel->setText(said.join(u'\n'));
    // No step runs now, so the same button closes the dialog through reject(). Its spoken name is
    // made from the caption and has to be set again.
    m_cancelButton->setText(text(TextId::Close));
    nameForScreenReader();
}

void ArchiveImportDialog::reject()
{
    // A step that runs stops at its next file; the dialog stays to say what was done.
    if (m_working) {
        // Only the flag is set; progressed() returns it to the running step once the events are
        // handled.
        m_cancelled = true;
        return;
    }
    QDialog::reject();
}

void ArchiveImportDialog::nameForScreenReader()
{
    setScreenReaderName(m_clientBox, text(TextId::ArchiveClient));
    setScreenReaderName(m_visitTable, text(TextId::Visit));
    setScreenReaderName(m_fileTable, text(TextId::ArchiveFile));
    setScreenReaderName(m_progressBar, windowTitle());
    setScreenReaderName(m_importButton, spokenCaption(m_importButton->text()));
    setScreenReaderName(m_cancelButton, spokenCaption(m_cancelButton->text()));
}

} // namespace kavelo
