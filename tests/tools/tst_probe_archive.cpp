// SPDX-License-Identifier: GPL-3.0-or-later
// kavelo-probe's archive commands run as a user runs them: import, list, export, report, check
// and backup, and what the archive does when it is killed, full, damaged, newer or read only;
// on SQLite files, and once more on a PostgreSQL server (KAVELO_TEST_POSTGRES), which may also
// go away in the middle of an import.
#include "../support/csvreader.h"
#ifndef Q_OS_WIN
#include "../support/fulldisk.h"
#endif
#include "../support/postgresserver.h"
#include "../support/programrun.h"
#include "../support/splitsuite.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#ifndef Q_OS_WIN
#include <csignal>
#include <sys/mount.h>
#endif

namespace {

// Decides where a case's archive lives. When used() is true, onArchive adds a --server to the
// commands. When it is false, the tool is left with the SQLite file in --dir. A non-empty skip
// makes initTestCase skip the suite.
const testsupport::PostgresServer& server()
{
    return testsupport::PostgresServer::ofThisRun();
}

// The server's database of each program folder (--dir) of a case, made the first time.
QHash<QString, QString>& databaseOfFolder()
{
    // Kept for the whole process, so that a second command with the same --dir finds the rows the
    // first one wrote. freshArchive cuts that link by removing the folder's entry.
    static QHash<QString, QString> databases;
    return databases;
}

QString databaseOf(const QString& dir)
{
    // operator[] inserts an empty string for a folder not seen before. An empty value therefore
    // means "no database yet", and assigning to the reference stores the new name for the next
    // call.
    QString& database = databaseOfFolder()[dir];
    if (database.isEmpty()) {
        QString why;
        database = server().freshDatabase(&why);
        // The function returns a string, so QVERIFY and QSKIP, which return nothing from the
        // function they stand in, cannot be used here. Without a database no later result would
        // mean anything, so the whole run ends.
        if (database.isEmpty())
            qFatal("no database on the server: %s", qPrintable(why));
    }
    return database;
}

// Returns an archive command's arguments with the server of its folder's archive, when the
// suite runs on one.
QStringList onArchive(const QStringList& args)
{
    // A command without --dir, or one that is not an archive command, passes through unchanged.
    // With a server in use, {"archive", "list", "--dir", "/t"} becomes the same list followed by
    // "--server" and the text for the database of "/t".
    const qsizetype dir = args.indexOf("--dir");
    if (!server().used() || args.value(0) != "archive" || dir < 0)
        return args;
    // This is added at every call, so a case that needs a server text of its own must go round
    // runTool and call runProgram itself, as serverAwayMidImport and serverOfTheSettings do.
    return args + QStringList{"--server", server().serverText(databaseOf(args.value(dir + 1)))};
}

// Starts the archive of `dir` anew: its SQLite files removed, or a new database on the server.
bool freshArchive(const QString& dir)
{
    // On a server the old database is only forgotten, not dropped; databaseOf makes another at the
    // next command. On files the map has no entry and this does nothing.
    databaseOfFolder().remove(dir);
    // The trailing * takes in more than the archive itself: the -wal, -shm or -journal file SQLite
    // may leave after a kill, and the dated .backup files. A leftover log must not meet a new
    // archive of the same name.
    for (const QString& name : QDir(dir).entryList({"kavelo-archive.sqlite*"}, QDir::Files))
        if (!QFile::remove(QDir(dir).filePath(name)))
            return false;
    return true;
}

// Runs the tool to its end and returns its exit code and both outputs. Variables in extra are laid
// over the tool environment and win over those of the same name. A case that must kill or signal
// the tool while it runs starts its own QProcess instead.
ProgramRun runTool(const QStringList& args, const QProcessEnvironment& extra = {})
{
    QProcessEnvironment env = toolEnvironment();
    env.remove("XDG_RUNTIME_DIR");
    for (const QString& key : extra.keys())
        env.insert(key, extra.value(key));
    return runProgram(QStringLiteral(KAVELO_PROBE_TOOL), onArchive(args), env, 120000);
}

// Skips a case of an SQLite file's own, when the suite runs on a server.
#define FILE_ONLY(why)                                                                                                 \
    if (server().used())                                                                                               \
    QSKIP("an SQLite file's own case: " why)

QByteArray readAll(const QString& path)
{
    // A file that cannot be opened reads as empty, the same as a file of no bytes, so the result
    // says something only when it is compared with bytes known to be there.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    // Creates the missing folders on the way, which lets cases write "in/r.dat" or "later/d.dat"
    // straight into a new temporary folder. An existing file is truncated, and a short write
    // counts as failure.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Path of a file in the suite's data folder. The name must be Latin-1, and whether the file exists
// is not checked here.
QString fixture(const char* name)
{
    return QStringLiteral(KAVELO_TEST_DATA "/") + QLatin1String(name);
}

// A recording data file as the program saves it: `lines` readings a second from 10:00:00 of
// `day`, the values varied by `seed` so that no two files are alike.
QByteArray recordingFile(const QDate& day, const QString& place, const QString& who, int lines, int seed)
{
    // The same two-digit date goes into the head and into each reading, so a file belongs to one
    // day. The readings start at 10:00:01, one second after the head's time.
    const QString date = day.toString("dd.MM.yy");
    // The three-string arg() fills %1 to %3 in one pass, so a place or name with a percent sign in
    // it is not filled again by the others. The comment line "Datei %4" carries the seed and keeps
    // files apart even where their readings agree.
    QString text = QString("Messung    \tAufzeichnung\r\nSoftware V.\t2.0\r\nDatum      \t%1 10:00:00\r\n"
                           "Ort        \t%2\r\nBearbeiter \t%3\r\nKommentar  \tDatei %4\r\n-----------\r\n"
                           "Bereich    \t100 V/m\r\nIntervall  \t1 sec\r\nDauer      \t2 min\r\n"
                           "Mittelung  \t1 Wert(e)\r\nFilter     \tf < 30 Hz\r\n-----------\r\n"
                           "Datum     \tZeit    \tErsatz\tX\tY\tZ\r\n")
                       .arg(date, place, who)
                       .arg(seed);
    for (int i = 0; i < lines; ++i) {
        // Stays within 10 to 99, always two digits before the comma. Seed 2 at i = 25 gives 10 +
        // (14 + 75) % 90 = 99, written with i % 10 as "99,5". Seeds 90 apart give the same
        // readings, because 7 * 90 is a multiple of 90.
        const int value = 10 + (seed * 7 + i * 3) % 90;
        text += QString("%1\t%2\t%3,%4\t1,0\t2,0\t3,0\r\n")
                    .arg(date, QTime(10, 0, 1).addSecs(i).toString("HH:mm:ss"))
                    .arg(value)
                    .arg(i % 10);
    }
    // One byte a character, so "Küche" has a single byte for its ü. A place or operator outside
    // Latin-1 would lose characters here.
    return text.toLatin1();
}

// Lists the measurements: one line each, tab-separated, the id first.
QList<QStringList> listed(const QString& dir, const QStringList& filters = {})
{
    // The exit code is not looked at, so a case that cares about it runs the command itself.
    // Columns the cases rely on, counted from 0: 0 the id, 2 the client, 3 the visit, 4 the place,
    // 10 the number of markers, 11 the file's name without its folder.
    const ProgramRun r = runTool(QStringList{"archive", "list", "--dir", dir} + filters);
    QList<QStringList> rows;
    // The output ends with a line break, which leaves an empty last piece after the split.
    // Skipping empty lines keeps it from counting as a measurement.
    for (const QByteArray& line : r.out.split('\n'))
        if (!line.isEmpty())
            rows << QString::fromUtf8(line).split('\t');
    return rows;
}

QString archivePath(const QString& dir)
{
    // The name must agree with the one the tool gives its file, since cases damage, copy and
    // remove the archive through this path, and freshArchive looks for the same name.
    return QDir(dir).filePath("kavelo-archive.sqlite");
}

// The program's folder of a test: the language files, so that the tool speaks English.
void shipTexts(const QString& dir)
{
    // Many checks compare the tool's English messages word for word, so each program folder needs
    // these files before its first command. QFile::copy does not overwrite, so files already there
    // stay.
    for (const char* code : {"DE", "EN", "FR", "SP", "IT"})
        QFile::copy(QStringLiteral(KAVELO_DATA_DIR "/KAVELO.") + code, QDir(dir).filePath(QString("KAVELO.") + code));
}

QByteArray sha(const QByteArray& bytes)
{
    // Lets killedImportLeavesWholeFilesOnly compare two sets of 200 files by 32 bytes each instead
    // of holding all their contents.
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

} // namespace

// Qt Test runs these slots in the order they are declared and calls a slot once for each row of
// its _data function. The cases do not build on one another: each works in a temporary folder of
// its own, and so on an archive of its own. Only the rows of listFilters share one.
class TestProbeArchive : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void importedFilesComeBackAsTheyWere();
    void listFilters_data();
    void listFilters();
    void aClientNamedLikeSqlStaysAName();
    void killedImportLeavesWholeFilesOnly();
    void firstVersionIsBroughtUpToDate();
    void newerArchiveIsLeftAlone();
    void damagedArchiveNamesTheBackup_data();
    void damagedArchiveNamesTheBackup();
    void sevenDailyBackupsAreKept();
    void fullDiskRefusesTheChange();
    void readOnlyFolderOpensForReading();
    void visitReportOfTheArchive();
    void serverAwayMidImport();
    void serverOfTheSettings_data();
    void serverOfTheSettings();
    void passwordAskedOnTheTerminal();
};

void TestProbeArchive::initTestCase()
{
    // A skip in initTestCase skips every case of the class. Without it, a server that was asked
    // for but cannot be had would show as a failure in each case.
    if (!server().skip.isEmpty())
        QSKIP(qPrintable("no PostgreSQL server: " + server().skip));
}

// A folder of two days: files of one day and operator make one visit; a duplicate and a broken
// file are named, the rest goes in; each comes out byte for byte, its markers with it.
void TestProbeArchive::importedFilesComeBackAsTheyWere()
{
    QTemporaryDir dir;
    shipTexts(dir.path());
    const QString in = dir.filePath("Huber");
    const QDate monday(2026, 5, 11);
    const QDate tuesday(2026, 5, 12);
    // Four different contents, keyed by path below the client's folder. Three share the Monday and
    // two of those the operator Anna, which gives the three visits checked further down.
    // "later/d.dat" lies a level deeper, so the import has to go into subfolders.
    QMap<QString, QByteArray> files{
        {"a.dat", recordingFile(monday, "Schlafzimmer Kind", "Anna", 30, 1)},
        {"b.dat", recordingFile(monday, "Küche", "Anna", 40, 2)},
        {"c.dat", recordingFile(monday, "Küche", "Bernd", 20, 3)},
        {"later/d.dat", recordingFile(tuesday, "Schlafzimmer Kind", "Anna", 25, 4)},
    };
    for (auto it = files.begin(); it != files.end(); ++it)
        QVERIFY(writeAll(QDir(in).filePath(it.key()), it.value()));
    // One marker a line: number, time from the start and text, separated by tabs. The file belongs
    // to a.dat by its base name, and the export has to write the same bytes beside its output as
    // a.marks.
    const QByteArray marks = "1\t0:00:05.000\tF3 aus\n2\t0:00:12.000\tLampe an\n";
    QVERIFY(writeAll(QDir(in).filePath("a.marks"), marks));
    // The same bytes under another name and folder, so a duplicate must be recognised by its
    // content and not by its path.
    QVERIFY(writeAll(QDir(in).filePath("copy/a-again.dat"), files.value("a.dat")));
    QVERIFY(writeAll(QDir(in).filePath("broken.dat"), "Messung    \tAufzeichnung\r\nnothing else"));
    QVERIFY(writeAll(QDir(in).filePath("notes.txt"), "not a measurement"));

    ProgramRun r = runTool({"archive", "import", in, "--dir", dir.path()});
    QCOMPARE(r.exitCode, 2); // one file could not be read, the rest went in
    // Six .dat files were offered: 4 new, 1 duplicate and 1 broken. notes.txt appears in none of
    // the three counts.
    QCOMPARE(r.out.trimmed(), QByteArray("4 files added, 1 in the archive already, 1 unreadable."));
    QVERIFY2(r.err.contains("broken.dat"), qPrintable(r.err));
    QVERIFY2(r.err.contains(QDir::toNativeSeparators(QDir(in).filePath("copy/a-again.dat"))
                            + " is in the archive already (measurement"),
             qPrintable(r.err));
    // A file that is no measurement by its name is passed over in silence, unlike broken.dat,
    // which is named as unreadable.
    QVERIFY(!r.err.contains("notes.txt"));

    const QList<QStringList> rows = listed(dir.path());
    QCOMPARE(rows.size(), 4);
    QMap<QString, QString> visitOfFile;
    for (const QStringList& row : rows) {
        QCOMPARE(row.value(2), QString("Huber")); // the folder's name is the client's
        visitOfFile.insert(row.value(11), row.value(3));
        // The list gives the bare file name, so the copies all land in one folder, "out", with
        // a.marks appearing there beside a.dat.
        const QString out = dir.filePath("out/" + row.value(11));
        QDir().mkpath(QFileInfo(out).absolutePath());
        QCOMPARE(runTool({"archive", "export", row.value(0), "--out", out, "--dir", dir.path()}).exitCode, 0);
        // Maps the listed name back to the key in files: "d.dat" was imported from "later/d.dat",
        // the others lay at the top.
        const QString source = row.value(11) == "d.dat" ? "later/d.dat" : row.value(11);
        QCOMPARE(readAll(out), files.value(source));
    }
    QCOMPARE(readAll(dir.filePath("out/a.marks")), marks);
    // With "-" the measurement goes to standard output, and it must be the file's bytes alone,
    // with neither the markers nor a message mixed in.
    QCOMPARE(runTool({"archive", "export", rows.first().value(0), "--out", "-", "--dir", dir.path()}).out,
             files.value("a.dat"));
    QCOMPARE(rows.first().value(10), QString("2")); // a.dat, the first, with its two markers
    // Monday: Anna's two files one visit, Bernd's another; Tuesday a third.
    QCOMPARE(visitOfFile.value("a.dat"), visitOfFile.value("b.dat"));
    // A set drops equal visits, so a size of 3 proves that the three files belong to three
    // different visits.
    QCOMPARE(QSet<QString>({visitOfFile.value("a.dat"), visitOfFile.value("c.dat"), visitOfFile.value("d.dat")}).size(),
             3);

    r = runTool({"archive", "check", "--dir", dir.path()});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out.trimmed(), QByteArray("The archive is sound: 4 measurements checked."));

    // The same folder again adds nothing.
    r = runTool({"archive", "import", in, "--dir", dir.path()});
    // The 5 are the four stored files and the copy of a.dat. A file refused as unreadable leaves
    // nothing behind, so broken.dat is tried and counted as unreadable again.
    QCOMPARE(r.out.trimmed(), QByteArray("0 files added, 5 in the archive already, 1 unreadable."));
    QCOMPARE(listed(dir.path()).size(), 4);

    // The CSV: a header line and a row a measurement, as a strict reader takes it.
    r = runTool({"archive", "list", "--csv", "--dir", dir.path()});
    QString why;
    const auto table = testsupport::readCsvStrictly(r.out, ',', &why);
    QVERIFY2(table, qPrintable(why));
    // One header line and four measurements.
    QCOMPARE(table->size(), 5);
    QCOMPARE(table->first().first(), QString("id"));
    // Column 4 is the place here too, as in the tab-separated list. Row 1 is the first
    // measurement, a.dat.
    QCOMPARE(table->at(1).value(4), QString("Schlafzimmer Kind"));
}

void TestProbeArchive::listFilters_data()
{
    // Each row gives filter arguments for archive list and the file names expected back, in the
    // order of the list. listFilters builds the archive these names refer to: m1 and m2 of client
    // Huber on 11 May, t1 of client Maier on 12 May.
    QTest::addColumn<QStringList>("filters");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("all") << QStringList{} << QStringList{"m1.dat", "m2.dat", "t1.dat"};
    // The Ü matters: SQLite's own LIKE ignores case for ASCII letters only, so a plain LIKE would
    // miss "Küche" here.
    QTest::newRow("a place, any case") << QStringList{"--text", "KÜCHE"} << QStringList{"m2.dat"};
    QTest::newRow("a marker's text") << QStringList{"--text", "herd"} << QStringList{"m2.dat"};
    QTest::newRow("a client") << QStringList{"--client", "mai"} << QStringList{"t1.dat"};
    // Both ends of the range are inclusive: t1 was recorded on the 12th itself, and the next row
    // finds m1 and m2 on the very day named by --until. The row after that gives one day as both
    // ends, with the date in its other spelling, day first.
    QTest::newRow("since") << QStringList{"--since", "2026-05-12"} << QStringList{"t1.dat"};
    QTest::newRow("until") << QStringList{"--until", "2026-05-11"} << QStringList{"m1.dat", "m2.dat"};
    QTest::newRow("a day") << QStringList{"--since", "11.05.2026", "--until", "11.05.2026"}
                           << QStringList{"m1.dat", "m2.dat"};
    // m2 has one reading of 99,9. The highest readings of m1 and t1 are 29,4 and 43,4, so the
    // limit falls between m2 and the rest.
    QTest::newRow("above") << QStringList{"--above", "99.8"} << QStringList{"m2.dat"};
    // As a wildcard, % would match all three files. Taken as an ordinary character it matches
    // none, as no place, name or marker here contains it.
    QTest::newRow("LIKE's own characters") << QStringList{"--text", "%"} << QStringList{};
    QTest::newRow("none") << QStringList{"--text", "Garage"} << QStringList{};
}

void TestProbeArchive::listFilters()
{
    QFETCH(QStringList, filters);
    QFETCH(QStringList, files);
    // Static, because the function is called anew for each data row: the first call builds the
    // archive and the later ones only list it. No row may change the archive, or the next would
    // see the difference.
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        shipTexts(dir.path());
        QVERIFY(writeAll(dir.filePath("Huber/m1.dat"), recordingFile(QDate(2026, 5, 11), "Flur", "Anna", 5, 1)));
        // 99.9 V/m at its 31st second: the maximum above 99.8.
        QByteArray m2 = recordingFile(QDate(2026, 5, 11), "Küche", "Anna", 30, 2);
        // The 30 generated readings end at 10:00:30, so this line continues them without a gap.
        // Their own maximum is 99,5, below the 99.8 of the filter, and only this line lifts the
        // file above it.
        m2 += "11.05.26\t10:00:31\t99,9\t1,0\t2,0\t3,0\r\n";
        QVERIFY(writeAll(dir.filePath("Huber/m2.dat"), m2));
        QVERIFY(writeAll(dir.filePath("Huber/m2.marks"), "1\t0:00:03.000\tHerd an\n"));
        QVERIFY(writeAll(dir.filePath("Maier/t1.dat"), recordingFile(QDate(2026, 5, 12), "Flur", "Anna", 5, 3)));
        // Two imports rather than one, because the name of the imported folder becomes the
        // client's name.
        QCOMPARE(runTool({"archive", "import", dir.filePath("Huber"), "--dir", dir.path()}).exitCode, 0);
        QCOMPARE(runTool({"archive", "import", dir.filePath("Maier"), "--dir", dir.path()}).exitCode, 0);
        // Set only after all steps above have succeeded. A QVERIFY or QCOMPARE that fails returns
        // before this line and leaves the flag false.
        made = true;
    }
    QStringList found;
    for (const QStringList& row : listed(dir.path(), filters))
        found << row.value(11);
    // Compares the order as well as the names, so the rows' expected lists must follow the order
    // of the list command.
    QCOMPARE(found, files);
}

// A name is a value bound to its statement, never a part of it.
void TestProbeArchive::aClientNamedLikeSqlStaysAName()
{
    QTemporaryDir dir;
    shipTexts(dir.path());
    // The quote and bracket would close a value written into an INSERT, and the rest would then
    // run as a statement. The name goes in by --client, which takes the place of the folder's name
    // "in", and comes back through the same option as a filter.
    const QString name = "x'); DROP TABLE measurements; --";
    QVERIFY(writeAll(dir.filePath("in/one.dat"), recordingFile(QDate(2026, 5, 11), "Flur'; --", "Anna", 5, 1)));
    QVERIFY(writeAll(dir.filePath("in/two.dat"), recordingFile(QDate(2026, 5, 11), "Bad", "Anna", 5, 2)));
    QCOMPARE(runTool({"archive", "import", dir.filePath("in"), "--client", name, "--dir", dir.path()}).exitCode, 0);
    QList<QStringList> rows = listed(dir.path(), {"--client", name});
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.first().value(2), name);
    // The same attempt through the search text, against a place that really contains these
    // characters. It must find that one file and not fail as broken SQL.
    rows = listed(dir.path(), {"--text", "'; --"});
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value(4), QString("Flur'; --"));
    QCOMPARE(runTool({"archive", "check", "--dir", dir.path()}).exitCode, 0);
    // Both rows are still there, so neither the import nor the two searches ran the DROP TABLE.
    QCOMPARE(listed(dir.path()).size(), 2);
}

// Killed at random points of an import, the archive holds whole files only; the import started
// again adds exactly those that are missing.
void TestProbeArchive::killedImportLeavesWholeFilesOnly()
{
    QTemporaryDir dir;
    shipTexts(dir.path());
    const int count = 200;
    QSet<QByteArray> sources;
    for (int i = 0; i < count; ++i) {
        // Day and operator depend on i % 5 and i % 2, which gives ten pairs: f000, f010, f020 and
        // so on share one. The pairs keep coming back through the whole import, so a kill can fall
        // where a visit exists already and where it does not.
        const QByteArray bytes =
            recordingFile(QDate(2026, 5, 1 + i % 5), QString("Raum %1").arg(i % 7), i % 2 ? "Anna" : "Bernd", 300, i);
        QVERIFY(writeAll(dir.filePath(QString("in/f%1.dat").arg(i, 3, 10, QChar('0'))), bytes));
        sources << sha(bytes);
    }
    // How long a whole import takes here, so that the kills fall anywhere within one.
    QTemporaryDir trial;
    // The trial goes into a folder of its own, so the archive under test is not touched. The time
    // includes starting the process, as the delays before the kills do.
    QElapsedTimer clock;
    clock.start();
    const ProgramRun whole = runTool({"archive", "import", dir.filePath("in"), "--dir", trial.path()});
    QVERIFY2(whole.exitCode == 0, qPrintable(whole.err));
    // At least 20 ms, since bounded() needs a range above zero and a very short measurement would
    // put all the kills at the start.
    const int wholeMs = int(std::max<qint64>(clock.elapsed(), 20));
    // A new seed in each run, printed so that a failing run's sequence can be used again. The
    // delays also scale with wholeMs, which is why both are in the message.
    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("an import takes %d ms; kill points from seed %u", wholeMs, seed);
    QRandomGenerator random(seed);
    int killedMidway = 0;
    for (int round = 0; round < 8; ++round) {
        // Each round a new archive, killed at its own point.
        QVERIFY(freshArchive(dir.path()));
        QProcess p;
        // Started without waiting, unlike runTool, which returns only when the tool has ended.
        // onArchive must be applied by hand here, so that the import writes to the archive the
        // later runTool calls read.
        p.start(QStringLiteral(KAVELO_PROBE_TOOL),
                onArchive({"archive", "import", dir.filePath("in"), "--dir", dir.path()}));
        QVERIFY(p.waitForStarted());
        // A delay from 0 to wholeMs - 1. It may be too short for the tool to have made its
        // archive, or long enough for the import to have finished; the checks below must hold in
        // both cases.
        QThread::msleep(random.bounded(wholeMs));
        p.kill(); // SIGKILL; on Windows TerminateProcess
        p.waitForFinished();
        // The first command to open the archive after the kill, so an unfinished transaction is
        // undone here. It must report a sound archive even when the kill came before anything was
        // stored.
        const ProgramRun check = runTool({"archive", "check", "--dir", dir.path()});
        QVERIFY2(check.exitCode == 0, qPrintable(check.out + check.err));
        const int stored = int(listed(dir.path()).size());
        // Counted for the log and not asserted, because the random delays do not promise that any
        // import is caught midway.
        killedMidway += stored < count ? 1 : 0;
        qInfo("round %d: %d files in the archive after the kill", round, stored);
        const ProgramRun again = runTool({"archive", "import", dir.filePath("in"), "--dir", dir.path()});
        QVERIFY2(again.exitCode == 0, qPrintable(again.err));
        // With 73 files stored at the kill, this expects 127 added and 73 there already. A
        // half-stored file taken for a whole one, or a whole one not recognised, would break one
        // of the two numbers.
        QCOMPARE(again.out.trimmed(), QString("%1 files added, %2 in the archive already, 0 unreadable.")
                                          .arg(count - stored)
                                          .arg(stored)
                                          .toUtf8());
    }
    qInfo("%d of 8 imports killed before their end", killedMidway);

    // SIGTERM ends an import after the file it is adding, saying how many went in.
    QVERIFY(freshArchive(dir.path()));
#ifdef Q_OS_WIN
    // Windows has no SIGTERM to send another process: the import starts on an empty archive.
    const int added = 0;
#else
    // The same start as in the rounds above, but the tool may now finish the file in hand and
    // print its summary. Its output is therefore read and compared with what the archive holds.
    QProcess stopped;
    stopped.start(QStringLiteral(KAVELO_PROBE_TOOL),
                  onArchive({"archive", "import", dir.filePath("in"), "--dir", dir.path()}));
    QVERIFY(stopped.waitForStarted());
    QThread::msleep(random.bounded(wholeMs));
    ::kill(pid_t(stopped.processId()), SIGTERM);
    QVERIFY(stopped.waitForFinished());
    // Counted from the archive and not taken from the tool's words, so the message checked below
    // is held against what was really stored.
    const int added = int(listed(dir.path()).size());
    const QByteArray said = stopped.readAllStandardOutput().trimmed();
    // A signal before the tool took it over (a process just started) ends it as a kill does.
    if (stopped.exitStatus() == QProcess::NormalExit && stopped.exitCode() == 1)
        QCOMPARE(said, QString("Cancelled: %1 of %2 files added.").arg(added).arg(count).toUtf8());
    else if (stopped.exitStatus() == QProcess::NormalExit)
        QCOMPARE(said, QString("%1 files added, 0 in the archive already, 0 unreadable.").arg(count).toUtf8());
#endif
    QCOMPARE(runTool({"archive", "check", "--dir", dir.path()}).exitCode, 0);
    // Completes the archive whichever way the import before it ended, so that all 200 files can be
    // exported and compared below.
    QCOMPARE(
        runTool({"archive", "import", dir.filePath("in"), "--dir", dir.path()}).out.trimmed(),
        QString("%1 files added, %2 in the archive already, 0 unreadable.").arg(count - added).arg(added).toUtf8());
    const QList<QStringList> rows = listed(dir.path());
    QCOMPARE(rows.size(), count);
    QSet<QByteArray> stored;
    for (const QStringList& row : rows) {
        const QString out = dir.filePath("out.dat");
        // Every file is exported to the same path, so --overwrite is needed from the second one
        // on.
        const ProgramRun exported =
            runTool({"archive", "export", row.value(0), "--out", out, "--overwrite", "--dir", dir.path()});
        QVERIFY2(exported.exitCode == 0, qPrintable(exported.err));
        stored << sha(readAll(out));
    }
    // There are as many rows as source files, and the sources all differ. Equal sets then mean
    // that each source is stored exactly once, with its bytes unchanged.
    QCOMPARE(stored, sources);
}

// An archive of the first schema is brought up to date as it is opened, and keeps its rows.
void TestProbeArchive::firstVersionIsBroughtUpToDate()
{
    QTemporaryDir dir;
    shipTexts(dir.path());
    if (server().used()) {
        // The first version as it was made on a server: the fixture in the server's words.
        const QString database = databaseOf(dir.path());
        // The fixture must keep each statement on one line, since the text is split at line breaks
        // and each piece is sent by itself. Empty lines and -- comments are left out.
        for (const QByteArray& line : readAll(fixture("archive-v1.sql")).split('\n')) {
            QString statement = QString::fromUtf8(line);
            if (statement.isEmpty() || statement.startsWith("--"))
                continue;
            statement.replace("id INTEGER PRIMARY KEY", "id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
                .replace("BLOB", "BYTEA")
                .replace(QRegularExpression("X'([0-9a-f]*)'"), "decode('\\1', 'hex')")
                .replace("PRAGMA user_version = 1", "COMMENT ON TABLE clients IS 'kavelo archive, schema 1'");
            QVERIFY2(server().run(database, statement), qPrintable(statement.left(80)));
        }
        // The rows came with their ids: the keys made next follow them.
        for (const char* table : {"clients", "places", "visits", "measurements"})
            QVERIFY(server().run(database, QString("SELECT setval(pg_get_serial_sequence('%1', 'id'), "
                                                   "(SELECT max(id) FROM %1))")
                                               .arg(table)));
    } else {
        // A named connection, so that the default one is not involved. db and q end with this
        // block, before removeDatabase("first") below, because Qt wants no handle left on a
        // connection it removes. On a server the name was not added, and the removal does nothing.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "first");
        db.setDatabaseName(archivePath(dir.path()));
        QVERIFY(db.open());
        QSqlQuery q(db);
        for (const QByteArray& line : readAll(fixture("archive-v1.sql")).split('\n'))
            if (!line.isEmpty() && !line.startsWith("--"))
                QVERIFY2(q.exec(QString::fromUtf8(line)), qPrintable(q.lastError().text()));
        db.close();
    }
    QSqlDatabase::removeDatabase("first");
    // The first command on the old archive, and so the one that brings it up to date. The rows
    // checked next have been through that change.
    const QList<QStringList> rows = listed(dir.path());
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value(2), QString("Huber"));
    QCOMPARE(rows.first().value(6), QString("8.00"));
    QCOMPARE(runTool({"archive", "check", "--dir", dir.path()}).exitCode, 0);
    QCOMPARE(runTool({"archive", "export", "1", "--out", dir.filePath("grid.dat"), "--dir", dir.path()}).exitCode, 0);
    // The stored bytes of the measurement must survive the change of schema: the export equals the
    // fixture file it was made from.
    QCOMPARE(readAll(dir.filePath("grid.dat")), readAll(fixture("grid_by_hand.dat")));
    // The second version's column takes a marker's text.
    QVERIFY(writeAll(dir.filePath("in/r.dat"), recordingFile(QDate(2026, 5, 11), "Flur", "Anna", 20, 1)));
    QVERIFY(writeAll(dir.filePath("in/r.marks"), "1\t0:00:03.000\tTür zu\n"));
    // With --client Huber the new file goes to the client the old archive already has, so the
    // import works on old rows and new ones together.
    QCOMPARE(runTool({"archive", "import", dir.filePath("in"), "--client", "Huber", "--dir", dir.path()}).exitCode, 0);
    QCOMPARE(listed(dir.path(), {"--text", "tür"}).size(), 1);
    if (server().used()) {
        // Takes the number out of the comment on clients: "kavelo archive, schema 2" gives 2. On
        // SQLite the same number is read from user_version below.
        QCOMPARE(server().count(databaseOf(dir.path()),
                                "SELECT substring(obj_description('clients'::regclass, 'pg_class') "
                                "from 'schema ([0-9]+)')::integer"),
                 qint64(2));
        return;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "after");
    db.setDatabaseName(archivePath(dir.path()));
    QVERIFY(db.open());
    QSqlQuery q(db);
    QVERIFY(q.exec("PRAGMA user_version") && q.next());
    QCOMPARE(q.value(0).toInt(), 2);
    q.finish();
    db.close();
    // Lets go of this function's handle first, since db would otherwise live until the closing
    // brace, after the connection's removal.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("after");
}

void TestProbeArchive::newerArchiveIsLeftAlone()
{
    QTemporaryDir dir;
    shipTexts(dir.path());
    QVERIFY(writeAll(dir.filePath("in/r.dat"), recordingFile(QDate(2026, 5, 11), "Flur", "Anna", 20, 1)));
    QCOMPARE(runTool({"archive", "import", dir.filePath("in"), "--dir", dir.path()}).exitCode, 0);
    // The archive as it is: an SQLite file's bytes, a server's rows and tables.
    const auto state = [&] {
        if (!server().used())
            return readAll(archivePath(dir.path()));
        return QByteArray::number(server().count(databaseOf(dir.path()), "SELECT count(*) FROM measurements")) + ' '
               + QByteArray::number(server().count(databaseOf(dir.path()),
                                                   "SELECT count(*) FROM information_schema.tables "
                                                   "WHERE table_schema = 'public'"));
    };
    if (server().used()) {
        // The server's counterpart of user_version = 99: the schema number stands in the comment
        // on clients, in the wording the tool reads.
        QVERIFY(server().run(databaseOf(dir.path()), "COMMENT ON TABLE clients IS 'kavelo archive, schema 99'"));
    } else {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "newer");
        db.setDatabaseName(archivePath(dir.path()));
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec("PRAGMA user_version = 99"));
        QVERIFY(q.exec("PRAGMA journal_mode = DELETE")); // the whole archive in its one file
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase("newer");
    const QByteArray before = state();
    // Reading, writing and checking must all refuse. The import is given a file the archive
    // already holds, so its refusal has to come from the schema number and not from there being
    // something new to add.
    for (const QStringList& args :
         {QStringList{"list"}, QStringList{"import", dir.filePath("in")}, QStringList{"check"}}) {
        const ProgramRun r = runTool(QStringList{"archive"} + args + QStringList{"--dir", dir.path()});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("comes from a newer version of the program (schema 99; this version knows up to 2)"),
                 qPrintable(r.err));
    }
    QCOMPARE(state(), before);
}

void TestProbeArchive::damagedArchiveNamesTheBackup_data()
{
    QTest::addColumn<qint64>("offset");
    // An SQLite file begins with a header of 100 bytes, followed on the same page by the table
    // that lists all others. Offset 0 spoils bytes 0 to 511, the header included. Offset 100
    // spoils bytes 100 to 611, so the header still looks right and the damage shows only when the
    // tables are read.
    QTest::newRow("its header") << qint64(0);
    QTest::newRow("its table of tables") << qint64(100);
}

// A damaged file is refused with the backup to restore, never a crash, and left as it is.
void TestProbeArchive::damagedArchiveNamesTheBackup()
{
    FILE_ONLY("a server keeps its own pages whole");
    QFETCH(qint64, offset);
    QTemporaryDir dir;
    shipTexts(dir.path());
    QVERIFY(writeAll(dir.filePath("in/r.dat"), recordingFile(QDate(2026, 5, 11), "Flur", "Anna", 20, 1)));
    QCOMPARE(runTool({"archive", "import", dir.filePath("in"), "--dir", dir.path()}).exitCode, 0);
    // The day's backup is made as the archive opens: once more, now that it holds the import.
    QStringList backups = QDir(dir.path()).entryList({"kavelo-archive.sqlite.*.backup"}, QDir::Files);
    QCOMPARE(backups.size(), 1);
    QVERIFY(QFile::remove(dir.filePath(backups.first())));
    QCOMPARE(runTool({"archive", "list", "--dir", dir.path()}).exitCode, 0);
    QVERIFY(QFileInfo::exists(dir.filePath(backups.first())));
    {
        // In a block of its own, so that the file is closed and its bytes are on their way to the
        // file system before readAll and the tool look at it.
        QFile file(archivePath(dir.path()));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(offset));
        QCOMPARE(file.write(QByteArray(512, char(0xA5))), qint64(512));
    }
    // The damaged bytes are what someone might still want to rescue, so the commands below must
    // leave them alone, neither repairing the file nor starting a new one in its place.
    const QByteArray damaged = readAll(archivePath(dir.path()));
    for (const char* command : {"list", "check"}) {
        const ProgramRun r = runTool({"archive", command, "--dir", dir.path()});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("The archive " + QDir::toNativeSeparators(archivePath(dir.path()))), qPrintable(r.err));
        QVERIFY2(r.err.contains("Restore the backup " + QDir::toNativeSeparators(dir.filePath(backups.first()))),
                 qPrintable(r.err));
    }
    QCOMPARE(readAll(archivePath(dir.path())), damaged);
    // The backup named is an archive that opens.
    QVERIFY(QFile::remove(archivePath(dir.path())));
    QVERIFY(QFile::copy(dir.filePath(backups.first()), archivePath(dir.path())));
    QCOMPARE(runTool({"archive", "check", "--dir", dir.path()}).exitCode, 0);
    // One measurement, so the restored copy is the backup made after the import and not the empty
    // one before it.
    QCOMPARE(listed(dir.path()).size(), 1);
}

void TestProbeArchive::sevenDailyBackupsAreKept()
{
    FILE_ONLY("a server's backups are pg_dump's, made where it runs");
    QTemporaryDir dir;
    shipTexts(dir.path());
    // Opening a folder without an archive creates one and also makes the day's backup, which gives
    // the files the next steps copy and remove.
    QCOMPARE(runTool({"archive", "list", "--dir", dir.path()}).exitCode, 0);
    const QString today = archivePath(dir.path()) + "." + QDate::currentDate().toString(Qt::ISODate) + ".backup";
    QVERIFY(QFileInfo::exists(today));
    // Removed so that the next list has today's backup to make, and old ones to clear away with
    // it.
    QVERIFY(QFile::remove(today));
    // Backups of the eight days before today. With the one the next list makes there are nine, of
    // which seven stay: today's and those of 1 to 6 days ago. Those of 7 and 8 days ago go.
    for (int days = 1; days <= 8; ++days)
        QVERIFY(QFile::copy(archivePath(dir.path()), archivePath(dir.path()) + "."
                                                         + QDate::currentDate().addDays(-days).toString(Qt::ISODate)
                                                         + ".backup"));
    QCOMPARE(runTool({"archive", "list", "--dir", dir.path()}).exitCode, 0);
    // The dates are written year first, so sorting by name is sorting by day, and the last entry
    // is the newest.
    QStringList kept = QDir(dir.path()).entryList({"kavelo-archive.sqlite.*.backup"}, QDir::Files, QDir::Name);
    QCOMPARE(kept.size(), 7);
    QCOMPARE(kept.last(), QFileInfo(today).fileName());
    QVERIFY(!kept.contains(QFileInfo(archivePath(dir.path())).fileName() + "."
                           + QDate::currentDate().addDays(-7).toString(Qt::ISODate) + ".backup"));
    // Once a day: the day's backup stays the one made.
    const QDateTime made = QFileInfo(today).lastModified();
    QVERIFY(writeAll(dir.filePath("in/r.dat"), recordingFile(QDate(2026, 5, 11), "Flur", "Anna", 20, 1)));
    QCOMPARE(runTool({"archive", "import", dir.filePath("in"), "--dir", dir.path()}).exitCode, 0);
    QCOMPARE(QFileInfo(today).lastModified(), made);
    // A backup by hand is an archive of its own.
    QCOMPARE(runTool({"archive", "backup", "--out", dir.filePath("copy.sqlite"), "--dir", dir.path()}).exitCode, 0);
    // The target exists now, and without --overwrite it must not be replaced.
    const ProgramRun again = runTool({"archive", "backup", "--out", dir.filePath("copy.sqlite"), "--dir", dir.path()});
    QCOMPARE(again.exitCode, 1);
    QVERIFY2(again.err.contains("exists already"), qPrintable(again.err));
    // --overwrite permits replacing a file, but not the one being copied from. The count at the
    // end shows that the archive is still whole after the refusal.
    const ProgramRun self =
        runTool({"archive", "backup", "--out", archivePath(dir.path()), "--overwrite", "--dir", dir.path()});
    QCOMPARE(self.exitCode, 1);
    QVERIFY2(self.err.contains("the backup cannot be the archive itself"), qPrintable(self.err));
    QCOMPARE(listed(dir.path()).size(), 1);
}

// A full disk refuses the change with the file and the reason; the archive stays as it was.
void TestProbeArchive::fullDiskRefusesTheChange()
{
    FILE_ONLY("the disk filled is the server's");
    QTemporaryDir dir;
    const QString disk = dir.filePath("disk");
    QVERIFY(QDir().mkpath(disk));
#ifdef Q_OS_WIN
    QSKIP("a full disk by a mount; tst_outputfile has Windows refuse a write");
#else
    // A small file system of its own mounted on disk, so that filling it touches nothing else. The
    // files to import stay outside it, in dir, where there is still room to write them. Being
    // declared after dir, it is also destroyed before it.
    FullDisk full(disk, "2m");
    if (!full.mounted())
        QSKIP("a full disk needs a tmpfs this process may mount (root)");
    shipTexts(disk);
    QVERIFY(writeAll(dir.filePath("in/r.dat"), recordingFile(QDate(2026, 5, 11), "Flur", "Anna", 20, 1)));
    // One measurement goes in while there is room, so there is something to lose when the next
    // import fails.
    QCOMPARE(runTool({"archive", "import", dir.filePath("in"), "--dir", disk}).exitCode, 0);
    // 2000 lines of 36 bytes make about 72 KB a file and about 1.4 MB for all twenty, far more
    // than fits once the disk has been filled.
    for (int i = 0; i < 20; ++i)
        QVERIFY(writeAll(dir.filePath(QString("more/m%1.dat").arg(i)),
                         recordingFile(QDate(2026, 5, 12), "Küche", "Anna", 2000, 100 + i)));
    full.fill();
    const ProgramRun r = runTool({"archive", "import", dir.filePath("more"), "--dir", disk});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains("The change was not written to the archive " + archivePath(disk)), qPrintable(r.err));
    // Space comes back before the check, since opening an archive may itself have to write.
    full.release();
    QCOMPARE(runTool({"archive", "check", "--dir", disk}).exitCode, 0);
    // The one measurement from before, so nothing of the refused import was left behind.
    QCOMPARE(listed(disk).size(), 1);
#endif
}

// An archive that cannot be written is read with a notice, and every change refused.
void TestProbeArchive::readOnlyFolderOpensForReading()
{
    FILE_ONLY("a server's files are not the user's");
    QTemporaryDir dir;
    // The name is part of the set-up: with XDG_DATA_HOME at dir, the user's data folder of the
    // tool is dir/kavelo, which is this same read-only folder and not a writable one to fall back
    // on.
    const QString folder = dir.filePath("kavelo");
    QVERIFY(QDir().mkpath(folder));
#ifdef Q_OS_WIN
    QSKIP("a read-only folder by a mount");
#else
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=4m") != 0)
        QSKIP("a read-only folder needs a tmpfs this process may mount (root)");
    shipTexts(folder);
    QVERIFY(writeAll(dir.filePath("in/r.dat"), recordingFile(QDate(2026, 5, 11), "Flur", "Anna", 20, 1)));
    QVERIFY(writeAll(dir.filePath("more/s.dat"), recordingFile(QDate(2026, 5, 12), "Bad", "Anna", 20, 2)));
    // Done while the folder can still be written, since a read-only folder offers no way to create
    // the archive that is to be read.
    QCOMPARE(runTool({"archive", "import", dir.filePath("in"), "--dir", folder}).exitCode, 0);
    // The result is kept and not checked at once. A failed QVERIFY returns from the function and
    // would leave the file system mounted, so both commands run and the folder is unmounted before
    // the first check.
    const bool readOnly =
        ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    // The program's folder cannot be written: the tool's user folder is then the user's data
    // folder, here that same folder.
    QProcessEnvironment env;
    env.insert("XDG_DATA_HOME", dir.path());
    const ProgramRun list = runTool({"archive", "list", "--dir", folder}, env);
    const ProgramRun import = runTool({"archive", "import", dir.filePath("more"), "--dir", folder}, env);
    ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
    QVERIFY(readOnly);
    QCOMPARE(list.exitCode, 0);
    QVERIFY2(list.err.contains("cannot be written and is open for reading only"), qPrintable(list.err));
    // The notice goes to the error output, so standard output still holds just the one line of the
    // one measurement.
    QCOMPARE(list.out.count('\n'), 1);
    QCOMPARE(import.exitCode, 1);
    QVERIFY2(import.err.contains("The change was not written to the archive"), qPrintable(import.err));
#endif
}

// The visit's report, made from the archive's copies of its measurements, with the head the
// windows give it: the user's letterhead.
void TestProbeArchive::visitReportOfTheArchive()
{
    QTemporaryDir dir;
    shipTexts(dir.path());
    // The letterhead is found in the program folder by this name. The report must begin with its
    // two values, name and company, as checked below.
    QVERIFY(writeAll(dir.filePath("Berichtskopf.txt"), "name=Dr. Anna Feldmann\ncompany=Baubiologie Feldmann\n"));
    QVERIFY(
        writeAll(dir.filePath("Huber/a.dat"), recordingFile(QDate(2026, 5, 11), "Schlafzimmer Kind", "Anna", 30, 1)));
    QVERIFY(QFile::copy(fixture("grid_by_hand.dat"), dir.filePath("Huber/grid.dat")));
    QCOMPARE(runTool({"archive", "import", dir.filePath("Huber"), "--dir", dir.path()}).exitCode, 0);
    // Only the recording has "Kind" in its place, so the filter leaves out the grid measurement
    // and the first row gives the visit to report on.
    const QList<QStringList> rows = listed(dir.path(), {"--text", "Kind"});
    QCOMPARE(rows.size(), 1);
    const QString pdf = dir.filePath("visit.pdf");
    // report takes the visit's number, column 3 of the list, and not the measurement's id in
    // column 0.
    ProgramRun r =
        runTool({"archive", "report", rows.first().value(3), "--out", pdf, "--language", "EN", "--dir", dir.path()});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
#ifdef Q_OS_WIN
    // pdftotext, a Linux program, reads the report on Linux.
    QVERIFY(QFileInfo(pdf).size() > 0);
#else
    QProcess text;
    text.start(QStandardPaths::findExecutable("pdftotext"), {"-enc", "UTF-8", pdf, "-"});
    QVERIFY(text.waitForFinished(30000));
    // simplified() turns each run of spaces and line breaks into one space, so words that the page
    // layout puts on separate lines can still be found as one phrase.
    const QString words = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    QVERIFY2(words.contains("Visit on 11.05.2026"), qPrintable(words.left(400)));
    QVERIFY2(words.contains("Schlafzimmer Kind"), qPrintable(words.left(400)));
    QVERIFY2(words.startsWith("Dr. Anna Feldmann Baubiologie Feldmann"), qPrintable(words.left(400)));
#endif
    r = runTool({"archive", "report", "999", "--out", dir.filePath("none.pdf"), "--dir", dir.path()});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains("The archive has no visit 999."), qPrintable(r.err));
    // The refusal must come before the output is created; an empty or broken PDF would look like a
    // report.
    QVERIFY(!QFileInfo::exists(dir.filePath("none.pdf")));
}

// A server that goes away in the middle of an import refuses the change it was given, naming
// itself and the reason; what it had committed stays whole, and the import started again once it
// is back adds exactly what is missing.
void TestProbeArchive::serverAwayMidImport()
{
    if (!server().used())
        QSKIP("a server's own case (a file's import killed is killedImportLeavesWholeFilesOnly)");
    QTemporaryDir dir;
    shipTexts(dir.path());
    const int count = 150;
    for (int i = 0; i < count; ++i)
        QVERIFY(writeAll(dir.filePath(QString("in/f%1.dat").arg(i, 3, 10, QChar('0'))),
                         recordingFile(QDate(2026, 5, 1 + i % 3), "Flur", "Anna", 300, i)));
    // A server of the case's own: the suites' shared one serves others meanwhile.
    const testsupport::OwnPostgresServer ownServer;
    QVERIFY(ownServer.started);
    const auto& own = ownServer.server;
    const QString& state = ownServer.state;
    QString why;
    const QString database = own.freshDatabase(&why);
    QVERIFY2(!database.isEmpty(), qPrintable(why));
    QProcessEnvironment env = toolEnvironment();
    env.insert("PGPASSFILE", own.passFile);
    // The server is named outright here. runTool would add the shared server's --server to an
    // archive command, so the calls in this case use runProgram or QProcess directly.
    const QStringList onOwn{"--dir", dir.path(), "--server", own.serverText(database)};

    QProcess import;
    import.setProcessEnvironment(env);
    import.start(QStringLiteral(KAVELO_PROBE_TOOL), QStringList{"archive", "import", dir.filePath("in")} + onOwn);
    QVERIFY(import.waitForStarted());
    // Away once some files are in and most are still to come.
    QElapsedTimer waited;
    waited.start();
    // Looks every 5 ms until ten measurements are in, for a minute at most. PostgreSQL shows a
    // second connection committed rows only, so these ten must still be there after the crash.
    while (own.count(database, "SELECT count(*) FROM measurements") < 10 && waited.elapsed() < 60000)
        QThread::msleep(5);
    QVERIFY(testsupport::PostgresServer::script("crash", state));
    QVERIFY(import.waitForFinished(60000));
    // Read after the process has ended, when the whole message has arrived. It must name the
    // server, port and database, but no password.
    const QString err = QString::fromUtf8(import.readAllStandardError());
    QCOMPARE(import.exitCode(), 1);
    QVERIFY2(err.contains("The change was not written to the archive postgresql://kavelo@127.0.0.1:"
                          + QString::number(own.port) + "/" + database + ": "),
             qPrintable(err));

    QVERIFY(testsupport::PostgresServer::script("resume", state));
    // The first command after the restart, when the server has recovered from its own log: the
    // archive must be sound without any help.
    const ProgramRun check =
        runProgram(QStringLiteral(KAVELO_PROBE_TOOL), QStringList{"archive", "check"} + onOwn, env);
    QVERIFY2(check.exitCode == 0, qPrintable(check.out + check.err));
    const qint64 stored = own.count(database, "SELECT count(*) FROM measurements");
    // At least the ten seen before the crash, and fewer than all 150. The upper limit proves that
    // the server really went away during the import and not after it.
    QVERIFY2(stored >= 10 && stored < count, qPrintable(QString::number(stored)));
    // The join keeps measurements that have no stored file, and there must be none: a measurement
    // and its file are committed together or not at all.
    QCOMPARE(own.count(database, "SELECT count(*) FROM measurements m LEFT JOIN measurement_files f "
                                 "ON f.measurement_id = m.id WHERE f.measurement_id IS NULL"),
             qint64(0));
    const ProgramRun again = runProgram(QStringLiteral(KAVELO_PROBE_TOOL),
                                        QStringList{"archive", "import", dir.filePath("in")} + onOwn, env);
    QVERIFY2(again.exitCode == 0, qPrintable(again.err));
    QCOMPARE(
        again.out.trimmed(),
        QString("%1 files added, %2 in the archive already, 0 unreadable.").arg(count - stored).arg(stored).toUtf8());
}

void TestProbeArchive::serverOfTheSettings_data()
{
    QTest::addColumn<QString>("settings"); // kavelo-archive.conf; %1 the port, %2 the database
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("pgpass"); // the password in ~/.pgpass
    QTest::addColumn<QString>("refusal"); // empty: the archive opens
    const QString server = "engine=postgresql\nhost=127.0.0.1\nport=%1\ndbname=%2\nuser=kavelo\n";
    QTest::newRow("the settings, ~/.pgpass") << server << QStringList{} << true << QString();
    QTest::newRow("--server over the file")
        << QString() << QStringList{"--server", "host=127.0.0.1 port=%1 dbname=%2 user=kavelo"} << true << QString();
    // With no password file and no terminal to ask on, the tool must say what it lacks and end,
    // rather than wait for an answer.
    QTest::newRow("no password anywhere, no terminal")
        << server << QStringList{} << false << "The server postgresql://kavelo@127.0.0.1:%1/%2 wants a password";
    // Refused although ~/.pgpass has the right password: command lines can be read by other
    // processes, so the option itself is turned down.
    QTest::newRow("a password on the command line")
        << QString() << QStringList{"--server", "host=127.0.0.1 port=%1 dbname=%2 user=kavelo password=x"} << true
        << "--server: A password is neither kept in the settings nor given on the command line";
    QTest::newRow("a password in the settings")
        << server + "password=x\n"
        << QStringList{} << true << "kavelo-archive.conf, line 6: A password is neither kept in the settings";
    // The port becomes digits followed by an x, which must be refused as a whole and not read up
    // to the x.
    QTest::newRow("a port that is none") << "engine=postgresql\nhost=127.0.0.1\nport=%1x\ndbname=%2\n"
                                         << QStringList{} << true
                                         << "kavelo-archive.conf, line 3: The port \"%1x\" is no number";
    // The quote after the database name could end a quoted value in a connection text and begin
    // another setting, so such characters are refused in a name.
    QTest::newRow("a name that would be more")
        << QString() << QStringList{"--server", "host=127.0.0.1 port=%1 dbname=%2' user=kavelo"} << true
        << "holds blanks, quotes, backslashes";
}

// The archive's settings in the user folder, or --server, put the archive on a server; the
// password comes from ~/.pgpass as libpq reads it, never from a file or line of the program's.
void TestProbeArchive::serverOfTheSettings()
{
    QFETCH(QString, settings);
    QFETCH(QStringList, args);
    QFETCH(bool, pgpass);
    QFETCH(QString, refusal);
    if (!server().used())
        QSKIP("a server's own case");
    QTemporaryDir dir;
    shipTexts(dir.path());
    QVERIFY(writeAll(dir.filePath("in/r.dat"), recordingFile(QDate(2026, 5, 11), "Flur", "Anna", 20, 1)));
    QString why;
    const QString database = server().freshDatabase(&why);
    QVERIFY2(!database.isEmpty(), qPrintable(why));
    const QString port = QString::number(server().port);
    // An empty text means no settings file at all; the server then comes from --server in args.
    if (!settings.isEmpty())
        QVERIFY(writeAll(dir.filePath("kavelo-archive.conf"), settings.arg(port, database).toUtf8()));
    // Arguments without %1 or %2, such as "--server" itself, come out unchanged. The refusal is
    // filled in the same way, since it may quote the port and the database.
    for (QString& arg : args)
        arg = arg.arg(port, database);
    refusal = refusal.arg(port, database);
    // A home folder of the case's own, so that the password file of whoever runs the suite cannot
    // help or disturb.
    const QString home = dir.filePath("home");
    QVERIFY(QDir().mkpath(home));
    if (pgpass) {
        QVERIFY(QFile::copy(server().passFile, home + "/.pgpass"));
        // libpq ignores a password file that group or others can read, so only the owner's rights
        // may stay on the copy.
        QVERIFY(QFile::setPermissions(home + "/.pgpass", QFile::ReadOwner | QFile::WriteOwner));
    }
    QProcessEnvironment env = toolEnvironment();
    // Both variables go before ~/.pgpass in libpq: one names another file, the other gives the
    // password itself. Left in place, they would let the row without a password succeed.
    env.remove("PGPASSFILE");
    env.remove("PGPASSWORD");
    env.insert("HOME", home);
    // Adds the row's own args and nothing else. runTool would put the shared server's --server on
    // each command and hide what the settings do.
    const auto tool = [&](const QStringList& command) {
        return runProgram(QStringLiteral(KAVELO_PROBE_TOOL),
                          QStringList{"archive"} + command + QStringList{"--dir", dir.path()} + args, env);
    };
    ProgramRun r = tool({"import", dir.filePath("in")});
    if (!refusal.isEmpty()) {
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(refusal), qPrintable(r.err));
        // A refused server must not be replaced by a local file without a word, so no SQLite
        // archive may appear, and the database must still have no tables.
        QVERIFY(!QFileInfo::exists(dir.filePath("kavelo-archive.sqlite")));
        QCOMPARE(
            server().count(database, "SELECT count(*) FROM information_schema.tables WHERE table_schema = 'public'"),
            qint64(0));
        return;
    }
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(server().count(database, "SELECT count(*) FROM measurements"), qint64(1));
    QVERIFY(!QFileInfo::exists(dir.filePath("kavelo-archive.sqlite")));
    // The server's backup is pg_dump's archive, which pg_restore reads.
    const QString backup = dir.filePath("archive.dump");
    r = tool({"backup", "--out", backup});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    // --list prints the table of contents of a dump without a database to restore into. The entry
    // looked for stands for the rows of measurement_files, the stored files themselves.
    const ProgramRun contents = runProgram(QStandardPaths::findExecutable("pg_restore"), {"--list", backup});
    QVERIFY2(contents.outText().contains("TABLE DATA public measurement_files"),
             qPrintable(contents.outText() + contents.err));
    // No half-written companion of the backup may stay behind once it is finished.
    QVERIFY(!QFileInfo::exists(backup + ".part"));
}

// Without ~/.pgpass the tool asks for the password on its terminal, without showing it, and keeps
// it for that command only.
void TestProbeArchive::passwordAskedOnTheTerminal()
{
    if (!server().used())
        QSKIP("a server's own case");
    const QString script = QStandardPaths::findExecutable("script");
    if (script.isEmpty())
        QSKIP("a terminal needs script(1) of util-linux");
    QTemporaryDir dir;
    shipTexts(dir.path());
    QVERIFY(QDir().mkpath(dir.filePath("home")));
    QString why;
    const QString database = server().freshDatabase(&why);
    QVERIFY2(!database.isEmpty(), qPrintable(why));
    QFile passFile(server().passFile);
    QVERIFY(passFile.open(QIODevice::ReadOnly));
    // A line of the password file is host:port:database:user:password, so the fifth field is the
    // password.
    const QByteArray password = passFile.readAll().trimmed().split(':').value(4);
    QProcessEnvironment env = toolEnvironment();
    // With this variable gone and an empty home folder, libpq finds no password, which is what
    // makes the tool ask.
    env.remove("PGPASSFILE");
    env.insert("HOME", dir.filePath("home"));
    // The right password first, then a wrong one, each in a terminal session of its own. That the
    // second is asked for at all shows that the first was not kept.
    for (const QByteArray& typed : {password, QByteArray("wrong")}) {
        QProcess terminal;
        terminal.setProcessEnvironment(env);
        // The test's own paths and the server's words, quoted for the shell script(1) runs.
        terminal.start(script, {"-qec",
                                QString("'%1' archive check --dir '%2' --server '%3'")
                                    .arg(QStringLiteral(KAVELO_PROBE_TOOL), dir.path(), server().serverText(database)),
                                "/dev/null"});
        QVERIFY(terminal.waitForStarted());
        QByteArray shown;
        // The prompt may arrive in pieces, so the output is collected until it is complete. Typing
        // any earlier could come before the terminal stops echoing and would show the password.
        // The loop also ends when nothing arrives for 30 seconds or the tool is gone.
        while (!shown.contains("Password for postgresql://") && terminal.waitForReadyRead(30000))
            shown += terminal.readAll();
        QVERIFY2(shown.contains("Password for postgresql://kavelo@"), shown.constData());
        terminal.write(typed + "\n");
        QVERIFY(terminal.waitForFinished(30000));
        shown += terminal.readAll();
        // A terminal would normally echo what is typed. All output up to the end has been
        // collected by now, so this also covers the password turning up in a later message.
        QVERIFY2(!shown.contains(typed), shown.constData());
        if (typed == password) {
            // The -e given to script passes on the exit code of the command it ran, so the 0 here
            // and the 1 below are the tool's own.
            QCOMPARE(terminal.exitCode(), 0);
            QVERIFY2(shown.contains("The archive is sound: 0 measurements checked."), shown.constData());
        } else {
            QCOMPARE(terminal.exitCode(), 1);
            QVERIFY2(shown.contains("password authentication failed"), shown.constData());
        }
    }
}

KAVELO_SPLIT_GUILESS_MAIN(TestProbeArchive)
#include "tst_probe_archive.moc"
