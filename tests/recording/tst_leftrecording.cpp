// SPDX-License-Identifier: GPL-3.0-or-later
// The run file beside the log and the recording a run left: read back as written, a damaged
// one named with its line, and only a recording that did not end, with its whole lines.
#include "../support/filelines.h"
#include "../support/testtexts.h"

#include "common/texttable.h"
#include "recordingdata/leftrecording.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace kavelo;
using namespace Qt::StringLiterals;

namespace {

// Builds the record of a run that has not ended: the third member stays a default QDateTime, which
// is invalid. Range, interval, duration and averaging carry leading spaces on purpose, so the
// tests can see that the written file and the values read back are trimmed.
RunRecord running()
{
    RecordingHeader settings;
    settings.range = u" 1000 V/m"_s;
    settings.interval = u"  2 sec"_s;
    settings.duration = u"  6 min"_s;
    settings.averaging = u"  1 "_s;
    settings.filter = u"f > 2 kHz"_s;
    return RunRecord{settings, QDateTime(QDate(2024, 12, 14), QTime(10, 15, 0)), {}};
}

// Two whole readings with their CR LF, two seconds apart like the interval in running(). Tests
// compare these bytes directly, so a change here also affects the expected count and end time.
const QByteArray Line1 = "14.12.24\t10:15:02\t52,3\t30,1\t40,2\t12,0\r\n";
const QByteArray Line2 = "14.12.24\t10:15:04\t52,4\t30,1\t40,3\t12,0\r\n";

// WriteOnly empties an existing file, so a second call replaces the log instead of adding to it.
// The file is closed when f goes out of scope, so callers can read it straight away.
bool write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

// Each test puts a log and its run file in its own temporary folder and asks findLeftRecording
// about the pair. An empty result has two meanings, told apart by the problem text: empty when
// there is nothing to save, filled when the run file is damaged.
class TestLeftRecording : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { testTexts().activateDesignTexts(); }

    void runFileReadsBackAndEnds()
    {
        QTemporaryDir dir;
        const QString log = dir.filePath(u"Protokoll.tmp"_s);
        QCOMPARE(runFilePath(log), dir.filePath(u"Protokoll.run"_s));
        // The write functions return something that is true on failure, hence the negation.
        QVERIFY(!writeRunRecord(runFilePath(log), running()));
        const QList<QByteArray> lines = fileLines(runFilePath(log));
        QCOMPARE(lines.size(), 16);
        QCOMPARE(lines[7], QByteArray("Bereich    \t1000 V/m\r"));
        QCOMPARE(lines[14], QByteArray("Beginn     \t2024-12-14T10:15:00\r"));
        QCOMPARE(lines[15], QByteArray("Ende       \t\r"));
        const auto read = readRunRecord(runFilePath(log));
        QVERIFY(read && std::holds_alternative<RunRecord>(*read));
        const RunRecord& record = std::get<RunRecord>(*read);
        QCOMPARE(record.settings.range, u"1000 V/m"_s);
        QCOMPARE(record.settings.averaging, u"1"_s);
        QCOMPARE(record.settings.filter, u"f > 2 kHz"_s);
        QCOMPARE(record.started, running().started);
        // The empty field after "Ende" reads back as an invalid time, the sign of a run still
        // open.
        QVERIFY(!record.ended.isValid());

        QVERIFY(write(log, Line1 + Line2));
        QString problem;
        QVERIFY(findLeftRecording(log, &problem));
        const QDateTime end(QDate(2024, 12, 14), QTime(10, 17, 0));
        QVERIFY(!markRunEnded(log, end));
        QCOMPARE(fileLines(runFilePath(log)).value(15), QByteArray("Ende       \t2024-12-14T10:17:00\r"));
        // The log still holds both readings; only the end time now in the run file makes the
        // result empty.
        QVERIFY(!findLeftRecording(log, &problem));
        QVERIFY(problem.isEmpty());
        // The settings stay for a later save of the log.
        const auto saved = readLogRecording(log, {});
        QVERIFY(std::holds_alternative<LogRecording>(saved));
        QCOMPARE(std::get<LogRecording>(saved).data.rangeValue, 1000);
    }

    void damagedRunFileIsNamed_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QString>("said");
        QTest::newRow("no range") << QByteArray("1000 V/m") << QByteArray("5 V/m") << u"Zeile 8:"_s;
        QTest::newRow("no start") << QByteArray("Beginn     \t2024-12-14T10:15:00\r\n") << QByteArray()
                                  << u"Zeile 15:"_s;
        QTest::newRow("no end time") << QByteArray("Ende       \t") << QByteArray("Ende       \tgestern")
                                     << u"Zeile 16:"_s;
    }
    void damagedRunFileIsNamed()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QString, said);
        QTemporaryDir dir;
        const QString log = dir.filePath(u"Protokoll.tmp"_s);
        // The log needs a whole reading, since an empty one would also give no recording, but
        // without a problem text.
        QVERIFY(write(log, Line1));
        QVERIFY(write(runFilePath(log), runRecordBytes(running()).replace(from, to)));
        QString problem;
        QVERIFY(!findLeftRecording(log, &problem));
        QVERIFY2(problem.contains(QDir::toNativeSeparators(runFilePath(log))) && problem.contains(said),
                 qPrintable(problem));
    }

    // A line cut while it was written is no reading of the recording; a recording that ended
    // before its first line left nothing to save.
    void leftRecordingHasItsWholeLinesOnly()
    {
        QTemporaryDir dir;
        const QString log = dir.filePath(u"Protokoll.tmp"_s);
        QVERIFY(!writeRunRecord(runFilePath(log), running()));
        QString problem;
        QVERIFY(write(log, {}));
        QVERIFY(!findLeftRecording(log, &problem));
        QVERIFY(problem.isEmpty());
        // The third reading stops inside its first number and has no line end, so two readings
        // remain and the summary ends at 10:15:04, not 10:15:06.
        QVERIFY(write(log, Line1 + Line2 + "14.12.24\t10:15:06\t52"));
        const auto left = findLeftRecording(log, &problem);
        QVERIFY(left);
        QCOMPARE(left->data.lines.size(), std::size_t(2));
        QCOMPARE(left->lines, Line1 + Line2);
        QCOMPARE(left->data.header.interval, u"2 sec"_s);
        QVERIFY2(leftRecordingSummary(*left, log).contains(u" 2 Messwerte bis 10:15:04 Uhr"_s),
                 qPrintable(leftRecordingSummary(*left, log)));
    }
};

QTEST_MAIN(TestLeftRecording)
#include "tst_leftrecording.moc"
