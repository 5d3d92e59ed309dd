// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "drawing/reportodt.h"
#include "visitdata/measurementfile.h"

#include <QDialog>

#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kavelo {

class MainWindowHost;

// The report of a visit from the windows: the user picks the measurements (recordings and grids,
// each read when it is added), names the comparisons of two of them (before, after) and a title,
// and saves one PDF of them all. It stays open beside the main window (not modal).
class VisitDialog : public QDialog {
    Q_OBJECT
public:
    VisitDialog(QWidget* parent, MainWindowHost& host);

    // Reads a measurement and adds it; a file that cannot be read is reported to the user and
    // left out.
    bool addFile(const QString& path);
    // Asks for measurement files and adds them.
    void addFiles();
    void removeFile();
    // Adds the two measurements chosen in the boxes as a comparison; two of different kinds are
    // reported to the user.
    bool addComparison();
    void removeComparison();
    // Asks where and writes the report of the visit; false when nothing was written.
    bool saveReport(ReportFormat format = ReportFormat::Pdf);

private:
    // Names the boxes and lists for a screen reader, by the captions beside them.
    void nameForScreenReader();
    void showLists();

    MainWindowHost& m_host;
    std::vector<Measurement> m_measurements;
    std::vector<std::pair<std::size_t, std::size_t>> m_comparisons; // indices of m_measurements
    QLabel* m_measurementsLabel = nullptr;
    QLabel* m_comparisonsLabel = nullptr;

    QLineEdit* m_titleEdit = nullptr;
    QListWidget* m_fileList = nullptr;
    QPushButton* m_addFileButton = nullptr;
    QPushButton* m_removeFileButton = nullptr;
    QComboBox* m_beforeBox = nullptr;
    QComboBox* m_afterBox = nullptr;
    QPushButton* m_addComparisonButton = nullptr;
    QListWidget* m_comparisonList = nullptr;
    QPushButton* m_removeComparisonButton = nullptr;
    QPushButton* m_partsButton = nullptr;
    QPushButton* m_saveReportButton = nullptr;
    QPushButton* m_saveOdtButton = nullptr;
    QPushButton* m_closeButton = nullptr;
};

} // namespace kavelo
