// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "archive/archive.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QObject>
#include <QString>

class QAction;
class QComboBox;
class QLabel;
class QPushButton;

namespace kavelo {

class MainWindowHost;

// Asks where a measurement belongs in the archive: the client (picked, or a new name typed),
// the client's visit (the one of the measurement's day proposed, else a new one on that day) and
// the place (the note's "Ort" proposed). Nothing is written here.
class ArchivePutDialog : public QDialog {
    Q_OBJECT
public:
    ArchivePutDialog(QWidget* parent, const Archive& archive, const QString& fileName, const ArchiveFigures& figures,
                     const QDate& today);

    // Returns where the measurement goes as the dialog shows it now.
    ArchiveFiling filing() const;

private:
    // Lists the visits and places of the client named in the box, the proposed ones chosen.
    void showClient();
    std::optional<ArchiveClient> chosenClient() const;
    void nameForScreenReader();

    const Archive& m_archive;
    ArchiveFigures m_figures;
    QDate m_day; // of the measurement, else today: a new visit's
    std::vector<ArchiveClient> m_clients;

    QLabel* m_fileLabel = nullptr;
    QComboBox* m_clientBox = nullptr;
    QComboBox* m_visitBox = nullptr;
    QComboBox* m_placeBox = nullptr;
    QPushButton* m_putButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

// Puts the measurement file at `path` and its marker file into `archive`, asking where it belongs;
// the file, its client, visit and place go in in one transaction. A file already in the archive is
// named and not asked about. Returns the new measurement's id; 0 when nothing was added (the
// reason shown as a notice, or the user cancelled).
qint64 putIntoArchive(QWidget* parent, MainWindowHost& host, Archive& archive, const QString& path);
// The same with the archive of the user folder, opened for this.
qint64 putIntoArchive(QWidget* parent, MainWindowHost& host, const QString& path);

// The entry "Ins Archiv…" (mnuInsArchiv) of a recording or grid window, in its menus. It is there
// only once the user has an archive, so that a program without one shows its menus as before, and
// it can be chosen only while the window shows a saved file.
class ArchiveEntry : public QObject {
    Q_OBJECT
public:
    ArchiveEntry(QWidget* window, MainWindowHost& host);

    QAction* action() const { return m_action; }
    // Sets the saved file the window shows; empty while it shows none (or one not saved yet).
    void setFile(const QString& path);
    // Shows the entry when the archive exists; the windows call it as their menus open.
    void refresh();
    // Returns the window's entries with this one after them while the archive exists.
    QList<QAction*> after(QList<QAction*> entries);
    void retranslate();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    MainWindowHost& m_host;
    QAction* m_action;
    QString m_path;
};

} // namespace kavelo
