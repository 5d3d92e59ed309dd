// SPDX-License-Identifier: GPL-3.0-or-later
// Display mode through the main window: the connection test's way in, start and stop, the
// probe on the wire, overflow and status texts, the run limit, a probe that goes away, copy
// and print.
#include "../support/mainwindowtest.h"
#include "../support/probetime.h"
#include "../support/testtexts.h"
#include "../support/windowtest.h"

#include "app/commanddispatch.h"
#include "app/mainwindow.h"
#include "app/program.h"
#include "app/startwindow.h"
#include "calibration/factors.h"
#include "common/settingsinforce.h"
#include "common/texttable.h"
#include "display/displaywindow.h"
#include "probe/measuringprobe.h"
#include "probe/probelink.h"
#include "service/connectiontestwindow.h"
#include "widgets/clicklabel.h"
#include "windowparts/settingsbar.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>

using namespace kavelo;

namespace {

const QStringList SettingsCommands{"WS129", "RS", "RS"};
const QStringList CycleCommands{"MX", "MY", "MZ", "RS", "MB", "RS", "RS", "RS", "RS",
                                "RS", "RS", "RS", "RS", "RS", "RS", "RS", "RS"};

QStringList repeated(const QStringList& list, int times)
{
    QStringList all;
    for (int i = 0; i < times; ++i)
        all += list;
    return all;
}

// One cycle and one label refresh, as the two timers would run them.
void runCycle(DisplayWindow* d)
{
    d->onCycleTimer();
    QVERIFY(QTest::qWaitFor([d] { return !d->cycle()->busy(); }, cycleWaitMs()));
    d->onLabelTimer();
}

QStringList shownValues(const DisplayWindow* d)
{
    return d->shownValues();
}

} // namespace

class TestDisplayMode : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        freshProgramState();
        m_now = QDateTime(QDate(2026, 12, 15), QTime(14, 0, 0));
        m_dir = programDir();
    }
    void cleanup()
    {
        deleteTopLevelWindows();
        m_sim.stop();
    }

    // The user's way from the start window to a demo run and back to a stopped display.
    void demoRunFromStartToStop()
    {
        QPointer<StartWindow> splash = startProgram(m_dir->path(), testTexts());
        QTest::mouseClick(splash->m_languageButtons[0], Qt::LeftButton);
        QTRY_VERIFY(splash.isNull());
        MainWindow* w = programMainWindow();
        QVERIFY(w && w->isVisible());
        w->settingsBar()->portBox()->setCurrentIndex(0);

        // The connection test is the first child; no mode yet, so nothing to copy or print.
        ConnectionTestWindow* test = w->commands().connectionTestWindow();
        QVERIFY(test && test->isVisible());
        QCOMPARE(w->mdiArea()->subWindowList().size(), 1);
        QVERIFY(!w->m_printAction->isEnabled() && !w->m_sideMenuImages[5]->isEnabled());
        QGuiApplication::clipboard()->setText("before");
        w->m_copyAction->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), "before");

        QTest::mouseClick(test->m_continueButton, Qt::LeftButton);
        QCOMPARE(w->settingsInForce().measurementMode, 4);
        DisplayWindow* d = w->commands().displayWindow();
        QVERIFY(d && d->isVisible());
        QTRY_VERIFY(!w->commands().connectionTestWindow());
        QCOMPARE(d->m_titleLabel->text(), "Display");
        QCOMPARE(d->size(), QSize(894, 648));
        // Start offered; Stop only once something runs.
        QVERIFY(w->m_sideMenuImages[5]->isEnabled() && !w->m_sideMenuImages[6]->isEnabled()
                && w->m_printAction->isEnabled());
        QCOMPARE(d->m_resultantPercent->text(), "100,00 %");

        QTest::mouseClick(w->m_sideMenuImages[5], Qt::LeftButton);
        QVERIFY(dynamic_cast<const DemoProbe*>(w->measuringProbe()));
        d = w->commands().displayWindow(); // start chooses the mode afresh
        QVERIFY(d->running());
        QVERIFY(d->m_labelTimer->isActive() && d->m_cycleTimer->isActive() && d->m_runLimitTimer->isActive());
        QVERIFY(!w->m_sideMenuImages[5]->isEnabled() && !w->m_startAction->isEnabled()
                && w->m_sideMenuImages[6]->isEnabled());
        QVERIFY(!w->settingsBar()->rangeBox()->isEnabled());
        QVERIFY(!w->probeLink()->isOpen());

        QSet<QString> seen;
        QSet<int> widths;
        for (int i = 0; i < 5; ++i) {
            runCycle(d);
            QVERIFY(d->m_resultantValue->text().contains(QRegularExpression("^\\d+,\\d V/m$")));
            QVERIFY(d->m_xPercent->text().contains(QRegularExpression("^\\d+,\\d\\d %$")));
            // The three bars together are as long as the resultant's (each rounded to a pixel).
            QVERIFY(qAbs(d->m_xBar->width() + d->m_yBar->width() + d->m_zBar->width() - d->m_resultantBar->width())
                    <= 1);
            seen.insert(shownValues(d).join('|'));
            widths.insert(d->m_xBar->width());
        }
        QVERIFY2(seen.size() > 1 && widths.size() > 1, "the values change from cycle to cycle");
        QCOMPARE(w->panel(4)->text(), ""); // demo leaves the status bar alone

        const QStringList shown = shownValues(d);
        QTest::mouseClick(w->m_sideMenuImages[6], Qt::LeftButton);
        QVERIFY(!d->running() && !d->m_labelTimer->isActive() && !d->m_cycleTimer->isActive());
        QCOMPARE(shownValues(d), shown);
        QVERIFY(w->m_sideMenuImages[5]->isEnabled() && w->m_startAction->isEnabled());
        QVERIFY(w->settingsBar()->rangeBox()->isEnabled() && !w->settingsBar()->intervalBox()->isEnabled());
    }

    // With the probe: the wire order of a start and a cycle, overflow, status texts, values.
    void probeRun_data()
    {
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("raw"); // x, y, z
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("values"); // E, X, Y, Z
        QTest::newRow("X overflows") << 1 << 0 << QStringList{"1023", "300", "400"} << "100 V/m      < 30 Hz"
                                     << QStringList{"OVERFLOW", "OVERFLOW", "30,0 V/m", "40,0 V/m"};
        QTest::newRow("code 131") << 2 << 0 << QStringList{"300", "400", "0"} << "10 V/m      < 30 Hz"
                                  << QStringList{"5,00 V/m", "3,00 V/m", "4,00 V/m", "0,00 V/m"};
        QTest::newRow("code 135") << 2 << 1 << QStringList{"0", "0", "537"} << " 10 V/m      < 70 Hz"
                                  << QStringList{"5,37 V/m", "0,00 V/m", "0,00 V/m", "5,37 V/m"};
    }
    void probeRun()
    {
        QFETCH(int, range);
        QFETCH(int, filter);
        QFETCH(QStringList, raw);
        QFETCH(QString, status);
        QFETCH(QStringList, values);
        auto w = probeWindow();
        QVERIFY(m_sim.control("x " + raw[0]) && m_sim.control("y " + raw[1]) && m_sim.control("z " + raw[2]));
        w->settingsBar()->rangeBox()->setCurrentIndex(range);
        w->settingsBar()->filterBox()->setCurrentIndex(filter);
        w->runSideMenuCommand(SideMenuCommand::Display);
        DisplayWindow* d = w->commands().displayWindow();
        QTRY_VERIFY(!w->probeLink()->busy());
        m_sim.clearCommands();

        w->runSideMenuCommand(SideMenuCommand::Start);
        d = w->commands().displayWindow();
        QTRY_VERIFY(d->running());
        runCycle(d);
        const QString code = QString::number(128 + 4 * filter + (range == 2 ? 3 : range));
        const QStringList settings{"WS" + code, "RS", "RS"};
        // The settings three times, then a cycle; on a slow machine the display's own timer may
        // have sent further cycles by now, in the same order (the last perhaps under way).
        const QStringList sent = m_sim.commands();
        const QStringList start = repeated(settings, 3) + CycleCommands;
        QCOMPARE(sent.mid(0, start.size()), start);
        for (qsizetype at = start.size(); at < sent.size(); at += CycleCommands.size()) {
            const QStringList further = sent.mid(at, CycleCommands.size());
            QCOMPARE(further, CycleCommands.mid(0, further.size()));
        }
        QCOMPARE(d->m_statusLabel->text(), status);
        QCOMPARE(shownValues(d), values);
        QCOMPARE(w->panel(3)->text(), code);
        QCOMPARE(w->panel(4)->text(), raw[0]);
        QCOMPARE(w->panel(7)->text(), "Ubat=4,80 V");
        QVERIFY(!w->m_batteryLabel->isVisibleTo(w.get()));
        QVERIFY(noticeTexts(w.get()).isEmpty());
    }

    // Demo cycles do not touch panels 4 to 6, so an overflow seen with the probe stays shown.
    void overflowFromTheProbeOutlastsAModeChangeToDemo()
    {
        auto w = probeWindow();
        QVERIFY(m_sim.control("y 1500"));
        w->runSideMenuCommand(SideMenuCommand::Start); // no mode chosen: nothing starts
        QVERIFY(!w->commands().displayWindow());
        w->runSideMenuCommand(SideMenuCommand::Display);
        w->runSideMenuCommand(SideMenuCommand::Start);
        QTRY_VERIFY(w->commands().displayWindow()->running());
        runCycle(w->commands().displayWindow());
        QCOMPARE(w->commands().displayWindow()->m_yValue->text(), "OVERFLOW");
        w->runSideMenuCommand(SideMenuCommand::Stop);

        w->settingsBar()->portBox()->setCurrentIndex(0);
        m_sim.clearCommands();
        w->runSideMenuCommand(SideMenuCommand::Start);
        QVERIFY(dynamic_cast<const DemoProbe*>(w->measuringProbe()) && !w->probeLink()->isOpen());
        runCycle(w->commands().displayWindow());
        QCOMPARE(w->commands().displayWindow()->m_yValue->text(), "OVERFLOW");
        QCOMPARE(w->commands().displayWindow()->m_resultantValue->text(), "OVERFLOW");
        QVERIFY(w->commands().displayWindow()->m_xValue->text().endsWith(" V/m"));
        QCOMPARE(m_sim.commands(), QStringList{}); // demo sends nothing
    }

    // A low battery is shown in the side menu with its voltage in the user's number format,
    // and goes once the battery reads well again.
    void lowBatteryWarnsInTheSideMenu()
    {
        auto w = probeWindow();
        QVERIFY(m_sim.control("battery 449"));
        w->runSideMenuCommand(SideMenuCommand::Display);
        w->runSideMenuCommand(SideMenuCommand::Start);
        DisplayWindow* d = w->commands().displayWindow();
        QTRY_VERIFY(d->running());
        runCycle(d);
        QCOMPARE(w->panel(7)->text(), "Ubat=4,49 V");
        QVERIFY(w->m_batteryLabel->isVisibleTo(w.get()));
        QCOMPARE(w->m_batteryLabel->text(), "A k k u  l a d e n !  U=4,49 V  (<4,5 V)");
        QVERIFY(m_sim.control("battery 480"));
        QTRY_COMPARE(w->panel(7)->text(), "Ubat=4,80 V");
        QVERIFY(!w->m_batteryLabel->isVisibleTo(w.get()));
    }

    // Each start measures with the probe the port box names: the demo, the probe on COM7, the
    // demo again, which gives the values it gave the first time and sends nothing.
    void portBoxChoosesBetweenDemoAndProbe()
    {
        auto w = probeWindow();
        QVERIFY(m_sim.control("x 500") && m_sim.control("y 120") && m_sim.control("z 30"));
        QList<QStringList> shown;
        QList<QStringList> sent;
        for (const int port : {0, 1, 0}) {
            w->settingsBar()->portBox()->setCurrentIndex(port);
            m_sim.clearCommands();
            w->runSideMenuCommand(SideMenuCommand::Display);
            w->runSideMenuCommand(SideMenuCommand::Start);
            DisplayWindow* d = w->commands().displayWindow();
            QTRY_VERIFY(d->running());
            runCycle(d);
            shown << shownValues(d);
            w->runSideMenuCommand(SideMenuCommand::Stop);
            QTRY_VERIFY(!w->probeLink()->busy());
            sent << m_sim.commands();
        }
        // The demo's first values for a window loaded at 14:00:00.
        const QStringList demo{"31,6 V/m", "27,0 V/m", "16,2 V/m", "3,2 V/m"};
        QCOMPARE(shown, (QList<QStringList>{demo, {"51,5 V/m", "50,0 V/m", "12,0 V/m", "3,0 V/m"}, demo}));
        QCOMPARE(sent[0], QStringList{});
        QVERIFY(sent[1].contains("MX"));
        QCOMPARE(sent[2], QStringList{});
        QVERIFY(noticeTexts(w.get()).isEmpty());
    }

    // A stop pressed while the start's settings are still on the wire: the run never begins.
    void stopBeforeTheSettingsExchangeEnds()
    {
        auto w = probeWindow();
        w->runSideMenuCommand(SideMenuCommand::Display);
        QTRY_VERIFY(!w->probeLink()->busy());
        w->runSideMenuCommand(SideMenuCommand::Start);
        QVERIFY(w->probeLink()->busy());
        w->runSideMenuCommand(SideMenuCommand::Stop);
        QTRY_VERIFY(!w->probeLink()->busy());
        QVERIFY(!w->commands().displayWindow()->running());
        QVERIFY(!w->commands().displayWindow()->m_cycleTimer->isActive());
    }

    // Choosing the display again mid-cycle reopens the port; the replaced window's unfinished
    // cycle must not leave zeros and a battery warning behind.
    void modeChoiceMidCycleLeavesNoFalseReadings()
    {
        auto w = probeWindow();
        w->runSideMenuCommand(SideMenuCommand::Display);
        w->runSideMenuCommand(SideMenuCommand::Start);
        QTRY_VERIFY(w->commands().displayWindow()->running());
        w->commands().displayWindow()->onCycleTimer();
        QVERIFY(w->probeLink()->busy());
        w->runSideMenuCommand(SideMenuCommand::Display);
        QTRY_VERIFY(!w->probeLink()->busy());
        QCOMPARE(w->panel(7)->text(), "");
        QCOMPARE(w->panel(4)->text(), "");
        QVERIFY(!w->m_batteryLabel->isVisibleTo(w.get()));
    }

    // "Weiter " of the connection test into display mode, then "Start Messung" at once: the
    // start reopens the port while the display's settings exchange is still on the wire.
    void continueIntoDisplayAndStartAtOnce()
    {
        auto w = probeWindow();
        QVERIFY(pacedProbeWithOwnValues());
        QPointer<ConnectionTestWindow> test = w->commands().connectionTestWindow();
        QTest::mouseClick(test->m_testButton, Qt::LeftButton);
        QTRY_VERIFY(!w->probeLink()->busy());
        QTest::mouseClick(test->m_continueButton, Qt::LeftButton);
        QVERIFY(w->probeLink()->busy());
        w->runSideMenuCommand(SideMenuCommand::Start);
        QTRY_VERIFY(w->commands().displayWindow()->running());
        checkOwnValues(w.get());
    }

    // "Display" chosen at a table of moments inside a cycle, then "Start Messung": every value
    // after it is its own command's, though the replaced cycle's reply was on the wire. The
    // moments are those of the probe's wire, run at the tests' speed.
    void modeChoiceMidCycleThenStart_data()
    {
        QTest::addColumn<int>("offsetMs");
        for (int ms : {5, 20, 60, 150, 350})
            QTest::addRow("%d ms into the cycle", ms) << scaled(ms);
    }
    void modeChoiceMidCycleThenStart()
    {
        QFETCH(int, offsetMs);
        auto w = probeWindow();
        QVERIFY(pacedProbeWithOwnValues());
        w->runSideMenuCommand(SideMenuCommand::Display);
        w->runSideMenuCommand(SideMenuCommand::Start);
        QTRY_VERIFY(w->commands().displayWindow()->running());
        w->commands().displayWindow()->onCycleTimer();
        QTest::qWait(offsetMs);
        w->runSideMenuCommand(SideMenuCommand::Display);
        w->runSideMenuCommand(SideMenuCommand::Start);
        QTRY_VERIFY(w->commands().displayWindow()->running());
        checkOwnValues(w.get());
    }

    void runStartedAt1400EndsAt0200()
    {
        auto w = loadedWindow(SerialDeviceMap());
        w->runSideMenuCommand(SideMenuCommand::Display);
        w->runSideMenuCommand(SideMenuCommand::Start);
        DisplayWindow* d = w->commands().displayWindow();
        QVERIFY(d->running());
        m_now = QDateTime(QDate(2026, 12, 16), QTime(1, 59, 59));
        d->onRunLimitTimer();
        QVERIFY(d->running());
        m_now = QDateTime(QDate(2026, 12, 16), QTime(2, 0, 0));
        d->onRunLimitTimer();
        QVERIFY(!d->running() && !d->m_cycleTimer->isActive());
        QVERIFY(w->m_sideMenuImages[5]->isEnabled());
    }

    // A change of the port box stops a running display; the port stays as it was.
    void portBoxChangeStopsTheRun()
    {
        auto w = probeWindow();
        w->runSideMenuCommand(SideMenuCommand::Display);
        w->runSideMenuCommand(SideMenuCommand::Start);
        QTRY_VERIFY(w->commands().displayWindow()->running());
        w->settingsBar()->portBox()->setCurrentIndex(0);
        QVERIFY(!w->commands().displayWindow()->running());
        QVERIFY(w->probeLink()->isOpen());
        QVERIFY(w->settingsBar()->portBox()->isEnabled());
    }

    // A mode choice during a connection test leaves the test through its continue step.
    void modeChoiceEndsAnActiveConnectionTest()
    {
        auto w = loadedWindow(SerialDeviceMap());
        QPointer<ConnectionTestWindow> test = w->commands().connectionTestWindow();
        QTest::mouseClick(test->m_testButton, Qt::LeftButton); // demo: the test is active at once
        QVERIFY(w->settingsInForce().connectionTestActive);
        w->m_displayAction->trigger();
        QVERIFY(!w->settingsInForce().connectionTestActive);
        QTRY_VERIFY(test.isNull());
        QCOMPARE(w->mdiArea()->subWindowList().size(), 1);
        QVERIFY(w->commands().displayWindow());

        w->m_connectionTestAction->trigger();
        QVERIFY(w->commands().connectionTestWindow());
        for (QAction* a : {w->m_printAction, w->m_printButton, w->m_startAction, w->m_stopAction, w->m_openAction})
            QVERIFY(!a->isEnabled());
        QVERIFY(!w->m_sideMenuImages[5]->isEnabled() && !w->m_sideMenuImages[6]->isEnabled());
    }

    // Absent port, unplugged probe: the program goes on, values fall to 0, the user is told once.
    void probeThatGoesAway()
    {
        auto w = probeWindow();
        w->runSideMenuCommand(SideMenuCommand::Display);
        w->runSideMenuCommand(SideMenuCommand::Start);
        DisplayWindow* d = w->commands().displayWindow();
        QTRY_VERIFY(d->running());
        QVERIFY(m_sim.control("x 500"));
        runCycle(d);
        QCOMPARE(d->m_xValue->text(), "50,0 V/m");

        m_sim.kill();
        for (int i = 0; i < 3; ++i)
            runCycle(d);
        QCOMPARE(d->m_xValue->text(), "0,0 V/m");
        QVERIFY(!w->probeLink()->isOpen());
        QTRY_COMPARE(noticeTexts(w.get()).size(), 1);
        // Plain words first; the system's text at most as a detail after them.
        const QString lost = noticeTexts(w.get()).first();
        QVERIFY2(lost.startsWith("Die Verbindung zur Sonde an COM7 ist seit 14:00:00 Uhr unterbrochen: Die Sonde "
                                 "oder ihr Adapter wurde entfernt oder ausgeschaltet."),
                 qPrintable(lost));
        QVERIFY(d->running());
        w->runSideMenuCommand(SideMenuCommand::Stop);
        w.reset();

        // A port that cannot be opened: told once, however often the mode is chosen.
        auto absent = loadedWindow(SerialDeviceMap({{"\\Device\\Serial8", "COM9", "/nonexistent/tty9"}}));
        absent->settingsBar()->portBox()->setCurrentIndex(1);
        absent->runSideMenuCommand(SideMenuCommand::Display);
        absent->runSideMenuCommand(SideMenuCommand::Start);
        QTRY_VERIFY(absent->commands().displayWindow()->running());
        runCycle(absent->commands().displayWindow());
        absent->runSideMenuCommand(SideMenuCommand::Display);
        const QStringList notices = noticeTexts(absent.get());
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices.first().contains("COM9"), qPrintable(notices.first()));
    }

    // The probe is unplugged and plugged in again under the same name: a name that
    // serialports.cfg binds to COM7 leads to the first simulated probe, then to the second.
    // Start, a mode choice and the connection test each open the port again by its name.
    void probeBackUnderTheSameNameIsOpenedAgain_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Start Messung") << "start";
        QTest::newRow("Display") << "display";
        QTest::newRow("Verbindungstest") << "test";
    }
    void probeBackUnderTheSameNameIsOpenedAgain()
    {
        QFETCH(QString, way);
        QVERIFY(m_sim.start({"--x", "500"}));
        const QString link = m_sim.bind(m_dir->filePath("probe"));
        QVERIFY(!link.isEmpty());
        write(m_dir->filePath("serialports.cfg"), ("COM7 " + link + "\n").toUtf8());
        QStringList warnings;
        auto w = loadedWindow(SerialDeviceMap::system(m_dir->path(), &warnings));
        QVERIFY(warnings.isEmpty());
        const int com7 = w->settingsBar()->portBox()->findText("COM7");
        QVERIFY(com7 > 0);
        w->settingsBar()->portBox()->setCurrentIndex(com7);
        w->runSideMenuCommand(SideMenuCommand::Display);
        w->runSideMenuCommand(SideMenuCommand::Start);
        QTRY_VERIFY(w->commands().displayWindow()->running());
        runCycle(w->commands().displayWindow());
        QCOMPARE(w->commands().displayWindow()->m_xValue->text(), "50,0 V/m");

        m_sim.kill();
        runCycle(w->commands().displayWindow());
        QTRY_VERIFY(!w->probeLink()->isOpen());

        SimProbe back;
        QVERIFY(back.startUnder(link, {"--x", "300"}));
        if (way == "test") {
            w->commands().openConnectionTest();
            ConnectionTestWindow* test = w->commands().connectionTestWindow();
            QVERIFY(test);
            test->runTest();
            QTRY_VERIFY(!test->testRunning());
            QVERIFY(w->probeLink()->isOpen());
            QTRY_VERIFY(back.commands().contains("WS140"));
            test->leaveTest(); // continues into display mode
        } else if (way == "display") {
            w->runSideMenuCommand(SideMenuCommand::Display);
        }
        w->runSideMenuCommand(SideMenuCommand::Start);
        QTRY_VERIFY(w->commands().displayWindow()->running());
        QVERIFY(w->probeLink()->isOpen());
        runCycle(w->commands().displayWindow());
        QCOMPARE(w->commands().displayWindow()->m_xValue->text(), "30,0 V/m");
        QVERIFY(back.commands().contains("MX"));
    }

    // A probe that misbehaves: the display keeps running, the window stays usable while the
    // cycle waits, every value is 0 or what the probe actually sent, and the user hears of it
    // at most once.
    void misbehavingProbe_data()
    {
        QTest::addColumn<QStringList>("controls");
        QTest::addColumn<QStringList>("x"); // what X may show after the cycle
        QTest::newRow("NUL bytes around the digits") << QStringList{"garbage nul"} << QStringList{"50,0 V/m"};
        QTest::newRow("10000 digits a reply") << QStringList{"garbage long"} << QStringList{"0,0 V/m"};
        QTest::newRow("replies without their ?") << QStringList{"garbage noterm"} << QStringList{"0,0 V/m"};
        // Flood characters that come with the reply are part of it: its digits make no value
        // below 1023 (or the reply is clean).
        QTest::newRow("a flood of characters")
            << QStringList{"flood on"} << QStringList{"0,0 V/m", "50,0 V/m", "OVERFLOW"};
        QTest::newRow("half a reply, then silence") << QStringList{"script 5", "silent on"} << QStringList{"0,0 V/m"};
        QTest::newRow("a reply nobody asked for") << QStringList{"send 777?"} << QStringList{"50,0 V/m"};
        QTest::newRow("letters in place of the digits") << QStringList{"garbage text"} << QStringList{"0,0 V/m"};
        // A reply nobody asked for after every reply may come while the next command waits, or
        // in one chunk with the real one: a chunk is one reply, and its joined digits overflow.
        QTest::newRow("a reply nobody asked for after every reply")
            << QStringList{"garbage extra"} << QStringList{"50,0 V/m", "77,7 V/m", "OVERFLOW"};
        QTest::newRow("adapter pulled out in the middle of a reply")
            << QStringList{"hangup 2"} << QStringList{"0,0 V/m"};
    }
    void misbehavingProbe()
    {
        QFETCH(QStringList, controls);
        QFETCH(QStringList, x);
        auto w = probeWindow();
        QVERIFY(m_sim.control("x 500"));
        w->runSideMenuCommand(SideMenuCommand::Display);
        w->runSideMenuCommand(SideMenuCommand::Start);
        DisplayWindow* d = w->commands().displayWindow();
        QTRY_VERIFY(d->running());
        for (const QString& c : controls)
            QVERIFY(m_sim.control(c));

        QElapsedTimer sinceTick;
        qint64 longestGap = 0;
        QTimer ui;
        connect(&ui, &QTimer::timeout, [&] { longestGap = qMax(longestGap, sinceTick.restart()); });
        sinceTick.start();
        ui.start(20);
        runCycle(d);
        ui.stop();
        QVERIFY2(longestGap < 500, qPrintable(QString::number(longestGap)));
        QVERIFY(d->running());
        QVERIFY2(x.contains(d->m_xValue->text()), qPrintable(d->m_xValue->text()));
        QVERIFY(noticeTexts(w.get()).size() <= 1);
        w->runSideMenuCommand(SideMenuCommand::Stop);
    }

    // The adapter is pulled out during a run and plugged in again under the same name: the
    // program finds it by itself within a few seconds, values read 0 in between, and the user
    // is told when the link was lost and when it came back.
    void probeBackUnderTheSameNameIsPickedUpByItself()
    {
        QVERIFY(m_sim.start({"--x", "500"}));
        const QString link = m_sim.bind(m_dir->filePath("probe"));
        QVERIFY(!link.isEmpty());
        write(m_dir->filePath("serialports.cfg"), ("COM7 " + link + "\n").toUtf8());
        QStringList warnings;
        auto w = loadedWindow(SerialDeviceMap::system(m_dir->path(), &warnings));
        w->settingsBar()->portBox()->setCurrentIndex(w->settingsBar()->portBox()->findText("COM7"));
        w->runSideMenuCommand(SideMenuCommand::Display);
        w->runSideMenuCommand(SideMenuCommand::Start);
        DisplayWindow* d = w->commands().displayWindow();
        QTRY_VERIFY(d->running());
        runCycle(d);
        QCOMPARE(d->m_xValue->text(), "50,0 V/m");

        m_sim.kill();
        runCycle(d);
        QTRY_VERIFY(!w->probeLink()->isOpen());
        runCycle(d);
        QCOMPARE(d->m_xValue->text(), "0,0 V/m");
        QCOMPARE(noticeTexts(w.get()).size(), 1);
        QVERIFY2(noticeTexts(w.get()).first().contains("seit 14:00:00 Uhr unterbrochen"),
                 qPrintable(noticeTexts(w.get()).first()));

        m_now = m_now.addSecs(12);
        SimProbe back;
        QVERIFY(back.startUnder(link, {"--x", "300"}));
        QElapsedTimer clock;
        clock.start();
        while (d->m_xValue->text() != "30,0 V/m" && clock.elapsed() < 5000) {
            runCycle(d);
            QTest::qWait(100);
        }
        QCOMPARE(d->m_xValue->text(), "30,0 V/m");
        QVERIFY(d->running());
        // The probe may have been switched off meanwhile: it gets the range and filter again
        // before its second reading.
        const QStringList commands = back.commands();
        const auto settings =
            std::find_if(commands.begin(), commands.end(), [](const QString& c) { return c.startsWith("WS"); });
        QVERIFY2(settings != commands.end() && settings - commands.begin() < 6, qPrintable(commands.join(' ')));
        const QStringList notices = noticeTexts(w.get());
        QCOMPARE(notices.size(), 2);
        QVERIFY2(notices.last().contains("wieder hergestellt") && notices.last().contains("von 14:00:00 bis 14:00:12"),
                 qPrintable(notices.last()));
    }

    // Factors under which a reading gives no finite field strength: the start is refused with
    // a message naming the factor file's lines, and nothing is converted with the factors of
    // the range chosen before.
    void startWithUnusableFactorsIsRefused()
    {
        auto w = loadedWindow(SerialDeviceMap());
        w->calibration().rangeFactors[1] = 3e38f; // X at 100 V/m
        w->settingsBar()->rangeBox()->setCurrentIndex(0);
        w->runSideMenuCommand(SideMenuCommand::Display);
        w->runSideMenuCommand(SideMenuCommand::Start);
        QVERIFY(w->commands().displayWindow()->running());
        runCycle(w->commands().displayWindow());
        w->runSideMenuCommand(SideMenuCommand::Stop);
        QVERIFY(noticeTexts(w.get()).isEmpty());

        w->settingsBar()->rangeBox()->setCurrentIndex(1);
        w->runSideMenuCommand(SideMenuCommand::Start);
        const QStringList notices = noticeTexts(w.get());
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices.first().contains("Aktuelle_Faktoren.KFA, Zeilen 9 und 11"), qPrintable(notices.first()));
        DisplayWindow* d = w->commands().displayWindow();
        QVERIFY(!d->running());
        QVERIFY(w->settingsBar()->rangeBox()->isEnabled()); // the user can choose again
        QVERIFY(w->m_sideMenuImages[5]->isEnabled());
        QCOMPARE(w->calibration().axisFactors.x, 0.0f);
        d->onCycleTimer();
        d->onLabelTimer();
        for (const QString& text : shownValues(d) + QStringList{d->m_xPercent->text(), d->m_resultantPercent->text()})
            QVERIFY2(!text.contains("inf") && !text.contains("nan"), qPrintable(text));
    }

    // A window that is unloaded while it runs (the mode choice does so before it replaces it)
    // takes every later call of its operations and timers without harm.
    void unloadedWindowTakesEveryCall()
    {
        auto w = loadedWindow(SerialDeviceMap());
        w->runSideMenuCommand(SideMenuCommand::Display);
        w->runSideMenuCommand(SideMenuCommand::Start);
        DisplayWindow* d = w->commands().displayWindow();
        runCycle(d);
        d->detach();
        QVERIFY(!d->cycle());
        d->onCycleTimer();
        d->onLabelTimer();
        d->onRunLimitTimer();
        d->stopMeasurement();
        d->detach();
        QVERIFY(!d->running());
        w->runSideMenuCommand(SideMenuCommand::Display); // replaces it
        QVERIFY(w->commands().displayWindow() && w->commands().displayWindow()->cycle());
    }

    void copyAndPrintTheDisplay()
    {
        auto w = loadedWindow(SerialDeviceMap());
        w->runSideMenuCommand(SideMenuCommand::Display);
        w->runSideMenuCommand(SideMenuCommand::Start);
        runCycle(w->commands().displayWindow());
        w->m_copyAction->trigger();
        const QImage copied = QGuiApplication::clipboard()->image();
        QCOMPARE(copied.size(), w->commands().displayWindow()->size());

        const QString pdf = m_dir->filePath("print.pdf");
        m_printer = [pdf](QString*) {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
            return printer;
        };
        w->m_printButton->trigger();
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r"), 1);
        const auto box = QRegularExpression(R"(/MediaBox \[0 0 ([\d.]+) ([\d.]+)\])").match(QString::fromLatin1(bytes));
        QVERIFY(box.hasMatch());
        QVERIFY2(box.captured(1).toDouble() > box.captured(2).toDouble(), "landscape");
        QVERIFY(noticeTexts(w.get()).isEmpty());

        m_printer = [](QString* why) {
            *why = "Es ist kein Standarddrucker eingerichtet.";
            return std::unique_ptr<QPrinter>();
        };
        w->m_printAction->trigger();
        QCOMPARE(noticeTexts(w.get()).size(), 1);
        QVERIFY(noticeTexts(w.get()).first().contains("kein Standarddrucker"));
        QVERIFY(w->commands().displayWindow()->running());
    }

private:
    // The probe link's limits are the tests' short ones.
    std::unique_ptr<MainWindow> loadedWindow(const SerialDeviceMap& devices)
    {
        auto w = loadedMainWindow(
            m_dir->path(), devices, [this] { return m_now; }, [this](QString* why) { return m_printer(why); });
        w->probeLink()->setLimits(shortLimits());
        return w;
    }

    // The probe answers like its wire, with a different value for every command.
    bool pacedProbeWithOwnValues()
    {
        if (!paceAtTestSpeed(m_sim))
            return false;
        for (const char* c : {"x 500", "y 120", "z 30", "battery 486"})
            if (!m_sim.control(c))
                return false;
        return true;
    }

    // Three cycles of a running display show the probe's own values in every place.
    void checkOwnValues(MainWindow* w)
    {
        DisplayWindow* d = w->commands().displayWindow();
        for (int i = 0; i < 3; ++i) {
            runCycle(d);
            QCOMPARE(shownValues(d), (QStringList{"51,5 V/m", "50,0 V/m", "12,0 V/m", "3,0 V/m"}));
            QCOMPARE(w->panel(3)->text(), "129");
            QCOMPARE(w->panel(4)->text(), "500");
            QCOMPARE(w->panel(5)->text(), "120");
            QCOMPARE(w->panel(6)->text(), "30");
            QCOMPARE(w->panel(7)->text(), "Ubat=4,86 V");
            QVERIFY(!w->m_batteryLabel->isVisibleTo(w));
        }
    }

    // A main window with the simulated probe as COM7, selected, and the tests' short limits.
    std::unique_ptr<MainWindow> probeWindow()
    {
        auto w = probeMainWindow(
            m_sim, m_dir->path(), [this] { return m_now; }, [this](QString* why) { return m_printer(why); });
        if (w)
            w->probeLink()->setLimits(shortLimits());
        return w;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QDateTime m_now;
    SimProbe m_sim;
    std::function<std::unique_ptr<QPrinter>(QString*)> m_printer = [](QString*) { return std::unique_ptr<QPrinter>(); };
};

QTEST_MAIN(TestDisplayMode)
#include "tst_displaymode.moc"
