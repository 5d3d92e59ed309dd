// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the program's windows to PNG files (start window, main window, its menus and
// "Über KAVELO", the display window
// during a demo run, the calibration editor, the diagnosis panel, the grid window while
// measuring and with nine demo readings and their map, and the recording window during a
// demo recording, also with its statistics docked beside it), the way the user sees them, without
// a display:
//   QT_QPA_PLATFORM=offscreen kavelo-shots [--out DIR] [--language 0..4] [--size WIDTHxHEIGHT]
// --size gives the main windows that size (a laptop's 1366x768, a large screen's 1920x1080);
// the program's own 1024x768 otherwise.
// The program's own files are taken from the folder of this executable.
#include "app/aboutdialog.h"
#include "app/commanddispatch.h"
#include "app/mainwindow.h"
#include "app/program.h"
#include "app/startwindow.h"
#include "display/displaywindow.h"
#include "grid/gridwindow.h"
#include "recording/recordingwindow.h"
#include "service/calibrationeditor.h"
#include "service/connectiontestwindow.h"
#include "service/diagnosispanel.h"
#include "widgets/clicklabel.h"
#include "windowparts/settingsbar.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <cstdio>

using namespace kavelo;

namespace {

bool save(QWidget* window, const QString& dir, const QString& name)
{
    const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    if (!window->grab().save(path)) {
        std::fprintf(stderr, "kavelo-shots: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders the KAVELO windows to PNG files."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("out"), QStringLiteral("Folder for the pictures."), QStringLiteral("dir"),
                      QStringLiteral(".")});
    parser.addOption({QStringLiteral("language"), QStringLiteral("Language button 0 to 4 (0 German)."),
                      QStringLiteral("index"), QStringLiteral("0")});
    parser.addOption(
        {QStringLiteral("size"), QStringLiteral("Size of the main window, e.g. 1366x768."), QStringLiteral("size")});
    parser.process(app);
    QSize mainSize;
    if (parser.isSet(QStringLiteral("size"))) {
        const QStringList parts = parser.value(QStringLiteral("size")).split(QLatin1Char('x'));
        bool wide = false;
        bool high = false;
        if (parts.size() == 2)
            mainSize = QSize(parts[0].toInt(&wide), parts[1].toInt(&high));
        if (!wide || !high || mainSize.width() < 200 || mainSize.height() < 200) {
            std::fprintf(stderr, "kavelo-shots: --size takes WIDTHxHEIGHT, e.g. 1366x768\n");
            return 2;
        }
    }
    const QString out = parser.value(QStringLiteral("out"));
    bool ok = false;
    const int language = parser.value(QStringLiteral("language")).toInt(&ok);
    if (!ok || language < 0 || language > 4) {
        std::fprintf(stderr, "kavelo-shots: --language takes 0 to 4\n");
        return 2;
    }
    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "kavelo-shots: cannot create %s\n", qPrintable(out));
        return 1;
    }

    TextTable texts;
    StartWindow* splash = startProgram(QCoreApplication::applicationDirPath(), texts);
    settle();
    bool saved = save(splash, out, QStringLiteral("StartWindow"));
    splash->chooseLanguage(language);
    settle();
    MainWindow* main = programMainWindow();
    if (!main) {
        std::fprintf(stderr, "kavelo-shots: the main window did not open\n");
        return 1;
    }
    if (mainSize.isValid()) {
        main->resize(mainSize);
        settle();
    }
    saved = save(main, out, QStringLiteral("MainWindow")) && saved;
    // Each menu open under its title, with its underlined letters and keys; then "Über KAVELO".
    for (QAction* title : main->menuBar()->actions()) {
        QMenu* menu = title->menu();
        if (!menu)
            continue;
        menu->popup(main->menuBar()->mapToGlobal(main->menuBar()->actionGeometry(title).bottomLeft()));
        settle();
        saved = save(menu, out, QStringLiteral("Menu-") + menu->objectName()) && saved;
        menu->hide();
    }
    main->openAbout();
    settle();
    if (auto* about = main->findChild<AboutDialog*>()) {
        saved = save(about, out, QStringLiteral("AboutDialog")) && saved;
        about->close();
    }

    // A display run in demo mode: "Weiter " in the connection test, then start, some cycles.
    main->settingsBar()->portBox()->setCurrentIndex(0);
    if (ConnectionTestWindow* test = main->commands().connectionTestWindow())
        test->leaveTest();
    main->runSideMenuCommand(SideMenuCommand::Start);
    DisplayWindow* display = main->commands().displayWindow();
    if (!display || !display->running()) {
        std::fprintf(stderr, "kavelo-shots: the display run did not start\n");
        return 1;
    }
    for (int i = 0; i < 8; ++i) {
        display->onCycleTimer();
        display->onLabelTimer();
    }
    settle();
    saved = save(display, out, QStringLiteral("DisplayWindow")) && saved;
    saved = save(main, out, QStringLiteral("MainWindow-display")) && saved;
    main->runSideMenuCommand(SideMenuCommand::Stop);

    // The calibration editor with the shipped factors.
    main->commands().openCalibrationEditor();
    settle();
    if (CalibrationEditor* editor = main->commands().calibrationWindow()) {
        saved = save(editor, out, QStringLiteral("CalibrationEditor")) && saved;
        saved = save(main, out, QStringLiteral("MainWindow-kalib")) && saved;
    } else {
        std::fprintf(stderr, "kavelo-shots: the calibration editor did not open\n");
        saved = false;
    }

    // The diagnosis panel as it opens on the machine's first port (or without one).
    main->commands().openDiagnosis();
    settle();
    if (DiagnosisPanel* panel = main->commands().diagnosisWindow()) {
        saved = save(panel, out, QStringLiteral("DiagnosisPanel")) && saved;
    } else {
        std::fprintf(stderr, "kavelo-shots: the diagnosis panel did not open\n");
        saved = false;
    }
    // The grid in demo mode: a reading at each of the nine points, then "Grafik". The diagnosis
    // panel has chosen the machine's first port: "Demo" again.
    main->settingsBar()->portBox()->setCurrentIndex(0);
    main->runSideMenuCommand(SideMenuCommand::Grid);
    main->runSideMenuCommand(SideMenuCommand::Start);
    auto* grid = dynamic_cast<GridWindow*>(main->commands().measuringWindow());
    if (!grid) {
        std::fprintf(stderr, "kavelo-shots: the grid window did not open\n");
        return 1;
    }
    for (int k = 1; k <= 9; ++k) {
        grid->hoverPoint(k);
        grid->takeReading();
    }
    grid->hoverPoint(5);
    settle();
    saved = save(grid, out, QStringLiteral("GridWindow-measuring")) && saved;
    main->runSideMenuCommand(SideMenuCommand::Stop);
    grid->drawPicture();
    settle();
    saved = save(grid, out, QStringLiteral("GridWindow")) && saved;
    saved = save(main, out, QStringLiteral("MainWindow-grid")) && saved;
    // A demo recording of 6 minutes at 1 s, 4 minutes into it, in a main window of its own on
    // a driven clock (in a scratch program directory, so no log file is left behind).
    QTemporaryDir scratch;
    QFile::copy(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Aktuelle_Faktoren.KFA")),
                scratch.filePath(QStringLiteral("Aktuelle_Faktoren.KFA")));
    QDateTime now = QDateTime::currentDateTime();
    qint64 mono = 0;
    MainWindowEnvironment env;
    env.files = scratch.path();
    env.devices = SerialDeviceMap();
    env.clock = [&now] { return now; };
    env.monotonicClock = [&mono] { return mono; };
    env.endProgram = [] {};
    MainWindow recordingMain(env);
    recordingMain.load();
    recordingMain.resize(main->size());
    recordingMain.show();
    SettingsBar* bar = recordingMain.settingsBar();
    bar->portBox()->setCurrentIndex(0);
    bar->rangeBox()->setCurrentIndex(1);
    bar->durationBox()->setCurrentIndex(1);
    bar->intervalBox()->setCurrentIndex(0);
    bar->averagingBox()->setCurrentIndex(1);
    recordingMain.runSideMenuCommand(SideMenuCommand::Recording);
    recordingMain.runSideMenuCommand(SideMenuCommand::Start);
    auto* recording = qobject_cast<RecordingWindow*>(recordingMain.commands().modeWindow());
    if (!recording || !recording->running()) {
        std::fprintf(stderr, "kavelo-shots: the demo recording did not start\n");
        return 1;
    }
    recording->stopTimers(); // the clock is driven here
    for (int s = 0; s < 240; ++s) {
        for (int half = 0; half < 2; ++half) {
            mono += 500;
            now = now.addMSecs(500);
            recording->onCycleTimer();
            recording->onLabelTimer();
        }
        recording->onSamplingTimer();
        recording->onLogTimer();
    }
    recording->onChartTimer();
    settle();
    saved = save(recording, out, QStringLiteral("RecordingWindow")) && saved;
    saved = save(&recordingMain, out, QStringLiteral("MainWindow-recording")) && saved;
    // Its statistics, docked beside the chart.
    recording->showStatistics();
    settle();
    saved = save(&recordingMain, out, QStringLiteral("MainWindow-recording-statistics")) && saved;
    recordingMain.runSideMenuCommand(SideMenuCommand::Stop);
    return saved ? 0 : 1;
}
