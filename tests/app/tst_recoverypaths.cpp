// SPDX-License-Identifier: GPL-3.0-or-later
// A recording after a crash and on a full disk, walked as a person walks them. The program runs
// a demo recording in a child process (this executable started again with --record) and is
// killed with SIGKILL while it records; the next start of the program in that folder offers the
// recording it left, which is saved with the settings it was recorded with and its markers.
// A recording whose disk fills up (a small tmpfs, where this process may mount one) keeps every
// reading for its save, and its log file only whole lines.
#include "../support/filelines.h"
#include "../support/fulldisk.h"
#include "../support/programpath.h"
#include "../support/programrun.h"

#include "common/programtexts.h"
#include "common/texttable.h"
#include "recording/recordingwindow.h"
#include "recordingdata/leftrecording.h"
#include "recordingdata/markers.h"
#include "recordingdata/recordingfiles.h"

#include <QInputDialog>
#include <QProcess>
#include <QRegularExpression>

#include <cstdio>

using namespace kavelo;
using namespace Qt::StringLiterals;

namespace {

// What the killed recording was made with: every box other than a fresh start's.
const QStringList RecordedSettings{u"Bereich    \t1000 V/m"_s, u"Intervall  \t2 sec"_s, u"Dauer      \t6 min"_s,
                                   u"Mittelung  \t1 Wert(e)"_s, u"Filter     \tf > 2 kHz"_s};

// Child: the program started in the folder argv[2] as a person starts it; a demo recording at
// 1000 V/m, 2 sec, 6 min, f > 2 kHz with the marker "Fenster auf" after 5 s. After each second
// it prints the log lines written so far; it runs until it is killed.
int recordingChild(int argc, char** argv)
{
    QApplication app(argc, argv);
    resetProgramState();
    ProgramPath p(QString::fromLocal8Bit(argv[2]));
    if (!p.start() || !p.click(MenuRecording) || !p.pick(u"cmbMessBereich"_s, u"1000 V/m"_s)
        || !p.pick(u"cmbMessDT"_s, u"2 sec"_s) || !p.pick(u"cmbMessT"_s, u"6 min"_s)
        || !p.pick(u"cmbMessFilter"_s, u"f > 2 kHz"_s) || !p.click(MenuStart))
        return 3;
    p.elapse(5000);
    p.answerMarkerText(u"Fenster auf"_s);
    if (!p.click(u"cmdMarke"_s) || !p.answered())
        return 4;
    for (;;) {
        p.elapse(1000);
        std::printf("%d\n", p.recording()->log().linesWritten());
        std::fflush(stdout);
    }
}

// The lines of a file that hold a reading (a date first).
int readings(const QString& path)
{
    int n = 0;
    for (const QByteArray& line : fileLines(path))
        if (!line.isEmpty() && line.at(0) >= '0' && line.at(0) <= '9')
            ++n;
    return n;
}

// Line `number` (from 1) of a file as text, without its line end.
QString lineOf(const QString& path, int number)
{
    QByteArray line = fileLines(path).value(number - 1);
    if (line.endsWith('\r'))
        line.chop(1);
    return fromWindows1252(line);
}

// Lines 8 to 12 of a recording data file: its settings.
QStringList settingsOf(const QString& path)
{
    QStringList settings;
    for (int number = 8; number <= 12; ++number)
        settings << lineOf(path, number);
    return settings;
}

QStringList markerTexts(const QString& marksPath)
{
    QStringList texts;
    for (const Marker& m : readMarkerFile(marksPath).markers)
        texts << u"%1 %2 %3"_s.arg(m.number).arg(markerTimeText(m.msecsFromStart), m.text);
    return texts;
}

// The folder's three files of the recording.
const QStringList RecordingFiles{u"Protokoll.tmp"_s, u"Protokoll.run"_s, u"Protokoll.marks"_s};

ProgramRun runTool(const QStringList& args)
{
    QProcessEnvironment env = toolEnvironment();
    env.insert(u"KAVELO_PROBE_SECOND_MS"_s, u"10"_s);
    return runProgram(QStringLiteral(KAVELO_PROBE_TOOL), args, env);
}

// The system's words for a full disk as Qt gives them in the active language.
QString noSpaceReason()
{
    return QCoreApplication::translate("QIODevice", "No space left on device");
}

// The buttons of a question in their order on screen does not matter.
QStringList sorted(QStringList texts)
{
    texts.sort();
    return texts;
}

} // namespace

class TestRecoveryPaths : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One program folder left by a recording killed after some of its lines; every test works
    // on a copy of it.
    void initTestCase()
    {
        QVERIFY(m_killed.isValid());
        for (const QString& name : QDir(KAVELO_DATA_DIR).entryList(QDir::Files))
            QVERIFY(QFile::copy(QDir(KAVELO_DATA_DIR).filePath(name), m_killed.filePath(name)));
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {u"--record"_s, m_killed.path()});
        QVERIFY(child.waitForStarted());
        QByteArray said;
        int written = 0;
        while (written < 8) {
            QVERIFY2(child.waitForReadyRead(30000), "the recording child writes no lines");
            said += child.readAllStandardOutput();
            const QList<QByteArray> lines = said.trimmed().split('\n');
            written = lines.last().toInt();
        }
        child.kill(); // SIGKILL: no stop, no save, no question
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        for (const QString& name : RecordingFiles)
            QVERIFY2(QFile::exists(m_killed.filePath(name)), qPrintable(name));
        m_lines = readings(m_killed.filePath(u"Protokoll.tmp"_s));
        QVERIFY2(m_lines >= 8, qPrintable(QString::number(m_lines)));
        QCOMPARE(markerTexts(m_killed.filePath(u"Protokoll.marks"_s)), QStringList{u"1 0:00:05 Fenster auf"_s});
    }

    void init() { resetProgramState(); }

    // The recording the kill left is saved with the range, interval, duration, averaging and
    // filter it was recorded with (not those of the new session's settings bar) and with its
    // marker: from the question at the start, from "Datei" > "Speichern" after "Später", and
    // with kavelo-probe recover. Then no start asks about it again.
    void leftRecordingIsSavedAsItWasRecorded_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("saved when the start asks") << u"offer"_s;
        QTest::newRow("later, then Datei > Speichern") << u"menu"_s;
        QTest::newRow("kavelo-probe recover") << u"tool"_s;
    }
    void leftRecordingIsSavedAsItWasRecorded()
    {
        QFETCH(QString, way);
        QTemporaryDir dir;
        copyKilledFolder(dir.path());
        const QString target = dir.filePath(u"Aufzeichnung/gerettet.dat"_s);
        QDir().mkpath(dir.filePath(u"Aufzeichnung"_s));
        if (way == u"tool"_s) {
            const ProgramRun run =
                runTool({u"recover"_s, u"--dir"_s, dir.path(), u"--out"_s, target, u"--place"_s, u"Keller"_s});
            QVERIFY2(run.exitCode == 0, qPrintable(run.err));
            QVERIFY2(run.outText().contains(u"%1 readings, 1 markers; it had not ended"_s.arg(m_lines)),
                     qPrintable(run.outText()));
        } else {
            ProgramPath p(dir.path());
            if (way == u"offer"_s) {
                p.answerButton(QMessageBox::Save);
                p.answerNote(u"Keller"_s);
                p.answerFile(target);
                QVERIFY(p.start());
            } else {
                p.answerButton(QMessageBox::Cancel); // "Später"
                QVERIFY(p.start());
                for (const QString& name : RecordingFiles)
                    QCOMPARE(readAll(dir.filePath(name)), readAll(m_killed.filePath(name)));
                QVERIFY(p.click(MenuRecording));
                QVERIFY(p.pick(u"cmbMessBereich"_s, u"10 V/m"_s)); // the new session's bar
                p.answerNote(u"Keller"_s);
                p.answerFile(target);
                QVERIFY(p.click(u"tlbSpeichern"_s));
            }
            QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
            const QString question = p.asked().value(0);
            QVERIFY2(question.contains(u"wurde nicht beendet. Ihre %1 Messwerte"_s.arg(m_lines))
                         && question.contains(QDir::toNativeSeparators(dir.filePath(u"Protokoll.tmp"_s))),
                     qPrintable(question));
            QCOMPARE(sorted(p.questionButtons().value(0)), sorted({u"Speichern"_s, u"Verwerfen"_s, u"Später"_s}));
            QCOMPARE(p.text(u"Panel_8"_s),
                     u"Gespeichert: %1"_s.arg(QDir::toNativeSeparators(u"…/Aufzeichnung/gerettet.dat"_s)));
        }
        QCOMPARE(settingsOf(target), RecordedSettings);
        QCOMPARE(lineOf(target, 4), u"Ort        \tKeller"_s);
        // Dated by the recording's start, as the note gives it.
        QVERIFY2(lineOf(target, 3).startsWith(u"Datum      \t14.12.24 10:15:"_s), qPrintable(lineOf(target, 3)));
        QCOMPARE(readings(target), m_lines);
        QCOMPARE(markerTexts(markerFilePath(target)), QStringList{u"1 0:00:05 Fenster auf"_s});
        // The log stays as it is until the next recording.
        QCOMPARE(readAll(dir.filePath(u"Protokoll.tmp"_s)), readAll(m_killed.filePath(u"Protokoll.tmp"_s)));

        ProgramPath again(dir.path());
        QVERIFY(again.start());
        QVERIFY2(again.asked().isEmpty() && again.unexpected().isEmpty(), qPrintable(again.unexpected().join(u'|')));
    }

    // "Später" leaves the recording as it is and asks again at the next start; before a new
    // recording would replace it the start asks first, and "Abbrechen" starts nothing. Once it is
    // discarded a recording starts, ends, and leaves nothing to ask about.
    void leftRecordingIsNotReplacedUnasked()
    {
        QTemporaryDir dir;
        copyKilledFolder(dir.path());
        {
            ProgramPath p(dir.path());
            p.answerButton(QMessageBox::Cancel); // "Später"
            QVERIFY(p.start());
            QVERIFY(p.click(MenuRecording));
            p.answerButton(QMessageBox::Cancel); // "Abbrechen"
            QVERIFY(p.click(MenuStart));
            QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
            QCOMPARE(p.asked().size(), 2);
            QVERIFY2(p.asked().at(1).contains(textOrDesign(TextId::LeftRecordingStart)), qPrintable(p.asked().at(1)));
            QCOMPARE(sorted(p.questionButtons().at(1)), sorted({u"Speichern"_s, u"Verwerfen"_s, u"Abbrechen"_s}));
            QVERIFY(!p.recording()->running());
            p.elapse(5000);
            for (const QString& name : RecordingFiles)
                QCOMPARE(readAll(dir.filePath(name)), readAll(m_killed.filePath(name)));
        }
        {
            ProgramPath p(dir.path());
            p.answerButton(QMessageBox::Discard);
            QVERIFY(p.start());
            QCOMPARE(p.asked().size(), 1);
            QCOMPARE(readAll(dir.filePath(u"Protokoll.tmp"_s)), readAll(m_killed.filePath(u"Protokoll.tmp"_s)));
            QVERIFY(p.click(MenuRecording));
            QVERIFY(p.click(MenuStart)); // nothing is asked
            QVERIFY(p.recording()->running());
            p.elapse(3000);
            QVERIFY(p.click(MenuStop));
            QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
            QCOMPARE(p.asked().size(), 1);
            QCOMPARE(readings(dir.filePath(u"Protokoll.tmp"_s)), 3);
        }

        ProgramPath again(dir.path());
        QVERIFY(again.start());
        QVERIFY2(again.asked().isEmpty() && again.unexpected().isEmpty(), qPrintable(again.unexpected().join(u'|')));
    }

    // A recording on a disk that is full from its start, or fills up while it runs: the window
    // says why with the system's words, its log file holds only whole lines, a marker the
    // disk did not take is written once there is room again, and the save writes every reading
    // the chart shows.
    void fullDiskDuringARecording_data()
    {
        QTest::addColumn<int>("freePages");
        QTest::newRow("full from the start") << 0;
        QTest::newRow("fills during the recording") << 2;
    }
    void fullDiskDuringARecording()
    {
        QFETCH(int, freePages);
        QTemporaryDir base;
        QTemporaryDir elsewhere;
        FullDisk disk(base.path(), "1m");
        if (!disk.mounted())
            QSKIP("no tmpfs can be mounted here (the test needs to run as root)");
        for (const QString& name : QDir(KAVELO_DATA_DIR).entryList(QDir::Files))
            QVERIFY(QFile::copy(QDir(KAVELO_DATA_DIR).filePath(name), base.filePath(name)));
        ProgramPath p(base.path());
        QVERIFY(p.start());
        QVERIFY(p.click(MenuRecording));
        QVERIFY(p.pick(u"cmbMessT"_s, u"6 min"_s));
        disk.fill();
        disk.leave(freePages); // the run file takes one page, the log the other
        QVERIFY(p.click(MenuStart));
        p.elapse(3000);
        p.answerMarkerText(u"Tür zu"_s);
        QVERIFY(p.click(u"cmdMarke"_s));
        const QString log = p.file(u"Protokoll.tmp"_s);
        // 4 KiB hold about a hundred lines.
        p.elapse(freePages == 0 ? 20000 : 150000);
        const QStringList notices = p.takeNotices();
        const QString reason = noSpaceReason();
        QVERIFY2(notices.filter(u"Die Marken wurden nicht gespeichert"_s).size() == 1, qPrintable(notices.join(u'|')));
        const QStringList lost = notices.filter(textOrDesign(TextId::LogIncomplete).section(u"%1"_s, 0, 0));
        QVERIFY2(lost.size() == 1 && lost.first().contains(reason), qPrintable(notices.join(u'|')));
        for (const QString& notice : notices)
            QVERIFY2(!notice.contains(u"Unknown error"_s) && !notice.contains(u"Unbekannt"_s), qPrintable(notice));
        QVERIFY(!QFile::exists(p.file(u"Protokoll.marks"_s)));

        // Only whole lines, each in its place: the line the disk cut is gone again.
        const QByteArray lines = readAll(log);
        const int inLog = readings(log);
        QVERIFY(lines.isEmpty() || lines.endsWith("\r\n"));
        QCOMPARE(qsizetype(lines.count("\r\n")), qsizetype(inLog));
        if (freePages > 0)
            QVERIFY2(inLog > 50 && inLog < 140, qPrintable(QString::number(inLog)));
        else
            QCOMPARE(inLog, 0);

        disk.release();
        p.elapse(2000);
        QCOMPARE(markerTexts(p.file(u"Protokoll.marks"_s)), QStringList{u"1 0:00:03 Tür zu"_s});
        QCOMPARE(readings(log), inLog); // no line after a gap

        QVERIFY(p.click(MenuStop));
        const int shown = p.recording()->chart().curves[3].pointCount;
        const QString target = elsewhere.filePath(u"voll.dat"_s);
        p.answerNote(u"Keller"_s);
        p.answerFile(target);
        QVERIFY(p.click(u"tlbSpeichern"_s));
        QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
        QCOMPARE(p.text(u"Panel_8"_s), u"Gespeichert: %1"_s.arg(QDir::toNativeSeparators(
                                           u"…/%1/voll.dat"_s.arg(QFileInfo(elsewhere.path()).fileName()))));
        QCOMPARE(readings(target), shown);
        QVERIFY(shown > inLog);
        QCOMPARE(markerTexts(markerFilePath(target)), QStringList{u"1 0:00:03 Tür zu"_s});
    }

    // kavelo-probe record on a disk that fills up: it ends saying why in the system's words,
    // and the number of lines it says stay in the file is what the file gives.
    void toolRecordingOnAFullDisk()
    {
        QTemporaryDir base;
        FullDisk disk(base.path());
        if (!disk.mounted())
            QSKIP("no tmpfs can be mounted here (the test needs to run as root)");
        QVERIFY(QFile::copy(QStringLiteral(KAVELO_DATA_DIR "/Aktuelle_Faktoren.KFA"),
                            base.filePath(u"Aktuelle_Faktoren.KFA"_s)));
        disk.fill();
        disk.leave(1);
        const QString out = base.filePath(u"nacht.dat"_s);
        const ProgramRun run =
            runTool({u"record"_s, u"--dir"_s, base.path(), u"--port"_s, u"Demo"_s, u"--range"_s, u"1"_s, u"--filter"_s,
                     u"0"_s, u"--interval"_s, u"1"_s, u"--minutes"_s, u"6"_s, u"--out"_s, out});
        QCOMPARE(run.exitCode, 1);
        static const QRegularExpression said(u"cannot write to .*: (.*); the (\\d+) lines before stay in it"_s);
        const QRegularExpressionMatch match = said.match(run.err);
        QVERIFY2(match.hasMatch(), qPrintable(run.err));
        QCOMPARE(match.captured(1), u"No space left on device"_s); // the tool speaks English
        const auto read = readRecordingFile(out);
        QVERIFY2(std::holds_alternative<RecordingData>(read),
                 qPrintable(std::holds_alternative<QString>(read) ? std::get<QString>(read) : QString()));
        const RecordingData& data = std::get<RecordingData>(read);
        QCOMPARE(data.cutLine, 0);
        QCOMPARE(qsizetype(data.lines.size()), match.captured(2).toLongLong());
        QVERIFY(data.lines.size() > 50);
    }

private:
    // The killed program's folder copied into `dir`.
    void copyKilledFolder(const QString& dir)
    {
        for (const QString& name : QDir(m_killed.path()).entryList(QDir::Files))
            QVERIFY(QFile::copy(m_killed.filePath(name), QDir(dir).filePath(name)));
    }

    QTemporaryDir m_killed;
    int m_lines = 0;
};

int main(int argc, char** argv)
{
    if (argc > 2 && qstrcmp(argv[1], "--record") == 0)
        return recordingChild(argc, argv);
    QApplication app(argc, argv);
    TestRecoveryPaths test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recoverypaths.moc"
