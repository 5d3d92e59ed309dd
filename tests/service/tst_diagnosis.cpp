// SPDX-License-Identifier: GPL-3.0-or-later
// The diagnosis panel against the simulated probe, with a stand-in main window.
#include "../support/fakehost.h"
#include "../support/simprobe.h"
#include "../support/testtexts.h"

#include "calibration/factors.h"
#include "common/settingsinforce.h"
#include "common/texttable.h"
#include "platform/serialdevicemap.h"
#include "probe/probelink.h"
#include "service/connectiontestwindow.h"
#include "service/diagnosis.h"
#include "service/diagnosispanel.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace kavelo;

// Lets the setting travel through the test table's columns. It has to stand at global scope and
// before the first use in addColumn.
Q_DECLARE_METATYPE(kavelo::DiagnosisSetting)

namespace {

// COM3 names a device that does not exist, COM5 the simulator.
const QStringList Ports{QStringLiteral("COM3"), QStringLiteral("COM5")};

QStringList listLines(const QListWidget* list)
{
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

} // namespace

// Drives one panel per test by real clicks and keys and compares both ends: what the panel shows
// and which commands the simulator received. Most tests begin with startedPanel, which leaves the
// port open and the simulator's command list empty.
class TestDiagnosis : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeHost> m_host;
    SimProbe m_sim;
    QPointer<DiagnosisPanel> m_window;

    // The panel with the simulator's port selected and opened by "Start Diagnose".
    DiagnosisPanel* startedPanel()
    {
        // The host counts "Demo" as 0, so 1 selects COM3 there. The panel's own box has no "Demo",
        // so its index 1 below is COM5; the two indexes must not be mixed up.
        m_host->setPorts(Ports, 1);
        m_window = new DiagnosisPanel(*m_host);
        m_window->initialize();
        m_window->show();
        m_window->m_portBox->setCurrentIndex(1);
        // Returns null on a timeout, because QVERIFY cannot be used in a function that returns a
        // value. Callers have to check the pointer before using it.
        if (!press(m_window->m_startButton))
            return nullptr;
        // The start itself sends a command. Dropping it here lets the tests list only the commands
        // they cause themselves.
        m_sim.clearCommands();
        return m_window;
    }

    // Clicks a button and waits until its replies have ended.
    bool press(QPushButton* button)
    {
        // Watches the panel in m_window, which must therefore be set. The spy comes before the
        // click so that a command ending within the click is not missed.
        QSignalSpy finished(m_window.data(), &DiagnosisPanel::commandFinished);
        QTest::mouseClick(button, Qt::LeftButton);
        // Reading all axes awaits three replies, each with its own limit; four limits leave room
        // for that.
        return finished.size() == 1 || finished.wait(ConnectionTestTimeoutMs * 4);
    }

private Q_SLOTS:
    void init()
    {
        testTexts().activateDesignTexts();
        QVERIFY(m_sim.start());
        m_host = std::make_unique<FakeHost>();
        // The first entry appears as xkal=1 and the 2 as zkal=2. The halves around them would show
        // up as wrong values if another entry were picked.
        m_host->factors.rangeFactors = {1.0f, 0.5f, 0.5f, 1.0f, 0.5f, 0.5f, 2.0f, 0.5f, 0.5f};
        // The simulator is already running when its device path is entered here.
        m_host->setDevices(SerialDeviceMap({{"\\Device\\Serial0", "COM3", "/nonexistent/kavelo-port"},
                                            {"\\Device\\Sim", "COM5", m_sim.devicePath()}}));
    }
    void cleanup()
    {
        // The panel refers to the host and must go before it. For a test that deleted its panel,
        // the pointer is null and this does nothing.
        delete m_window.data();
        m_host.reset();
        m_sim.stop();
    }

    // Each settings button sends 128 + range + filter with the offsets that hold.
    void settingsCodes_data()
    {
        // The rows follow from these offsets: range 0 for 1000V/m, 1 for 100V/m, 3 for 10V/m;
        // filter 0 for TP 30 Hz, 4 for TP 70 Hz, 8 for HP 1kHz, 12 for broadband. HP 1kHz and then
        // 10V/m gives 128 + 3 + 8 = 139.
        QTest::addColumn<QList<DiagnosisSetting>>("buttons");
        QTest::addColumn<QByteArray>("last");
        using S = DiagnosisSetting;
        QTest::newRow("TP 70 Hz after 10V/m") << QList<S>{S::Range10, S::Tp70Hz} << QByteArray("WS135");
        QTest::newRow("TP 70 Hz after 100V/m") << QList<S>{S::Range100, S::Tp70Hz} << QByteArray("WS133");
        QTest::newRow("10V/m after HP 1kHz") << QList<S>{S::Hp1kHz, S::Range10} << QByteArray("WS139");
        QTest::newRow("TP 30 Hz at the start") << QList<S>{S::Tp30Hz} << QByteArray("WS128");
        QTest::newRow("1000V/m keeps broadband") << QList<S>{S::Range100, S::Range1000} << QByteArray("WS140");
        QTest::newRow("Breitband after 10V/m") << QList<S>{S::Range10, S::Tp30Hz, S::Broadband} << QByteArray("WS143");
    }
    void settingsCodes()
    {
        QFETCH(QList<DiagnosisSetting>, buttons);
        QFETCH(QByteArray, last);
        // The start state is 1000V/m with broadband, offsets 0 and 12. That is why TP 30 Hz as the
        // first button gives plain 128.
        DiagnosisOffsets offsets;
        QByteArray command;
        for (DiagnosisSetting b : buttons) {
            // The command is built from the offsets before the press, and only then do they move
            // on. For 10V/m and TP 70 Hz: 143 first, with offsets 3 and 12 kept, then 128 + 3 + 4
            // = 135.
            command = diagnosisSettingsCommand(b, offsets);
            offsets = diagnosisOffsetsAfter(b, offsets);
        }
        QCOMPARE(command, last);
    }

    void loadTakesTextsPortsAndFactors()
    {
        testTexts().setText(kavelo::TextId::DiagnosisTitle, QStringLiteral("Diagnosis"));
        testTexts().setText(kavelo::TextId::DiagnosisStart, QStringLiteral("Start diagnosis"));
        // Position 1 in the host's count, which is COM3, the port that cannot be opened.
        m_host->setPorts(Ports, 1);
        m_window = new DiagnosisPanel(*m_host);
        m_window->initialize();
        QCOMPARE(m_window->m_titleLabel->text(), "Diagnosis");
        QCOMPARE(m_window->m_startButton->text(), "Start diagnosis");
        QCOMPARE(m_window->size(), QSize(894, 648));
        // Two entries, as the panel's box lists serial ports only.
        QCOMPARE(m_window->m_portBox->count(), 2);
        QCOMPARE(m_window->m_portBox->currentText(), "COM3");
        // COM3 cannot be opened: said in plain words, not as "COM1 aktiv".
        QCOMPARE(m_window->m_portLabel->text(), "COM3 lässt sich nicht öffnen.");
        QVERIFY(!m_host->probeLink()->isOpen());
        QCOMPARE(m_window->m_xFactorBox->text(), "xkal=1");
        QCOMPARE(m_window->m_zFactorBox->text(), "zkal=2");
        // Print stays available here, while Save and Replay are switched off.
        QCOMPARE(m_host->commandEnabled(HostCommand::Print), true);
        QCOMPARE(m_host->commandEnabled(HostCommand::Save), false);
        QCOMPARE(m_host->commandEnabled(HostCommand::Replay), false);
        // The read buttons are enabled although opening failed; it is the lack of any port that
        // disables them, as noSerialPort shows.
        QVERIFY(m_window->m_readXButton->isEnabled());
        // The panel has not been shown, so isVisible would be false for every child. isVisibleTo
        // asks whether the button would appear together with the panel.
        QVERIFY(!m_window->m_quitButton->isVisibleTo(m_window));
    }

    // The second of COM3, COM5 opens port 5.
    void startOpensTheSelectedPort()
    {
        // Here COM5 comes first, so position 1 opens the simulator at loading, without the start
        // button.
        m_host->setPorts({QStringLiteral("COM5"), QStringLiteral("COM3")}, 1);
        m_window = new DiagnosisPanel(*m_host);
        m_window->initialize();
        QCOMPARE(m_window->m_portLabel->text(), "COM5 aktiv");
        QVERIFY(m_host->probeLink()->isOpen());
        // startedPanel overwrites m_window, so the first panel has to be deleted before, or
        // nothing would delete it.
        delete m_window.data();

        DiagnosisPanel* w = startedPanel();
        QVERIFY(w);
        // The wording tells the two ways apart: "COM5 aktiv" after loading, "COM5 ist aktiv" after
        // the start button.
        QCOMPARE(w->m_portLabel->text(), "COM5 ist aktiv");
        QVERIFY(m_host->probeLink()->isOpen());
        QCOMPARE(listLines(w->m_receivedList).size(), 4); // "140?" traced
        QCOMPARE(w->pictureLines().last(), "<< 140 >>");
    }

    void settingButtonOnTheWire()
    {
        DiagnosisPanel* w = startedPanel();
        QVERIFY(w);
        QVERIFY(press(w->m_range10Button)); // 10V/m
        QVERIFY(press(w->m_lowPass70Button)); // TP 70 Hz
        // The extra parentheses keep the commas of the list from splitting the macro's arguments.
        QTRY_COMPARE(m_sim.commands(), (QStringList{"WS143", "WS135"}));
        // Range offset first, filter offset second: 3 for 10V/m and 4 for TP 70 Hz, which make up
        // the 135 above.
        QCOMPARE(w->offsets(), (DiagnosisOffsets{3, 4}));
        // Each button starts a fresh trace.
        QCOMPARE(listLines(w->m_receivedList).first(), "1:       49#   1<<");
        // Only the second reply is left, "135?" with its four characters; the lines of the first
        // button are gone.
        QCOMPARE(w->pictureLines(), (QStringList{"4", "<< 135 >>"}));
    }

    // 1234 at 10V/m with kx = 1: 12,3 V/m, or 12.3 V/m in the point setting.
    void axisValueAtTenVoltsPerMetre_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<QString>("text");
        QTest::newRow("comma") << 0 << "12,3 V/m";
        QTest::newRow("point") << 1 << "12.3 V/m";
    }
    void axisValueAtTenVoltsPerMetre()
    {
        QFETCH(int, flag);
        QFETCH(QString, text);
        // Flag 0 means comma, 1 means point. It is set before the panel is built.
        m_host->numbers = NumberFormat::withDecimalComma(flag == 0);
        DiagnosisPanel* w = startedPanel();
        QVERIFY(w);
        QVERIFY(press(w->m_range10Button));
        // The script comes after the range button, so that the reply 1234 answers the X reading
        // and not the settings command.
        QVERIFY(m_sim.control("script 1234?"));
        QVERIFY(press(w->m_readXButton)); // X
        QCOMPARE(w->m_valueBoxes[0]->text(), text);
        // The raw number is kept unscaled, while the box shows it divided by 100 with one decimal.
        QCOMPARE(w->m_lastReplyValue, 1234.0f);
        QTRY_COMPARE(m_sim.commands(), (QStringList{"WS143", "MX"}));
    }

    void resultantReadsAllThreeAxes()
    {
        // 300, 400 and 0 give a whole resultant: the root of 90000 + 160000 is 500. In the start
        // range of 1000V/m the numbers appear unscaled.
        QVERIFY(m_sim.control("x 300"));
        QVERIFY(m_sim.control("y 400"));
        QVERIFY(m_sim.control("z 0"));
        DiagnosisPanel* w = startedPanel();
        QVERIFY(w);
        QVERIFY(press(w->m_readResultantButton));
        QTRY_COMPARE(m_sim.commands(), (QStringList{"MX", "MY", "MZ"}));
        QCOMPARE(w->m_valueBoxes[0]->text(), "300,0 V/m");
        QCOMPARE(w->m_valueBoxes[1]->text(), "400,0 V/m");
        QCOMPARE(w->m_valueBoxes[2]->text(), "0,0 V/m");
        QCOMPARE(w->m_valueBoxes[3]->text(), "500,0 V/m");
        // Unlike separate buttons, the three replies share one trace: "300?" and "400?" have four
        // characters, "0?" has two.
        QCOMPARE(w->pictureLines(), (QStringList{"4", "<< 300 >>", "4", "<< 400 >>", "2", "<< 0 >>"}));
        // Every reply is counted from 1.
        QCOMPARE(listLines(w->m_receivedList).at(4), "1:       52#   4<<");
    }

    // "Akku" and "Read Status" show the raw number only.
    void batteryAndStatusAreRaw_data()
    {
        // The buttons are looked up by object name in the test, so the names in the first column
        // must match the panel's.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("value");
        QTest::newRow("Akku") << "Command17"
                              << "MB"
                              << "<< 480 >>";
        QTest::newRow("Read Status") << "Command18"
                                     << "RS"
                                     << "<< 140 >>";
    }
    void batteryAndStatusAreRaw()
    {
        QFETCH(QString, button);
        QFETCH(QString, command);
        QFETCH(QString, value);
        // With this factor 480 would turn into 4.8; the expected 480 shows that the factor is not
        // applied.
        m_host->factors.batteryFactor = 0.01f;
        DiagnosisPanel* w = startedPanel();
        QVERIFY(w);
        QVERIFY(press(w->findChild<QPushButton*>(button)));
        QTRY_COMPARE(m_sim.commands(), QStringList{command});
        QCOMPARE(w->pictureLines().last(), value);
        // Neither button may write into the four value boxes.
        for (QLabel* box : w->m_valueBoxes)
            QCOMPARE(box->text(), "");
    }

    // A typed command goes out as typed; its reply is appended to Label2 up to the "?".
    void typedCommand()
    {
        DiagnosisPanel* w = startedPanel();
        QVERIFY(w);
        // The box for the x factor doubles as the command line and still holds "xkal=1"; typed
        // keys would be added to that text.
        w->m_xFactorBox->clear();
        QTest::keyClicks(w->m_xFactorBox, "RS");
        // press only clicks buttons, so the Return key needs its own spy, again created before the
        // key goes out.
        QSignalSpy finished(w, &DiagnosisPanel::commandFinished);
        QTest::keyClick(w->m_xFactorBox, Qt::Key_Return);
        QVERIFY(finished.wait(ConnectionTestTimeoutMs * 2));
        QTRY_COMPARE(m_sim.commands(), QStringList{"RS"});
        QCOMPARE(w->m_xFactorBox->text(), "");
        // The label showed the active port until now. That this is the whole text means it was
        // emptied before the reply was appended.
        QCOMPARE(w->m_portLabel->text(), "140?");
    }

    // More than 10 characters at once end a typed command's reply; the rest of it does not
    // reach the panel or the next command.
    void typedCommandEndsAfterALongPiece()
    {
        DiagnosisPanel* w = startedPanel();
        QVERIFY(w);
        QVERIFY(m_sim.control("gap 300"));
        // The bar splits the reply into pieces. The first has 12 characters, over the limit of 10,
        // so the command ends there while "MN?" is still to come.
        QVERIFY(m_sim.control("script ABCDEFGHIJKL|MN?"));
        w->m_xFactorBox->setText(QStringLiteral("XX"));
        QSignalSpy finished(w, &DiagnosisPanel::commandFinished);
        QTest::keyClick(w->m_xFactorBox, Qt::Key_Return);
        QVERIFY(finished.wait(ConnectionTestTimeoutMs * 2));
        QCOMPARE(w->m_portLabel->text(), "ABCDEFGHIJKL");
        QVERIFY(m_sim.control("x 77"));
        QVERIFY(press(w->m_readXButton));
        // "77?" has three characters. Had the late "MN?" slipped in, the count or an extra line
        // would give it away.
        QCOMPARE(w->pictureLines(), (QStringList{"3", "<< 77 >>"}));
        QCOMPARE(w->m_portLabel->text(), "ABCDEFGHIJKL");
    }

    // A silent probe: every read ends after the limit; the panel stays alive, and the buttons
    // wait for the reply on the wire instead of mixing theirs into it.
    void silentProbe()
    {
        DiagnosisPanel* w = startedPanel();
        QVERIFY(w);
        // Silence begins only after the start, which thus still gets its answer.
        QVERIFY(m_sim.control("silent on"));
        int ticks = 0;
        QTimer ui;
        connect(&ui, &QTimer::timeout, [&ticks] { ++ticks; });
        ui.start(20);
        QSignalSpy finished(w, &DiagnosisPanel::commandFinished);
        QTest::mouseClick(w->m_readXButton, Qt::LeftButton);
        QVERIFY(w->busy());
        QVERIFY(!w->m_readYButton->isEnabled());
        // A click on the disabled button must vanish: it is neither sent nor kept for later, so MX
        // stays the only command.
        QTest::mouseClick(w->m_readYButton, Qt::LeftButton);
        QVERIFY(finished.wait(ConnectionTestTimeoutMs * 3));
        QVERIFY2(ticks >= 10, "the event loop must keep running while the reply is awaited");
        // A missing reply reads as 0 and is displayed as such; the box does not tell it from a
        // measured zero.
        QCOMPARE(w->m_valueBoxes[0]->text(), "0,0 V/m");
        QCOMPARE(w->pictureLines(), QStringList{"<< 0 >>"});
        QVERIFY(w->m_readYButton->isEnabled());
        QTRY_COMPARE(m_sim.commands(), QStringList{"MX"});
        // Gives a command that was wrongly queued time to finish, which would raise the signal
        // count to 2.
        QTest::qWait(200);
        QCOMPARE(finished.size(), 1);
    }

    // A panel closed while its reply is on the wire is not called back.
    void closedWhileAReplyIsOnTheWire()
    {
        DiagnosisPanel* w = startedPanel();
        QVERIFY(w);
        QVERIFY(m_sim.control("gap 200"));
        QVERIFY(m_sim.control("script 1|2|3?"));
        QTest::mouseClick(w->m_readXButton, Qt::LeftButton);
        // Waits until the command has reached the simulator, so the panel is deleted in the middle
        // of the reply and not before it.
        QTRY_COMPARE(m_sim.commands(), QStringList{"MX"});
        delete w;
        // The link belongs to the host and outlives the panel; it has to finish the read on its
        // own and become free again.
        QTRY_VERIFY_WITH_TIMEOUT(!m_host->probeLink()->busy(), 5000);
        // There is nothing left to compare. The pause lets a late call into the deleted panel
        // happen while this test is still running.
        QTest::qWait(300);
    }

    void unpluggedProbeIsToldOnce()
    {
        DiagnosisPanel* w = startedPanel();
        QVERIFY(w);
        m_sim.kill();
        // Even with the probe gone the command has to end, or press would time out.
        QVERIFY(press(w->m_readXButton));
        // Polls, because the loss may be noticed only after the command has finished.
        QTRY_COMPARE(w->m_portLabel->text(), "Verbindung zu COM5 unterbrochen.");
        QVERIFY(press(w->m_readYButton));
        QCOMPARE(w->m_portLabel->text(), "Verbindung zu COM5 unterbrochen.");
        QCOMPARE(w->pictureLines(), QStringList{"<< 0 >>"});
        // The loss is told in the panel's label, not as a notice from the host.
        QVERIFY(m_host->notices.isEmpty());
    }

    // Only "Demo": the panel says so and sends nothing.
    void noSerialPort()
    {
        m_host->setPorts({}, 0);
        m_window = new DiagnosisPanel(*m_host);
        m_window->initialize();
        QSignalSpy sent(m_host->probeLink(), &ProbeLink::commandSent);
        QCOMPARE(m_window->m_portLabel->text(), "Keine serielle Schnittstelle gefunden.");
        QVERIFY(!m_window->m_startButton->isEnabled());
        QVERIFY(!m_window->m_readXButton->isEnabled());
        // Called directly, since the disabled buttons would swallow any click. Each of the three
        // has to stop by itself when there is no port.
        m_window->readAllAxes();
        m_window->startDiagnosis();
        m_window->sendTypedCommand();
        QCOMPARE(sent.size(), 0);
        QVERIFY(!m_host->probeLink()->isOpen());
    }
};

// QTEST_MAIN creates the QApplication that must exist before the first widget is built.
QTEST_MAIN(TestDiagnosis)
#include "tst_diagnosis.moc"
