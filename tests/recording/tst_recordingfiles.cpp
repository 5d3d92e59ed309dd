// SPDX-License-Identifier: GPL-3.0-or-later
// The log file and the recording data file: bytes, line ends, code page, separators,
// lines on disk as they are written, saves that fail without harm, and the data file read back.
#include "../support/filelines.h"

#include "common/settingsinforce.h"
#include "platform/windows1252.h"
#include "recordingdata/recordingcsv.h"
#include "recordingdata/recordingfiles.h"
#include "recordingdata/replay.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace kavelo;
using namespace Qt::StringLiterals;

namespace {

RecordingHeader fixtureHeader()
{
    RecordingHeader h;
    h.date = u"03.02.25 09:05:07"_s;
    h.place = u"Labor 2"_s;
    h.operatorName = u"Müller"_s;
    h.comment = u"Feld am Trafo\r\nzwei Zeilen \u2192"_s; // a line break and a character 1252 lacks
    h.range = u"  100 V/m"_s;
    h.interval = u"  1 sec"_s;
    h.duration = u"  2 min"_s;
    h.averaging = u"  1 "_s;
    h.filter = u"f < 30 Hz"_s;
    return h;
}

std::array<QString, 4> texts(std::array<double, 4> values, NumberFormat numbers)
{
    std::array<QString, 4> out;
    for (std::size_t i = 0; i < 4; ++i)
        out[i] = numbers.format(values[i], 1);
    return out;
}

// Limits the size of files this process writes, so a write past it fails as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }

private:
    rlimit m_old{};
};

} // namespace

class TestRecordingFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void windows1252()
    {
        QCOMPARE(toWindows1252(u"aÄß€‚Ÿ"_s), QByteArray("a\xC4\xDF\x80\x82\x9F"));
        // A byte the code page leaves undefined is read as the control character of its number
        // and written back as that byte: a file read and written again keeps every byte.
        QCOMPARE(toWindows1252(u"\u2192x\U0001F600y\u0081"_s), QByteArray("?x?y\x81"));
        QByteArray every;
        for (int b = 0; b < 256; ++b)
            every.append(char(b));
        QCOMPARE(toWindows1252(fromWindows1252(every)), every);
    }

    void logLine_data()
    {
        QTest::addColumn<int>("commaFlag");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("decimal comma") << 0 << QByteArray("14.12.24\t10:15:03\t52,3\t30,1\t40,2\t12,0\r\n");
        QTest::newRow("decimal point") << 1 << QByteArray("14.12.24\t10:15:03\t52.3\t30.1\t40.2\t12.0\r\n");
    }
    void logLine()
    {
        QFETCH(int, commaFlag);
        QFETCH(QByteArray, line);
        const NumberFormat numbers = NumberFormat::withDecimalComma(commaFlag == 0);
        const QDateTime at(QDate(2024, 12, 14), QTime(10, 15, 3));
        QCOMPARE(kavelo::logLine(at, texts({52.3, 30.1, 40.2, 12.0}, numbers)), line);
        // 24-hour clock and two-digit fields.
        QCOMPARE(kavelo::logLine(QDateTime(QDate(2025, 2, 3), QTime(21, 5, 7)), {u"1"_s, u"2"_s, u"3"_s, u"4"_s}),
                 QByteArray("03.02.25\t21:05:07\t1\t2\t3\t4\r\n"));
    }

    void headerTrimsAndNamesAveraging()
    {
        const QList<QByteArray> lines = recordingHeaderLines(fixtureHeader()).split('\n');
        QCOMPARE(lines.size(), 15); // 14 lines and the empty rest after the last CR LF
        QCOMPARE(lines[9], QByteArray("Dauer      \t2 min\r"));
        QCOMPARE(lines[10], QByteArray("Mittelung  \t1 Wert(e)\r"));
        QCOMPARE(lines[13], QByteArray("Datum     \tZeit    \tErsatz\tX\tY\tZ\r"));
    }

    void savedFileMatchesFixture_data()
    {
        QTest::addColumn<int>("commaFlag");
        QTest::addColumn<QString>("fixture");
        QTest::newRow("decimal comma") << 0 << u"recording_comma.dat"_s;
        QTest::newRow("decimal point") << 1 << u"recording_point.dat"_s;
    }
    void savedFileMatchesFixture()
    {
        QFETCH(int, commaFlag);
        QFETCH(QString, fixture);
        const NumberFormat numbers = NumberFormat::withDecimalComma(commaFlag == 0);
        QTemporaryDir dir;
        const QString logPath = dir.filePath(QString::fromLatin1(LogFileName));
        RecordingLog log;
        QVERIFY(!log.open(logPath));
        QVERIFY(log.writeLine(
            kavelo::logLine(QDateTime(QDate(2024, 12, 14), QTime(10, 15, 3)), texts({52.3, 30.1, 40.2, 12.0}, numbers)),
            0));
        QVERIFY(log.writeLine(kavelo::logLine(QDateTime(QDate(2024, 12, 14), QTime(10, 15, 4)),
                                              texts({1234.5, 0.0, 0.1, 99.94}, numbers)),
                              1000));
        log.close();

        const QString target = dir.filePath(u"messung.dat"_s);
        QCOMPARE(saveRecording(target, fixtureHeader(), logPath), std::nullopt);
        QCOMPARE(readAll(target), readAll(QDir(KAVELO_TEST_DATA).filePath(fixture)));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2); // no temporary file left
    }

    void lineIsOnDiskAsSoonAsWritten()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(LogFileName));
        QVERIFY(write(path, "left from the last recording\r\n"));
        RecordingLog log;
        QVERIFY(!log.open(path));
        QCOMPARE(readAll(path), QByteArray()); // created anew
        const QByteArray first = "14.12.24\t10:15:03\t1\t2\t3\t4\r\n";
        QVERIFY(log.writeLine(first, 0));
        QCOMPARE(readAll(path), first); // another handle sees it while the file is open
        QVERIFY(log.writeLine(first, 1000));
        QCOMPARE(readAll(path), first + first);
        QCOMPARE(log.linesWritten(), 2);
    }

    void syncedAtLeastEveryTenSeconds()
    {
        QTemporaryDir dir;
        RecordingLog log;
        QVERIFY(!log.open(dir.filePath(u"p.tmp"_s)));
        for (qint64 ms = 0; ms < 10000; ms += 1000)
            log.writeLine("x\r\n", ms);
        QCOMPARE(log.syncCount(), 0);
        log.writeLine("x\r\n", 10000);
        QCOMPARE(log.syncCount(), 1);
        // With a long interval every line is synced: each is 10 s or more after the last sync.
        log.writeLine("x\r\n", 20000);
        QCOMPARE(log.syncCount(), 2);
        // A line waiting is synced by the check even when no further line comes.
        log.writeLine("x\r\n", 21000);
        log.syncIfDue(25000);
        QCOMPARE(log.syncCount(), 2);
        log.syncIfDue(31000);
        QCOMPARE(log.syncCount(), 3);
        log.close();
        QVERIFY(!log.isOpen());
        log.close(); // closing a closed file does nothing
    }

    void logThatCannotBeCreated()
    {
        RecordingLog log;
        const auto error = log.open(u"/nonexistent-folder/Protokoll.tmp"_s);
        QVERIFY(error);
        QVERIFY2(error->contains(u"Protokoll.tmp"_s), qPrintable(*error));
        QVERIFY(!log.writeLine("x\r\n", 0));
    }

    // A line that the file size limit cuts, as a full disk does, is cut off again, and the
    // error says the system's reason (a write taken in part has none of its own). No line
    // follows it, so each line of the file stays in its place.
    void logWriteFailureIsKept()
    {
        QTemporaryDir dir;
        RecordingLog log;
        const QString path = dir.filePath(u"p.tmp"_s);
        QVERIFY(!log.open(path));
        {
            const FileSizeLimit limit(8);
            QVERIFY(log.writeLine("1234\r\n", 0));
            QVERIFY(!log.writeLine("5678\r\n", 1000));
        }
        QVERIFY(log.writeError());
        QVERIFY(log.writeError()->contains(u"p.tmp"_s));
        const QString reason = QString::fromLocal8Bit(std::strerror(EFBIG));
        QVERIFY2(log.writeError()->contains(reason), qPrintable(*log.writeError()));
        QCOMPARE(log.systemError(), reason);
        QCOMPARE(readAll(path), QByteArray("1234\r\n"));
        QVERIFY(!log.writeLine("9012\r\n", 2000));
        QCOMPARE(readAll(path), QByteArray("1234\r\n"));
        QCOMPARE(log.linesWritten(), 1);
    }

    void failedSaveLeavesOldFileAndSaysWhy_data()
    {
        QTest::addColumn<QString>("why");
        QTest::newRow("no protocol file") << u"Protokoll.tmp"_s;
        QTest::newRow("disk full") << u"alt.dat"_s;
        QTest::newRow("folder missing") << u"alt.dat"_s;
    }
    void failedSaveLeavesOldFileAndSaysWhy()
    {
        QFETCH(QString, why);
        QTemporaryDir dir;
        const QString logPath = dir.filePath(u"Protokoll.tmp"_s);
        QString target = dir.filePath(u"alt.dat"_s);
        const QByteArray old = "a complete older recording\r\n";
        QVERIFY(write(target, old));
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        if (tag != u"no protocol file"_s)
            QVERIFY(write(logPath, QByteArray(100000, 'x')));
        if (tag == u"folder missing"_s)
            target = dir.filePath(u"gone/alt.dat"_s);

        std::optional<QString> error;
        if (tag == u"disk full"_s) {
            const FileSizeLimit limit(4096);
            error = saveRecording(target, fixtureHeader(), logPath);
        } else {
            error = saveRecording(target, fixtureHeader(), logPath);
        }
        QVERIFY(error);
        QVERIFY2(error->contains(why), qPrintable(*error));
        QCOMPARE(readAll(dir.filePath(u"alt.dat"_s)), old);
        QStringList left = QDir(dir.path()).entryList(QDir::Files);
        left.sort();
        const QStringList expected =
            tag == u"no protocol file"_s ? QStringList{u"alt.dat"_s} : QStringList{u"Protokoll.tmp"_s, u"alt.dat"_s};
        QCOMPARE(left, expected);
    }

    // A pipe in place of the log file would block the recording's start (or the save) for
    // ever, and a link to a device would fill the disk: both are refused at once.
    void logThatIsNoFileIsRefused_data()
    {
        QTest::addColumn<bool>("pipe");
        QTest::newRow("a pipe without a reader") << true;
        QTest::newRow("a link to /dev/zero") << false;
    }
    void logThatIsNoFileIsRefused()
    {
        QFETCH(bool, pipe);
        QTemporaryDir dir;
        const QString logPath = dir.filePath(u"Protokoll.tmp"_s);
        if (pipe)
            QCOMPARE(mkfifo(QFile::encodeName(logPath).constData(), 0600), 0);
        else
            QVERIFY(QFile::link(u"/dev/zero"_s, logPath));
        RecordingLog log;
        const auto openError = log.open(logPath);
        QVERIFY(openError);
        QVERIFY2(openError->contains(u"keine gewöhnliche Datei"_s), qPrintable(*openError));
        QVERIFY(!log.isOpen());

        const QString target = dir.filePath(u"alt.dat"_s);
        const QByteArray old = "a complete older recording\r\n";
        QVERIFY(write(target, old));
        const auto saveError = saveRecording(target, fixtureHeader(), logPath);
        QVERIFY(saveError);
        QVERIFY2(saveError->contains(u"keine gewöhnliche Datei"_s), qPrintable(*saveError));
        QCOMPARE(readAll(target), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size(), 2);
    }

    void recordingFolderIsMade()
    {
        QTemporaryDir dir;
        const QString folder = recordingFolder(dir.path());
        QCOMPARE(folder, dir.filePath(u"Aufzeichnung"_s));
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(recordingFolder(dir.path()), folder); // an existing folder is kept
    }

    // What the save wrote reads back to its texts and values, and written again gives the same
    // bytes, with either decimal separator.
    void readsWhatTheSaveWrote_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("commaFlag");
        QTest::newRow("decimal comma") << u"recording_comma.dat"_s << 0;
        QTest::newRow("decimal point") << u"recording_point.dat"_s << 1;
    }
    void readsWhatTheSaveWrote()
    {
        QFETCH(QString, fixture);
        QFETCH(int, commaFlag);
        const QString path = QStringLiteral(KAVELO_TEST_DATA "/") + fixture;
        const auto read = readRecordingFile(path);
        QVERIFY(std::holds_alternative<RecordingData>(read));
        const RecordingData& data = std::get<RecordingData>(read);
        QCOMPARE(data.header.place, u"Labor 2"_s);
        QCOMPARE(data.header.operatorName, u"Müller"_s);
        QCOMPARE(data.header.averaging, u"1"_s);
        QCOMPARE(data.rangeIndex, 1);
        QCOMPARE(data.rangeValue, 100);
        QCOMPARE(data.intervalSeconds, 1);
        QCOMPARE(data.durationSeconds, 120);
        QCOMPARE(data.averagingCount, 1);
        QCOMPARE(data.cutLine, 0);
        QCOMPARE(int(data.lines.size()), 2);
        QCOMPARE(data.lines[1].date, QDate(2024, 12, 14));
        QCOMPARE(data.lines[1].time, QTime(10, 15, 4));
        QCOMPARE(data.lines[1].values, (std::array<double, 4>{1234.5, 0.0, 0.1, 99.9}));
        QCOMPARE(recordingFileBytes(data, NumberFormat::withDecimalComma(commaFlag == 0)), readAll(path));
    }

    // A file that is no complete recording is refused with its name, the line and the reason.
    void refusedFilesNameTheLine_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("why");
        const QByteArray good = readAll(QStringLiteral(KAVELO_TEST_DATA "/recording_comma.dat"));
        const QList<QByteArray> lines = good.split('\n');
        const auto with = [&lines](int line, const QByteArray& text) {
            QList<QByteArray> changed = lines;
            changed[line - 1] = text + '\r';
            return changed.join('\n');
        };
        QTest::newRow("empty") << QByteArray() << u"leer"_s;
        QTest::newRow("grid file") << readAll(QStringLiteral(KAVELO_TEST_DATA "/grid.dat"))
                                   << u"Zeile 1: Die Datei enthält eine Messung der Art \"Rastermessung 3x3\""_s;
        QTest::newRow("picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << u"Zeile 1:"_s;
        QTest::newRow("cut header") << readAll(QStringLiteral(KAVELO_TEST_DATA "/cut_header.dat"))
                                    << u"endet nach Zeile 9"_s;
        QTest::newRow("column heading cut") << lines.mid(0, 13).join('\n') + "\nDatum     \tZei" << u"Zeile 14:"_s;
        QTest::newRow("unknown range") << with(8, "Bereich    \t5 V/m") << u"Zeile 8: \"5 V/m\""_s;
        QTest::newRow("unknown interval") << with(9, "Intervall  \t3 sec") << u"Zeile 9:"_s;
        QTest::newRow("averaging without its unit") << with(11, "Mittelung  \t5") << u"Zeile 11:"_s;
        QTest::newRow("missing rule") << with(13, "") << u"Zeile 13:"_s;
        QTest::newRow("five fields") << with(16, "14.12.24\t10:15:04\t1234,5\t0,0\t0,1") << u"Zeile 16 "_s;
        QTest::newRow("no date") << with(15, "14-12-24\t10:15:03\t52,3\t30,1\t40,2\t12,0") << u"Zeile 15 "_s;
        QTest::newRow("hour 24") << with(15, "14.12.24\t24:00:00\t52,3\t30,1\t40,2\t12,0") << u"Zeile 15 "_s;
        QTest::newRow("OVERFL") << with(15, "14.12.24\t10:15:03\tOVERFL\t30,1\t40,2\t12,0") << u"Zeile 15 "_s;
        QTest::newRow("both separators") << with(15, "14.12.24\t10:15:03\t1.052,3\t30,1\t40,2\t12,0") << u"Zeile 15 "_s;
        QTest::newRow("empty protocol line") << good + "\r\n" << u"Zeile 17 "_s;
    }
    void refusedFilesNameTheLine()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, why);
        const auto read = parseRecordingFile(bytes, u"probe.dat"_s);
        QVERIFY(std::holds_alternative<QString>(read));
        const QString message = std::get<QString>(read);
        QVERIFY2(message.contains(u"\"probe.dat\""_s) && message.contains(why), qPrintable(message));
    }

    // The CSV rows are put together digit by digit for speed; they must be byte for byte what
    // the plain way writes (Qt's ISO date, Qt's fixed-point number, the CSV table's row) for
    // every value the reader takes: both decimal settings, each number of decimals, negative
    // values and zero, the largest values, midnight and the ends of the century.
    void csvRowsAreThoseOfThePlainWay_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("one decimal, comma") << QByteArray("15.12.26\t20:00:01\t52,3\t30,1\t40,2\t12,0");
        QTest::newRow("whole numbers") << QByteArray("15.12.26\t20:00:01\t1023\t0\t7\t999");
        QTest::newRow("two decimals, point") << QByteArray("15.12.26\t20:00:01\t9.99\t0.05\t0.50\t10.00");
        QTest::newRow("six decimals") << QByteArray("15.12.26\t20:00:01\t0,000001\t0,999999\t1,234565\t2,5");
        QTest::newRow("negative and zero") << QByteArray("15.12.26\t20:00:01\t-0,5\t-0\t-0,0\t-12345678,9");
        QTest::newRow("largest") << QByteArray("15.12.26\t20:00:01\t99999999,999999\t99999999\t16777217\t1234567,89");
        QTest::newRow("leading zeros") << QByteArray("15.12.26\t20:00:01\t007,50\t0012\t00,1\t0");
        QTest::newRow("midnight") << QByteArray("01.01.00\t00:00:00\t1,0\t2,0\t3,0\t4,0");
        QTest::newRow("last second of the century") << QByteArray("31.12.99\t23:59:59\t1,0\t2,0\t3,0\t4,0");
        QTest::newRow("leap day") << QByteArray("29.02.24\t12:34:56\t1,25\t2,35\t3,45\t0,005");
    }
    void csvRowsAreThoseOfThePlainWay()
    {
        QFETCH(QByteArray, line);
        const QByteArray file = recordingHeaderLines(fixtureHeader()) + line + "\r\n" + line + "\r\n";
        const auto read = parseRecordingFile(file, u"x.dat"_s);
        QVERIFY(std::holds_alternative<RecordingData>(read));
        const RecordingData& data = std::get<RecordingData>(read);
        QCOMPARE(int(data.lines.size()), 2);
        for (const bool decimalComma : {false, true}) {
            const NumberFormat numbers = NumberFormat::withDecimalComma(decimalComma);
            const QByteArray csv = recordingCsv(data, numbers);
            // The plain way, row by row.
            CsvTable rows(numbers);
            for (const RecordingLine& l : data.lines) {
                QStringList fields{QDateTime(l.date, l.time).toString(Qt::ISODate)};
                for (std::size_t k = 0; k < 4; ++k)
                    fields
                        << QString::number(l.values[k], 'f', l.decimals[k]).replace(u'.', decimalComma ? u',' : u'.');
                fields << u"0"_s;
                rows.addRow(fields);
            }
            QVERIFY2(csv.endsWith("\r\ntime" + QByteArray(decimalComma ? ";" : ",") + "resultant"
                                  + (decimalComma ? ";x;y;z;overflow\r\n" : ",x,y,z,overflow\r\n") + rows.bytes()),
                     csv.constData());
            // And what the line says, number for number.
            const QList<QByteArray> fields = line.split('\t');
            const QByteArray last = csv.split('\n').at(csv.count('\n') - 1).chopped(1);
            const QList<QByteArray> written = last.split(decimalComma ? ';' : ',');
            QCOMPARE(written.size(), 6);
            for (int k = 0; k < 4; ++k)
                QCOMPARE(QByteArray(written.at(k + 1)).replace(',', '.').toDouble(),
                         QByteArray(fields.at(k + 2)).replace(',', '.').toDouble());
        }
        const QByteArray largest =
            recordingCsv(std::get<RecordingData>(parseRecordingFile(
                             recordingHeaderLines(fixtureHeader())
                                 + "15.12.26\t20:00:01\t99999999,999999\t-0,5\t16777217\t1234567,89\r\n",
                             u"x.dat"_s)),
                         NumberFormat::decimalComma());
        QVERIFY(largest.endsWith("\r\n2026-12-15T20:00:01;99999999,999999;-0,5;16777217;1234567,89;0\r\n"));
    }

    // A file cut while a line was being written shows every whole line before it; a cut between
    // CR and LF leaves a whole line.
    void cutLastLineIsLeftOut()
    {
        const auto cut = readRecordingFile(QStringLiteral(KAVELO_TEST_DATA "/recording_cut.dat"));
        QVERIFY(std::holds_alternative<RecordingData>(cut));
        QCOMPARE(int(std::get<RecordingData>(cut).lines.size()), 2);
        QCOMPARE(std::get<RecordingData>(cut).cutLine, 17);

        QByteArray bytes = readAll(QStringLiteral(KAVELO_TEST_DATA "/recording_comma.dat"));
        bytes.chop(1);
        const auto beforeLf = parseRecordingFile(bytes, u"x.dat"_s);
        QCOMPARE(int(std::get<RecordingData>(beforeLf).lines.size()), 2);
        QCOMPARE(std::get<RecordingData>(beforeLf).cutLine, 0);
        // Only the header, as a recording stopped before its first interval leaves it.
        const auto header = parseRecordingFile(recordingHeaderLines(fixtureHeader()), u"x.dat"_s);
        QVERIFY(std::holds_alternative<RecordingData>(header));
        QVERIFY(std::get<RecordingData>(header).lines.empty());
    }

    // A last line without its line end is a reading when it is whole: every field, each number
    // with the decimals of the line before it. Cut inside its fields it is left out and told.
    void lastLineWithoutLineEnd_data()
    {
        QTest::addColumn<QByteArray>("last");
        QTest::addColumn<int>("readings");
        QTest::addColumn<int>("cutLine");
        QTest::newRow("whole") << QByteArray("14.12.24\t10:15:05\t12,5\t1,0\t2,0\t3,0") << 3 << 0;
        QTest::newRow("whole, other numbers") << QByteArray("14.12.24\t10:15:05\t-0,1\t999,9\t0,0\t0,0") << 3 << 0;
        QTest::newRow("in the last number") << QByteArray("14.12.24\t10:15:05\t12,5\t1,0\t2,0\t3") << 2 << 17;
        QTest::newRow("after its comma") << QByteArray("14.12.24\t10:15:05\t12,5\t1,0\t2,0\t3,") << 2 << 17;
        QTest::newRow("after a tab") << QByteArray("14.12.24\t10:15:05\t12,5\t1,0\t2,0\t") << 2 << 17;
        QTest::newRow("in the time") << QByteArray("14.12.24\t10:1") << 2 << 17;
        QTest::newRow("in the date") << QByteArray("14.1") << 2 << 17;
    }
    void lastLineWithoutLineEnd()
    {
        QFETCH(QByteArray, last);
        QFETCH(int, readings);
        QFETCH(int, cutLine);
        QList<QByteArray> lines = readAll(QStringLiteral(KAVELO_TEST_DATA "/recording_cut.dat")).split('\n');
        QCOMPARE(lines.size(), 17);
        lines.last() = last;
        const auto read = parseRecordingFile(lines.join('\n'), u"x.dat"_s);
        QVERIFY(std::holds_alternative<RecordingData>(read));
        const RecordingData& data = std::get<RecordingData>(read);
        QCOMPARE(int(data.lines.size()), readings);
        QCOMPARE(data.cutLine, cutLine);
    }

    // The chart of a file: X, Y, Z, resultant from the file's resultant, X, Y, Z columns, a point
    // per interval, and a time axis over the whole file when it outlasts its duration.
    void replayChart()
    {
        const auto read = readRecordingFile(QStringLiteral(KAVELO_TEST_DATA "/recording_long.dat"));
        QVERIFY(std::holds_alternative<RecordingData>(read));
        const RecordingData& data = std::get<RecordingData>(read);
        QCOMPARE(data.averagingCount, 5);
        QCOMPARE(data.header.filter, u"Breitband"_s);
        ChartRecord chart;
        chart.allocate(120);
        fillReplayChart(data, chart);
        QCOMPARE(chart.xMax, 360.0f); // 15 lines of 10 s do not fit in "2 min"
        for (const CurveRecord& c : chart.curves)
            QCOMPARE(c.pointCount, 15);
        QCOMPARE(chart.curves[0].times[15], 150.0f);
        QCOMPARE(chart.curves[0].values[1], 1.25f); // X
        QCOMPARE(chart.curves[1].values[1], 2.4f); // Y
        QCOMPARE(chart.curves[2].values[15], 2.75f); // Z
        QCOMPARE(chart.curves[3].values[1], float(data.lines[0].values[0])); // the resultant

        QCOMPARE(replaySpan(120, 120), 120);
        QCOMPARE(replaySpan(120, 0), 120);
        QCOMPARE(replaySpan(1800, 3601), 7200);
        QCOMPARE(replaySpan(43200, 43210), 43920);
    }

    // The command-line recording's file: refused when it exists, unless it is to be replaced;
    // the header is on disk before the first line.
    void dataFileCreation()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"exists.dat"_s);
        QFile existing(path);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("old");
        existing.close();
        RecordingLog file;
        const auto refused = file.open(path, RecordingLog::Creation::NewOnly);
        QVERIFY(refused && refused->contains(u"exists.dat"_s));
        QCOMPARE(readAll(path), QByteArray("old"));
        QVERIFY(!file.open(path, RecordingLog::Creation::Replace));
        QVERIFY(file.writeHeader(recordingHeaderLines(fixtureHeader()), 0));
        QCOMPARE(file.syncCount(), 1);
        QCOMPARE(file.linesWritten(), 0);
        QVERIFY(std::holds_alternative<RecordingData>(readRecordingFile(path)));
    }

private:
    static bool write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
};

QTEST_MAIN(TestRecordingFiles)
#include "tst_recordingfiles.moc"
