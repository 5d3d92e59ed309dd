// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "drawing/reportpage.h"
#include "findings/bands.h"
#include "findings/statistics.h"

#include <QDialog>
#include <QPointer>

class QAction;
class QLabel;
class QTableWidget;
class QWidget;

class TestFindingPaths;
class TestGridFindings;
class TestMarkerPaths;
class TestProbeAwayPaths;
class TestRecordingWindow;
class TestWindowFit;
class TestWindowTexts;

namespace kavelo {

class MainWindowHost;

// The compact statistics window of a recording or a grid: minimum, mean, median, 95th
// percentile and maximum of the resultant, X, Y and Z with the number of readings and of
// overflows; with an assessment chosen, the time or points per band below. It stays open beside
// its window (not modal) and is filled by it.
class StatisticsPanel : public QDialog {
    Q_OBJECT
public:
    explicit StatisticsPanel(QWidget* parent);

    // Shows the table and the band rows of `assessment` (null: none); `amountHeading`: "Zeit"
    // for a recording, "Punkte" for a grid. No assessment or no band rows hide the band table.
    void showStatistics(const StatisticsTable& table, const Assessment* assessment, const std::vector<BandRow>& bands,
                        const QString& amountHeading, NumberFormat numbers);

    // Shows a notice below the table about what the numbers lack (a recording whose log is not
    // being written); none hides it.
    void showNotice(const QString& notice);

    // Shows what the numbers leave out and when (a recording's seconds without the probe),
    // below the table; empty hides it.
    void showMissing(const QString& text);

    // Shows the stretches between a recording's markers under `heading`; a table without rows
    // hides them.
    void showSegments(const QString& heading, const ReportTable& table);

    // Shows the window's panel, made the first time or after it was closed, beside the
    // measurement (where `host` puts panels).
    static void open(QPointer<StatisticsPanel>& panel, QWidget* window, MainWindowHost& host);

private:
    // Names each table by the caption over it, for a screen reader.
    void nameForScreenReader();

    friend class ::TestFindingPaths;
    friend class ::TestGridFindings;
    friend class ::TestMarkerPaths;
    friend class ::TestProbeAwayPaths;
    friend class ::TestRecordingWindow;
    friend class ::TestWindowFit;
    friend class ::TestWindowTexts;

    QTableWidget* m_valueTable = nullptr;
    QLabel* m_hintLabel = nullptr;
    QLabel* m_missingLabel = nullptr;
    QTableWidget* m_bandTable = nullptr;
    QLabel* m_assessmentLabel = nullptr;
    QLabel* m_segmentHeading = nullptr;
    QTableWidget* m_segmentTable = nullptr;
};

// The entries a recording or grid window offers for its measurement: the statistics panel, the
// CSV export, the report as a PDF and as a text to edit, and the comparison with another file of
// the same kind (objectNames mnuStatistik, mnuExportCsv, mnuBerichtPdf, mnuBerichtOdt,
// mnuVergleichen). They are the window's context menu
// and follow the active language when `retranslate` runs.
struct FindingActions {
    QAction* statistics = nullptr;
    QAction* exportCsv = nullptr;
    QAction* report = nullptr;
    QAction* reportOdt = nullptr;
    QAction* compare = nullptr;
    void retranslate() const;
    QList<QAction*> all() const { return {statistics, exportCsv, report, reportOdt, compare}; }
};
FindingActions addFindingActions(QWidget* window);

} // namespace kavelo
