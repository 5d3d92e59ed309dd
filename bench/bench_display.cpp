// SPDX-License-Identifier: GPL-3.0-or-later
// CPU time of the whole program while a display run goes on, as a share of one core.
//
// The benchmark starts itself again as a child process for each run: the child builds the
// program's windows exactly as the program does (startProgram), presses the German button,
// selects the port, continues out of the connection test into display mode, starts the run
// and lets the real timers drive it for the given time. It measures its own CPU time (user
// and system, all threads) from the start of the run to its end. Two runs:
//   probe  the simulated probe on a pseudo-terminal, paced like a 2400 baud wire, bound to
//          COM7 through serialports.cfg in a temporary program directory;
//   demo   the "Demo" entry, no port.
//
// Usage: bench_display [seconds] [runs]   (default 60 s, 3 runs of each, alternating; the
// median is the figure). The window system is the one Qt picks (QT_QPA_PLATFORM=offscreen,
// or a display such as Xvfb).
#include "app/commanddispatch.h"
#include "app/mainwindow.h"
#include "app/program.h"
#include "app/startwindow.h"
#include "display/displaywindow.h"
#include "service/connectiontestwindow.h"

#include "benchstats.h"
#include "windowparts/settingsbar.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

using namespace kavelo;

namespace {

int child(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString programDir = QString::fromLocal8Bit(argv[2]);
    const QString port = QString::fromLocal8Bit(argv[3]);
    const int seconds = std::atoi(argv[4]);

    TextTable texts;
    StartWindow* splash = startProgram(programDir, texts);
    splash->chooseLanguage(0);
    MainWindow* main = programMainWindow();
    if (!main)
        return 1;
    QComboBox* ports = main->settingsBar()->portBox();
    const int portIndex = ports->findText(port);
    if (portIndex < 0) {
        std::fprintf(stderr, "bench_display: %s is not in the port box\n", qPrintable(port));
        return 1;
    }
    ports->setCurrentIndex(portIndex);
    main->commands().connectionTestWindow()->leaveTest();
    main->runSideMenuCommand(SideMenuCommand::Start);
    DisplayWindow* display = main->commands().displayWindow();
    if (!display)
        return 1;

    int cycles = 0;
    QObject::connect(display->cycle(), &MeasurementCycle::finished, [&cycles] { ++cycles; });
    // Time and CPU count from the moment the run is under way (the probe has its settings).
    double cpuStart = 0;
    long wakeStart = 0;
    QElapsedTimer wall;
    QTimer startWatch;
    QObject::connect(&startWatch, &QTimer::timeout, [&] {
        if (!display->running())
            return;
        startWatch.stop();
        cpuStart = cpuSeconds();
        wakeStart = processWakeUps();
        wall.start();
        QTimer::singleShot(seconds * 1000, &app, [&] {
            const double cpu = cpuSeconds() - cpuStart;
            const double elapsed = double(wall.nsecsElapsed()) / 1e9;
            std::printf("%.6f %.6f %d %ld %s\n", cpu, elapsed, cycles, processWakeUps() - wakeStart,
                        qPrintable(display->shownValues().first().replace(QLatin1Char(' '), QLatin1Char('_'))));
            std::fflush(stdout);
            main->runSideMenuCommand(SideMenuCommand::Stop);
            app.exit(0);
        });
    });
    startWatch.start(10);
    return app.exec();
}

// One run in a fresh process; the CPU share in percent of one core.
std::optional<double> runChild(const QString& programDir, const QString& port, int seconds, const char* label)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--child"), programDir, port, QString::number(seconds)});
    if (!child.waitForFinished((seconds + 60) * 1000) || child.exitCode() != 0) {
        std::fprintf(stderr, "bench_display: the %s run failed\n", label);
        return std::nullopt;
    }
    double cpu = 0, elapsed = 0;
    int cycles = 0;
    long wakeUps = 0;
    char value[64] = {};
    if (std::sscanf(child.readAllStandardOutput().constData(), "%lf %lf %d %ld %63s", &cpu, &elapsed, &cycles, &wakeUps,
                    value)
        < 4)
        return std::nullopt;
    const double share = 100.0 * cpu / elapsed;
    std::printf("%-6s %6.1f s wall, %6.3f s CPU = %5.2f %% of one core, %d cycles (%.2f a second), "
                "%.1f wake-ups a second, last resultant %s\n",
                label, elapsed, cpu, share, cycles, cycles / elapsed, double(wakeUps) / elapsed, value);
    std::fflush(stdout);
    return share;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 4 && std::string(argv[1]) == "--child")
        return child(argc, argv);

    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;

    // A program directory with the shipped files and the simulated probe bound to COM7.
    QTemporaryDir dir;
    QProcess sim;
    const QString device = programDirWithPacedProbe(dir.path(), sim);
    if (device.isEmpty()) {
        std::fprintf(stderr, "bench_display: the simulated probe did not start\n");
        return 1;
    }

    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    std::printf("display runs of %d s (platform %s)\n", seconds,
                qgetenv("QT_QPA_PLATFORM").isEmpty() ? "default" : qgetenv("QT_QPA_PLATFORM").constData());
    std::vector<double> probe, demo;
    bool ok = true;
    for (int i = 0; i < runs && ok; ++i) {
        const auto p = runChild(dir.path(), QStringLiteral("COM7"), seconds, "probe");
        const auto d = runChild(dir.path(), QStringLiteral("Demo"), seconds, "demo");
        ok = p && d;
        if (ok) {
            probe.push_back(*p);
            demo.push_back(*d);
        }
    }
    if (ok)
        std::printf("\nmedian of %d runs: probe %.2f %%, demo %.2f %% of one core (goal <= 2 %% each)\n", runs,
                    median(probe), median(demo));
    sim.terminate();
    sim.waitForFinished(3000);
    return ok ? 0 : 1;
}
