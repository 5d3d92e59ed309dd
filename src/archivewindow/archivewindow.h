// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "archive/archive.h"

#include <QTemporaryDir>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace kavelo {

class ClientPage;
class MainWindowHost;

// The practice's archive on screen ("frmArchiv"): its clients, each client's visits and places,
// each visit's measurements as a tree, beside a table of what the chosen branch holds (sortable
// by each column); a search over names, places, notes and marker texts with a date range and a
// least maximum; the clients', places' and visits' forms; and a measurement opened read only in
// its window, exported, or a visit's report made. The tree is filled as it is opened, so that a
// large archive shows at once. A window of its own beside the main window, not modal.
class ArchiveWindow : public QWidget {
    Q_OBJECT
public:
    // What a row of the tree or the table stands for.
    enum class Level { Client, Places, Place, Visit, Measurement };
    struct Entry {
        Level level = Level::Client;
        qint64 id = 0; // of the client, place, visit or measurement; the client's for Places
        qint64 clientId = 0;
        qint64 visitId = 0;
        bool operator==(const Entry&) const = default;
    };

    ArchiveWindow(MainWindowHost& host, QWidget* parent);

    // Opens the archive where the user's settings put it (a server's password asked for when
    // needed) unless one is open, its notices told to the user (read only, damaged with the
    // backup to restore, newer), and shows it afresh.
    void load();
    // "Archiv-Einstellungen…": another archive chosen is opened and shown in place of this one.
    void chooseArchive();
    // Returns the archive shown; null when it could not be opened.
    Archive* archive() const { return m_archive.get(); }

    // What the buttons do, on the entry chosen (the table's row, else the tree's branch).
    void newClient();
    void newPlace();
    void newVisit();
    void editEntry();
    void deleteEntry();
    void openMeasurement();
    void exportMeasurement();
    void reportVisit();
    // Imports a folder of measurement files, the chosen client proposed for them.
    void importFolder();
    // Opens the comparison of the chosen measurement with its place's on the visit before.
    void compareWithLastVisit();

    // Returns the entry the buttons act on; std::nullopt when none is chosen.
    std::optional<Entry> chosen() const;
    // Shows the tree and the table afresh from the archive, the search applied, keeping the
    // entry chosen where it still is.
    void refresh();
    // Shows what the search finds, by client and visit in the tree and all of it in the table.
    void search();

protected:
    void changeEvent(QEvent* event) override;

private:
    void buildElements();
    void applyTexts();
    void nameForScreenReader();
    // Fills the tree's top: the clients, or what the search found.
    void fillTree();
    // Fills a branch's children the first time it opens.
    void fillBranch(QTreeWidgetItem* item);
    // Shows in the table what the tree's chosen branch holds.
    void showBranch();
    void showClients(const std::vector<ArchiveClient>& clients);
    void showVisits(qint64 clientId);
    void showPlaces(qint64 clientId);
    void showMeasurements(const std::vector<ArchiveRow>& rows);
    // Opens the branch of a table's row in the tree (a measurement's row opens the measurement).
    void openRow(int row);
    void chooseInTree(const Entry& entry);
    bool searching() const;
    ArchiveFilter filter() const;
    void updateButtons();
    // Makes the day's backup of the archive shown once the window has painted its tree.
    void startDailyBackup(const QDate& today);
    ArchiveOpening opening() const;
    // Takes the archive opened, or says why there is none.
    void take(std::variant<std::unique_ptr<Archive>, QString> opened);
    // Tells the user why a change was refused; true when there was none.
    bool done(const std::optional<QString>& refusal);
    // Returns the row of a measurement shown; std::nullopt when it is not shown.
    std::optional<ArchiveRow> shownRow(qint64 measurementId) const;
    void keepRows(const std::vector<ArchiveRow>& rows);
    std::vector<ArchiveClient> allClients();

    MainWindowHost& m_host;
    std::unique_ptr<Archive> m_archive;
    // The measurements' temporary copies that windows show; they go with the program.
    QTemporaryDir m_scratch;
    // The day's backup while it is being made; the window waits for it as it goes.
    // The measurements' rows shown so far, by id.
    std::map<qint64, ArchiveRow> m_rows;
    // What the table shows: the kind of its rows.
    Level m_tableLevel = Level::Client;

    QLabel* m_searchLabel = nullptr;
    QLineEdit* m_searchEdit = nullptr;
    QLabel* m_fromLabel = nullptr;
    QDateEdit* m_fromEdit = nullptr;
    QLabel* m_toLabel = nullptr;
    QDateEdit* m_toEdit = nullptr;
    QLabel* m_aboveLabel = nullptr;
    QDoubleSpinBox* m_aboveBox = nullptr;
    QTreeWidget* m_tree = nullptr;
    QTableWidget* m_table = nullptr;
    // A chosen client's places over the visits, below the table.
    ClientPage* m_clientPage = nullptr;
    QSplitter* m_right = nullptr;
    QLabel* m_statusLabel = nullptr;
    QPushButton* m_newClientButton = nullptr;
    QPushButton* m_newPlaceButton = nullptr;
    QPushButton* m_newVisitButton = nullptr;
    QPushButton* m_editButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_importButton = nullptr;
    QPushButton* m_settingsButton = nullptr;
    QPushButton* m_compareButton = nullptr;
    QPushButton* m_openButton = nullptr;
    QPushButton* m_exportButton = nullptr;
    QPushButton* m_reportButton = nullptr;
    QPushButton* m_closeButton = nullptr;
};

} // namespace kavelo
