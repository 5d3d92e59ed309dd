// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of the program: from the process's start to the main window on screen, and the
// peak resident memory on the way.
//
// The benchmark starts itself again as a child process for every run. The child builds the
// program's windows exactly as the program does (startProgram), waits until the start window
// is on screen, presses the German button at once (a user's reading time is not counted) and
// reports when the main window is on screen and painted. Times run from the moment before the
// parent starts the child process, so loading the executable and its libraries counts.
//
// Usage: bench_startup [runs]   (default 15). The window system is the one Qt picks
// (QT_QPA_PLATFORM=offscreen, or a display such as Xvfb).
#include "app/mainwindow.h"
#include "app/program.h"
#include "app/startwindow.h"

#include "benchstats.h"

#include <QApplication>
#include <QProcess>
#include <QToolButton>
#include <QWindow>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace kavelo;

namespace {

long long monotonicNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

void waitUntilOnScreen(QApplication& app, QWidget* window)
{
    while (!window->windowHandle() || !window->windowHandle()->isExposed())
        app.processEvents(QEventLoop::WaitForMoreEvents);
    app.processEvents(); // the first paint
}

int child(int argc, char** argv)
{
    QApplication app(argc, argv);
    TextTable texts;
    StartWindow* splash = startProgram(QCoreApplication::applicationDirPath(), texts);
    waitUntilOnScreen(app, splash);
    const long long splashShown = monotonicNs();
    const long long clicked = monotonicNs();
    splash->chooseLanguage(0);
    MainWindow* main = programMainWindow();
    if (!main)
        return 1;
    waitUntilOnScreen(app, main);
    const long long mainShown = monotonicNs();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%lld %lld %lld %ld\n", splashShown, clicked, mainShown, usage.ru_maxrss);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--child")
        return child(argc, argv);

    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    std::vector<double> toSplash, toMain, clickToMain, rss;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        const long long start = monotonicNs();
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")});
        if (!child.waitForFinished(30000) || child.exitCode() != 0) {
            std::fprintf(stderr, "bench_startup: run %d failed: %s\n", i + 1, child.readAllStandardError().constData());
            return 1;
        }
        long long splashShown = 0, clicked = 0, mainShown = 0;
        long maxRssKb = 0;
        if (std::sscanf(child.readAllStandardOutput().constData(), "%lld %lld %lld %ld", &splashShown, &clicked,
                        &mainShown, &maxRssKb)
            != 4)
            return 1;
        toSplash.push_back(double(splashShown - start) / 1e6);
        clickToMain.push_back(double(mainShown - clicked) / 1e6);
        toMain.push_back(double(mainShown - start) / 1e6);
        rss.push_back(double(maxRssKb) / 1024.0);
        std::printf("run %2d: start window %6.1f ms, main window %6.1f ms after the click, %6.1f ms in all, "
                    "peak RSS %5.1f MB\n",
                    i + 1, toSplash.back(), clickToMain.back(), toMain.back(), rss.back());
    }
    std::printf("\nmedian of %d runs (platform %s):\n", runs,
                qgetenv("QT_QPA_PLATFORM").isEmpty() ? "default" : qgetenv("QT_QPA_PLATFORM").constData());
    std::printf("  start to start window shown      %7.1f ms\n", median(toSplash));
    std::printf("  language click to main window    %7.1f ms\n", median(clickToMain));
    std::printf("  start to main window shown       %7.1f ms   (goal <= 500 ms)\n", median(toMain));
    std::printf("  peak resident memory             %7.1f MB   (goal <= 80 MB; largest run %.1f MB)\n", median(rss),
                *std::max_element(rss.begin(), rss.end()));
    return 0;
}
