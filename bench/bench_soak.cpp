// SPDX-License-Identifier: GPL-3.0-or-later
// Soak: the whole program against the simulated probe paced at 2400 baud, on the real timers
// and the real clock, first in display mode, then recording, for as long as asked. Every
// minute it prints the CPU time the program used in that minute as a share of one core and
// its resident memory; at the end the memory at minute 1 against the last minute, and the CPU
// share over the whole run.
//
// The program is built exactly as it starts (startProgram in a temporary program directory
// with the shipped files and serialports.cfg binding COM7 to the simulated probe): the German
// button, the port box on COM7, "Weiter " out of the connection test into display mode and
// "Start Messung"; after the display minutes "Stop Messung", then the recording (1 sec, 12 std,
// averaging 10) with "Start Messung" until the end.
//
// Usage: QT_QPA_PLATFORM=offscreen bench_soak [display-minutes] [recording-minutes]
//        (default 15 and 15; bench/soak.sh runs it and keeps a log)
#include "benchstats.h"

#include "app/commanddispatch.h"
#include "app/mainwindow.h"
#include "app/program.h"
#include "app/startwindow.h"
#include "display/displaywindow.h"
#include "probe/probelink.h"
#include "recording/recordingwindow.h"
#include "service/connectiontestwindow.h"
#include "windowparts/settingsbar.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace kavelo;

namespace {

void say(const char* format, auto... args)
{
    std::printf(format, args...);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int displayMinutes = argc > 1 ? std::max(0, std::atoi(argv[1])) : 15;
    const int recordingMinutes = argc > 2 ? std::max(0, std::atoi(argv[2])) : 15;
    if (displayMinutes + recordingMinutes == 0)
        return 2;

    QTemporaryDir dir;
    QProcess sim;
    const QString device = programDirWithPacedProbe(dir.path(), sim);
    if (device.isEmpty()) {
        std::fprintf(stderr, "bench_soak: the simulated probe did not start\n");
        return 1;
    }

    TextTable texts;
    StartWindow* splash = startProgram(dir.path(), texts);
    splash->chooseLanguage(0);
    MainWindow* main = programMainWindow();
    if (!main)
        return 1;
    main->resize(1280, 800);
    SettingsBar* bar = main->settingsBar();
    const int com7 = bar->portBox()->findText(QStringLiteral("COM7"));
    if (com7 < 0) {
        std::fprintf(stderr, "bench_soak: COM7 is not in the port box\n");
        return 1;
    }
    bar->portBox()->setCurrentIndex(com7);
    main->commands().connectionTestWindow()->leaveTest();

    say("soak: %d min display, then %d min recording, probe-sim paced at 2400 baud on %s (platform %s)\n",
        displayMinutes, recordingMinutes, qPrintable(device),
        qgetenv("QT_QPA_PLATFORM").isEmpty() ? "default" : qgetenv("QT_QPA_PLATFORM").constData());
    say("%6s  %-9s  %8s  %11s  %9s  %s\n", "minute", "mode", "CPU %", "wake-ups/s", "RSS MB", "last resultant");

    const auto startDisplay = [&] {
        main->runSideMenuCommand(SideMenuCommand::Start);
        return main->commands().displayWindow() != nullptr;
    };
    const auto startRecording = [&] {
        main->runSideMenuCommand(SideMenuCommand::Stop);
        bar->durationBox()->setCurrentIndex(9); // 12 std
        bar->intervalBox()->setCurrentIndex(0); // 1 sec
        bar->averagingBox()->setCurrentIndex(2); // averaging 10
        main->runSideMenuCommand(SideMenuCommand::Recording);
        // The mode choice sends the settings to the probe; the start waits for them, and the
        // recording runs once the probe has answered the start's own.
        const auto waitFor = [](const auto& condition) {
            QElapsedTimer waited;
            waited.start();
            while (!condition() && waited.elapsed() < 20000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            return condition();
        };
        waitFor([&] { return !main->probeLink()->busy(); });
        main->runSideMenuCommand(SideMenuCommand::Start);
        auto* r = qobject_cast<RecordingWindow*>(main->commands().modeWindow());
        return r && waitFor([r] { return r->running(); });
    };
    const auto lastResultant = [&]() -> QString {
        if (auto* r = qobject_cast<RecordingWindow*>(main->commands().modeWindow()))
            return r->shownValues().first();
        if (DisplayWindow* d = main->commands().displayWindow())
            return d->shownValues().first();
        return {};
    };

    if (displayMinutes > 0 ? !startDisplay() : !startRecording()) {
        std::fprintf(stderr, "bench_soak: the run did not start\n");
        return 1;
    }

    int minute = 0;
    double firstMinuteMB = 0;
    // Each phase's own first and last minute: the recording window's chart and log come on
    // top of the display's memory once, which is not growth.
    double displayFirstMB = 0, displayLastMB = 0, recordingFirstMB = 0;
    double lastMB = 0;
    double peakShare = 0;
    const double cpuStart = cpuSeconds();
    double cpuMinute = cpuStart;
    // Wake-ups of all the program's threads, per phase (display, recording) and per minute.
    long wakeMinute = processWakeUps();
    long phaseWakeUps[2] = {0, 0};
    double phaseSeconds[2] = {0, 0};
    QElapsedTimer wall;
    wall.start();
    qint64 wallMinute = 0;
    bool failed = false;
    QTimer everyMinute;
    QObject::connect(&everyMinute, &QTimer::timeout, [&] {
        ++minute;
        const double cpu = cpuSeconds();
        const qint64 ms = wall.elapsed();
        const double seconds = double(ms - wallMinute) / 1000.0;
        const double share = 100.0 * (cpu - cpuMinute) / seconds;
        const long wakeUps = processWakeUps();
        const bool inRecording = minute > displayMinutes;
        phaseWakeUps[inRecording] += wakeUps - wakeMinute;
        phaseSeconds[inRecording] += seconds;
        const double wakeRate = double(wakeUps - wakeMinute) / seconds;
        wakeMinute = wakeUps;
        cpuMinute = cpu;
        wallMinute = ms;
        lastMB = residentMB();
        if (minute == 1)
            firstMinuteMB = lastMB;
        if (minute == 1 && displayMinutes > 0)
            displayFirstMB = lastMB;
        if (minute == displayMinutes)
            displayLastMB = lastMB;
        if (minute == displayMinutes + 1)
            recordingFirstMB = lastMB;
        peakShare = std::max(peakShare, share);
        const bool recording = minute > displayMinutes;
        say("%6d  %-9s  %8.2f  %11.1f  %9.1f  %s\n", minute, recording ? "recording" : "display", share, wakeRate,
            lastMB, qPrintable(lastResultant()));
        if (minute == displayMinutes && recordingMinutes > 0 && !startRecording()) {
            std::fprintf(stderr, "bench_soak: the recording did not start\n");
            failed = true;
            app.exit(1);
        } else if (minute == displayMinutes + recordingMinutes) {
            app.exit(0);
        }
    });
    everyMinute.start(60'000);
    const int rc = app.exec();
    const double cpuTotal = cpuSeconds() - cpuStart;
    const double wallTotal = double(wall.elapsed()) / 1000.0;

    const QFileInfo log(dir.filePath(QStringLiteral("Protokoll.tmp")));
    say("\n%d minutes: CPU %.1f s of %.0f s = %.2f %% of one core (highest minute %.2f %%; goal <= 2 %%)\n", minute,
        cpuTotal, wallTotal, 100.0 * cpuTotal / wallTotal, peakShare);
    for (const int phase : {0, 1})
        if (phaseSeconds[phase] > 0)
            say("%s: %.1f wake-ups a second (all threads)\n", phase ? "recording" : "display",
                double(phaseWakeUps[phase]) / phaseSeconds[phase]);
    say("resident memory %.1f MB at minute 1, %.1f MB at the end: %+.2f MB (goal: under 2 MB)\n", firstMinuteMB, lastMB,
        lastMB - firstMinuteMB);
    if (displayMinutes > 0)
        say("  display:   %.1f MB at its minute 1, %.1f MB at its end: %+.2f MB\n", displayFirstMB, displayLastMB,
            displayLastMB - displayFirstMB);
    if (recordingMinutes > 0)
        say("  recording: %.1f MB at its minute 1, %.1f MB at the end: %+.2f MB\n", recordingFirstMB, lastMB,
            lastMB - recordingFirstMB);
    if (recordingMinutes > 0)
        say("protocol file: %lld bytes\n", static_cast<long long>(log.size()));
    main->runSideMenuCommand(SideMenuCommand::Stop);
    sim.terminate();
    sim.waitForFinished(3000);
    return failed ? 1 : rc;
}
