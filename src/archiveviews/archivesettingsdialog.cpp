// SPDX-License-Identifier: GPL-3.0-or-later
#include "archiveviews/archivesettingsdialog.h"

#include "common/programtexts.h"
#include "common/texttable.h"
#include "platform/textid.h"
#include "widgets/screenreader.h"
#include "windowparts/dialogbuttons.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// Lets the user choose between an archive in a local file and one on a PostgreSQL server, and
// opens the archive that the stored choice names. The constructor fills the fields from the stored
// settings, and shownSettings turns them back into settings for both saving and trying the
// connection. The password takes a path of its own: shownLocation adds it to the location, while
// the settings handed over for writing do not carry it. openChosen works without this dialog and
// asks for a password once the server has refused for want of one. Failures travel as texts,
// either returned to the caller or shown through say.
inline constexpr int PostgresPort = 5432;
inline constexpr int LargestPort = 65535;

QLineEdit* makeLine(QWidget* parent, const QString& name, const QString& value)
{
    auto* edit = new QLineEdit(value, parent);
    edit->setObjectName(name);
    return edit;
}

} // namespace

// `files` is kept by reference, so it must outlive the dialog. The order matters: fields first,
// then the stored choice, then the signals, and a reading error last.
ArchiveSettingsDialog::ArchiveSettingsDialog(QWidget* parent, const FileLocations& files)
    : QDialog(parent)
    , m_files(files)
{
    setObjectName(u"dlgArchivEinstellungen"_s);
    // The menu caption ends in an ellipsis (U+2026), which a window title does not need.
    setWindowTitle(text(TextId::ArchiveSettingsMenu).remove(QChar(0x2026)));
    // These defaults stay in the fields when the settings cannot be read, so the dialog still
    // opens and a new choice can be made.
    ArchiveSettings shown;
    auto read = readArchiveSettings(files);
    // Points into `read`, which must therefore live until the message is shown at the end.
    const QString* unreadable = std::get_if<QString>(&read);
    if (!unreadable)
        shown = std::get<ArchiveSettings>(read);

    auto* layout = new QVBoxLayout(this);
    m_fileOption = new QRadioButton(text(TextId::ArchiveInFile), this);
    m_fileOption->setObjectName(u"optDatei"_s);
    m_serverOption = new QRadioButton(text(TextId::ArchiveOnServer), this);
    m_serverOption->setObjectName(u"optServer"_s);
    layout->addWidget(m_fileOption);
    layout->addWidget(m_serverOption);

    auto* form = new QFormLayout;
    m_hostEdit = makeLine(this, u"txtRechner"_s, shown.server.host);
    m_portBox = new QSpinBox(this);
    m_portBox->setObjectName(u"txtPort"_s);
    m_portBox->setRange(1, LargestPort);
    // A stored port of 0 or less counts as not given: 0 shows 5432, while 6432 stays 6432.
    m_portBox->setValue(shown.server.port > 0 ? shown.server.port : PostgresPort);
    m_databaseEdit = makeLine(this, u"txtDatenbank"_s, shown.server.database);
    m_userEdit = makeLine(this, u"txtBenutzer"_s, shown.server.user);
    // Starts empty each time, since the settings hold no password to show.
    m_passwordEdit = makeLine(this, u"txtPasswort"_s, QString());
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    form->addRow(text(TextId::ArchiveServerHost), m_hostEdit);
    form->addRow(text(TextId::ArchiveServerPort), m_portBox);
    form->addRow(text(TextId::ArchiveServerDatabase), m_databaseEdit);
    form->addRow(text(TextId::ArchiveServerUser), m_userEdit);
    form->addRow(text(TextId::ArchiveServerPassword), m_passwordEdit);
    layout->addLayout(form);
    m_hintLabel = new QLabel(text(TextId::ArchivePasswordHint), this);
    m_hintLabel->setObjectName(u"lblHinweis"_s);
    m_hintLabel->setWordWrap(true);
    layout->addWidget(m_hintLabel);
    m_messageLabel = new QLabel(this);
    m_messageLabel->setObjectName(u"lblMeldung"_s);
    m_messageLabel->setWordWrap(true);
    // Lets the user copy an error text out of the dialog.
    m_messageLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_messageLabel);

    auto* buttons = new QHBoxLayout;
    m_tryButton = makeDialogButton(this, "cmdVerbindungPruefen", TextId::ArchiveTryConnection);
    buttons->addWidget(m_tryButton);
    std::tie(m_saveButton, m_cancelButton) = addConfirmButtons(this, buttons, "cmdSpeichern", TextId::Save);
    layout->addLayout(buttons);

    (shown.engine == archivesql::Engine::Postgres ? m_serverOption : m_fileOption)->setChecked(true);
    // Connected after the stored choice is checked, so nothing fires while the dialog is built.
    // One button's signal is enough: the two exclude each other, so the file option toggles with
    // every change.
    connect(m_fileOption, &QRadioButton::toggled, this, &ArchiveSettingsDialog::showEngine);
    connect(m_tryButton, &QPushButton::clicked, this, &ArchiveSettingsDialog::tryConnection);
    connect(m_saveButton, &QPushButton::clicked, this, &ArchiveSettingsDialog::keep);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Needed once by hand, as the signal was not yet connected when the choice was set. It also
    // clears the message line, so it has to come before the reading error is shown.
    showEngine();
    nameForScreenReader();
    if (unreadable)
        say(*unreadable);
    resize(520, sizeHint().height());
}

// The dialog accepts through keep, after the settings were written, so a location returned here
// matches what is stored. The fields can still be read after exec, because the dialog lives until
// this method returns.
std::optional<ArchiveLocation> ArchiveSettingsDialog::ask(QWidget* parent, const FileLocations& files)
{
    ArchiveSettingsDialog dialog(parent, files);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.shownLocation();
}

// Makes at most two attempts: one without a password from here and, if a server asks for one, a
// second with what the user typed. A wrong password is not asked for again; the second result is
// returned as it is.
std::variant<std::unique_ptr<Archive>, QString> ArchiveSettingsDialog::openChosen(QWidget* parent,
                                                                                  const FileLocations& files,
                                                                                  const ArchiveOpening& opening)
{
    auto read = readArchiveSettings(files);
    if (const auto* why = std::get_if<QString>(&read))
        return *why;
    ArchiveLocation location = archiveLocation(std::get<ArchiveSettings>(read), files);
    auto opened = Archive::open(location, opening);
    const auto* why = std::get_if<QString>(&opened);
    // Success, a file archive, and a failure that has nothing to do with a password all end here,
    // so the user is not asked in vain.
    if (!why || location.engine != archivesql::Engine::Postgres || !archivesql::needsPassword(*why))
        return opened;
    const auto password = askPassword(parent, archivesql::serverName(location.server));
    // After a cancel the first refusal is still the true reason.
    if (!password)
        return *why;
    location.password = *password;
    return Archive::open(location, opening);
}

std::optional<QString> ArchiveSettingsDialog::askPassword(QWidget* parent, const QString& name)
{
    QInputDialog dialog(parent);
    dialog.setObjectName(u"dlgArchivPasswort"_s);
    dialog.setWindowTitle(text(TextId::ArchiveServerPassword));
    dialog.setLabelText(text(TextId::ArchivePasswordPrompt).arg(name).trimmed());
    dialog.setTextEchoMode(QLineEdit::Password);
    dialog.setOkButtonText(text(TextId::ArchiveOpenWithPassword));
    dialog.setCancelButtonText(text(TextId::LeaveCancel));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // An empty entry confirmed with the open button comes back as an empty string, which differs
    // from std::nullopt for a cancel.
    return dialog.textValue();
}

ArchiveSettings ArchiveSettingsDialog::shownSettings() const
{
    ArchiveSettings settings;
    settings.engine = m_serverOption->isChecked() ? archivesql::Engine::Postgres : archivesql::Engine::Sqlite;
    // The order must follow the fields of the server settings. Spaces around the texts are
    // dropped, so " desk1 " becomes "desk1". The values are handed over even with the file option
    // chosen.
    settings.server = {m_hostEdit->text().trimmed(), m_portBox->value(), m_databaseEdit->text().trimmed(),
                       m_userEdit->text().trimmed()};
    return settings;
}

ArchiveLocation ArchiveSettingsDialog::shownLocation() const
{
    ArchiveLocation location = archiveLocation(shownSettings(), m_files);
    // Not trimmed, unlike the other fields: a space may belong to a password.
    if (location.engine == archivesql::Engine::Postgres)
        location.password = m_passwordEdit->text();
    return location;
}

// Disabled fields keep their text, so switching to the file and back loses nothing. The message is
// cleared because it spoke of the choice before.
void ArchiveSettingsDialog::showEngine()
{
    const bool onServer = m_serverOption->isChecked();
    for (QWidget* part : std::initializer_list<QWidget*>{m_hostEdit, m_portBox, m_databaseEdit, m_userEdit,
                                                         m_passwordEdit, m_hintLabel})
        part->setEnabled(onServer);
    m_messageLabel->clear();
}

void ArchiveSettingsDialog::say(const QString& message)
{
    m_messageLabel->setText(message);
    setScreenReaderName(m_messageLabel, message);
}

// Saves nothing. The archive opened here is closed again when `opened` goes out of scope on
// return.
bool ArchiveSettingsDialog::tryConnection()
{
    const ArchiveSettings settings = shownSettings();
    // Faults in the server fields are reported before any connection is tried.
    if (settings.engine == archivesql::Engine::Postgres)
        if (const auto problem = serverProblem(settings.server)) {
            say(*problem);
            return false;
        }
    // The server answers within its connection's limit of a few seconds.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ArchiveOpening opening;
    // A mere trial should not set off the day's backup.
    opening.dailyBackup = false;
    auto opened = Archive::open(shownLocation(), opening);
    QString message;
    if (const auto* why = std::get_if<QString>(&opened)) {
        message = *why;
    } else {
        const Archive& archive = *std::get<std::unique_ptr<Archive>>(opened);
        const auto rows = archive.search({});
        const qsizetype count =
            std::holds_alternative<QString>(rows) ? 0 : qsizetype(std::get<std::vector<ArchiveRow>>(rows).size());
        message = text(TextId::ArchiveConnected).arg(archive.path()).arg(count);
    }
    // Override cursors are stacked, so this has to match the one set above; no return may come
    // between them.
    QApplication::restoreOverrideCursor();
    say(message);
    return std::holds_alternative<std::unique_ptr<Archive>>(opened);
}

// Writes first and closes only on success, so after a failure the dialog stays open with the
// entries intact. The connection is not tried here, so a server that is switched off can still be
// chosen.
bool ArchiveSettingsDialog::keep()
{
    if (const auto error = writeArchiveSettings(m_files, shownSettings())) {
        say(text(TextId::ArchiveSettingsNotSaved).arg(*error));
        return false;
    }
    accept();
    return true;
}

// Uses the same texts as the form's labels, so what is heard matches what is seen.
void ArchiveSettingsDialog::nameForScreenReader()
{
    const std::pair<QWidget*, TextId> named[] = {{m_hostEdit, TextId::ArchiveServerHost},
                                                 {m_portBox, TextId::ArchiveServerPort},
                                                 {m_databaseEdit, TextId::ArchiveServerDatabase},
                                                 {m_userEdit, TextId::ArchiveServerUser},
                                                 {m_passwordEdit, TextId::ArchiveServerPassword}};
    for (const auto& [widget, id] : named)
        setScreenReaderName(widget, text(id));
}

} // namespace kavelo
