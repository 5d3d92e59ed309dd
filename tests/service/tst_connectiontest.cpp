// SPDX-License-Identifier: GPL-3.0-or-later
// The connection test window against the simulated probe, with a stand-in main window.
#include "../support/fakehost.h"
#include "../support/simprobe.h"
#include "../support/testtexts.h"

#include "common/settingsinforce.h"
#include "common/texttable.h"
#include "platform/serialdevicemap.h"
#include "probe/probelink.h"
#include "service/connectiontestwindow.h"
#include "service/replytrace.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace kavelo;

namespace {

// The result label is compared with this text in full, so a changed wording in the window's texts
// needs the same change here.
const QString Success =
    QStringLiteral("Die Verbindung zur Sonde ist erfolgreich. Messungen können durchgeführt werden!");
const QString Failure = QStringLiteral("Die Verbindung zur Sonde ist fehlerhaft. Bitte überprüfen "
                                       "Sie die Anschlüsse und schalten die Sonde ein!");

// Port box entries after "Demo": COM1 names a device that does not exist, COM12 the simulator,
// so every test that reaches the probe also shows that COM12 is port 12, not port 1.
const QStringList Ports{QStringLiteral("COM1"), QStringLiteral("COM12")};
// Positions in the port box, where 0 is "Demo". An entry of Ports therefore sits one higher than
// its index in the list: COM12 has index 1 there and position 2 here.
constexpr int Com1 = 1;
constexpr int Com12 = 2;

QStringList listLines(const QListWidget* list)
{
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

// The trace of a reply, character by character.
QStringList traceOf(const QByteArray& received)
{
    // Counts from 1, as the window does. The expected lines come from traceLine itself, so they
    // are only as right as that function; the traceLine test pins its format with literal strings.
    QStringList lines;
    for (qsizetype i = 0; i < received.size(); ++i)
        lines << traceLine(int(i + 1), received[i]);
    return lines;
}

} // namespace

// Runs one window per test against a FakeHost and the simulator, both set up afresh in init. The
// tests reach into the window's own widgets and fields, so renaming one of those breaks them here.
class TestConnectionTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeHost> m_host;
    // One simulator object serves all tests; init starts it and cleanup stops it, so no control
    // given in one test should be relied on in the next.
    SimProbe m_sim;
    // Becomes null by itself when the window is deleted. Continue makes the window delete itself,
    // and cleanup must not delete it a second time.
    QPointer<ConnectionTestWindow> m_window;

    // Builds and shows a window with the given port box position selected; 0 is "Demo". The host
    // must know its ports before initialize, because that is where the window opens the selected
    // one.
    ConnectionTestWindow* loadedWindow(int portIndex)
    {
        m_host->setPorts(Ports, portIndex);
        m_window = new ConnectionTestWindow(*m_host);
        m_window->initialize();
        m_window->show();
        return m_window;
    }

    // Presses "Verbindungstest" and waits for the test to end.
    static bool runTest(ConnectionTestWindow* w)
    {
        // The spy has to exist before the click, since a test that needs no reply may end inside
        // the click itself.
        QSignalSpy finished(w, &ConnectionTestWindow::testFinished);
        QTest::mouseClick(w->m_testButton, Qt::LeftButton);
        // wait only notices signals that arrive after it is called. If the test already ended
        // during the click, the count is 1 and waiting would run into the timeout and report a
        // failure.
        return finished.size() == 1 || finished.wait(ConnectionTestTimeoutMs * 3);
    }

private Q_SLOTS:
    void init()
    {
        // Resets the texts first, because some tests replace entries in the shared text table and
        // would otherwise change what later tests read.
        testTexts().activateDesignTexts();
        QVERIFY(m_sim.start());
        m_host = std::make_unique<FakeHost>();
        m_host->setDevices(SerialDeviceMap({{"\\Device\\Serial0", "COM1", "/nonexistent/kavelo-port"},
                                            {"\\Device\\Sim", "COM12", m_sim.devicePath()}}));
    }
    void cleanup()
    {
        // The window holds a reference to the host, so it goes first. If it has already deleted
        // itself, data() is null and delete does nothing.
        delete m_window.data();
        m_host.reset();
        m_sim.stop();
    }

    void traceLine_data()
    {
        QTest::addColumn<int>("counter");
        QTest::addColumn<char>("character");
        QTest::addColumn<QString>("line");
        // The blanks depend on the width of the counter, not of the code: seven after a one-digit
        // counter, five after a two-digit one. That holds for the two-digit code 87 and for the
        // three-digit 128 alike.
        QTest::newRow("first") << 1 << 'W' << "1:       87#   W<<";
        QTest::newRow("ninth, seven blanks") << 9 << '5' << "9:       53#   5<<";
        QTest::newRow("tenth, five blanks") << 10 << '?' << "10:     63#   ?<<";
        // Where char is signed, 0xFC is -4; the line must still show 252.
        QTest::newRow("u umlaut, unsigned code") << 11 << char(0xFC) << "11:     252#   ü<<";
        QTest::newRow("euro sign, Windows-1252 not Latin-1") << 3 << char(0x80) << "3:       128#   €<<";
    }
    void traceLine()
    {
        QFETCH(int, counter);
        QFETCH(char, character);
        QFETCH(QString, line);
        // The namespace is needed: inside this class the bare name finds the slot, not the
        // function under test.
        QCOMPARE(kavelo::traceLine(counter, character), line);
    }

    void loadTakesTextsOpensPortAndDisablesFileCommands()
    {
        // The texts are replaced before the window is built, so labels that ignored the table
        // would show the design texts and fail below.
        testTexts().setText(kavelo::TextId::ConnectionTestTitle, QStringLiteral("Test the probe connection"));
        testTexts().setText(kavelo::TextId::ConnectionTestButton, QStringLiteral("Connection test"));
        testTexts().setText(kavelo::TextId::ConnectionTestContinue, QStringLiteral("Continue"));
        ConnectionTestWindow* w = loadedWindow(Com12);
        QCOMPARE(w->m_titleLabel->text(), "Test the probe connection");
        QCOMPARE(w->m_testButton->text(), "Connection test");
        QCOMPARE(w->m_continueButton->text(), "Continue");
        QCOMPARE(w->size(), QSize(894, 648));
        // Looks the widgets up by object name; on failure the message is the name that was not
        // found.
        for (const char* name : {"lblWindow", "cmdAnschluss", "lblMsg", "Label2", "Command1", "Picture1", "List1"})
            QVERIFY2(w->findChild<QWidget*>(QLatin1String(name)), name);
        // The port is open after loading alone, before any click on the test button.
        QVERIFY(m_host->probeLink()->isOpen());
        QCOMPARE(m_host->commandEnabled(HostCommand::Replay), false);
        QCOMPARE(m_host->commandEnabled(HostCommand::Save), false);
        QCOMPARE(m_host->commandEnabled(HostCommand::Print), false);
        // An empty optional is not the same as false: loading must leave Start without any
        // setting.
        QCOMPARE(m_host->commandEnabled(HostCommand::Start), std::nullopt);
        QCOMPARE(w->m_receivedList->count(), 0);
        QVERIFY(w->pictureLines().isEmpty());
    }

    // Any character before the end of the read is success; the number is the reply's digits.
    void answeringProbe_data()
    {
        // The picture has one line with the character count for each piece read, then the number.
        // "140?" in one piece gives "4", in pieces of two "2" and "2".
        QTest::addColumn<QStringList>("controls");
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<QStringList>("picture");
        QTest::addColumn<float>("value");
        QTest::newRow("echo of the code")
            << QStringList{} << QByteArray("140?") << QStringList{"4", "<< 140 >>"} << 140.0f;
        QTest::newRow("in pieces") << QStringList{"chunk 2", "gap 100"} << QByteArray("140?")
                                   << QStringList{"2", "2", "<< 140 >>"} << 140.0f;
        // One character without any digit is still a success, with 0 as the number.
        QTest::newRow("only a question mark")
            << QStringList{"script ?"} << QByteArray("?") << QStringList{"1", "<< 0 >>"} << 0.0f;
        // The "x" after the question mark is counted and traced but adds nothing to the number.
        QTest::newRow("characters after the question mark")
            << QStringList{"script 7?x"} << QByteArray("7?x") << QStringList{"3", "<< 7 >>"} << 7.0f;
        // Eleven nines and the question mark make 12 characters. The number does not fit, and 0 is
        // expected rather than a wrapped or shortened value.
        QTest::newRow("more digits than 32 bits hold")
            << QStringList{"script 99999999999?"} << QByteArray("99999999999?") << QStringList{"12", "<< 0 >>"} << 0.0f;
        // Without a question mark the read goes on until the time limit; the digits received by
        // then still count.
        QTest::newRow("no question mark before the limit")
            << QStringList{"script 12"} << QByteArray("12") << QStringList{"2", "<< 12 >>"} << 12.0f;
    }
    void answeringProbe()
    {
        QFETCH(QStringList, controls);
        QFETCH(QByteArray, received);
        QFETCH(QStringList, picture);
        QFETCH(float, value);
        // The simulator is told how to answer before the window exists, so the first command
        // already meets that behaviour.
        for (const QString& c : controls)
            QVERIFY(m_sim.control(c));
        ConnectionTestWindow* w = loadedWindow(Com12);
        QVERIFY(runTest(w));
        QCOMPARE(w->m_resultLabel->text(), Success);
        QCOMPARE(w->m_portLabel->text(), "COM12 ist aktiv!");
        QCOMPARE(listLines(w->m_receivedList), traceOf(received));
        QCOMPARE(w->pictureLines(), picture);
        QCOMPARE(w->m_traceView->toPlainText(), picture.join('\n'));
        QCOMPARE(w->m_lastReplyValue, value);
        // The end of a test does not clear this flag; pressing Continue does.
        QVERIFY(m_host->settings.connectionTestActive);
        QVERIFY(w->m_testButton->isEnabled());
        QVERIFY(!w->testRunning());
        // Exactly one command may go out per test, however many pieces the reply has.
        QTRY_COMPARE(m_sim.commands(), QStringList{"WS140"});
    }

    void silentProbeFailsAfterTheLimitWhileTheWindowStaysUsable()
    {
        QVERIFY(m_sim.control("silent on"));
        ConnectionTestWindow* w = loadedWindow(Com12);
        // A leftover line, to show that starting a test empties the list.
        w->m_receivedList->addItem(QStringLiteral("from an earlier test"));
        // Counts timer events during the wait. At 20 ms each, the ten demanded below stand for
        // about 200 ms of running event loop; a blocking read would leave the count near zero.
        int ticks = 0;
        QTimer ui;
        connect(&ui, &QTimer::timeout, [&ticks] { ++ticks; });
        ui.start(20);

        // runTest is not used here because the state between the click and the end has to be
        // checked.
        QSignalSpy finished(w, &ConnectionTestWindow::testFinished);
        QTest::mouseClick(w->m_testButton, Qt::LeftButton);
        QVERIFY(w->testRunning());
        QVERIFY(!w->m_testButton->isEnabled());
        QVERIFY(w->m_continueButton->isEnabled());
        // The failure text already stands while the reply is awaited, and without a character it
        // simply remains.
        QCOMPARE(w->m_resultLabel->text(), Failure);
        QCOMPARE(w->m_receivedList->count(), 0);
        QVERIFY(finished.wait(ConnectionTestTimeoutMs * 3));

        QVERIFY2(ticks >= 10, "the event loop must keep running while the reply is awaited");
        QCOMPARE(w->m_resultLabel->text(), Failure);
        QCOMPARE(w->m_receivedList->count(), 0);
        // No character means no count line, only the number 0.
        QCOMPARE(w->pictureLines(), QStringList{"<< 0 >>"});
        QVERIFY(w->m_testButton->isEnabled());
        QTRY_COMPARE(m_sim.commands(), QStringList{"WS140"});
    }

    void portThatCannotBeOpenedFails()
    {
        ConnectionTestWindow* w = loadedWindow(Com1);
        // Watches from after loading, so it sees just what the test button causes.
        QSignalSpy sent(m_host->probeLink(), &ProbeLink::commandSent);
        QVERIFY(runTest(w));
        QCOMPARE(w->m_resultLabel->text(), Failure);
        QCOMPARE(w->m_portLabel->text(), "COM1 ist aktiv!");
        QCOMPARE(w->m_receivedList->count(), 0);
        QVERIFY(w->m_testButton->isEnabled());
        QCOMPARE(sent.size(), 0);
        // The failure is shown in the window alone; the host gets no notice.
        QVERIFY(m_host->notices.isEmpty());
    }

    void demoSelectedSendsNothing()
    {
        ConnectionTestWindow* w = loadedWindow(0);
        w->m_receivedList->addItem(QStringLiteral("from an earlier test"));
        QSignalSpy sent(m_host->probeLink(), &ProbeLink::commandSent);
        QVERIFY(runTest(w));
        QCOMPARE(w->m_resultLabel->text(),
                 "Der DEMO-Mode ist aktiv. Der Verbindungstest kann nicht durchgeführt werden!");
        // What is meant: demo needs no port, the test a probe on one.
        QCOMPARE(w->m_portLabel->text(),
                 "Im DEMO-Mode wird keine Schnittstelle gebraucht. Für den Test: Sonde anschließen "
                 "und ihren COM-Port wählen.");
        // Unlike a test on a port, the demo case leaves the old lines in the list.
        QCOMPARE(listLines(w->m_receivedList), QStringList{"from an earlier test"});
        QVERIFY(m_host->settings.connectionTestActive);
        QCOMPARE(sent.size(), 0);
        QVERIFY(!m_host->probeLink()->isOpen());
    }

    // "Weiter ": the window closes first, then the mode that held before is chosen.
    void continueChoosesTheModeBefore_data()
    {
        // Modes 0 and 4 both lead to the display, 2 to the grid, 3 to recording; 5 and 6 only
        // close the window. The calls are compared in order.
        QTest::addColumn<int>("modeBefore");
        QTest::addColumn<int>("port");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("right after start, demo")
            << 0 << 0 << QStringList{"closeChild", "runSideMenuCommand(SideMenuCommand::Display)"};
        QTest::newRow("grid") << 2 << Com12 << QStringList{"closeChild", "runSideMenuCommand(SideMenuCommand::Grid)"};
        QTest::newRow("recording, demo") << 3 << 0
                                         << QStringList{"closeChild", "runSideMenuCommand(SideMenuCommand::Recording)"};
        QTest::newRow("display") << 4 << Com12
                                 << QStringList{"closeChild", "runSideMenuCommand(SideMenuCommand::Display)"};
        QTest::newRow("calibration editor: no switch") << 5 << 0 << QStringList{"closeChild"};
        QTest::newRow("diagnosis: no switch") << 6 << Com12 << QStringList{"closeChild"};
    }
    void continueChoosesTheModeBefore()
    {
        QFETCH(int, modeBefore);
        QFETCH(int, port);
        QFETCH(QStringList, calls);
        ConnectionTestWindow* w = loadedWindow(port);
        // Loading has opened the port. Closing it here makes the later isOpen check prove that
        // Continue opens it again.
        m_host->probeLink()->close();
        m_host->settings.measurementMode = modeBefore;
        // Set by hand, as no test was run; otherwise the check that Continue clears it would prove
        // nothing.
        m_host->settings.connectionTestActive = true;

        QTest::mouseClick(w->m_continueButton, Qt::LeftButton);
        QVERIFY(!m_host->settings.connectionTestActive);
        QCOMPARE(m_host->commandEnabled(HostCommand::Start), true);
        QCOMPARE(m_host->commandEnabled(HostCommand::Stop), true);
        QCOMPARE(m_host->calls, calls);
        // Compares addresses only. The window is deleted later through the event loop, which is
        // why the last line of this test polls.
        QCOMPARE(m_host->closedChildren, QList<const QWidget*>{w});
        const bool demo = port == 0;
        QCOMPARE(m_host->probeLink()->isOpen(), !demo);
        // Demo continues with the settings initialisation: demo mode and the averaging counts.
        QCOMPARE(dynamic_cast<const DemoProbe*>(m_host->measuringProbe()) != nullptr, demo);
        // Without demo the counts are expected to stay zero. The array is named first because the
        // commas in its braces would split the macro's arguments.
        const std::array<int, 3> counts = demo ? std::array<int, 3>{1, 5, 10} : std::array<int, 3>{};
        QCOMPARE(m_host->settings.taken.averagingCounts, counts);
        QTRY_VERIFY(m_window.isNull());
    }
};

// The class with Q_OBJECT lives in this source file, so its moc output has to be included after
// it, or the program does not link.
QTEST_MAIN(TestConnectionTest)
#include "tst_connectiontest.moc"
