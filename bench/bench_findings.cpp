// SPDX-License-Identifier: GPL-3.0-or-later
// What a 12-hour recording (43,200 readings at 1 s) costs the statistics and the report:
//  - the statistics of the recording data file (min, mean, median, 95th percentile, max of the
//    four quantities), median of 20 runs;
//  - its CSV text and its one-page PDF report (chart of the whole file, statistics, bands),
//    median of 5 runs;
//  - the report with every reading as an appendix (some 800 pages), as a PDF and as an
//    OpenDocument text, median of 3 runs;
//  - the live statistics of a running recording: every second one reading is added and the
//    open statistics panel is filled and painted anew with the time per band, as the window
//    does it; the CPU time over the 43,200 simulated seconds as a share of one core, and the
//    time of one update at the end, when it is dearest.
//
// Usage: QT_QPA_PLATFORM=offscreen bench_findings
#include "benchstats.h"

#include "common/numberformat.h"
#include "common/texttable.h"
#include "drawing/reportodt.h"
#include "findings/assessment.h"
#include "findings/bands.h"
#include "findingviews/statisticspanel.h"
#include "recordingdata/recordingcsv.h"
#include "recordingdata/recordingreport.h"
#include "recordingdata/recordingstats.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cmath>
#include <cstdio>
#include <random>

using namespace kavelo;

namespace {

constexpr int Seconds = 12 * 3600;

// A recording of 12 hours at 1 s in the 100 V/m range: a slow swell with noise, one decimal.
RecordingData twelveHours()
{
    RecordingData data;
    data.header = {"15.12.26 20:00:00", "Schlafzimmer", "Bench", "", "100 V/m", "1 sec", "12 std", "10", "f < 30 Hz"};
    data.rangeIndex = 1;
    data.rangeValue = 100;
    data.intervalSeconds = 1;
    data.durationSeconds = Seconds;
    data.averagingCount = 10;
    std::mt19937 random(1);
    std::normal_distribution<float> noise(0.0f, 0.8f);
    const QDateTime start(QDate(2026, 12, 15), QTime(20, 0, 0));
    for (int s = 1; s <= Seconds; ++s) {
        RecordingLine line;
        const QDateTime t = start.addSecs(s);
        line.date = t.date();
        line.time = t.time();
        const float base = 6.0f + 4.0f * std::sin(float(s) / 3000.0f);
        const float x = std::round((base * 0.6f + noise(random)) * 10) / 10;
        const float y = std::round((base * 0.5f + noise(random)) * 10) / 10;
        const float z = std::round((base * 0.3f + noise(random)) * 10) / 10;
        line.values = {std::round(std::sqrt(x * x + y * y + z * z) * 10) / 10, x, y, z};
        line.decimals = {1, 1, 1, 1};
        data.lines.push_back(line);
    }
    return data;
}

template <typename F> double medianMs(int runs, F&& f)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return median(ms);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TextTable texts;
    installTextTable(&texts);
    texts.activateDesignTexts();
    const NumberFormat numbers = NumberFormat::decimalPoint();
    const RecordingData data = twelveHours();
    const Assessment& sleeping = shippedAssessments().assessments.front();
    std::printf("12-hour recording, %zu readings at 1 s\n", data.lines.size());

    StatisticsTable table;
    const double statsMs = medianMs(20, [&] { table = recordingStatistics(data); });
    std::printf("  statistics of the file:   %7.2f ms (median of 20; max of the resultant %.1f V/m)\n", statsMs,
                table[0].max);
    QByteArray csv;
    const double csvMs = medianMs(5, [&] { csv = recordingCsv(data, numbers); });
    std::printf("  CSV text:                 %7.2f ms (median of 5; %lld bytes)\n", csvMs, qlonglong(csv.size()));
    QByteArray pdf;
    const QDateTime made = QDateTime::currentDateTime();
    const double reportMs = medianMs(5, [&] {
        pdf = reportPdfBytes(recordingReport(data, "bench.dat", Language::German, numbers, &sleeping, made));
    });
    std::printf("  PDF report:               %7.2f ms (median of 5; %lld bytes, one page)\n", reportMs,
                qlonglong(pdf.size()));
    ReportParts withValues = ReportParts::defaults(ReportKind::Recording);
    withValues.set(ReportPart::Values, true);
    const ReportDocument appendix =
        recordingReport(data, "bench.dat", Language::German, numbers, &sleeping, made, withValues);
    const double appendixPdfMs = medianMs(3, [&] { pdf = reportPdfBytes(appendix); });
    std::printf("  PDF with the appendix:    %7.2f ms (median of 3; %lld bytes)\n", appendixPdfMs,
                qlonglong(pdf.size()));
    QByteArray odt;
    const double appendixOdtMs = medianMs(3, [&] { odt = std::get<QByteArray>(reportOdtBytes(appendix)); });
    std::printf("  ODT with the appendix:    %7.2f ms (median of 3; %lld bytes)\n", appendixOdtMs,
                qlonglong(odt.size()));

    // The live statistics with the panel open and an assessment chosen.
    StatisticsPanel panel(nullptr);
    panel.show();
    StatisticsAccumulator live;
    const std::vector<double> bounds = upperBounds(sleeping);
    const auto update = [&] {
        const StatisticsTable t = live.table();
        panel.showStatistics(t, &sleeping,
                             bandRows(sleeping, countsUpTo(live.sorted(0), bounds), t[0].overflow, 1, Language::German,
                                      numbers, QStringLiteral("Überlauf")),
                             QStringLiteral("Zeit"), numbers);
        QCoreApplication::processEvents();
    };
    const double cpuStart = cpuSeconds();
    for (const RecordingLine& line : data.lines) {
        live.add(readingOfLine(line));
        update();
    }
    const double cpu = cpuSeconds() - cpuStart;
    const double lastMs = medianMs(50, update);
    std::printf("  live statistics:          %.2f s CPU over %d simulated s = %.3f %% of one core\n", cpu, Seconds,
                100.0 * cpu / Seconds);
    std::printf("                            one update with 43,200 readings: %.3f ms (median of 50)\n", lastMs);
    return 0;
}
