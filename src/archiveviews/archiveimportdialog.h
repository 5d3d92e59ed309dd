// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "archive/archiveimport.h"
#include "platform/textid.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace kavelo {

// Imports a folder of measurement files into the archive in two steps: it reads every recording
// and grid file under the folder and shows what it would do (the files of one day and operator
// as one visit, files already in the archive and files that cannot be read, each named with its
// reason); the client, the visits' titles and the places can be changed before "Übernehmen"
// writes anything. Both steps show their progress and stop at "Abbrechen"; the window keeps
// answering while they run.
class ArchiveImportDialog : public QDialog {
    Q_OBJECT
public:
    ArchiveImportDialog(QWidget* parent, Archive& archive, const ImportSettings& settings, const QString& folder,
                        const QString& clientName);

    // Imports `folder` (asked for when empty) into `archive`, the client `clientName` proposed,
    // and returns what was added; nothing when the user cancelled before "Übernehmen".
    static ImportResult importFolder(QWidget* parent, Archive& archive, const ImportSettings& settings,
                                     QString folder = {}, const QString& clientName = {});

    const ImportResult& result() const { return m_result; }
    const ImportPlan& plan() const { return m_plan; }

public Q_SLOTS:
    // Cancels the step that runs; closes the dialog when none runs.
    void reject() override;

private:
    void read();
    void showPlan();
    void apply();
    // Returns whether the work goes on; lets the window answer between two files.
    bool progressed(TextId step, int done, int total);
    void nameForScreenReader();

    Archive& m_archive;
    ImportSettings m_settings;
    QString m_folder;
    ImportPlan m_plan;
    ImportResult m_result;
    bool m_working = false;
    bool m_cancelled = false;

    QLabel* m_folderLabel = nullptr;
    QComboBox* m_clientBox = nullptr;
    QTableWidget* m_visitTable = nullptr;
    QTableWidget* m_fileTable = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QLabel* m_stateLabel = nullptr;
    QPushButton* m_importButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

} // namespace kavelo
