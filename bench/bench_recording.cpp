// SPDX-License-Identifier: GPL-3.0-or-later
// A 12-hour recording in demo mode on a driven clock: the recording window's timers run in
// the order and number they would in 12 hours (measurement and value labels every 0.5 s,
// sampling, chart redraw and log line every second), and the event loop turns once a
// second so the chart is painted. Reports the log file's lines, the CPU time the timers
// used as a share of one core over the 12 simulated hours, and the resident memory after the
// first minute and at the end.
//
// Usage: QT_QPA_PLATFORM=offscreen bench_recording [hours]   (default 12)
#include "benchstats.h"

#include "app/commanddispatch.h"
#include "app/mainwindow.h"
#include "common/settingsinforce.h"
#include "common/texttable.h"
#include "recording/recordingwindow.h"
#include "windowparts/settingsbar.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

using namespace kavelo;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int hours = argc > 1 ? std::clamp(atoi(argv[1]), 1, 12) : 12;
    QTemporaryDir dir;
    QFile::copy(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Aktuelle_Faktoren.KFA")),
                dir.filePath(QStringLiteral("Aktuelle_Faktoren.KFA")));
    TextTable texts;
    installTextTable(&texts);
    texts.activateDesignTexts();
    QDateTime now(QDate(2024, 12, 14), QTime(8, 0, 0));
    qint64 mono = 0;
    MainWindowEnvironment env;
    env.files = dir.path();
    env.devices = SerialDeviceMap();
    env.clock = [&now] { return now; };
    env.monotonicClock = [&mono] { return mono; };
    env.endProgram = [] {};
    MainWindow main(env);
    main.load();
    main.resize(1280, 800);
    main.show();
    SettingsBar* bar = main.settingsBar();
    bar->portBox()->setCurrentIndex(0);
    bar->durationBox()->setCurrentIndex(9); // 12 std
    bar->intervalBox()->setCurrentIndex(0); // 1 sec
    bar->averagingBox()->setCurrentIndex(2); // averaging 10
    main.runSideMenuCommand(SideMenuCommand::Recording);
    main.runSideMenuCommand(SideMenuCommand::Start);
    auto* r = qobject_cast<RecordingWindow*>(main.commands().modeWindow());
    if (!r || !r->running()) {
        std::fprintf(stderr, "bench_recording: the recording did not start\n");
        return 1;
    }
    // The bench runs the steps itself: the real timers must not add ticks while it runs.
    r->stopTimers();
    const int seconds = hours * 3600;
    double mbAfterMinute = 0;
    const double cpuStart = cpuSeconds();
    int s = 0;
    while (r->running() && s < seconds) {
        ++s;
        for (int half = 0; half < 2; ++half) {
            mono += 500;
            now = now.addMSecs(500);
            r->onCycleTimer();
            r->onLabelTimer();
        }
        r->onLogTimer();
        r->onSamplingTimer();
        if (r->running())
            r->onChartTimer();
        QCoreApplication::processEvents();
        if (s == 60)
            mbAfterMinute = residentMB();
    }
    const double cpu = cpuSeconds() - cpuStart;
    const double mbEnd = residentMB();
    QFile log(dir.filePath(QStringLiteral("Protokoll.tmp")));
    int lines = 0;
    if (log.open(QIODevice::ReadOnly))
        lines = int(log.readAll().count('\n'));
    std::printf("demo recording of %d h (1 s interval, averaging 10), driven clock\n", hours);
    std::printf("  simulated seconds:  %d (recording %s)\n", s,
                r->running() ? "still running" : "ended by its duration");
    std::printf("  protocol lines:     %d\n", lines);
    std::printf("  points on the page: %d\n", r->chart().curves[3].pointCount);
    std::printf("  CPU of the timers:  %.1f s = %.3f %% of one core over the simulated time\n", cpu,
                100.0 * cpu / double(s));
    std::printf("  resident memory:    %.1f MB after the first minute, %.1f MB at the end (%+.1f MB)\n", mbAfterMinute,
                mbEnd, mbEnd - mbAfterMinute);
    return 0;
}
