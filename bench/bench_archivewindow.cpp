// SPDX-License-Identifier: GPL-3.0-or-later
// The archive window on a practice's archive: from Datei › Archiv to the window on screen with
// its tree filled and painted (goal: under 200 ms), then a client's branch opened and a visit's
// measurements in the table, and a search that finds every measurement.
//
// The archive is the one bench_archive generates (200 clients, 1,000 visits, 5,000
// measurements), kept by `bench_archive 1 --keep FILE`. Each run opens it afresh in a new window
// of a main window whose user folder holds it, as the program opens it the first time.
//
// Usage: bench_archivewindow ARCHIVE [runs]   (default 15). The window system is the one Qt
// picks (QT_QPA_PLATFORM=offscreen, or a display such as Xvfb).
#include "app/mainwindow.h"
#include "app/program.h"
#include "app/startwindow.h"
#include "archive/archive.h"
#include "archivewindow/archivewindow.h"
#include "common/texttable.h"

#include "benchstats.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

using namespace kavelo;

namespace {

void waitUntilOnScreen(QWidget* window)
{
    while (!window->windowHandle() || !window->windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents(); // the first paint
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_archivewindow ARCHIVE [runs]  (bench_archive 1 --keep ARCHIVE makes one)\n");
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
    QTemporaryDir dir;
    // The user folder holds the archive under its own name. The day's backup of the first run
    // is made beside the window in a thread of its own, and the later runs find it made.
    // The shipped files of the build beside the benchmark, the user folder a new one.
    const FileLocations files(QCoreApplication::applicationDirPath(), dir.path());
    const QString archive = Archive::defaultPath(files);
    if (!QFile::copy(QString::fromLocal8Bit(argv[1]), archive)) {
        std::fprintf(stderr, "cannot copy %s\n", argv[1]);
        return 1;
    }
    MainWindowEnvironment env;
    env.files = files;
    env.endProgram = [] {};
    TextTable texts;
    StartWindow* splash = startProgram(env, texts);
    waitUntilOnScreen(splash);
    splash->chooseLanguage(0);
    MainWindow* program = programMainWindow();
    if (!program)
        return 1;
    MainWindow& main = *program;
    waitUntilOnScreen(&main);

    std::vector<double> open;
    std::vector<double> branch;
    std::vector<double> everything;
    int found = 0;
    int clients = 0;
    int measurements = 0;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        main.openArchive();
        ArchiveWindow* window = main.archiveWindow();
        waitUntilOnScreen(window);
        open.push_back(double(t.nsecsElapsed()) / 1e6);
        auto* tree = window->findChild<QTreeWidget*>(QStringLiteral("tvwArchiv"));
        clients = tree->topLevelItemCount();
        // A client in the middle opened, its first visit chosen: the table lists its measurements.
        t.restart();
        QTreeWidgetItem* client = tree->topLevelItem(clients / 2);
        client->setExpanded(true);
        tree->setCurrentItem(client->child(0));
        QCoreApplication::processEvents();
        branch.push_back(double(t.nsecsElapsed()) / 1e6);
        measurements = client->child(0)->childCount();
        // A search typed that finds every measurement: the tree and the table hold them all.
        t.restart();
        window->findChild<QLineEdit*>(QStringLiteral("txtSuche"))->setText(QStringLiteral("kunde"));
        QCoreApplication::processEvents();
        everything.push_back(double(t.nsecsElapsed()) / 1e6);
        found = window->findChild<QTableWidget*>(QStringLiteral("grdArchiv"))->rowCount();
        // The next run opens the archive as the first opening does.
        delete window;
    }
    std::printf("archive window open with %d clients in its tree, median of %d: %.1f ms (goal: under 200 ms), "
                "slowest %.1f ms\n",
                clients, runs, median(open), *std::max_element(open.begin(), open.end()));
    std::printf("a client's branch opened and a visit's %d measurements listed, median: %.1f ms\n", measurements,
                median(branch));
    std::printf("a search that finds all %d measurements, tree and table filled, median: %.1f ms\n", found,
                median(everything));
    return 0;
}
