// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "archive/archive.h"
#include "archive/archivesettings.h"
#include "platform/filelocations.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <variant>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace kavelo {

// "Archiv-Einstellungen…": the archive in a file of the user folder, or on a PostgreSQL server
// (host, port, database, user) for a practice of several desks. "Speichern" keeps the choice in
// the user folder (never the password, which stays in memory or comes from ~/.pgpass); "Verbindung
// prüfen" opens the archive as chosen and says how many measurements it holds, or why not.
class ArchiveSettingsDialog : public QDialog {
    Q_OBJECT
public:
    ArchiveSettingsDialog(QWidget* parent, const FileLocations& files);

    // Shows the dialog until it is saved or cancelled; returns where the archive now lies (with
    // the password typed, for this session only), std::nullopt when cancelled.
    static std::optional<ArchiveLocation> ask(QWidget* parent, const FileLocations& files);

    // Opens the archive where the settings of the user folder put it; a server that wants a
    // password neither typed nor in ~/.pgpass gets it asked for once, kept in memory only.
    // Returns the reason, naming the archive, when it cannot be opened or the user cancelled.
    static std::variant<std::unique_ptr<Archive>, QString> openChosen(QWidget* parent, const FileLocations& files,
                                                                      const ArchiveOpening& opening = {});
    // Asks for the password of the server `name`; std::nullopt when the user cancelled.
    static std::optional<QString> askPassword(QWidget* parent, const QString& name);

    // Returns the archive as the dialog shows it, the password typed with it.
    ArchiveLocation shownLocation() const;
    // Opens the archive as shown and says in the dialog how it went; true when it opened.
    bool tryConnection();
    // Keeps the settings shown and closes the dialog; false, the reason shown, when they cannot
    // be kept.
    bool keep();

private:
    ArchiveSettings shownSettings() const;
    void showEngine();
    void say(const QString& message);
    void nameForScreenReader();

    const FileLocations& m_files;
    QRadioButton* m_fileOption = nullptr;
    QRadioButton* m_serverOption = nullptr;
    QLineEdit* m_hostEdit = nullptr;
    QSpinBox* m_portBox = nullptr;
    QLineEdit* m_databaseEdit = nullptr;
    QLineEdit* m_userEdit = nullptr;
    QLineEdit* m_passwordEdit = nullptr;
    QLabel* m_hintLabel = nullptr;
    QLabel* m_messageLabel = nullptr;
    QPushButton* m_tryButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

} // namespace kavelo
