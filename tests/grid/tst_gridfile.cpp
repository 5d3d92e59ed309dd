// SPDX-License-Identifier: GPL-3.0-or-later
#include "griddata/gridfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace kavelo;

namespace {

// The bytes come back as they lie on disk: without QIODevice::Text no platform turns CR LF into
// LF, which the byte-for-byte comparison depends on. A fixture that cannot be opened ends the
// whole run through qFatal.
QByteArray fixture(const QString& name)
{
    QFile f(QStringLiteral(KAVELO_TEST_DATA "/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("fixture %s missing", qPrintable(name));
    return f.readAll();
}

// The content of the fixture comma.dat: range 100 V/m, points 3 and 8 not measured.
GridFileContent commaContent()
{
    GridFileContent c;
    c.note = {QStringLiteral("03.02.25 09:05:07"), QStringLiteral("Halle 3"), QStringLiteral("Müller"),
              QStringLiteral("neben dem Trafo")};
    c.rangeText = QStringLiteral("100 V/m");
    c.filterText = QStringLiteral("f < 70 Hz");
    // One row per point, point 1 at index 0: the resultant first, then X, Y and Z. Point 1 shows
    // it: the root of 12.1² + 15.0² + 12.9² is about 23.19, written 23,2. At point 4 X overflowed
    // and the resultant with it, while Y and Z keep their numbers.
    c.points = {{{"23,2", "12,1", "15,0", "12,9"},
                 {"1,0", "1,0", "0,0", "0,0"},
                 {"", "", "", ""},
                 {"OVERFL", "OVERFL", "2,5", "0,3"},
                 {"5,0", "3,0", "4,0", "0,0"},
                 {"6,0", "6,0", "0,0", "0,0"},
                 {"7,0", "7,0", "0,0", "0,0"},
                 {"", "", "", ""},
                 {"99,9", "99,9", "0,0", "0,0"}}};
    return c;
}

// A failing QCOMPARE returns from this helper, not from the test that called it: the test counts
// as failed, but its remaining lines still run. Checks after a call must not take equal content
// for granted.
void compareContent(const GridFileContent& got, const GridFileContent& want)
{
    QCOMPARE(got.note.date, want.note.date);
    QCOMPARE(got.note.place, want.note.place);
    QCOMPARE(got.note.who, want.note.who);
    QCOMPARE(got.note.comment, want.note.comment);
    QCOMPARE(got.rangeText, want.rangeText);
    QCOMPARE(got.filterText, want.filterText);
    for (std::size_t k = 0; k < 9; ++k)
        QCOMPARE(got.points[k], want.points[k]);
}

} // namespace

// gridFileBytes and parseGridFile are tested in memory, writeGridFile and readGridFile in a
// temporary folder of the slot's own. Parsing and reading return either the content or, on
// refusal, a message as QString, so std::get comes after a check of which one is held. Writing
// returns an optional that is empty on success.
class TestGridFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writesTwentyLinesByteForByte();
    void noteLineBreaksStayOnTheirLine();
    void roundTrip_data();
    void roundTrip();
    void pointsLoadedInCommaSetting();
    void refusedFiles_data();
    void refusedFiles();
    void notAFileIsRefusedAtOnce_data();
    void notAFileIsRefusedAtOnce();
    void failedSaveNamesFileAndKeepsOldOne();
    void selectionTexts();
};

void TestGridFile::writesTwentyLinesByteForByte()
{
    QCOMPARE(gridFileBytes(commaContent()), fixture(QStringLiteral("comma.dat")));
    // Points 3 and 8 not measured: their first field and four tabs.
    const QList<QByteArray> lines = gridFileBytes(commaContent()).split('\n');
    // Point n stands on line n + 11, which is index n + 10 after the split: point 3 at 13, point 8
    // at 18. Splitting at LF leaves the CR at the end of the piece.
    QCOMPARE(lines[13], QByteArray("Messpunkt3 \t\t\t\t\r"));
    QCOMPARE(lines[18], QByteArray("Messpunkt8 \t\t\t\t\r"));
}

void TestGridFile::noteLineBreaksStayOnTheirLine()
{
    GridFileContent c = commaContent();
    // The two notes hold a CR LF, a lone LF and a lone CR. Each break becomes one blank, the CR LF
    // pair too; replaced character by character it would leave two blanks after "Zeile".
    c.note.comment = QStringLiteral("erste Zeile\r\nzweite\ndritte");
    c.note.place = QStringLiteral("Halle\r3");
    const QByteArray bytes = gridFileBytes(c);
    // Twenty pairs, twenty CRs and twenty LFs together leave no room for a CR or LF outside a
    // pair.
    QCOMPARE(bytes.count("\r\n"), 20);
    QCOMPARE(bytes.count('\r'), 20);
    QCOMPARE(bytes.count('\n'), 20);
    const auto read = parseGridFile(bytes, NumberFormat::decimalComma(), QStringLiteral("x.dat"));
    QVERIFY(std::holds_alternative<GridFileContent>(read));
    QCOMPARE(std::get<GridFileContent>(read).note.comment, QStringLiteral("erste Zeile zweite dritte"));
    QCOMPARE(std::get<GridFileContent>(read).note.place, QStringLiteral("Halle 3"));
    QCOMPARE(std::get<GridFileContent>(read).points[8][0], QStringLiteral("99,9"));
}

void TestGridFile::roundTrip_data()
{
    QTest::addColumn<int>("decimalCommaFlag");
    // Flag 0 is the comma and 1 the point: roundTrip turns the commas into points for 1 and hands
    // flag == 0 to withDecimalComma.
    QTest::newRow("comma") << 0;
    QTest::newRow("point") << 1;
}

void TestGridFile::roundTrip()
{
    QFETCH(int, decimalCommaFlag);
    GridFileContent c = commaContent();
    if (decimalCommaFlag == 1)
        for (auto& point : c.points)
            for (QString& t : point)
                t.replace(QLatin1Char(','), QLatin1Char('.'));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.dat"));
    QCOMPARE(writeGridFile(path, c), std::nullopt);
    // Read with the separator the texts were written with. The reader turns numbers into the
    // separator of its own setting, as pointsLoadedInCommaSetting shows, so the other setting
    // would make the comparison of the texts fail.
    const auto read = readGridFile(path, NumberFormat::withDecimalComma(decimalCommaFlag == 0));
    QVERIFY(std::holds_alternative<GridFileContent>(read));
    compareContent(std::get<GridFileContent>(read), c);
    // Nothing but the file itself is left in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("grid.dat")});
}

void TestGridFile::pointsLoadedInCommaSetting()
{
    // Written with decimal points and LF line ends, read where the decimal separator is a comma.
    const auto read = parseGridFile(fixture(QStringLiteral("points.dat")), NumberFormat::decimalComma(),
                                    QStringLiteral("points.dat"));
    QVERIFY(std::holds_alternative<GridFileContent>(read));
    const GridFileContent& c = std::get<GridFileContent>(read);
    QCOMPARE(c.points[0], (GridPointTexts{"12,34", "12,34", "0,00", "0,00"}));
    QCOMPARE(c.points[1], (GridPointTexts{"OVERFL", "OVERFL", "1,50", "0,25"}));
    QCOMPARE(c.points[2], (GridPointTexts{"", "", "", ""}));
    QCOMPARE(c.rangeText, QStringLiteral("10 V/m"));
    QCOMPARE(c.filterText, QStringLiteral("Broadband"));
    // Qt treats a null and an empty QString as equal, so either one passes.
    QCOMPARE(c.note.date, QString());
}

void TestGridFile::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("why");
    QTest::newRow("cut in line 15") << fixture(QStringLiteral("cut.dat"))
                                    << QStringLiteral("Sie endet nach Zeile 15; eine Rastermessung hat 20 Zeilen.");
    QTest::newRow("point line with three tabs") << fixture(QStringLiteral("fewtabs.dat"))
                                                << QStringLiteral("Zeile 16 (Messpunkt 5) hat 3 Tabulatoren statt 4.");
    QTest::newRow("a recording") << fixture(QStringLiteral("recording.dat"))
                                 << QStringLiteral("Zeile 12 (Messpunkt 1) hat 1 Tabulatoren statt 4.");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("Die Datei ist leer.");
    // The length 16 is given because the bytes hold zeros, and a constructor without it would stop
    // at the first. Four lines are counted: one ends at CR LF, one at LF, one at the lone CR, and
    // IHDR is the fourth.
    QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
                               << QStringLiteral("Sie endet nach Zeile 4; eine Rastermessung hat 20 Zeilen.");
}

void TestGridFile::refusedFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, why);
    // The path need not exist: the bytes are passed in, and the name is there for the message.
    const auto read = parseGridFile(bytes, NumberFormat::decimalComma(), QStringLiteral("/tmp/x.dat"));
    QVERIFY(std::holds_alternative<QString>(read));
    QCOMPARE(std::get<QString>(read),
             QStringLiteral("Die Datei \"/tmp/x.dat\" ist keine vollständige Rastermessung und wurde nicht geladen.\n")
                 + why);
}

// What a user may pick in the open dialog besides a file: a FIFO nobody writes to (which would
// block the window for ever), a link to a device that never ends, a file far too large.
void TestGridFile::notAFileIsRefusedAtOnce_data()
{
    QTest::addColumn<QString>("kind");
#ifdef Q_OS_UNIX
    // Windows has neither FIFOs in a folder nor /dev/zero.
    QTest::newRow("FIFO without a writer") << QStringLiteral("fifo");
    QTest::newRow("link to /dev/zero") << QStringLiteral("zero");
#endif
    QTest::newRow("file of more than 4 MiB") << QStringLiteral("huge");
}

void TestGridFile::notAFileIsRefusedAtOnce()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.dat"));
#ifdef Q_OS_UNIX
    // On Unix the last else joins the block after #endif, which then makes the huge file.
    // Elsewhere that block stands alone and runs without a condition, which fits because "huge" is
    // the one row there.
    if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("zero")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else
#endif
    {
        // A whole grid file at its start, then far more than any grid file has.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(fixture(QStringLiteral("comma.dat"))), fixture(QStringLiteral("comma.dat")).size());
        // With a good grid at its start, the file has to be refused for its size: 5 MiB against
        // the 4 MiB in the row's name.
        QVERIFY(f.resize(qint64(5) * 1024 * 1024));
    }
    const auto read = readGridFile(path, NumberFormat::decimalComma());
    QVERIFY(std::holds_alternative<QString>(read));
    const QString& message = std::get<QString>(read);
    // Exactly one line break, and not at the end, means that a reason follows the line with the
    // path.
    QVERIFY2(message.startsWith(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.\n").arg(path))
                 && message.count(QLatin1Char('\n')) == 1 && !message.endsWith(QLatin1Char('\n')),
             qPrintable(message));
}

void TestGridFile::failedSaveNamesFileAndKeepsOldOne()
{
    QTemporaryDir dir;
    // A folder that does not exist.
    const QString missing = dir.filePath(QStringLiteral("fehlt/grid.dat"));
    const auto error = writeGridFile(missing, commaContent());
    QVERIFY(error);
    QVERIFY2(error->contains(missing), qPrintable(*error));
    QVERIFY(error->count(QLatin1Char('\n')) == 1 && !error->endsWith(QLatin1Char('\n')));
    // A name taken by a folder: the temporary file is written but cannot replace it.
    const QString taken = dir.filePath(QStringLiteral("belegt.dat"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("belegt.dat")));
    // The file inside lets the checks below see that the folder was neither replaced nor emptied.
    QFile inside(taken + QStringLiteral("/inhalt.txt"));
    QVERIFY(inside.open(QIODevice::WriteOnly));
    inside.close();
    const auto error2 = writeGridFile(taken, commaContent());
    QVERIFY(error2);
    QVERIFY2(error2->contains(taken), qPrintable(*error2));
    QVERIFY(QFileInfo(taken).isDir());
    QVERIFY(QFile::exists(taken + QStringLiteral("/inhalt.txt")));
    // QDir::Files leaves out folders, belegt.dat among them, so an empty list means that no
    // temporary file stayed behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

void TestGridFile::selectionTexts()
{
    QCOMPARE(rangeIndexOfFileText(QStringLiteral("1000 V/m")), 0);
    QCOMPARE(rangeIndexOfFileText(QStringLiteral("100 V/m")), 1);
    QCOMPARE(rangeIndexOfFileText(QStringLiteral("10 V/m")), 2);
    // The text has to match exactly; leading blanks are not trimmed away.
    QCOMPARE(rangeIndexOfFileText(QStringLiteral("  100 V/m")), std::nullopt);
    QCOMPARE(filterIndexOfFileText(QStringLiteral("f > 2 kHz")), 2);
    QCOMPARE(filterIndexOfFileText(QStringLiteral("Breitband")), 3);
    // pointsLoadedInCommaSetting keeps this text as the file has it, yet it selects no filter
    // here, while the German word does.
    QCOMPARE(filterIndexOfFileText(QStringLiteral("Broadband")), std::nullopt);
}

QTEST_GUILESS_MAIN(TestGridFile)
#include "tst_gridfile.moc"
