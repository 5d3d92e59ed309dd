// SPDX-License-Identifier: GPL-3.0-or-later
#include "archiveviews/archiveput.h"

#include "archive/archivesettings.h"
#include "archiveviews/archivesettingsdialog.h"
#include "common/texttable.h"
#include "findings/assessmentchoice.h"
#include "platform/textid.h"
#include "widgets/screenreader.h"
#include "windowparts/dialogbuttons.h"
#include "windowparts/mainwindowhost.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

QComboBox* makeBox(QWidget* parent, const char* name, bool editable)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(editable);
    // A typed name stays in the edit field only; Enter does not add it to the list.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumContentsLength(28);
    return box;
}

QString dayText(const QDate& day)
{
    return day.toString(u"dd.MM.yyyy"_s);
}

// Both ends count. A visit from 3 to 5 May covers the 5th but not the 6th; without a valid end it
// covers its first day only, and without a valid start no day at all.
bool coversDay(const ArchiveVisit& visit, const QDate& day)
{
    return visit.from.isValid() && visit.from <= day && day <= (visit.to.isValid() ? visit.to : visit.from);
}

} // namespace

// The dialog only reads the archive and keeps a reference to it, so the archive must outlive it.
// m_day is fixed here and serves for proposing client and visit as well as for a new visit.
ArchivePutDialog::ArchivePutDialog(QWidget* parent, const Archive& archive, const QString& fileName,
                                   const ArchiveFigures& figures, const QDate& today)
    : QDialog(parent)
    , m_archive(archive)
    , m_figures(figures)
    , m_day(figures.started.isValid() ? figures.started.date() : today)
{
    setObjectName(u"dlgInsArchiv"_s);
    setWindowTitle(text(TextId::ArchivePutTitle));
    // When the clients cannot be read the list stays empty, and the user can still type a name.
    if (auto listed = archive.clients(); std::holds_alternative<std::vector<ArchiveClient>>(listed))
        m_clients = std::get<std::vector<ArchiveClient>>(std::move(listed));

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_fileLabel = new QLabel(fileName, this);
    m_fileLabel->setObjectName(u"lblDatei"_s);
    m_clientBox = makeBox(this, "cboKunde", true);
    m_visitBox = makeBox(this, "cboBesuch", false);
    m_placeBox = makeBox(this, "cboOrt", true);
    form->addRow(text(TextId::ArchiveFile), m_fileLabel);
    form->addRow(text(TextId::ArchiveClient), m_clientBox);
    form->addRow(text(TextId::Visit), m_visitBox);
    form->addRow(text(TextId::Place), m_placeBox);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    std::tie(m_putButton, m_cancelButton) = addConfirmButtons(this, buttons, "cmdInsArchiv", TextId::ArchivePutButton);
    layout->addLayout(buttons);

    for (const ArchiveClient& client : m_clients)
        m_clientBox->addItem(client.name);
    // The client proposed is the one visited on the measurement's day, when that is one client.
    int proposed = -1;
    // `proposed` is -1 while no client matches, an index for exactly one, and -2 for several. If
    // clients 0 and 2 match it goes from -1 to 0 to -2, and stays at -2 whatever follows. A client
    // whose visits cannot be read does not count as a match.
    for (int i = 0; i < int(m_clients.size()); ++i) {
        const auto visits = archive.visits(m_clients.at(std::size_t(i)).id);
        if (const auto* list = std::get_if<std::vector<ArchiveVisit>>(&visits))
            if (std::any_of(list->begin(), list->end(), [this](const ArchiveVisit& v) { return coversDay(v, m_day); }))
                proposed = proposed == -1 ? i : -2;
    }
    // Filling an empty box selects its first entry, so no proposal has to be set explicitly as -1.
    m_clientBox->setCurrentIndex(proposed >= 0 ? proposed : -1);
    if (proposed < 0)
        m_clientBox->setEditText(QString());

    // Must come before showClient(), which takes over the text of the place box when it rebuilds
    // the list.
    m_placeBox->setEditText(figures.notePlace.trimmed());
    // Connected only after the box is filled; otherwise the changes made above would each query
    // the archive. The first run is the direct call below.
    connect(m_clientBox, &QComboBox::currentTextChanged, this, &ArchivePutDialog::showClient);
    connect(m_putButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    showClient();
    nameForScreenReader();
    resize(std::max(480, sizeHint().width()), sizeHint().height());
}

// The typed text is trimmed and must then equal a client's name exactly, including case. No match
// means a new client; of two clients with the same name the first is taken.
std::optional<ArchiveClient> ArchivePutDialog::chosenClient() const
{
    const QString name = m_clientBox->currentText().trimmed();
    for (const ArchiveClient& client : m_clients)
        if (client.name == name)
            return client;
    return std::nullopt;
}

// Runs on every change of the client text, so also while a name is being typed. Visits and places
// are listed only once the text matches a known client.
void ArchivePutDialog::showClient()
{
    const std::optional<ArchiveClient> client = chosenClient();
    // Saved first, because clearing the editable box below also erases its text.
    const QString typedPlace = m_placeBox->currentText();
    m_visitBox->clear();
    // A new visit is always entry 0 and carries the id 0, which filing() passes on. The selection
    // below relies on this position.
    m_visitBox->addItem(text(TextId::ArchiveNewVisit).arg(dayText(m_day)), qint64(0));
    m_placeBox->clear();
    if (client) {
        auto visits = m_archive.visits(client->id);
        if (auto* list = std::get_if<std::vector<ArchiveVisit>>(&visits)) {
            // Newest visits first; of those starting on the same day, the one with the higher id.
            std::sort(list->begin(), list->end(), [](const ArchiveVisit& a, const ArchiveVisit& b) {
                return a.from > b.from || (a.from == b.from && a.id > b.id);
            });
            for (const ArchiveVisit& v : *list) {
                m_visitBox->addItem(u"%1  %2"_s.arg(dayText(v.from), v.title), v.id);
                // Index 0 means that no existing visit has been chosen yet, so the first one
                // covering the day wins, which is the newest. The entry just added is the last
                // one: with three entries in the box that is index 2.
                if (coversDay(v, m_day) && m_visitBox->currentIndex() == 0)
                    m_visitBox->setCurrentIndex(m_visitBox->count() - 1);
            }
        }
        if (const auto places = m_archive.places(client->id);
            const auto* list = std::get_if<std::vector<ArchivePlace>>(&places))
            for (const ArchivePlace& place : *list)
                m_placeBox->addItem(place.name);
    }
    // The place typed or proposed stays; one of the client's of that name is chosen.
    const int known = m_placeBox->findText(typedPlace.trimmed());
    // With -1 this empties the edit field, so the typed text has to be put back after it, not
    // before.
    m_placeBox->setCurrentIndex(known);
    if (known < 0)
        m_placeBox->setEditText(typedPlace);
    // Only the client is required; the place may stay empty.
    m_putButton->setEnabled(!m_clientBox->currentText().trimmed().isEmpty());
}

ArchiveFiling ArchivePutDialog::filing() const
{
    // Names are trimmed here, so spaces around a typed name do not end up in the filing. Day,
    // operator and title are filled in even when an existing visit is chosen.
    ArchiveFiling filing;
    filing.clientName = m_clientBox->currentText().trimmed();
    filing.placeName = m_placeBox->currentText().trimmed();
    filing.day = m_day;
    filing.operatorName = m_figures.noteOperator.trimmed();
    filing.visitTitle = text(TextId::ArchiveVisitTitle).arg(dayText(m_day));
    // A visit is taken by its id only from the client whose visits the box lists.
    if (chosenClient())
        filing.visitId = m_visitBox->currentData().toLongLong();
    return filing;
}

void ArchivePutDialog::nameForScreenReader()
{
    setScreenReaderName(m_fileLabel, text(TextId::ArchiveFile), m_fileLabel->text());
    setScreenReaderName(m_clientBox, text(TextId::ArchiveClient));
    setScreenReaderName(m_visitBox, text(TextId::Visit));
    setScreenReaderName(m_placeBox, text(TextId::Place));
    setScreenReaderName(m_putButton, spokenCaption(m_putButton->text()));
    setScreenReaderName(m_cancelButton, spokenCaption(m_cancelButton->text()));
}

// Everything works on one copy of the file: the bytes read at the start are hashed, evaluated and
// filed. A change to the file on disk while the dialog is open therefore does not affect what goes
// in.
qint64 putIntoArchive(QWidget* parent, MainWindowHost& host, Archive& archive, const QString& path)
{
    // Shows the reason and returns 0, so each failing step can leave with a single return.
    const auto notPut = [&host](const QString& why) {
        host.showNotice(text(TextId::ArchiveNotPut) + u"\n"_s + why);
        return qint64(0);
    };
    auto read = readArchiveFile(path);
    if (const auto* error = std::get_if<QString>(&read))
        return notPut(*error);
    ArchiveAddition addition;
    addition.file = std::get<ArchiveFileBytes>(std::move(read));
    addition.numbers = host.numberFormat();
    addition.assessment = host.assessmentChoice().chosen();
    addition.language = activeLanguage();
    // Asked before the figures are worked out and the dialog is shown, so the user does not fill
    // in a form for a file already there.
    const auto known = archive.measurementWithSha(sha256Hex(addition.file.bytes));
    if (const auto* error = std::get_if<QString>(&known))
        return notPut(*error);
    if (const qint64 id = std::get<qint64>(known); id > 0)
        return notPut(text(TextId::ArchiveDuplicate).arg(QDir::toNativeSeparators(path)).arg(id));
    // The dialog needs these figures for its proposals: the start gives the day, the note gives
    // the place and operator.
    auto figures = archiveFigures(addition.file, addition.numbers, addition.assessment, addition.language);
    if (const auto* error = std::get_if<QString>(&figures))
        return notPut(*error);
    ArchivePutDialog dialog(parent, archive, addition.file.fileName, std::get<ArchiveFigures>(figures),
                            host.now().date());
    // Cancelling is the user's own choice, so it returns 0 without a notice.
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    const ArchiveFiling filing = dialog.filing();
    const auto added = archive.fileMeasurement(addition, filing);
    if (const auto* error = std::get_if<QString>(&added))
        return notPut(*error);
    const qint64 id = std::get<qint64>(added);
    host.showNotice(text(TextId::ArchivePutDone)
                        .arg(addition.file.fileName, filing.clientName,
                             filing.placeName.isEmpty() ? text(TextId::ArchiveNoPlace) : filing.placeName)
                        .arg(id));
    return id;
}

qint64 putIntoArchive(QWidget* parent, MainWindowHost& host, const QString& path)
{
    // Opened here, the archive makes its day's backup too: a user who only ever puts measurements
    // in from the windows has backups as well.
    auto opened = ArchiveSettingsDialog::openChosen(parent, host.files(), {host.now().date(), true});
    if (const auto* error = std::get_if<QString>(&opened)) {
        host.showNotice(text(TextId::ArchiveNotPut) + u"\n"_s + *error);
        return 0;
    }
    // `opened` still owns the archive. It has to live until the end of this function, as the
    // dialog and the filing below work with this reference.
    Archive& archive = *std::get<std::unique_ptr<Archive>>(opened);
    // Refused before the file is read or anything is asked; the archive's notices serve as the
    // reason.
    if (archive.readOnly()) {
        host.showNotice(text(TextId::ArchiveNotPut) + u"\n"_s + archive.notices().join(u'\n'));
        return 0;
    }
    // A backup that failed is said; the change may still go in.
    if (!archive.notices().isEmpty())
        host.showNotice(archive.notices().join(u'\n'));
    return putIntoArchive(parent, host, archive, path);
}

// The window is the parent of both this object and the action, so both are deleted with it. The
// host is held by reference and must outlive the entry.
ArchiveEntry::ArchiveEntry(QWidget* window, MainWindowHost& host)
    : QObject(window)
    , m_window(window)
    , m_host(host)
    , m_action(new QAction(window))
{
    m_action->setObjectName(u"mnuInsArchiv"_s);
    // Nothing can be put in until setFile() names a saved file.
    m_action->setEnabled(false);
    window->addAction(m_action);
    window->installEventFilter(this);
    // The path is read when the action is triggered, so it is the file last set that goes in.
    connect(m_action, &QAction::triggered, this, [this] {
        if (!m_path.isEmpty())
            putIntoArchive(m_window, m_host, m_path);
    });
    retranslate();
    refresh();
}

void ArchiveEntry::setFile(const QString& path)
{
    m_path = path;
    m_action->setEnabled(!path.isEmpty());
    // Letting go of a file asks nothing of the host: the window may be closing with the program.
    if (!path.isEmpty())
        refresh();
}

// Settings and file are looked up again on each call, so an archive created meanwhile appears
// without a restart. Settings that cannot be read count as no server, and then the archive file
// alone decides.
void ArchiveEntry::refresh()
{
    // There is an archive to put into: its file, or a server the settings name.
    const auto settings = readArchiveSettings(m_host.files());
    const bool onServer = std::holds_alternative<ArchiveSettings>(settings)
                          && std::get<ArchiveSettings>(settings).engine == archivesql::Engine::Postgres;
    m_action->setVisible(onServer || QFileInfo::exists(Archive::defaultPath(m_host.files())));
}

QList<QAction*> ArchiveEntry::after(QList<QAction*> entries)
{
    // The visibility tested below must be current, as the archive may have appeared or gone since
    // the last menu.
    refresh();
    if (m_action->isVisible())
        entries << m_action;
    return entries;
}

void ArchiveEntry::retranslate()
{
    m_action->setText(text(TextId::ArchivePut));
}

bool ArchiveEntry::eventFilter(QObject* watched, QEvent* event)
{
    // The filter runs before the window handles the event, so the visibility is up to date when
    // the menu opens. The event is not consumed here and goes on to the window.
    if (watched == m_window && event->type() == QEvent::ContextMenu)
        refresh();
    return QObject::eventFilter(watched, event);
}

} // namespace kavelo
