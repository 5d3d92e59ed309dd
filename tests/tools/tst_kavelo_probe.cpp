// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line probe tool, run as a user runs it, against the simulated probe.
#include "../support/filelines.h"
#include "../support/probetime.h"
#include "../support/programrun.h"

#include "recordingdata/markers.h"
#include "recordingdata/recordingfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// A recording second of the tool in ms: a 2-minute recording then takes a few seconds.
constexpr int FastSecondMs = 20;

// How fast the tool's time runs against the probe's: the link's limits and the measuring pace.
enum class ToolTime { Tests, Probe };

QProcessEnvironment probeEnvironment(ToolTime time = ToolTime::Tests)
{
    QProcessEnvironment env = toolEnvironment(); // decimal point in the battery text and the recorded values
    env.insert("KAVELO_PROBE_SECOND_MS", QString::number(FastSecondMs));
    if (time == ToolTime::Tests)
        env.insert("KAVELO_PROBE_SPEEDUP", QString::number(TimeScale));
    return env;
}

ProgramRun runTool(const QStringList& args, int timeoutMs = 30000, ToolTime time = ToolTime::Tests)
{
    return runProgram(QStringLiteral(KAVELO_PROBE_TOOL), args, probeEnvironment(time), timeoutMs);
}

} // namespace

class TestKaveloProbe : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        QFile::remove(m_dir.filePath("Aktuelle_Faktoren.KFA"));
        QVERIFY(QFile::copy(KAVELO_DATA_DIR "/Aktuelle_Faktoren.KFA", m_dir.filePath("Aktuelle_Faktoren.KFA")));
        QVERIFY(m_sim.start());
        writeConfig("COM7 " + m_sim.devicePath() + "\nCOM8 /dev/kavelo-no-such-port\n");
    }
    void cleanup() { m_sim.stop(); }

    void badUseEndsWithOneLineNamingTheCause_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("cause");
        QTest::newRow("no command") << QStringList{} << "no command";
        QTest::newRow("unknown command") << QStringList{"probe"} << "unknown command";
        QTest::newRow("range out of bounds")
            << QStringList{"measure", "--port", "Demo", "--range", "3", "--filter", "0"} << "--range";
        QTest::newRow("no filter") << QStringList{"measure", "--port", "Demo", "--range", "1"} << "--filter";
        QTest::newRow("zero cycles") << QStringList{"measure",  "--port", "Demo",     "--range", "1",
                                                    "--filter", "0",      "--cycles", "0"}
                                     << "--cycles";
        QTest::newRow("unknown option") << QStringList{"ports", "--baud", "9600"} << "--baud";
        QTest::newRow("send without text") << QStringList{"send", "--port", "COM7"} << "send needs";
        QTest::newRow("unknown port") << QStringList{"send", "--port", "COM9", "RS"} << "COM9";
        QTest::newRow("port cannot be opened") << QStringList{"send", "--port", "COM8", "RS"} << "cannot open COM8";
        QTest::newRow("not a port name") << QStringList{"measure", "--port", "ttyS0", "--range", "1", "--filter", "0"}
                                         << "ttyS0";
    }
    void badUseEndsWithOneLineNamingTheCause()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, cause);
        if (!args.isEmpty())
            args << "--dir" << m_dir.path();
        const ProgramRun r = runTool(args);
        QVERIFY(r.exitCode > 0);
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY2(r.err.contains(cause), qPrintable(r.err));
        QVERIFY(r.outText().isEmpty());
    }

    void missingFactorFileIsNamed()
    {
        QFile::remove(m_dir.filePath("Aktuelle_Faktoren.KFA"));
        const ProgramRun r =
            runTool({"measure", "--dir", m_dir.path(), "--port", "Demo", "--range", "1", "--filter", "0"});
        QVERIFY(r.exitCode > 0);
        QVERIFY2(r.err.contains("Aktuelle_Faktoren.KFA"), qPrintable(r.err));
    }

    // Factors under which the largest reading gives no finite field strength: one line that
    // names the factor file's line, a failure exit, no measurement.
    void unusableFactorsEndWithOneLine()
    {
        QFile f(m_dir.filePath("Aktuelle_Faktoren.KFA"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = f.readAll().split('\n');
        f.close();
        lines[8] = lines[8].left(27) + "3e38\r"; // range factor X, 100 V/m
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(lines.join('\n'));
        f.close();
        const ProgramRun r =
            runTool({"measure", "--dir", m_dir.path(), "--port", "COM7", "--range", "1", "--filter", "3"});
        QVERIFY(r.exitCode > 0);
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY2(r.err.contains("Aktuelle_Faktoren.KFA, Zeile 9"), qPrintable(r.err));
        QVERIFY(r.outText().isEmpty());
        QVERIFY(m_sim.commands().isEmpty());
    }

    void portsListsTheBoxEntriesWithTheirDevices()
    {
        writeConfig("COM7 " + m_sim.devicePath() + "\nnonsense line\n");
        const ProgramRun r = runTool({"ports", "--dir", m_dir.path()});
        QCOMPARE(r.exitCode, 0);
        const QStringList lines = r.outText().split('\n', Qt::SkipEmptyParts);
        QVERIFY(lines.first().startsWith("Demo\t"));
        QVERIFY2(lines.contains("COM7\t" + m_sim.devicePath()), qPrintable(r.outText()));
        QVERIFY2(r.err.contains("Zeile 2"), qPrintable(r.err)); // the malformed line is pointed out
    }

    void measureWithTheProbe()
    {
        QVERIFY(m_sim.control("x 500"));
        QVERIFY(m_sim.control("y 1023"));
        const ProgramRun r = runTool(
            {"measure", "--dir", m_dir.path(), "--port", "COM7", "--range", "1", "--filter", "3", "--cycles", "2"});
        QCOMPARE(r.exitCode, 0);
        const QStringList lines = r.outText().split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        const QStringList f = lines.first().split('\t');
        QCOMPARE(f.size(), 11);
        QVERIFY(QDate::fromString(f[0], "dd.MM.yy").isValid());
        QVERIFY(QTime::fromString(f[1], "hh:mm:ss").isValid());
        // Y overflows: it and the resultant are marked, as the display marks them.
        QCOMPARE(f.mid(2),
                 (QStringList{"OVERFLOW", "50.0", "OVERFLOW", "0.0", "500", "1023", "0", "141", "Ubat=4.80 V"}));
        QStringList cycle{"MX", "MY", "MZ", "RS", "MB"};
        for (int i = 0; i < 12; ++i)
            cycle << "RS";
        const QStringList expected = QStringList{"WS141", "RS", "RS"} + cycle + cycle;
        QTRY_COMPARE(m_sim.commands(), expected);
    }

    // The settings exchange answered in time, then the first MX reply ends 1100 ms after it began:
    // MX reads 0 once, every other field keeps its own value, and the tool warns once. At the
    // probe's own time: the reply's margin is the 5 % a coarse reply timer may be off and a few
    // characters, which the tests' shorter time would cut to a few milliseconds.
    void lateReplyKeepsEveryFieldInItsPlace()
    {
        for (const char* c : {"pace on", "x 500", "y 120", "z 30", "battery 486", "gap 1100", "script 129?",
                              "script 129?", "script 129?", "script 5|00?"})
            QVERIFY(m_sim.control(c));
        const ProgramRun r = runTool(
            {"measure", "--dir", m_dir.path(), "--port", "COM7", "--range", "1", "--filter", "0", "--cycles", "4"},
            30000, ToolTime::Probe);
        QCOMPARE(r.exitCode, 0);
        const QStringList lines = r.outText().split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        for (int i = 0; i < lines.size(); ++i) {
            const QString x = i == 0 ? "0" : "500";
            QCOMPARE(lines[i].split('\t').mid(6), (QStringList{x, "120", "30", "129", "Ubat=4.86 V"}));
        }
        QCOMPARE(r.err.count("unreliable"), 1);
        QCOMPARE(r.err.count("no reply"), 1);
        // Replies nobody asked for can be taken for a later command's answer, and the link cannot
        // know: the warning says what was thrown away and does not vouch for every value.
        QVERIFY2(!r.err.contains("still its own"), qPrintable(r.err));
        QVERIFY2(r.err.contains("nobody asked for, the values after them may be other commands'"), qPrintable(r.err));
    }

    // The path of a recording whose probe answers one command 4 s late while the tool goes on
    // sending: the probe answers the commands sent meanwhile after it, in one burst. Each field
    // holds its own command's value or 0, never another's, and the lines after the burst are whole.
    void replySecondsLateGivesNoFieldAnotherCommandsValue()
    {
        for (const char* c : {"pace on", "x 500", "y 120", "z 30", "battery 486", "gap 4000", "script 129?",
                              "script 129?", "script 129?", "script 500?", "script 120?", "script |30?"})
            QVERIFY(m_sim.control(c));
        const ProgramRun r = runTool(
            {"measure", "--dir", m_dir.path(), "--port", "COM7", "--range", "1", "--filter", "0", "--cycles", "4"},
            60000, ToolTime::Probe);
        QCOMPARE(r.exitCode, 0);
        const QStringList lines = r.outText().split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        const QStringList own{"500", "120", "30", "129", "Ubat=4.86 V"};
        for (int i = 0; i < lines.size(); ++i) {
            const QStringList fields = lines[i].split('\t').mid(6);
            QCOMPARE(fields.size(), own.size());
            for (int f = 0; f < own.size(); ++f)
                QVERIFY2(fields[f] == own[f] || fields[f] == "0" || fields[f] == "Ubat=0.00 V" || fields[f].isEmpty(),
                         qPrintable(lines[i]));
        }
        QCOMPARE(lines[0].split('\t').at(8), "0");
        QCOMPARE(lines[3].split('\t').mid(6), own);
    }

    void measureInDemoMode()
    {
        const ProgramRun r = runTool(
            {"measure", "--dir", m_dir.path(), "--port", "Demo", "--range", "2", "--filter", "0", "--cycles", "3"});
        QCOMPARE(r.exitCode, 0);
        const QStringList lines = r.outText().split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        for (const QString& line : lines) {
            const QStringList f = line.split('\t');
            QCOMPARE(f.size(), 11);
            for (int i = 2; i < 6; ++i)
                QVERIFY2(QRegularExpression("^\\d+\\.\\d\\d$").match(f[i]).hasMatch(), qPrintable(f[i]));
        }
        QVERIFY(m_sim.commands().isEmpty()); // demo mode never touches a port
    }

    void silentProbeGivesZerosAndEnds()
    {
        QVERIFY(m_sim.control("silent on"));
        const ProgramRun r =
            runTool({"measure", "--dir", m_dir.path(), "--port", "COM7", "--range", "0", "--filter", "0"}, 60000);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.outText().split('\n', Qt::SkipEmptyParts).first().split('\t').mid(2),
                 (QStringList{"0", "0", "0", "0", "0", "0", "0", "", ""})); // no status, no battery
        QVERIFY2(r.err.contains("no reply"), qPrintable(r.err));
    }

    void sendPrintsTheReplyAsReceived()
    {
        QVERIFY(m_sim.control("prefix U="));
        const ProgramRun r = runTool({"send", "--dir", m_dir.path(), "--port", "COM7", "MB"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.outText(), "U=480?\t480\n");
        QTRY_COMPARE(m_sim.commands(), QStringList{"MB"});
    }

    void unpluggedProbeDuringSendIsAFailure()
    {
        QVERIFY(m_sim.control("silent on"));
        QProcess p;
        p.start(QStringLiteral(KAVELO_PROBE_TOOL), {"send", "--dir", m_dir.path(), "--port", "COM7", "MX"});
        QVERIFY(p.waitForStarted());
        QTRY_COMPARE(m_sim.commands(), QStringList{"MX"});
        m_sim.kill();
        QVERIFY(p.waitForFinished(10000));
        QVERIFY(p.exitCode() != 0);
        QVERIFY(p.readAllStandardOutput().isEmpty());
        QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains("COM7"));
    }

    // A short demo recording: the window's 14 header lines with the settings as the boxes
    // show them, then one line per interval of the duration; nothing on a standard error
    // that is no terminal.
    void recordInDemoMode()
    {
        const QString out = m_dir.filePath("demo.dat");
        const ProgramRun r =
            runTool({"record",   "--dir",   m_dir.path(), "--port",     "Demo",      "--range",   "1",
                     "--filter", "3",       "--interval", "10",         "--minutes", "2",         "--out",
                     out,        "--place", "Halle 3",    "--operator", "Krüger",    "--comment", "Trafo Süd"});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        QVERIFY(r.outText().isEmpty());
        const QList<QByteArray> lines = fileLines(out);
        QList<QByteArray> expected = fileLines(KAVELO_TEST_DATA "/record_header.dat");
        QCOMPARE(lines.size(), 14 + 12);
        QVERIFY(QDateTime::fromString(QString::fromLatin1(lines[2].mid(12).chopped(1)), "dd.MM.yy HH:mm:ss").isValid());
        expected[2] = lines[2];
        QCOMPARE(lines.mid(0, 14), expected);
        const QRegularExpression line("^\\d\\d\\.\\d\\d\\.\\d\\d\\t\\d\\d:\\d\\d:\\d\\d(\\t\\d+\\.\\d){4}\\r$");
        for (const QByteArray& l : lines.mid(14))
            QVERIFY2(line.match(QString::fromLatin1(l)).hasMatch(), l.constData());
        QVERIFY(m_sim.commands().isEmpty());
    }

    // On the wire: the settings go to the probe first, the lines carry the probe's values.
    void recordWithTheProbe()
    {
        for (const char* c : {"x 500", "y 120", "z 30"})
            QVERIFY(m_sim.control(c));
        const QString out = m_dir.filePath("probe.dat");
        const ProgramRun r = runTool({"record", "--dir", m_dir.path(), "--port", "COM7", "--range", "1", "--filter",
                                      "0", "--interval", "10", "--minutes", "2", "--out", out},
                                     60000);
        QCOMPARE(r.exitCode, 0);
        const QList<QByteArray> lines = fileLines(out);
        QCOMPARE(lines.size(), 14 + 12);
        QCOMPARE(lines[7], QByteArray("Bereich    \t100 V/m\r"));
        QCOMPARE(lines[11], QByteArray("Filter     \tf < 30 Hz\r"));
        QCOMPARE(lines.last().mid(18), QByteArray("51.5\t50.0\t12.0\t3.0\r"));
        QTRY_COMPARE(m_sim.commands().mid(0, 4), (QStringList{"WS129", "RS", "RS", "MX"}));
    }

    // Ctrl-C or SIGTERM end the recording at once; the file holds whole lines and opens.
    void terminatedRecordingLeavesAFileThatOpens()
    {
        const QString out = m_dir.filePath("stopped.dat");
        QProcess p;
        p.setProcessEnvironment(probeEnvironment());
        p.start(QStringLiteral(KAVELO_PROBE_TOOL),
                {"record", "--dir", m_dir.path(), "--port", "Demo", "--range", "0", "--filter", "0", "--interval", "1",
                 "--minutes", "12", "--out", out});
        QVERIFY(p.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(fileLines(out).size() >= 14 + 3, 20000);
        p.terminate();
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        const auto read = kavelo::readRecordingFile(out);
        QVERIFY(std::holds_alternative<kavelo::RecordingData>(read));
        const kavelo::RecordingData& data = std::get<kavelo::RecordingData>(read);
        QCOMPARE(data.cutLine, 0);
        QVERIFY(data.lines.size() >= 3 && data.lines.size() < 720);
        QCOMPARE(data.durationSeconds, 720);
    }

    // A recording named as a markers' file would be replaced by its own markers: refused before
    // the probe is asked, with one line naming it; an existing file of that name (the markers
    // of another recording) stays as it was, also with --overwrite, and none is made.
    void recordRefusesTheNameOfAMarkerFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("exists");
        QTest::newRow("markers of another recording") << "night.marks" << true;
        QTest::newRow("capitals, new") << "NIGHT.Marks" << false;
    }
    void recordRefusesTheNameOfAMarkerFile()
    {
        QFETCH(QString, name);
        QFETCH(bool, exists);
        const QString out = m_dir.filePath(name);
        const QByteArray marks("1\t0:00:05.000\tF3 aus\n");
        if (exists) {
            QFile f(out);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(marks);
        }
        const ProgramRun r = runTool({"record", "--dir", m_dir.path(), "--port", "COM7", "--range", "1", "--filter",
                                      "0", "--interval", "1", "--minutes", "2", "--out", out, "--overwrite"});
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY2(r.err.contains(QDir::toNativeSeparators(out)) && r.err.contains(".marks"), qPrintable(r.err));
        QCOMPARE(QFileInfo::exists(out), exists);
        if (exists)
            QCOMPARE(readAll(out), marks);
        QVERIFY(m_sim.commands().isEmpty());
    }

    // A night without the windows: each "m TEXT" on standard input sets a marker at that moment
    // of the recording, kept in the companion file at once; another line is named and skipped;
    // the end of the input does not end the recording. stats and export find the markers.
    void recordTakesMarkersFromStandardInput()
    {
        const QString out = m_dir.filePath("night.dat");
        const QString marks = kavelo::markerFilePath(out);
        QVERIFY(QFile(marks).open(QIODevice::WriteOnly)); // a stale one of that name goes
        QProcess p;
        p.setProcessEnvironment(probeEnvironment());
        p.start(QStringLiteral(KAVELO_PROBE_TOOL),
                {"record", "--dir", m_dir.path(), "--port", "Demo", "--range", "1", "--filter", "0", "--interval", "1",
                 "--minutes", "12", "--out", out});
        QVERIFY(p.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(marks), 20000);
        p.write("m F3 aus\n");
        QTRY_VERIFY_WITH_TIMEOUT(fileLines(out).size() >= 14 + 5, 20000);
        p.write("hallo\nm\n  m Netzfreischalter ein"); // the last without its line end
        p.closeWriteChannel();
        QTRY_COMPARE_WITH_TIMEOUT(kavelo::readMarkerFile(marks).markers.size(), 3, 20000);
        QVERIFY(p.state() == QProcess::Running);
        p.terminate();
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 0);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(err.count('\n'), 1);
        QVERIFY2(err.contains("\"hallo\""), qPrintable(err));

        const kavelo::MarkerFileContent m = kavelo::readMarkerFile(marks);
        QCOMPARE(m.notice, QString());
        QCOMPARE(m.markers[0].text, QString("F3 aus"));
        QCOMPARE(m.markers[1].text, QString());
        QCOMPARE(m.markers[2].text, QString("Netzfreischalter ein"));
        // The later two were set once five lines (five seconds) were recorded; the last one when
        // the end of the input ended its line.
        QVERIFY(m.markers[0].msecsFromStart <= m.markers[1].msecsFromStart);
        QVERIFY(m.markers[1].msecsFromStart >= 5000);
        QVERIFY(m.markers[1].msecsFromStart <= m.markers[2].msecsFromStart);

        const ProgramRun csv = runTool({"export", out, "--out", "-"});
        QCOMPARE(csv.exitCode, 0);
        QVERIFY2(csv.err.isEmpty(), qPrintable(csv.err));
        QCOMPARE(csv.outText().count("\r\n# marker,"), 3);
        QVERIFY(csv.outText().contains(",overflow,marker\r\n"));
    }

    // A probe unplugged mid-recording: one line, a failure exit, the lines recorded stay.
    void lostProbeKeepsWhatWasRecorded()
    {
        const QString out = m_dir.filePath("lost.dat");
        QProcess p;
        p.setProcessEnvironment(probeEnvironment());
        p.start(QStringLiteral(KAVELO_PROBE_TOOL),
                {"record", "--dir", m_dir.path(), "--port", "COM7", "--range", "1", "--filter", "0", "--interval", "1",
                 "--minutes", "12", "--out", out});
        QVERIFY(p.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(fileLines(out).size() >= 14 + 2, 20000);
        m_sim.kill();
        QVERIFY(p.waitForFinished(10000));
        QVERIFY(p.exitCode() != 0);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(err.count('\n'), 1);
        QVERIFY2(err.contains("COM7"), qPrintable(err));
        const auto read = kavelo::readRecordingFile(out);
        QVERIFY(std::holds_alternative<kavelo::RecordingData>(read));
        QVERIFY(std::get<kavelo::RecordingData>(read).lines.size() >= 2);
    }

    // A note text the recording file (Windows-1252) cannot hold is refused with exit 2 before
    // anything is measured or written, naming the option and the characters, as the window's
    // note refuses it; it was saved with "?" in their place.
    void recordRefusesNoteTextsTheFileCannotHold_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("named");
        QTest::newRow("place in Cyrillic") << u"--place"_s << u"Комната"_s << u"К, о, м, н, а, т"_s;
        QTest::newRow("operator with Ł") << u"--operator"_s << u"Łukasz"_s << u"Ł"_s;
        QTest::newRow("comment with a thin space") << u"--comment"_s << u"Raum 2\u2009b"_s << u"U+2009"_s;
    }
    void recordRefusesNoteTextsTheFileCannotHold()
    {
        QFETCH(QString, option);
        QFETCH(QString, text);
        QFETCH(QString, named);
        const QString out = m_dir.filePath("note.dat");
        QFile::remove(out);
        const ProgramRun r = runTool({"record", "--dir", m_dir.path(), "--port", "COM7", "--range", "1", "--filter",
                                      "0", "--interval", "1", "--minutes", "2", "--out", out, option, text});
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY2(r.err.contains(option) && r.err.contains(text), qPrintable(r.err));
        QVERIFY2(r.err.contains(u"Windows-1252"_s) && r.err.trimmed().endsWith(u": "_s + named), qPrintable(r.err));
        QVERIFY(!QFile::exists(out));
        QVERIFY(m_sim.commands().isEmpty());
    }

    // Refusals before anything is recorded: one line, a failure exit, an existing file as it was.
    void recordRefusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("cause");
        const QStringList base{"record", "--port", "Demo", "--range", "1", "--filter", "0"};
        QTest::newRow("interval not in the box")
            << base + QStringList{"--interval", "3", "--minutes", "2", "--out", "x.dat"} << "--interval";
        QTest::newRow("duration not in the box")
            << base + QStringList{"--interval", "1", "--minutes", "5", "--out", "x.dat"} << "--minutes";
        QTest::newRow("no output file") << base + QStringList{"--interval", "1", "--minutes", "2"} << "--out";
        QTest::newRow("output folder missing")
            << base + QStringList{"--interval", "1", "--minutes", "2", "--out", "/nonexistent-folder/x.dat"}
            << "cannot create /nonexistent-folder/x.dat";
        QTest::newRow("output file exists")
            << base + QStringList{"--interval", "1", "--minutes", "2", "--out", "EXISTING"} << "exists already";
        // Replacing what is no regular file is refused with its name and why, never "Unknown error".
        QTest::newRow("overwrite a folder")
            << base + QStringList{"--interval", "1", "--minutes", "2", "--overwrite", "--out", "FOLDER"}
            << "cannot create FOLDER: not a regular file";
        QTest::newRow("overwrite a pipe")
            << base + QStringList{"--interval", "1", "--minutes", "2", "--overwrite", "--out", "FIFO"}
            << "cannot create FIFO: not a regular file";
    }
    void recordRefusals()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, cause);
        const QString existing = m_dir.filePath("existing.dat");
        QFile f(existing);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("older file");
        f.close();
        args.replaceInStrings("EXISTING", existing);
        const QString folder = m_dir.filePath("folder.dat");
        const QString fifo = m_dir.filePath("fifo.dat");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::exists(fifo) || ::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        for (const auto& [token, path] : {std::pair{"FOLDER", folder}, std::pair{"FIFO", fifo}}) {
            args.replaceInStrings(token, path);
            cause.replace(token, path);
        }
        const ProgramRun r = runTool(args << "--dir" << m_dir.path());
        QVERIFY(r.exitCode > 0);
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY2(r.err.contains(cause), qPrintable(r.err));
        QCOMPARE(readAll(existing), QByteArray("older file"));
        QVERIFY(!QFile::exists("x.dat"));
        QVERIFY(QFileInfo(folder).isDir() && !QFileInfo(fifo).isFile());
    }

private:
    void writeConfig(const QString& text)
    {
        QFile f(m_dir.filePath("serialports.cfg"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }

    QTemporaryDir m_dir;
    SimProbe m_sim;
};

QTEST_GUILESS_MAIN(TestKaveloProbe)
#include "tst_kavelo_probe.moc"
