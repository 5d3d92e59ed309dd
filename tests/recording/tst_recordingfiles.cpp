// The protocol file and the recording data file: bytes, line ends, code page, separators,
// lines on disk as they are written, and saves that fail without harm.
#include "../support/filelines.h"

#include "recording/recordingfiles.h"
#include "shell/sharedstate.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using namespace kavelo;
using namespace Qt::StringLiterals;

namespace {

RecordingHeader FixtureHeader()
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

std::array<QString, 4> Texts(std::array<double, 4> values)
{
    std::array<QString, 4> out;
    for (std::size_t i = 0; i < 4; ++i)
        out[i] = FormatFixed(values[i], 1);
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
        QCOMPARE(ToWindows1252(u"aÄß€‚Ÿ"_s), QByteArray("a\xC4\xDF\x80\x82\x9F"));
        QCOMPARE(ToWindows1252(u"\u2192x\U0001F600y\u0081"_s), QByteArray("?x?y?"));
    }

    void protocolLine_data()
    {
        QTest::addColumn<int>("commaFlag");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("decimal comma") << 0 << QByteArray("14.12.24\t10:15:03\t52,3\t30,1\t40,2\t12,0\r\n");
        QTest::newRow("decimal point") << 1 << QByteArray("14.12.24\t10:15:03\t52.3\t30.1\t40.2\t12.0\r\n");
    }
    void protocolLine()
    {
        QFETCH(int, commaFlag);
        QFETCH(QByteArray, line);
        DecimalCommaFlag = commaFlag;
        const QDateTime at(QDate(2024, 12, 14), QTime(10, 15, 3));
        QCOMPARE(ProtocolLine(at, Texts({52.3, 30.1, 40.2, 12.0})), line);
        // 24-hour clock and two-digit fields.
        QCOMPARE(ProtocolLine(QDateTime(QDate(2025, 2, 3), QTime(21, 5, 7)), {u"1"_s, u"2"_s, u"3"_s, u"4"_s}),
                 QByteArray("03.02.25\t21:05:07\t1\t2\t3\t4\r\n"));
    }

    void headerTrimsAndNamesAveraging()
    {
        const QList<QByteArray> lines = RecordingHeaderLines(FixtureHeader()).split('\n');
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
        DecimalCommaFlag = commaFlag;
        QTemporaryDir dir;
        const QString protocolPath = dir.filePath(QString::fromLatin1(ProtocolFileName));
        ProtocolFile protocol;
        QVERIFY(!protocol.open(protocolPath));
        QVERIFY(protocol.writeLine(
            ProtocolLine(QDateTime(QDate(2024, 12, 14), QTime(10, 15, 3)), Texts({52.3, 30.1, 40.2, 12.0})), 0));
        QVERIFY(protocol.writeLine(
            ProtocolLine(QDateTime(QDate(2024, 12, 14), QTime(10, 15, 4)), Texts({1234.5, 0.0, 0.1, 99.94})), 1000));
        protocol.close();

        const QString target = dir.filePath(u"messung.dat"_s);
        QCOMPARE(SaveRecording(target, FixtureHeader(), protocolPath), std::nullopt);
        QCOMPARE(ReadAll(target), ReadAll(QDir(KAVELO_TEST_DATA).filePath(fixture)));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2); // no temporary file left
    }

    void lineIsOnDiskAsSoonAsWritten()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(ProtocolFileName));
        QVERIFY(Write(path, "left from the last recording\r\n"));
        ProtocolFile protocol;
        QVERIFY(!protocol.open(path));
        QCOMPARE(ReadAll(path), QByteArray()); // created anew
        const QByteArray first = "14.12.24\t10:15:03\t1\t2\t3\t4\r\n";
        QVERIFY(protocol.writeLine(first, 0));
        QCOMPARE(ReadAll(path), first); // another handle sees it while the file is open
        QVERIFY(protocol.writeLine(first, 1000));
        QCOMPARE(ReadAll(path), first + first);
        QCOMPARE(protocol.linesWritten(), 2);
    }

    void syncedAtLeastEveryTenSeconds()
    {
        QTemporaryDir dir;
        ProtocolFile protocol;
        QVERIFY(!protocol.open(dir.filePath(u"p.tmp"_s)));
        for (qint64 ms = 0; ms < 10000; ms += 1000)
            protocol.writeLine("x\r\n", ms);
        QCOMPARE(protocol.syncCount(), 0);
        protocol.writeLine("x\r\n", 10000);
        QCOMPARE(protocol.syncCount(), 1);
        // With a long interval every line is synced: each is 10 s or more after the last sync.
        protocol.writeLine("x\r\n", 20000);
        QCOMPARE(protocol.syncCount(), 2);
        // A line waiting is synced by the check even when no further line comes.
        protocol.writeLine("x\r\n", 21000);
        protocol.syncIfDue(25000);
        QCOMPARE(protocol.syncCount(), 2);
        protocol.syncIfDue(31000);
        QCOMPARE(protocol.syncCount(), 3);
        protocol.close();
        QVERIFY(!protocol.isOpen());
        protocol.close(); // closing a closed file does nothing
    }

    void protocolThatCannotBeCreated()
    {
        ProtocolFile protocol;
        const auto error = protocol.open(u"/nonexistent-folder/Protokoll.tmp"_s);
        QVERIFY(error);
        QVERIFY2(error->contains(u"Protokoll.tmp"_s), qPrintable(*error));
        QVERIFY(!protocol.writeLine("x\r\n", 0));
    }

    void protocolWriteFailureIsKept()
    {
        QTemporaryDir dir;
        ProtocolFile protocol;
        QVERIFY(!protocol.open(dir.filePath(u"p.tmp"_s)));
        {
            const FileSizeLimit limit(8);
            QVERIFY(protocol.writeLine("1234\r\n", 0));
            QVERIFY(!protocol.writeLine("1234\r\n", 1000));
        }
        QVERIFY(protocol.writeError());
        QVERIFY(protocol.writeError()->contains(u"p.tmp"_s));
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
        const QString protocolPath = dir.filePath(u"Protokoll.tmp"_s);
        QString target = dir.filePath(u"alt.dat"_s);
        const QByteArray old = "a complete older recording\r\n";
        QVERIFY(Write(target, old));
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        if (tag != u"no protocol file"_s)
            QVERIFY(Write(protocolPath, QByteArray(100000, 'x')));
        if (tag == u"folder missing"_s)
            target = dir.filePath(u"gone/alt.dat"_s);

        std::optional<QString> error;
        if (tag == u"disk full"_s) {
            const FileSizeLimit limit(4096);
            error = SaveRecording(target, FixtureHeader(), protocolPath);
        } else {
            error = SaveRecording(target, FixtureHeader(), protocolPath);
        }
        QVERIFY(error);
        QVERIFY2(error->contains(why), qPrintable(*error));
        QCOMPARE(ReadAll(dir.filePath(u"alt.dat"_s)), old);
        QStringList left = QDir(dir.path()).entryList(QDir::Files);
        left.sort();
        const QStringList expected =
            tag == u"no protocol file"_s ? QStringList{u"alt.dat"_s} : QStringList{u"Protokoll.tmp"_s, u"alt.dat"_s};
        QCOMPARE(left, expected);
    }

    void recordingFolderIsMade()
    {
        QTemporaryDir dir;
        const QString folder = RecordingFolder(dir.path());
        QCOMPARE(folder, dir.filePath(u"Aufzeichnung"_s));
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(RecordingFolder(dir.path()), folder); // an existing folder is kept
    }

private:
    static bool Write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
};

QTEST_MAIN(TestRecordingFiles)
#include "tst_recordingfiles.moc"
