// SPDX-License-Identifier: GPL-3.0-or-later
// The paths a person takes through the program, started as a user starts it: the start window
// and its language button, the settings bar, the side menu, the menus and the dialogs the
// program asks, with the simulated probe bound to COM7 in serialports.cfg. Each row of the
// table is one path and checks what the user gets at its end.
#include "../support/filelines.h"
#include "../support/programpath.h"
#include "../support/writesfail.h"

#include "calibration/factors.h"
#include "common/settingsinforce.h"
#include "common/texttable.h"
#include "display/displaywindow.h"
#include "grid/gridwindow.h"
#include "measurement/measurementcycle.h"
#include "notes/notedialog.h"
#include "probe/measuringprobe.h"
#include "recording/recordingwindow.h"
#include "widgets/clicklabel.h"

#include <QCheckBox>
#include <QProcess>

#include <algorithm>
#include <functional>

using namespace kavelo;
using namespace Qt::StringLiterals;

namespace {

using Path = std::function<void(ProgramPath&)>;

float spread(const std::vector<float>& values, std::size_t from)
{
    if (values.size() <= from)
        return 0.0f;
    const auto [lo, hi] = std::minmax_element(values.begin() + qsizetype(from), values.end());
    return *hi - *lo;
}

// The four values of a log or data file line (resultant, X, Y, Z), with a decimal point.
QByteArray valuesOf(QByteArray line)
{
    line = line.trimmed();
    const QList<QByteArray> fields = line.split('\t');
    return fields.mid(2).join('\t').replace(',', '.');
}

// A recording with the probe (x alternating between 500 and 50 each second) or in demo mode,
// averaging `averaging`, 30 seconds at 1 s, stopped, saved and opened again: the chart draws
// the averaged points, the file says the averaging, and the opened file draws the same points.
void averagedRecording(ProgramPath& p, bool probe, bool connectionTest, const QString& averaging,
                       bool boxesChangedAfterStop = false)
{
    if (probe)
        QVERIFY(p.attachProbe({u"x 500"_s}));
    QVERIFY(p.start());
    const QString port = probe ? u"COM7"_s : u"Demo"_s;
    QVERIFY(p.pick(u"cmbMessTyp"_s, port));
    if (connectionTest) {
        QVERIFY(p.click(u"frmWAnschluss/cmdAnschluss"_s));
        QVERIFY(p.click(u"frmWAnschluss/Command1"_s)); // "Weiter "
        QVERIFY(p.recording() == nullptr);
    }
    QVERIFY(p.click(MenuRecording));
    QVERIFY(p.pick(u"cmbMessMW"_s, averaging));
    QVERIFY(p.click(MenuStart));
    QVERIFY(p.recording() && p.recording()->running());
    for (int s = 0; s < 30; ++s) {
        if (probe)
            QVERIFY(p.probe().control(s % 2 == 0 ? u"x 50"_s : u"x 500"_s));
        p.elapse(1000);
    }
    QVERIFY(p.click(MenuStop));
    if (boxesChangedAfterStop) {
        // The next recording's settings, chosen before this one is saved.
        QVERIFY(p.pick(u"cmbMessMW"_s, u"1"_s));
        QVERIFY(p.pick(u"cmbMessBereich"_s, u"1000 V/m"_s));
        QVERIFY(p.pick(u"cmbMessDT"_s, u"4 sec"_s));
    }
    const int count = averaging.toInt();
    QCOMPARE(p.recording()->averagingCount(), count);
    const std::vector<float> live = p.drawnPoints(4);
    QCOMPARE(live.size(), std::size_t(30));
    if (probe) {
        // The probe's readings jump between 50 and 5 V/m: averaged over 10 the curve keeps to a
        // narrow band, unaveraged it covers the whole span.
        const float raw = 45.0f;
        if (count == 10)
            QVERIFY2(spread(live, 10) < raw / 10, qPrintable(QString::number(spread(live, 10))));
        else if (count == 1)
            QCOMPARE(spread(live, 10), raw);
    }

    const QString saved = p.file(u"Aufzeichnung/mittel.dat"_s);
    p.answerNote(u"Halle 3"_s);
    p.answerFile(saved);
    QVERIFY(p.click(u"tlbSpeichern"_s));
    QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
    const QList<QByteArray> lines = fileLines(saved);
    QCOMPARE(lines.size(), 14 + 30);
    QCOMPARE(lines[7], QByteArray("Bereich    \t100 V/m\r"));
    QCOMPARE(lines[8], QByteArray("Intervall  \t1 sec\r"));
    QCOMPARE(lines[10], QByteArray("Mittelung  \t") + averaging.trimmed().toLatin1() + " Wert(e)\r");

    p.answerFile(saved);
    QVERIFY(p.click(u"tlbReplay"_s));
    QVERIFY(p.recording()->showsFile());
    const std::vector<float> reopened = p.drawnPoints(4);
    QCOMPARE(reopened.size(), live.size());
    for (std::size_t j = 0; j < live.size(); ++j)
        QVERIFY2(std::abs(reopened[j] - live[j]) <= 0.05f + 1e-4f,
                 qPrintable(u"point %1: live %2, opened %3"_s.arg(j + 1).arg(live[j]).arg(reopened[j])));
    QVERIFY(p.takeNotices().isEmpty());
    QVERIFY(p.unexpected().isEmpty());
}

// The side-menu caption of a measuring mode, and whether its measurement shows as running.
QString menuOf(int mode)
{
    return mode == 4 ? MenuDisplay : mode == 3 ? MenuRecording : MenuGrid;
}

bool running(ProgramPath& p, int mode)
{
    MeasuringWindow* window = p.measuringWindow();
    if (!window)
        return false;
    if (mode == 2) {
        auto* grid = dynamic_cast<GridWindow*>(window);
        return grid && grid->findChild<QWidget*>(u"imgWürfel"_s)->isVisible();
    }
    const auto* value = window->form()->findChild<QLabel*>(u"lblErsatzFSt"_s);
    return value && value->text() == u"51,5 V/m"_s;
}

// Chooses each mode of `order` in turn and starts it with the probe on the wire: the running
// measurement ends with the next choice (a recording asks first, and is let go), and the next
// one runs.
void switchWhileRunning(ProgramPath& p, const QList<int>& order)
{
    QVERIFY(p.attachProbe({u"x 500"_s, u"y 120"_s, u"z 30"_s}));
    QVERIFY(p.start());
    QVERIFY(p.pick(u"cmbMessTyp"_s, u"COM7"_s));
    int asked = 0;
    for (qsizetype k = 0; k < order.size(); ++k) {
        const int mode = order[k];
        QPointer<QWidget> before = p.measuringWindow() ? p.measuringWindow()->form() : nullptr;
        const bool recordingRuns = k > 0 && order[k - 1] == 3;
        if (recordingRuns)
            p.answerButton(QMessageBox::Discard);
        QVERIFY(p.click(menuOf(mode)));
        QVERIFY(p.answered());
        asked += recordingRuns ? 1 : 0;
        QCOMPARE(p.asked().size(), asked);
        QCOMPARE(p.main()->settingsInForce().measurementMode, mode);
        QVERIFY(p.measuringWindow() && p.measuringWindow()->form() != before);
        QVERIFY(!running(p, mode));
        QVERIFY(p.click(MenuStart));
        p.elapse(3000);
        QVERIFY2(running(p, mode), qPrintable(u"mode %1"_s.arg(mode)));
        QVERIFY(p.enabled(u"imgMenu_6"_s));
    }
    QVERIFY2(p.takeNotices().isEmpty(), "no trouble with the probe");
    QVERIFY(p.unexpected().isEmpty());
}

// A running (or, after Stop, unsaved) demo recording, then a way out of it.
void demoRecording(ProgramPath& p, bool stopped, int language = 0)
{
    QVERIFY(p.start(language));
    QVERIFY(p.click(MenuRecording));
    QVERIFY(p.click(MenuStart));
    p.elapse(5000);
    QVERIFY(p.recording()->running());
    if (stopped)
        QVERIFY(p.click(MenuStop));
}

// The way out of a recording asks, and each answer does what it says.
void leaveRecordingPath(ProgramPath& p, const QString& wayOut, bool stopped, QMessageBox::StandardButton answer)
{
    demoRecording(p, stopped);
    QPointer<RecordingWindow> recording = p.recording();
    const QString saved = p.file(u"Aufzeichnung/behalten.dat"_s);
    p.answerButton(answer);
    if (answer == QMessageBox::Save) {
        p.answerNote(u"Dach"_s);
        p.answerFile(saved);
    }
    QVERIFY(p.click(wayOut));
    QVERIFY(p.answered());
    QCOMPARE(p.asked(), QStringList{textOrDesign(stopped ? TextId::LeaveUnsaved : TextId::LeaveRunning)});
    QStringList buttons = p.questionButtons().first();
    buttons.sort();
    QCOMPARE(buttons, (QStringList{u"Abbrechen"_s, u"Speichern"_s, u"Verwerfen"_s}));
    if (answer == QMessageBox::Cancel) {
        // Nothing happened: the recording is there, running as before or stopped.
        QVERIFY(recording && recording == p.recording());
        QCOMPARE(recording->running(), !stopped);
        QCOMPARE(p.main()->settingsInForce().measurementMode, 3);
        QVERIFY(!p.ended());
        return;
    }
    if (answer == QMessageBox::Save)
        QCOMPARE(fileLines(saved).size(), 14 + 5);
    else
        QVERIFY(!QFile::exists(saved));
    QVERIFY(!recording || !recording->running());
    QVERIFY(p.unexpected().isEmpty());
}

} // namespace

Q_DECLARE_METATYPE(Path)

class TestPaths : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { resetProgramState(); }

    void paths_data()
    {
        QTest::addColumn<Path>("path");

        // The chart's averaging whatever way led to the recording.
        for (const bool probe : {true, false})
            for (const bool test : {true, false})
                QTest::addRow("averaging 10, %s, %s", probe ? "COM7" : "Demo",
                              test ? "after the connection test" : "without the connection test")
                    << Path([probe, test](ProgramPath& p) { averagedRecording(p, probe, test, u"10"_s); });
        QTest::newRow("averaging 10, boxes changed after the stop")
            << Path([](ProgramPath& p) { averagedRecording(p, true, false, u"10"_s, true); });
        for (const char* averaging : {"1", "5"})
            QTest::addRow("averaging %s live and opened again", averaging) << Path(
                [averaging](ProgramPath& p) { averagedRecording(p, true, false, QString::fromLatin1(averaging)); });

        // A maker's factor file whose save fails changes nothing, and says so truly.
        QTest::newRow("diskette load with every write failing") << Path([](ProgramPath& p) {
            QVERIFY(p.attachProbe({u"x 500"_s}));
            QByteArray maker = readAll(p.file(u"Aktuelle_Faktoren.KFA"_s));
            maker.replace("Seriennummer     : DEMO", "Seriennummer     : K-4711");
            maker.replace("Messbereich 1000 V/m : 1\r\n", "Messbereich 1000 V/m : 2\r\n");
            const QString makerFile = p.file(u"hersteller.kfa"_s);
            write(makerFile, maker);
            const QByteArray current = readAll(p.file(u"Aktuelle_Faktoren.KFA"_s));
            QVERIFY(p.start());
            QVERIFY(p.click(u"mnuAnwKalib"_s));
            p.answerFile(makerFile);
            {
                const WritesFail full;
                QVERIFY(p.click(u"frmKalibF/Command4"_s));
            }
            const QStringList notices = p.takeNotices();
            QCOMPARE(notices.size(), 1);
            QVERIFY2(notices[0].contains(u"bleiben unverändert"_s), qPrintable(notices[0]));
            QCOMPARE(p.text(u"frmKalibF/txtSerial"_s), u"DEMO"_s);
            QCOMPARE(p.text(u"frmKalibF/txtMessBereichsKalF_0"_s), u"1"_s);
            QCOMPARE(readAll(p.file(u"Aktuelle_Faktoren.KFA"_s)), current);
            // The diagnosis reads X with the factor in use: still 1.
            QVERIFY(p.click(u"mnuTest"_s));
            QVERIFY(p.pick(u"frmWTest/cmbMessTyp"_s, u"COM7"_s));
            QVERIFY(p.click(u"frmWTest/Command19"_s));
            QVERIFY(p.click(u"frmWTest/Command3"_s));
            QCOMPARE(p.text(u"frmWTest/Picture2"_s), u"500,0 V/m"_s);
        });

        // The diagnosis talks to a port of its own and leaves the user's choice of "Demo" as it
        // was: the grid measurement after it runs in demo mode, without a word about a port.
        QTest::newRow("diagnosis leaves the user's port") << Path([](ProgramPath& p) {
            QVERIFY(p.attachProbe({u"silent on"_s}));
            QVERIFY(p.start());
            QVERIFY(p.pick(u"cmbMessTyp"_s, u"Demo"_s));
            QVERIFY(p.click(MenuDisplay));
            p.elapse(2000);
            QVERIFY(p.click(u"mnuTest"_s));
            const QString panelPort = p.text(u"frmWTest/cmbMessTyp"_s);
            QVERIFY(panelPort.startsWith(u"COM"_s));
            QCOMPARE(p.text(u"cmbMessTyp"_s), u"Demo"_s);
            QVERIFY(p.click(MenuGrid));
            p.elapse(5000);
            QCOMPARE(p.text(u"cmbMessTyp"_s), u"Demo"_s);
            QVERIFY(dynamic_cast<const kavelo::DemoProbe*>(p.main()->measuringProbe()));
            for (const QString& notice : p.takeNotices())
                QVERIFY2(!notice.contains(panelPort), qPrintable(notice));
        });

        // Tab and Delete in a factor box reached through the menu.
        QTest::newRow("tab and delete in a factor box") << Path([](ProgramPath& p) {
            QVERIFY(p.start());
            QVERIFY(p.click(u"mnuAnwKalib"_s));
            QApplication::setActiveWindow(p.main());
            QVERIFY(QTest::qWaitForWindowActive(p.main()));
            auto* box = qobject_cast<QLineEdit*>(p.find(u"frmKalibF/txtMessBereichsKalF_4"_s));
            QVERIFY(box);
            box->setFocus();
            box->setCursorPosition(0);
            // With the characters a keyboard gives these keys.
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_Delete, u"\x7f"_s, Qt::NoModifier);
            QCOMPARE(box->text(), QString());
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_Tab, u"\t"_s, Qt::NoModifier);
            QVERIFY(!box->hasFocus());
        });

        // The note typed for a grid measurement outlives a cancelled or refused open.
        QTest::newRow("grid note kept through a cancelled and a refused open") << Path([](ProgramPath& p) {
            write(p.file(u"kaputt.dat"_s), "Messung    \tRastermessung 3x3\r\n");
            QVERIFY(p.start());
            QVERIFY(p.click(MenuGrid));
            QVERIFY(p.click(MenuStart));
            p.answerNote(u"Halle 3"_s, false);
            QVERIFY(p.click(u"frmRFMess/cmdInfo"_s));
            QVERIFY(p.click(MenuStop)); // a running grid measurement opens nothing
            p.answerFileCancelled();
            QVERIFY(p.click(u"tlbReplay"_s));
            QCOMPARE(p.main()->noteDialogs().dialog(NoteKind::Grid).place(), u"Halle 3"_s);
            p.answerFile(p.file(u"kaputt.dat"_s));
            QVERIFY(p.click(u"tlbReplay"_s));
            QCOMPARE(p.takeNotices().size(), 1);
            QCOMPARE(p.main()->noteDialogs().dialog(NoteKind::Grid).place(), u"Halle 3"_s);
            QVERIFY(p.answered() && p.unexpected().isEmpty());
        });

        // A probe slower than the first log tick: the recording's first line, and that of
        // kavelo-probe with the same probe (a second one alike, in a folder of its own), hold
        // what the probe measured.
        QTest::newRow("first protocol line from a slow probe") << Path([](ProgramPath& p) {
            const QStringList slowProbe{u"x 500"_s, u"y 120"_s, u"z 30"_s, u"chunk 1"_s, u"gap 80"_s};
            QVERIFY(p.attachProbe(slowProbe));
            SimProbe alike;
            QVERIFY(alike.start());
            for (const QString& c : slowProbe)
                QVERIFY(alike.control(c));
            QTemporaryDir toolDir;
            QVERIFY(QFile::copy(p.file(u"Aktuelle_Faktoren.KFA"_s), toolDir.filePath(u"Aktuelle_Faktoren.KFA"_s)));
            write(toolDir.filePath(u"serialports.cfg"_s), "COM7 " + alike.devicePath().toUtf8() + "\n");
            const QString tool = toolDir.filePath(u"werkzeug.dat"_s);
            QProcess probeTool;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(u"LC_ALL"_s, u"C"_s);
            env.insert(u"KAVELO_PROBE_SECOND_MS"_s, u"100"_s);
            probeTool.setProcessEnvironment(env);
            probeTool.start(QStringLiteral(KAVELO_PROBE_TOOL),
                            {u"record"_s, u"--dir"_s, toolDir.path(), u"--port"_s, u"COM7"_s, u"--range"_s, u"1"_s,
                             u"--filter"_s, u"0"_s, u"--interval"_s, u"1"_s, u"--minutes"_s, u"12"_s, u"--out"_s,
                             tool});
            QVERIFY(probeTool.waitForStarted());

            QVERIFY(p.start());
            QVERIFY(p.pick(u"cmbMessTyp"_s, u"COM7"_s));
            QVERIFY(p.click(MenuRecording));
            QVERIFY(p.click(MenuStart));
            p.elapse(3000);
            QVERIFY(p.click(MenuStop));
            const QList<QByteArray> log = fileLines(p.file(u"Protokoll.tmp"_s));
            QVERIFY(log.size() >= 2);
            QCOMPARE(valuesOf(log.first()), QByteArray("51.5\t50.0\t12.0\t3.0"));
            QCOMPARE(p.drawnPoints(4).front(), resultant(50.0f, 12.0f, 3.0f));

            QTRY_VERIFY_WITH_TIMEOUT(fileLines(tool).size() >= 14 + 2, 30000);
            probeTool.terminate();
            QVERIFY(probeTool.waitForFinished(10000));
            QCOMPARE(valuesOf(fileLines(tool).at(14)), valuesOf(log.first()));
        });

        // One rule for every way out of a recording: asked, and each answer keeps its word.
        const std::pair<const char*, QString> waysOut[] = {{"calibration editor", u"mnuAnwKalib"_s},
                                                           {"diagnosis", u"mnuTest"_s},
                                                           {"connection test", u"mnuAnschluss"_s},
                                                           {"display", MenuDisplay},
                                                           {"grid", MenuGrid},
                                                           {"quit", u"mnuBeenden"_s}};
        for (const auto& [name, wayOut] : waysOut)
            for (const bool stopped : {false, true})
                for (const auto answer : {QMessageBox::Save, QMessageBox::Discard, QMessageBox::Cancel}) {
                    const char* said = answer == QMessageBox::Save      ? "save"
                                       : answer == QMessageBox::Discard ? "discard"
                                                                        : "cancel";
                    QTest::addRow("%s from a %s recording, %s", name, stopped ? "stopped" : "running", said) << Path(
                        [wayOut, stopped, answer](ProgramPath& p) { leaveRecordingPath(p, wayOut, stopped, answer); });
                }
        QTest::newRow("open a file from an unsaved recording, asked in English") << Path([](ProgramPath& p) {
            demoRecording(p, true, 1);
            p.answerFile(QDir::cleanPath(QStringLiteral(KAVELO_TEST_DATA "/../../recording/data/recording_long.dat")));
            p.answerButton(QMessageBox::Cancel);
            QVERIFY(p.click(u"tlbReplay"_s));
            QCOMPARE(p.asked(),
                     QStringList{u"The recording has not been saved yet. Save it before the file is opened?"_s});
            QStringList buttons = p.questionButtons().first();
            buttons.sort();
            QCOMPARE(buttons, (QStringList{u"Cancel"_s, u"Discard"_s, u"Save"_s}));
            QVERIFY(!p.recording()->showsFile());
        });
        QTest::newRow("a new start after an unsaved recording") << Path([](ProgramPath& p) {
            demoRecording(p, true);
            p.answerButton(QMessageBox::Cancel);
            QVERIFY(p.click(MenuStart));
            QCOMPARE(p.asked().size(), 1);
            QVERIFY(!p.recording()->running());
            p.answerButton(QMessageBox::Discard);
            QVERIFY(p.click(MenuStart));
            QVERIFY(p.recording()->running());
        });

        // Mode switches in every order with a measurement running: every order of the three
        // modes, so each mode follows each other one.
        QList<int> order{2, 3, 4};
        do {
            QTest::addRow("display 4, recording 3, grid 2 in the order %d %d %d", order[0], order[1], order[2])
                << Path([order](ProgramPath& p) { switchWhileRunning(p, order); });
        } while (std::next_permutation(order.begin(), order.end()));

        // The connection test chosen while the display measures: the measurement stops and the
        // port box is free for the test; "Weiter " measures again.
        QTest::newRow("connection test while the display measures") << Path([](ProgramPath& p) {
            QVERIFY(p.attachProbe({u"x 500"_s, u"y 120"_s, u"z 30"_s}));
            QVERIFY(p.start());
            QVERIFY(p.pick(u"cmbMessTyp"_s, u"COM7"_s));
            QVERIFY(p.click(MenuDisplay));
            QVERIFY(p.click(MenuStart));
            p.elapse(2000);
            QVERIFY(running(p, 4));
            QVERIFY(p.click(u"mnuAnschluss"_s));
            QVERIFY(p.pick(u"cmbMessTyp"_s, u"COM7"_s));
            QVERIFY(p.click(u"frmWAnschluss/cmdAnschluss"_s));
            QVERIFY(p.text(u"frmWAnschluss/lblMsg"_s).contains(u"erfolgreich"_s));
            auto* display = qobject_cast<DisplayWindow*>(p.main()->commands().displayWindow());
            QVERIFY(display && !display->running());
            QVERIFY(p.click(u"frmWAnschluss/Command1"_s));
            QVERIFY(p.click(MenuStart));
            p.elapse(2000);
            QVERIFY(running(p, 4));
            QVERIFY(p.takeNotices().isEmpty());
        });

        // The port box during a recording: locked while it runs, so the recording goes on; once
        // stopped, another port may be chosen and the recording is still there to be saved;
        // the next start records on the new port.
        QTest::newRow("port change during a recording") << Path([](ProgramPath& p) {
            QVERIFY(p.attachProbe({u"x 500"_s, u"y 120"_s, u"z 30"_s}));
            QVERIFY(p.start());
            QVERIFY(p.pick(u"cmbMessTyp"_s, u"COM7"_s));
            QVERIFY(p.click(MenuRecording));
            QVERIFY(p.click(MenuStart));
            p.elapse(3000);
            QVERIFY(!p.pick(u"cmbMessTyp"_s, u"Demo"_s));
            p.elapse(2000);
            QVERIFY(p.recording()->running());
            QVERIFY(p.click(MenuStop));
            QVERIFY(p.pick(u"cmbMessTyp"_s, u"Demo"_s));
            p.elapse(3000);
            const QString saved = p.file(u"Aufzeichnung/com7.dat"_s);
            p.answerNote(u"Dach"_s);
            p.answerFile(saved);
            QVERIFY(p.click(u"tlbSpeichern"_s));
            const QList<QByteArray> lines = fileLines(saved);
            QCOMPARE(lines.size(), 14 + 5);
            for (const QByteArray& line : lines.mid(14))
                QCOMPARE(valuesOf(line), QByteArray("51.5\t50.0\t12.0\t3.0"));
            QVERIFY(p.click(MenuStart));
            p.elapse(3000);
            QVERIFY(p.recording()->running());
            p.probe().clearCommands();
            p.elapse(3000);
            QVERIFY(p.probe().commands().isEmpty()); // demo: the probe is left alone
            QCOMPARE(fileLines(p.file(u"Protokoll.tmp"_s)).size(), 6);
            QVERIFY(p.takeNotices().isEmpty());
            QVERIFY(p.answered() && p.unexpected().isEmpty());
        });
    }

    void paths()
    {
        QFETCH(Path, path);
        ProgramPath p;
        path(p);
    }
};

QTEST_MAIN(TestPaths)
#include "tst_paths.moc"
