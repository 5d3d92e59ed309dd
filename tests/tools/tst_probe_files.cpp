// SPDX-License-Identifier: GPL-3.0-or-later
// kavelo-probe's commands on saved files (stats, export, report), run as a user runs them.
#include "../support/csvreader.h"
#include "../support/programrun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// Runs the tool as its own process and returns what it printed and its exit code. The tests
// therefore see the tool only through its arguments, its files, the two output streams and that
// code. The default locale "C" keeps a decimal point in the expected numbers, whatever the
// developer's machine is set to.
ProgramRun runTool(const QStringList& args, const QByteArray& locale = "C")
{
    QProcessEnvironment env = toolEnvironment();
    // LC_ALL wins over LANG and the single LC_ variables, so setting this one is enough to fix the
    // locale for the child process, even when the others come along from toolEnvironment().
    env.insert("LC_ALL", QString::fromLatin1(locale));
    // As on a terminal without a desktop session (ssh, cron, a container).
    env.remove("XDG_RUNTIME_DIR");
    return runProgram(QStringLiteral(KAVELO_PROBE_TOOL), args, env);
}

// The name is joined to the data folder as it is, so "../" at its start reaches the data of other
// tests. Callers that hold a QString pass toLatin1().constData(); that temporary lives until the
// end of the full expression, and the path returned has its own copy of the characters.
QString fixture(const char* name)
{
    return QStringLiteral(KAVELO_TEST_DATA "/") + QLatin1String(name);
}

// A file that cannot be opened gives the same empty array as an empty file. Callers notice a
// missing fixture only through a later check, such as the contains() before the replacement in
// numbersKeepTheirDigits.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces an existing file. It is opened without the Text flag, so the "\r\n" line ends of the
// recordings go out byte for byte. The result is false when the file cannot be opened or fewer
// bytes were taken than given. The file is closed on return, before the tool is started on it.
bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The text of pages `first` to `last` of a PDF, as pdftotext gives it, blanks simplified.
QString pdfText(const QString& pdf, int first, int last)
{
    // Without pdftotext the program path is empty, nothing starts and the text comes back empty;
    // several tests take that as their sign to skip. The "-" sends the text to standard output.
    // Simplifying turns line breaks and column gaps into single blanks, which lets a test look for
    // a whole table row as one string. A `last` beyond the end, like the 1000 some tests pass,
    // simply means up to the last page.
    QProcess p;
    p.start(QStandardPaths::findExecutable("pdftotext"),
            {"-enc", "UTF-8", "-f", QString::number(first), "-l", QString::number(last), pdf, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// Gives -1 when pdfinfo did not run or printed no page count, a value no expected number of pages
// can equal, so the comparison in the caller fails.
int pdfPages(const QString& pdf)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    const QRegularExpressionMatch m =
        QRegularExpression("Pages:\\s+(\\d+)").match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// A fixture with its comment line (line 6) holding `comment`.
QByteArray withComment(const char* name, const QByteArray& comment)
{
    // Splitting at "\n" alone leaves the "\r" on each piece. That is why the new line brings its
    // own "\r" and the join needs only "\n" to restore the file's line ends. The fixture must have
    // at least six lines, since index 5 is written without a check.
    QList<QByteArray> lines = readAll(fixture(name)).split('\n');
    lines[5] = "Kommentar  \t" + comment + "\r";
    return lines.join('\n');
}

} // namespace

// Each private slot is a test or the _data table that feeds the test of the same name one row at a
// time. The usual path is: take a fixture or write a changed copy, run the tool on it, then check
// exit code, standard error and the output read back as bytes, CSV records or PDF text. Tests that
// need companion files, links or an existing output make a temporary folder of their own; the
// others share m_dir and depend on file names that do not meet.
class TestProbeFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void statsOfARecording()
    {
        const ProgramRun r = runTool({"stats", fixture("stats_recording.dat")});
        // Standard error is compared before the exit code: QCOMPARE leaves the test at the first
        // mismatch, so a failing run shows the tool's own message and not just a number.
        QCOMPARE(r.err, QString());
        QCOMPARE(r.exitCode, 0);
        // p95 is interpolated between neighbours in sorted order at rank 0.95 × (n - 1). For X,
        // with 1, 2, 3, 4 and 10, the rank is 0.95 × 4 = 3.8, so it lies between 4 and 10: 4 + 0.8
        // × 6 = 8.80. The resultant gives 40 + 0.8 × 10 = 48.00 in the same way.
        QCOMPARE(r.out, QByteArray("quantity\tn\toverflow\tmin\tmean\tmedian\tp95\tmax\n"
                                   "resultant\t5\t0\t10.00\t30.00\t30.00\t48.00\t50.00\n"
                                   "x\t5\t0\t1.00\t4.00\t3.00\t8.80\t10.00\n"
                                   "y\t5\t0\t5.50\t5.50\t5.50\t5.50\t5.50\n"
                                   "z\t5\t0\t0.10\t0.30\t0.30\t0.48\t0.50\n"));
    }

    // A recording whose companion file keeps two seconds without the probe (its lines 2 and 3):
    // their values are in no number, and the tool says which seconds it left out.
    void statsLeaveOutTheSecondsWithoutTheProbe()
    {
        // The companion file belongs to a recording by its place and base name, so the recording
        // is copied to a folder of its own. Written beside the fixture, the file would change the
        // figures of the other tests that use it.
        QTemporaryDir dir;
        const QString data = dir.filePath("weg.dat");
        QVERIFY(QFile::copy(fixture("stats_recording.dat"), data));
        // The gap takes out the second and third readings, 20 and 30. The fourth, 40, stays in
        // although the gap's end is 0:00:03.
        QVERIFY(writeAll(dir.filePath("weg.marks"), "Sonde getrennt\t0:00:01.000\t0:00:03.000\n"));
        const ProgramRun r = runTool({"stats", data});
        QCOMPARE(r.exitCode, 0);
        // What is left of the resultant is 10, 40 and 50: mean 100 / 3 = 33.33, median 40, and p95
        // at rank 0.95 × 2 = 1.9, which is 40 + 0.9 × 10 = 49.00. For X it is 1, 4 and 10, with
        // p95 4 + 0.9 × 6 = 9.40.
        QCOMPARE(r.out, QByteArray("quantity\tn\toverflow\tmin\tmean\tmedian\tp95\tmax\n"
                                   "resultant\t3\t0\t10.00\t33.33\t40.00\t49.00\t50.00\n"
                                   "x\t3\t0\t1.00\t5.00\t4.00\t9.40\t10.00\n"
                                   "y\t3\t0\t5.50\t5.50\t5.50\t5.50\t5.50\n"
                                   "z\t3\t0\t0.10\t0.33\t0.40\t0.49\t0.50\n"));
        // The whole of standard error is compared, so a second message would fail here too. The
        // tool prints the path with the platform's separators, hence the conversion of the
        // expected one.
        QCOMPARE(r.err, QString("kavelo-probe: warning: %1: Probe disconnected: 2 s are missing (from 0:00:01 to "
                                "0:00:03) and are left out of every figure.\n")
                            .arg(QDir::toNativeSeparators(data)));
    }

    // A recording beside a companion file written by hand whose third line is bad: each command
    // reads it, warns once naming that line, and works; export and report carry the two markers.
    void commandsFindTheMarkersBesideARecording_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("stats") << "stats";
        QTest::newRow("export") << "export";
        QTest::newRow("report") << "report";
    }
    void commandsFindTheMarkersBesideARecording()
    {
        QFETCH(QString, command);
        QTemporaryDir dir;
        // These files belong to the tests of another folder. They are copied under one base name,
        // because the tool looks for the .marks file beside the .dat file it is given.
        const QString recordings = QDir::cleanPath(QStringLiteral(KAVELO_TEST_DATA "/../../recording/data"));
        const QString data = dir.filePath("marked.dat");
        QVERIFY(QFile::copy(recordings + "/marked.dat", data));
        QVERIFY(QFile::copy(recordings + "/marked.marks", dir.filePath("marked.marks")));
        // stats refuses --out, so it gets only the first two words of the list; export and report
        // get all four and write to standard output, where r.out catches the CSV or the PDF.
        const ProgramRun r = runTool(QStringList{command, data, "--out", "-"}.mid(0, command == "stats" ? 2 : 4));
        QCOMPARE(r.exitCode, 0);
        // One line end means one message: the bad line is told once, however often the command
        // goes back to the markers. The blanks around the 3 below keep a digit within the path
        // from passing as the line number.
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY2(r.err.contains("warning") && r.err.contains(" 3 ") && r.err.contains("marked.marks"),
                 qPrintable(r.err));
        if (command == "export") {
            // With the "\r\n" in front only rows that begin with the marker key are counted, not
            // the word somewhere in a text.
            QCOMPARE(r.out.count("\r\n# marker,"), 2);
            // This row has seven fields where a recording without markers has six. The last one,
            // 2, is also the number at the start of the report's line for the stretch from
            // 0:00:07, and 51.0 is that stretch's maximum of 51.00.
            QVERIFY(r.out.contains("\r\n2024-12-14T10:15:07,51.0,30.6,40.8,0.0,0,2\r\n"));
        } else if (command == "report") {
            const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
            if (pdftotext.isEmpty())
                QSKIP("pdftotext (poppler-utils) is missing: scripts/install-deps.sh installs it");
            // The PDF arrived through standard output, and pdftotext is given a file, so the bytes
            // are saved first. This also shows that the PDF came through the pipe unharmed.
            QVERIFY(writeAll(dir.filePath("r.pdf"), r.out));
            QProcess p;
            p.start(pdftotext, {"-enc", "UTF-8", dir.filePath("r.pdf"), "-"});
            QVERIFY(p.waitForFinished(30000));
            const QString text = QString::fromUtf8(p.readAllStandardOutput()).simplified();
            QVERIFY2(text.contains("Abschnitte zwischen den Marken"), qPrintable(text));
            // n, mean, median and maximum of the third stretch, in the C locale's numbers.
            QVERIFY2(text.contains("2 0:00:07 0:00:12 Netzfreischalter ein 6 13.00 5.50 51.00"), qPrintable(text));
        }
    }

    void statsOfAGridWithOverflowAndAnEmptyPoint()
    {
        // The same numbers whichever decimal separator the user's locale writes.
        for (const QByteArray locale : {"C", "de_DE.UTF-8"}) {
            // The German locale writes a decimal comma. The output of stats is meant for other
            // programs, so it must keep the point there, and both rounds of the loop expect the
            // same bytes.
            const ProgramRun r = runTool({"stats", fixture("stats_grid.dat")}, locale);
            QCOMPARE(r.exitCode, 0);
            const QList<QByteArray> lines = r.out.split('\n');
            // One header, four quantities, and the empty piece that split() gives after the last
            // line end.
            QCOMPARE(lines.size(), 6);
            // Of the nine points one is beyond the range and one is empty, which leaves n at 7 and
            // counts 1 as overflow. p95 is at rank 0.95 × 6 = 5.7, between 9 and 12.34: 9 + 0.7 ×
            // 3.34 = 11.338. Y has n 8 and no overflow, because the overflowed point still has a Y
            // value; overflow is counted for each quantity, not for each point.
            QCOMPARE(lines.at(1), QByteArray("resultant\t7\t1\t4.00\t7.33\t7.00\t11.34\t12.34"));
            QCOMPARE(lines.at(2), QByteArray("x\t7\t1\t3.00\t7.05\t7.00\t11.34\t12.34"));
            QVERIFY(lines.at(3).startsWith("y\t8\t0\t0.00\t"));
        }
    }

    void refusedFileGivesItsReasonAndExitCode1_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QStringList{"stats", "/nonexistent/k.dat"} << "cannot be read";
        QTest::newRow("grid cut short") << QStringList{"stats", fixture("../../grid/data/cut.dat")} << "line 15";
        QTest::newRow("not a measurement") << QStringList{"export", fixture("../CMakeLists.txt")} << "Line 1";
    }
    void refusedFileGivesItsReasonAndExitCode1()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, reason);
        const ProgramRun r = runTool(args);
        // Exit code 1 stands for a file that was refused, 2 for a command line that was wrong;
        // optionsAreToldApart has the other half. Standard output must be empty, so that a script
        // reading it never takes part of a table for the whole.
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(reason), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
    }

    void exportReadsBackStrictly_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("decimalComma");
        QTest::addColumn<int>("firstRow"); // the header row's index
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QStringList>("row");
        QTest::addColumn<QStringList>("lastRow");
        const QStringList recordingHeader{"time", "resultant", "x", "y", "z", "overflow"};
        const QStringList gridHeader{"point", "resultant", "x", "y", "z", "overflow"};
        // A recording's CSV has 11 note rows before the header, a grid's 8. The other tests that
        // pick rows by index build on the same numbers: in a grid, point p is at index 8 + p.
        QTest::newRow("recording, point") << "stats_recording.dat" << false << 11 << recordingHeader
                                          << QStringList{"2026-12-15T17:34:17", "10.0", "1.0", "5.5", "0.1", "0"}
                                          << QStringList{"2026-12-15T17:34:21", "50.0", "10.0", "5.5", "0.5", "0"};
        // With --decimal-comma two things change together: numbers take the comma, and the fields
        // are separated by semicolons, since "10,0" would otherwise fall apart into two fields.
        QTest::newRow("recording, comma") << "stats_recording.dat" << true << 11 << recordingHeader
                                          << QStringList{"2026-12-15T17:34:17", "10,0", "1,0", "5,5", "0,1", "0"}
                                          << QStringList{"2026-12-15T17:34:21", "50,0", "10,0", "5,5", "0,5", "0"};
        QTest::newRow("grid, point") << "stats_grid.dat" << false << 8 << gridHeader
                                     << QStringList{"1", "12.34", "12.34", "0.00", "0.00", "0"}
                                     << QStringList{"9", "9.00", "9.00", "0.00", "0.00", "0"};
        QTest::newRow("grid, comma") << "stats_grid.dat" << true << 8 << gridHeader
                                     << QStringList{"1", "12,34", "12,34", "0,00", "0,00", "0"}
                                     << QStringList{"9", "9,00", "9,00", "0,00", "0,00", "0"};
    }
    void exportReadsBackStrictly()
    {
        QFETCH(QString, file);
        QFETCH(bool, decimalComma);
        QFETCH(int, firstRow);
        QFETCH(QStringList, header);
        QFETCH(QStringList, row);
        QFETCH(QStringList, lastRow);
        // Named after the data row, so that each row writes a new file. export refuses an output
        // that exists already, and a shared name would make the second row fail.
        const QString out = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".csv");
        QStringList args{"export", fixture(file.toLatin1().constData()), "--out", out};
        if (decimalComma)
            args << "--decimal-comma";
        const ProgramRun r = runTool(args);
        QCOMPARE(r.err, QString());
        QCOMPARE(r.exitCode, 0);
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QString why;
        // The reader needs the separator that goes with the option. It returns a value that must
        // be tested before it is used; when reading fails, `why` holds the reason, and the next
        // line prints it.
        const auto records = testsupport::readCsvStrictly(f.readAll(), decimalComma ? ';' : ',', &why);
        QVERIFY2(records, qPrintable(why));
        // Each note row is a key beginning with "# " and exactly one value. A text whose separator
        // was not quoted would show here as a third field.
        for (int i = 0; i < firstRow; ++i) {
            QVERIFY(records->at(i).first().startsWith("# "));
            QCOMPARE(records->at(i).size(), 2);
        }
        QCOMPARE(records->at(firstRow), header);
        QCOMPARE(records->at(firstRow + 1), row);
        QCOMPARE(records->last(), lastRow);
        // From the header to the end each row must have the header's number of fields. Values that
        // are missing have to stay as empty fields, or the columns after them would move to the
        // left.
        for (qsizetype i = firstRow; i < records->size(); ++i)
            QCOMPARE(records->at(i).size(), header.size());
    }

    void exportKeepsTheNoteWhole()
    {
        // The place holds quotes and a semicolon, the comment a comma; the operator an umlaut.
        const QString out = m_dir.filePath("note.csv");
        QCOMPARE(runTool({"export", fixture("stats_recording.dat"), "--out", out, "--decimal-comma"}).exitCode, 0);
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The raw bytes are checked before the reading back, which would give the same text for
        // other ways of quoting. The text holds the separator, so it stands in quotes, and each
        // quote within it is doubled: "Nord" becomes ""Nord"".
        QVERIFY(bytes.contains("# place;\"Schlafzimmer \"\"Nord\"\"; Bett\"\r\n"));
        QString why;
        const auto records = testsupport::readCsvStrictly(bytes, ';', &why);
        QVERIFY2(records, qPrintable(why));
        // The date and the texts come back as the file has them, even where the format of the
        // readings' times is another: "15.12.26 17:34:15" here, "2026-12-15T17:34:17" in the
        // table.
        QCOMPARE(records->at(0), (QStringList{"# measurement", "Aufzeichnung"}));
        QCOMPARE(records->at(1), (QStringList{"# date", "15.12.26 17:34:15"}));
        QCOMPARE(records->at(2), (QStringList{"# place", "Schlafzimmer \"Nord\"; Bett"}));
        QCOMPARE(records->at(3), (QStringList{"# operator", QString::fromUtf8("M\xc3\xbcller")}));
        QCOMPARE(records->at(4), (QStringList{"# comment", "am Kopfende, Lampe an"}));
        QCOMPARE(records->at(5), (QStringList{"# range", "100 V/m"}));
        QCOMPARE(records->at(6), (QStringList{"# filter", "f < 30 Hz"}));
        QCOMPARE(records->at(7), (QStringList{"# interval", "1 sec"}));
        QCOMPARE(records->at(8), (QStringList{"# duration", "2 min"}));
        QCOMPARE(records->at(9), (QStringList{"# averaging", "1"}));
    }

    void exportMarksOverflowAndEmptyPoints()
    {
        const ProgramRun r = runTool({"export", fixture("stats_grid.dat"), "--out", "-"});
        QCOMPARE(r.exitCode, 0);
        QString why;
        const auto records = testsupport::readCsvStrictly(r.out, ',', &why);
        QVERIFY2(records, qPrintable(why));
        // Point 2 went beyond the range: resultant and X are empty and the last field is 1, while
        // the Y and Z that were measured stay. The next row, point 3, was not measured at all and
        // has overflow 0. Only that last field tells the two kinds of empty field apart.
        QCOMPARE(records->at(10), (QStringList{"2", "", "", "1.50", "0.25", "1"}));
        QCOMPARE(records->at(11), (QStringList{"3", "", "", "", "", "0"}));
    }

    // A hand-edited grid: "1e3", "5." and "+4" are no numbers as the value table writes them,
    // and a point of blanks was not measured. Statistics, CSV and report read them alike: not
    // measured. Points 4 to 8 hold 4 to 8 V/m: n 5, mean 6, median 6, p95 at rank 3.8 is
    // 7 + 0.8 = 7.8.
    void gridFieldsAreReadOneWay()
    {
        const ProgramRun stats = runTool({"stats", fixture("grid_by_hand.dat")});
        QCOMPARE(stats.exitCode, 0);
        const QList<QByteArray> lines = stats.out.split('\n');
        QCOMPARE(lines.value(1), QByteArray("resultant\t5\t0\t4.00\t6.00\t6.00\t7.80\t8.00"));
        QCOMPARE(lines.value(2), QByteArray("x\t5\t0\t4.00\t6.00\t6.00\t7.80\t8.00"));
        // Y has n 8, not 5: a field that cannot be read takes only its own quantity out, and
        // points 1 to 3 have a good Y. Only the blank point 9 is missing here.
        QCOMPARE(lines.value(3), QByteArray("y\t8\t0\t0.00\t0.00\t0.00\t0.00\t0.00"));
        // Six fields (resultant and X of points 1 to 3) could not be read; the blanks are empty.
        QVERIFY2(stats.err.contains("warning: 6 fields are no number"), qPrintable(stats.err));

        const ProgramRun csv = runTool({"export", fixture("grid_by_hand.dat"), "--out", "-"});
        QCOMPARE(csv.exitCode, 0);
        QString why;
        const auto records = testsupport::readCsvStrictly(csv.out, ',', &why);
        QVERIFY2(records, qPrintable(why));
        // The same points in the CSV: 1 to 3 lose resultant and X but keep 0.00 for Y and Z, and
        // the blank point 9 at index 17 has no values. An unreadable field becomes an empty one,
        // never a zero, and does not count as overflow.
        QCOMPARE(records->at(9), (QStringList{"1", "", "", "0.00", "0.00", "0"}));
        QCOMPARE(records->at(10), (QStringList{"2", "", "", "0.00", "0.00", "0"}));
        QCOMPARE(records->at(11), (QStringList{"3", "", "", "0.00", "0.00", "0"}));
        QCOMPARE(records->at(12), (QStringList{"4", "4.00", "4.00", "0.00", "0.00", "0"}));
        QCOMPARE(records->at(17), (QStringList{"9", "", "", "", "", "0"}));

        // The report draws no map over points it cannot read (the blank one painted as 0 V/m
        // before): it names them.
        const QString out = m_dir.filePath("by_hand.pdf");
        const ProgramRun report = runTool({"report", fixture("grid_by_hand.dat"), "--out", out});
        QVERIFY2(report.exitCode == 0, qPrintable(report.err));
        const QString text = pdfText(out, 1, 1000);
        if (text.isEmpty())
            QSKIP("pdftotext (poppler-utils) is missing: scripts/install-deps.sh installs it");
        // The list joins both kinds of gap: 1, 2 and 3 because of their unreadable fields, 9
        // because it is blank.
        QVERIFY2(text.contains("Ohne Farbkarte, denn es fehlen noch die Messpunkte: 1, 2, 3, 9"), qPrintable(text));
    }

    // All nine points measured, the range written by hand with a blank too many or too few: the
    // report says the range is not one it knows, not that points are missing.
    void gridReportWithARangeItCannotRead_data()
    {
        QTest::addColumn<QByteArray>("range");
        QTest::addColumn<QString>("says");
        QTest::newRow("trailing blank") << QByteArray("100 V/m ") << "der Messbereich \"100 V/m\" ist keiner";
        QTest::newRow("no blank") << QByteArray("100V/m") << "der Messbereich \"100V/m\" ist keiner";
        // The control row. Its empty text selects the branch below that expects the map, which
        // shows that the other two rows lose it through the range alone.
        QTest::newRow("as written") << QByteArray("100 V/m") << QString();
    }
    void gridReportWithARangeItCannotRead()
    {
        QFETCH(QByteArray, range);
        QFETCH(QString, says);
        const QString file = m_dir.filePath("range.dat");
        // The label with its padding and the tab must match the fixture exactly, as replace()
        // changes nothing and says nothing when the text is not found. In that case the first two
        // rows fail, since the map is drawn as usual.
        QVERIFY(writeAll(file,
                         readAll(fixture("report_grid.dat")).replace("Bereich    \t100 V/m", "Bereich    \t" + range)));
        const QString out = m_dir.filePath("range.pdf");
        // The rows of this test share range.pdf, and report refuses an existing output. The result
        // is not checked, because on the first row there is no file to remove.
        QFile::remove(out);
        const ProgramRun r = runTool({"report", file, "--out", out});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const QString text = pdfText(out, 1, 1000);
        if (text.isEmpty())
            QSKIP("pdftotext (poppler-utils) is missing: scripts/install-deps.sh installs it");
        QVERIFY2(!text.contains("fehlen noch"), qPrintable(text));
        if (says.isEmpty())
            QVERIFY2(!text.contains("Ohne Farbkarte"), qPrintable(text)); // the map is there
        else
            QVERIFY2(text.contains(says), qPrintable(text));
    }

    // Values with up to 9 digits and 6 decimals keep every digit through statistics, CSV and
    // report (a float made 1234567.89 into 1234567.88 and 16777217 into 16777216). The
    // resultant 10, 20, 30, 40, 1234567.89: mean 1234667.89 / 5 = 246933.578, p95 at rank 3.8
    // 40 + 0.8 × 1234527.89 = 987662.312. X 1, 2, 3, 4, 16777217: mean 16777227 / 5 =
    // 3355445.4, p95 4 + 0.8 × 16777213 = 13421774.4.
    void numbersKeepTheirDigits()
    {
        const QString file = m_dir.filePath("big.dat");
        QByteArray bytes = readAll(fixture("stats_recording.dat"));
        // Makes sure that the reading to be changed is in the fixture. Otherwise the replacement
        // would do nothing, and the test would fail further down with numbers that explain little.
        QVERIFY(bytes.contains("\t50,0\t10,0\t5,5\t0,5"));
        QVERIFY(writeAll(file, bytes.replace("\t50,0\t10,0\t5,5\t0,5", "\t1234567,89\t16777217\t5,5\t0,5")));

        const ProgramRun stats = runTool({"stats", file});
        QCOMPARE(stats.exitCode, 0);
        const QList<QByteArray> lines = stats.out.split('\n');
        // stats rounds to two decimals: 246933.578 becomes 246933.58 and 987662.312 becomes
        // 987662.31. 16777217 is 2^24 + 1, the first whole number a float cannot hold, so one step
        // through a float anywhere on the way changes the maximum of X.
        QCOMPARE(lines.value(1), QByteArray("resultant\t5\t0\t10.00\t246933.58\t30.00\t987662.31\t1234567.89"));
        QCOMPARE(lines.value(2), QByteArray("x\t5\t0\t1.00\t3355445.40\t3.00\t13421774.40\t16777217.00"));

        const ProgramRun csv = runTool({"export", file, "--out", "-"});
        QCOMPARE(csv.exitCode, 0);
        // Unlike stats, export keeps the decimals of the file: two for 1234567.89, none for
        // 16777217, one for 5.5. Only the decimal sign changes, from the file's comma to a point.
        QVERIFY2(csv.out.endsWith("\r\n2026-12-15T17:34:21,1234567.89,16777217,5.5,0.5,0\r\n"), csv.out.constData());

        const QString out = m_dir.filePath("big.pdf");
        const ProgramRun report = runTool({"report", file, "--out", out});
        QVERIFY2(report.exitCode == 0, qPrintable(report.err));
        const QString text = pdfText(out, 1, 1000);
        if (text.isEmpty())
            QSKIP("pdftotext (poppler-utils) is missing: scripts/install-deps.sh installs it");
        for (const char* number : {"1234567.89", "16777217.00", "246933.58", "13421774.40"})
            QVERIFY2(text.contains(number), qPrintable(QString(number) + " not in: " + text));
    }

    // Note texts that a spreadsheet would take for a formula get an apostrophe in front; the
    // numbers stay numbers (a negative one too).
    void exportDefusesFormulas()
    {
        const QString file = m_dir.filePath("formula.dat");
        QByteArray bytes = readAll(fixture("report_grid.dat"));
        // The replaced texts begin with "+", "=", and a tab before a minus sign, each of which a
        // spreadsheet may read as the start of a formula. The fourth change gives point 7 a true
        // negative number, which must not get the apostrophe, or it would turn into text.
        bytes.replace("Datum      \t15.12.26 17:40:02", "Datum      \t+49 30 1234");
        bytes.replace("Ort        \tSchlafzimmer Nord, Bett", "Ort        \t=HYPERLINK(\"http://x\",\"y\")");
        bytes.replace("Kommentar  \tKabel hinter dem Kopfende", "Kommentar  \t\t-1+2");
        bytes.replace("Messpunkt7 \t0.8\t0.5", "Messpunkt7 \t0.8\t-0.5");
        QVERIFY(writeAll(file, bytes));
        const ProgramRun r = runTool({"export", file, "--out", "-"});
        QCOMPARE(r.exitCode, 0);
        QString why;
        const auto records = testsupport::readCsvStrictly(r.out, ',', &why);
        QVERIFY2(records, qPrintable(why));
        // The apostrophe goes in front of the unchanged text: "+49 30 1234" becomes "'+49 30
        // 1234", and the comment keeps its tab after it. In the last check point 7 stands at index
        // 8 + 7 = 15 with a plain -0.5.
        QCOMPARE(records->at(1), (QStringList{"# date", "'+49 30 1234"}));
        QCOMPARE(records->at(2), (QStringList{"# place", "'=HYPERLINK(\"http://x\",\"y\")"}));
        QCOMPARE(records->at(3).at(1), QString::fromUtf8("M\xc3\xbcller")); // not touched
        QCOMPARE(records->at(4), (QStringList{"# comment", "'\t-1+2"}));
        QCOMPARE(records->at(15), (QStringList{"7", "0.8", "-0.5", "0.4", "0.5", "0"}));
    }

    void exportBesideTheFileNeverReplacesIt()
    {
        // Without --out, export writes beside the input under the same base name, here run.csv for
        // run.dat. The work is done on a copy, so that no CSV lands among the fixtures.
        const QString copy = m_dir.filePath("run.dat");
        QFile::remove(copy);
        QVERIFY(QFile::copy(fixture("stats_recording.dat"), copy));
        QCOMPARE(runTool({"export", copy}).exitCode, 0);
        QVERIFY(QFileInfo(m_dir.filePath("run.csv")).size() > 0);
        // The output is the input itself. The message must speak of the input file and not merely
        // of a file that exists already, as --overwrite would not help here. The size then shows
        // that the copy was not emptied before the refusal.
        const ProgramRun same = runTool({"export", copy, "--out", copy});
        QCOMPARE(same.exitCode, 1);
        QVERIFY(same.err.contains("input file"));
        QCOMPARE(QFileInfo(copy).size(), QFileInfo(fixture("stats_recording.dat")).size());
    }

    void reportIsOneA4PageOfText_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("texts"); // place, range, maximum, ...
        QTest::newRow("recording")
            << "stats_recording.dat" << QStringList{}
            << QStringList{"Schlafzimmer \"Nord\"; Bett",     "100 V/m",      "50.00", "Bericht: Aufzeichnung",
                           "Elektrische Feldstärke in [V/m]", "Zeit [min] =>"};
        // The assessment is named in German although the report is in English: the name on the
        // command line need not be in the report's language, and the texts in the report still
        // are.
        QTest::newRow("recording, English, assessed")
            << "stats_recording.dat" << QStringList{"--language", "EN", "--assessment", "Schlafplatz (Vorsorge)"}
            << QStringList{"Schlafzimmer",
                           "100 V/m",
                           "50.00",
                           "Report: Recording",
                           "strongly conspicuous",
                           "0:00:05",
                           "Electric field strength in [V/m]",
                           "Time [min] =>"};
        QTest::newRow("grid, assessed") << "report_grid.dat"
                                        << QStringList{"--assessment", "icnirp 2010, 50 hz, beruflich"}
                                        << QStringList{"Schlafzimmer Nord, Bett", "100 V/m", "57.90",
                                                       "Bericht: Rastermessung 3x3", "bis 50 % des Referenzwerts"};
        QTest::newRow("grid with a point missing, French")
            << "stats_grid.dat" << QStringList{"--language", "FR"} << QStringList{"10 V/m", "12.34", "Rapport"};
    }
    void reportIsOneA4PageOfText()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, options);
        QFETCH(QStringList, texts);
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        // A missing pdftotext makes this test fail, where others skip, so a test machine without
        // it does not go unnoticed.
        QVERIFY2(!pdftotext.isEmpty(), "pdftotext (poppler-utils) is missing: scripts/install-deps.sh installs it");
        const QString out = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".pdf");
        const ProgramRun r =
            runTool(QStringList{"report", fixture(file.toLatin1().constData()), "--out", out} + options);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray pdf = f.readAll();
        QVERIFY(pdf.startsWith("%PDF-"));
        // One page, A4 portrait (595 x 842 points) by its MediaBox.
        const QString text = QString::fromLatin1(pdf);
        QCOMPARE(text.count(QRegularExpression("/Type\\s*/Page(?!s)")), 1);
        const QRegularExpressionMatch box =
            QRegularExpression("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)\\s*\\]").match(text);
        QVERIFY(box.hasMatch());
        // A tolerance of one point accepts 595 as well as 595.28 for the width of A4, while
        // another paper size, such as Letter with 612 points, fails.
        QVERIFY(qAbs(box.captured(1).toDouble() - 595.28) < 1.0);
        QVERIFY(qAbs(box.captured(2).toDouble() - 841.89) < 1.0);

        QProcess p;
        p.start(pdftotext, {"-enc", "UTF-8", out, "-"});
        QVERIFY(p.waitForFinished(30000));
        const QString extracted = QString::fromUtf8(p.readAllStandardOutput()).simplified();
        for (const QString& t : texts)
            QVERIFY2(extracted.contains(t), qPrintable(t + " not in: " + extracted));
        QVERIFY(extracted.contains(QFileInfo(file).fileName())); // the footer names the file
    }

    // A bands file that cannot be used is told in the tool's English with its line, and the
    // shipped assessments apply.
    void reportWithABandsFileThatCannotBeUsed()
    {
        // The folder for --dir holds just the English texts and a bands file with a bad colour.
        // The assessment asked for must then come from the shipped ones, and exit code 0 shows
        // that the bad file is a warning and not a refusal.
        QTemporaryDir dir;
        QVERIFY(QFile::copy(KAVELO_DATA_DIR "/KAVELO.EN", dir.filePath("KAVELO.EN")));
        QVERIFY(QFile::copy(fixture("../../findings/data/bands_bad_colour.txt"), dir.filePath("Bewertungen.txt")));
        const QString out = dir.filePath("report.pdf");
        const ProgramRun r = runTool({"report", fixture("stats_recording.dat"), "--dir", dir.path(), "--out", out,
                                      "--language", "EN", "--assessment", "Sleeping place (precaution)"});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY2(r.err.contains("The assessment file") && r.err.contains("Line 9: \"rot\" is not a colour of the form"),
                 qPrintable(r.err));
        QVERIFY(QFileInfo(out).size() > 0);
    }

    void reportRefusals()
    {
        const QString out = m_dir.filePath("refused.pdf");
        const ProgramRun unknown =
            runTool({"report", fixture("stats_grid.dat"), "--out", out, "--assessment", "Keine solche"});
        // An unknown assessment is a fault of the command line, so the code is 2, and the message
        // helps by listing the names that exist. The same code holds for a report without --out:
        // report has no default name, whereas export does.
        QCOMPARE(unknown.exitCode, 2);
        QVERIFY(unknown.err.contains("Schlafplatz (Vorsorge)")); // the names there are
        const ProgramRun noOut = runTool({"report", fixture("stats_grid.dat")});
        QCOMPARE(noOut.exitCode, 2);
        const ProgramRun cut = runTool({"report", fixture("../../grid/data/cut.dat"), "--out", out});
        QCOMPARE(cut.exitCode, 1);
        // Checked once after the three runs: none of the refusals, whether for an option or for
        // the file, may leave an output behind, not even an empty one.
        QVERIFY(!QFile::exists(out));
    }

    // The output named through a link to the input, a path through a linked folder, a hard
    // link or the default name beside the file that is a link: the input is never written, not
    // even with --overwrite.
    void outputNeverReplacesTheInput_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("setup"); // how the output reaches the input
        // Two commands with three setups give six rows. The default name is tried for export only,
        // because report does not run without --out.
        for (const char* command : {"export", "report"}) {
            for (const char* setup : {"link", "linked folder", "hard link"})
                QTest::addRow("%s, %s", command, setup) << QString::fromLatin1(command) << QString::fromLatin1(setup);
        }
        QTest::newRow("export beside the file, a link") << "export"
                                                        << "beside, a link";
    }
    void outputNeverReplacesTheInput()
    {
        QFETCH(QString, command);
        QFETCH(QString, setup);
        QTemporaryDir dir;
        const QString input = dir.filePath("in.dat");
        const QByteArray original = readAll(fixture("stats_recording.dat"));
        QVERIFY(writeAll(input, original));
        const QString suffix = command == "export" ? ".csv" : ".pdf";
        // --overwrite is given in each row, so the rule against existing files cannot be what
        // stops the tool. Only finding out that the output is the input can.
        QStringList args{command, input, "--overwrite"};
        if (setup == "link") {
            QVERIFY(QFile::link(input, dir.filePath("out" + suffix)));
            args << "--out" << dir.filePath("out" + suffix);
        } else if (setup == "linked folder") {
            QVERIFY(QDir(dir.path()).mkdir("d"));
            // A link inside the folder that leads back to the folder: d/same/in.dat is then in.dat
            // itself under a path that shares no file name with a link. Comparing the paths as
            // text would miss it.
            QVERIFY(QFile::link(dir.path(), dir.filePath("d/same")));
            args << "--out" << dir.filePath("d/same/in.dat");
        } else if (setup == "hard link") {
            // QFile::link makes symbolic links, so the POSIX call is needed for a hard one. A hard
            // link has no target to follow: both names are equal, and only the identity of the
            // file shows that they are the same.
            QVERIFY(::link(QFile::encodeName(input).constData(),
                           QFile::encodeName(dir.filePath("hard" + suffix)).constData())
                    == 0);
            args << "--out" << dir.filePath("hard" + suffix);
        } else {
            // No --out here: in.csv, the default name for in.dat, is itself a link to the input,
            // so the tool must check the name it chose as strictly as one it was given.
            QVERIFY(QFile::link(input, dir.filePath("in" + suffix)));
        }
        const ProgramRun r = runTool(args);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("input file") && r.err.contains("in.dat"), qPrintable(r.err));
        QCOMPARE(readAll(input), original);
    }

    // Every writing command leaves an existing file alone unless --overwrite is given; "-" is
    // standard output for export and report alike.
    void oneRuleForOutputs_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("export") << "export";
        QTest::newRow("report") << "report";
    }
    void oneRuleForOutputs()
    {
        QFETCH(QString, command);
        QTemporaryDir dir;
        const QString out = dir.filePath("existing");
        QVERIFY(writeAll(out, "keep me"));
        const ProgramRun refused = runTool({command, fixture("stats_recording.dat"), "--out", out});
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.err.contains("exists already") && refused.err.contains("--overwrite"),
                 qPrintable(refused.err));
        // The refusal has to come before the output is opened for writing, since opening alone
        // would already empty the file.
        QCOMPARE(readAll(out), QByteArray("keep me"));
        const ProgramRun replaced = runTool({command, fixture("stats_recording.dat"), "--out", out, "--overwrite"});
        QVERIFY2(replaced.exitCode == 0, qPrintable(replaced.err));
        QVERIFY(readAll(out) != "keep me");

        const ProgramRun toStdout = runTool({command, fixture("stats_recording.dat"), "--out", "-"}, "C");
        QVERIFY2(toStdout.exitCode == 0, qPrintable(toStdout.err));
        QVERIFY(toStdout.out.startsWith(command == "export" ? "# measurement," : "%PDF-"));
        // A tool that took "-" for a file name would leave a file of that name in the working
        // folder.
        QVERIFY(!QFile::exists("-"));
        // Standard error holds the tool's own words only (no note of Qt about the session).
        QCOMPARE(toStdout.err, QString());
    }

    void optionsAreToldApart_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("reason");
        // As the last word the unknown option has no value after it. The tool must still call it
        // unknown and not ask for a value; in the next row, the "1" after it must not be taken for
        // a second file.
        QTest::newRow("unknown option last")
            << QStringList{"export", fixture("stats_recording.dat"), "--bogus"} << "unknown option --bogus";
        QTest::newRow("unknown option with a value")
            << QStringList{"stats", fixture("stats_recording.dat"), "--bogus", "1"} << "unknown option --bogus";
        QTest::newRow("known option without a value")
            << QStringList{"export", fixture("stats_recording.dat"), "--out"} << "--out needs a value";
        QTest::newRow("stats takes no --out") << QStringList{"stats", fixture("stats_recording.dat"), "--out", "x.tsv"}
                                              << "stats prints its table on standard output and takes no --out";
    }
    void optionsAreToldApart()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, reason);
        const ProgramRun r = runTool(args);
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(reason), qPrintable(r.err));
        QVERIFY(!QFile::exists("x.tsv"));
    }

    // A last line without its line end is a reading when it is whole; cut inside its fields it
    // is told on standard error and not counted, by every command on files.
    void lastLineWithoutLineEnd_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("chop"); // bytes taken from the end of the file
        QTest::addColumn<int>("readings");
        QTest::addColumn<bool>("warned");
        for (const char* command : {"stats", "export", "report"}) {
            // The file ends in "0,5" and "\r\n". Taking 2 bytes removes the line end only; 4
            // leaves "0" of the last number, which would pass for a number by itself; 5 leaves the
            // tab before it. The four values with their tabs are 18 bytes, so 22 reach two
            // characters into the time. Apart from the first cut, four of five readings remain.
            QTest::addRow("%s, line end missing", command) << QString::fromLatin1(command) << 2 << 5 << false;
            QTest::addRow("%s, cut in the last number", command) << QString::fromLatin1(command) << 4 << 4 << true;
            QTest::addRow("%s, cut after a tab", command) << QString::fromLatin1(command) << 5 << 4 << true;
            QTest::addRow("%s, cut in the time", command) << QString::fromLatin1(command) << 22 << 4 << true;
        }
    }
    void lastLineWithoutLineEnd()
    {
        QFETCH(QString, command);
        QFETCH(int, chop);
        QFETCH(int, readings);
        QFETCH(bool, warned);
        QTemporaryDir dir;
        const QString cut = dir.filePath("cut.dat");
        QByteArray bytes = readAll(fixture("stats_recording.dat"));
        bytes.chop(chop);
        QVERIFY(writeAll(cut, bytes));
        const QString out = dir.filePath("out");
        const ProgramRun r =
            runTool(command == "stats" ? QStringList{"stats", cut} : QStringList{command, cut, "--out", out});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        if (warned)
            QVERIFY2(r.err.contains("warning: " + cut + " ends in the middle of line 19"), qPrintable(r.err));
        else
            QCOMPARE(r.err, QString());
        if (command == "stats") {
            QVERIFY2(r.out.split('\n').at(1).startsWith("resultant\t" + QByteArray::number(readings) + "\t"), r.out);
        } else if (command == "export") {
            // Each reading's row begins with this minute, and the note writes its date in another
            // form, so the count is the number of readings. The other branches find the same
            // number as n, in the resultant's row of stats and of the report.
            QCOMPARE(readAll(out).count("\r\n2026-12-15T17:34:"), readings);
        } else {
            const QString text = pdfText(out, 1, 1);
            QVERIFY2(text.contains(QString("Ersatzfeldstärke %1 0 ").arg(readings)), qPrintable(text));
        }
    }

    // A note too long for its box is cut with "…" on the first page, which still holds the chart
    // or map, the statistics and the assessment, and follows whole on the next page.
    void longNoteGoesOnAPageOfItsOwn_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("comment");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("firstPage");
        QTest::addColumn<QString>("secondFooter");
        QByteArray words;
        // Numbered words, so that a lost or moved piece cannot hide behind equal text. The second
        // comment is its counterpart: 1990 times "x" and ten more characters without a blank,
        // where a line cannot be broken between words, with an end that shows whether the last
        // piece arrived.
        for (int i = 0; words.size() < 2000; ++i)
            words += "Wort" + QByteArray::number(i) + ' ';
        const QByteArray unbroken = QByteArray(1990, 'x') + "ENDE012345";
        const QStringList recording{"Elektrische Feldstärke in [V/m]",   "Statistik",       "Ersatzfeldstärke", "50.00",
                                    "Bewertung: Schlafplatz (Vorsorge)", "stark auffällig", "Seite 1 von 2"};
        QTest::newRow("recording, words") << "stats_recording.dat" << words << "DE" << recording << "Seite 2 von 2";
        QTest::newRow("recording, no blank")
            << "stats_recording.dat" << unbroken << "DE" << recording << "Seite 2 von 2";
        QTest::newRow("recording, English")
            << "stats_recording.dat" << unbroken << "EN"
            << QStringList{"Electric field strength in [V/m]", "Statistics",           "50.00",
                           "Sleeping place (precaution)",      "strongly conspicuous", "Page 1 of 2"}
            << "Page 2 of 2";
        QTest::newRow("grid, words")
            << "report_grid.dat" << words << "DE"
            << QStringList{"Messwerte (V/m)",  "V/m",          "Statistik",
                           "Ersatzfeldstärke", "57.90",        "Bewertung: Schlafplatz (Vorsorge)",
                           "extrem auffällig", "Seite 1 von 2"}
            << "Seite 2 von 2";
    }
    void longNoteGoesOnAPageOfItsOwn()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, comment);
        QFETCH(QString, language);
        QFETCH(QStringList, firstPage);
        QFETCH(QString, secondFooter);
        QVERIFY2(!QStandardPaths::findExecutable("pdfinfo").isEmpty(), "pdfinfo (poppler-utils) is missing");
        QTemporaryDir dir;
        const QString input = dir.filePath("long.dat");
        QVERIFY(writeAll(input, withComment(file.toLatin1().constData(), comment)));
        const QString out = dir.filePath("long.pdf");
        const ProgramRun r =
            runTool({"report", input, "--out", out, "--language", language, "--assessment", "Schlafplatz (Vorsorge)"});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(pdfPages(out), 2);
        const QString first = pdfText(out, 1, 1);
        for (const QString& t : firstPage)
            QVERIFY2(first.contains(t), qPrintable(t + " not on page 1: " + first));
        // The ellipsis is the sign on page 1 that the note goes on elsewhere.
        QVERIFY2(first.contains(QChar(0x2026)), qPrintable(first));
        const QString second = pdfText(out, 2, 2);
        QVERIFY2(second.contains(secondFooter), qPrintable(second));
        // The report breaks the note into lines, and each break comes back from pdfText as a
        // blank, even in the middle of the unbroken comment. With the blanks removed on both
        // sides, only the characters and their order count.
        QString whole = second;
        whole.remove(' ');
        QString expected = QString::fromLatin1(comment);
        expected.remove(' ');
        QVERIFY2(whole.contains(expected), qPrintable(second));
    }

    // A long note and a long table of stretches (40 markers) together: the note is cut on page 1,
    // where the table begins; the table goes on over the next page, and the note follows whole
    // after it. No stretch is lost.
    void longNoteAndLongTableShareTheFirstPage()
    {
        QVERIFY2(!QStandardPaths::findExecutable("pdfinfo").isEmpty(), "pdfinfo (poppler-utils) is missing");
        QByteArray words;
        for (int i = 0; words.size() < 2000; ++i)
            words += "Wort" + QByteArray::number(i) + ' ';
        QTemporaryDir dir;
        const QString input = dir.filePath("long.dat");
        QVERIFY(writeAll(input, withComment("stats_recording.dat", words)));
        QByteArray marks;
        // Marker k stands at 0.1 × k seconds, from 0:00:00.10 to 0:00:04.00, where the recording
        // has its last reading. The fixed "0:00:0" works because the seconds stay below 10. The
        // labels are padded to three digits, as "Stelle-1" would also be found within "Stelle-10"
        // and spoil the count below.
        for (int k = 1; k <= 40; ++k)
            marks += QByteArray::number(k) + "\t0:00:0" + QByteArray::number(0.1 * k, 'f', 2) + "\tStelle-"
                     + QByteArray::number(k).rightJustified(3, '0') + '\n';
        QVERIFY(writeAll(dir.filePath("long.marks"), marks));
        const QString out = dir.filePath("long.pdf");
        const ProgramRun r = runTool({"report", input, "--out", out, "--assessment", "Schlafplatz (Vorsorge)"});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const int pages = pdfPages(out);
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        const QString first = pdfText(out, 1, 1);
        for (const QString& t : QStringList{"Abschnitte zwischen den Marken", "Stelle-001", QString(QChar(0x2026))})
            QVERIFY2(first.contains(t), qPrintable(t + " not on page 1: " + first));
        const QString whole = pdfText(out, 1, pages);
        // Exactly once over the whole report: zero means a stretch was lost where the table moves
        // to a new page, two that it was printed on both sides of the break.
        for (int k = 1; k <= 40; ++k) {
            const QString stretch = "Stelle-" + QString::number(k).rightJustified(3, u'0');
            QVERIFY2(whole.count(stretch) == 1, qPrintable(stretch));
        }
        // Page 1 has the cut note and page 2 belongs to the table, so the search for the whole
        // note begins on page 3. It runs to the end, since the number of pages is only known to be
        // at least 3.
        QString last = pdfText(out, 3, pages);
        last.remove(' ');
        QString expected = QString::fromLatin1(words);
        expected.remove(' ');
        QVERIFY2(last.contains(expected), qPrintable(last));
    }

    // The duration entries of a file ("12 std") are shown in the report's language; the file
    // keeps its text.
    void durationInTheReportsLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("duration");
        QTest::newRow("DE") << "DE"
                            << "12 std";
        QTest::newRow("EN") << "EN"
                            << "12 h";
        QTest::newRow("FR") << "FR"
                            << "12 h";
        QTest::newRow("IT") << "IT"
                            << "12 h";
        QTest::newRow("SP") << "SP"
                            << "12 h";
    }
    void durationInTheReportsLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, duration);
        QTemporaryDir dir;
        QList<QByteArray> lines = readAll(fixture("stats_recording.dat")).split('\n');
        lines[9] = "Dauer      \t12 std\r";
        const QByteArray bytes = lines.join('\n');
        const QString input = dir.filePath("twelve.dat");
        QVERIFY(writeAll(input, bytes));
        const QString out = dir.filePath("twelve.pdf");
        const ProgramRun r = runTool({"report", input, "--out", out, "--language", language});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const QString text = pdfText(out, 1, 1);
        // The blanks around it make sure that "12 h" is an entry of its own and not the beginning
        // of a longer word.
        QVERIFY2(text.contains(" " + duration + " "), qPrintable(text));
        if (language != "DE")
            QVERIFY2(!text.contains("std"), qPrintable(text));
        QCOMPARE(readAll(input), bytes);
    }

    void fileCommandsNeedOneFile()
    {
        const ProgramRun r = runTool({"stats"});
        // Code 2, as for the other faults of the command line: no file was looked at, so it cannot
        // be a refused file.
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.err.contains("stats needs one file"));
    }

    // The report of a visit: three files and one comparison give 1 + 3 + 1 pages, A4, every
    // page numbered of the whole in the report's language with the title in its footer; page 1
    // holds each file's maximum as stats prints it and the page each report starts on.
    void visitReport_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("pageOf");
        QTest::addColumn<QStringList>("page1"); // texts of the summary besides the maxima
        QTest::addColumn<QStringList>("page5"); // texts of the comparison
        QTest::newRow("English") << "EN"
                                 << "Page %1 of %2"
                                 << QStringList{"Contents",   "Place",     "Schlafzimmer \"Nord\"; Bett",
                                                "15.12.2026", "Recording", "Grid measurement"}
                                 << QStringList{"Comparison before", "-42.00", "0.16", "-25.00", "0.17"};
        QTest::newRow("German") << "DE"
                                << "Seite %1 von %2"
                                << QStringList{"Inhalt", "Zeitraum", "15.12.2026", "Rastermessung 3x3"}
                                << QStringList{"Vergleich vorher", "-42.00", "0.16"};
    }
    void visitReport()
    {
        QFETCH(QString, language);
        QFETCH(QString, pageOf);
        QFETCH(QStringList, page1);
        QFETCH(QStringList, page5);
        QVERIFY2(!QStandardPaths::findExecutable("pdfinfo").isEmpty(), "pdfinfo (poppler-utils) is missing");
        const QStringList files{fixture("stats_recording.dat"), fixture("report_grid.dat"), fixture("visit_after.dat")};
        const QString out = m_dir.filePath("visit-" + language + ".pdf");
        // --compare takes the two words after it as its files. Both are also among the three
        // reports, so the comparison adds one page but no further report.
        const ProgramRun r = runTool({"report", files[0], files[1], files[2], "--out", out, "--language", language,
                                      "--title", "Familie Berger", "--compare", files[0], files[2]});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(pdfPages(out), 5);
        const QString pdf = QString::fromLatin1(readAll(out));
        const auto boxes =
            QRegularExpression("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)\\s*\\]").globalMatch(pdf);
        int a4 = 0;
        // The iterator is copied because `boxes` is const and next() moves on. Five boxes of the
        // right size for five pages mean that no page, neither the summary nor the comparison, has
        // another format.
        for (auto it = boxes; it.hasNext();) {
            const QRegularExpressionMatch box = it.next();
            QVERIFY(qAbs(box.captured(1).toDouble() - 595.28) < 1.0 && qAbs(box.captured(2).toDouble() - 841.89) < 1.0);
            ++a4;
        }
        QCOMPARE(a4, 5);

        const QString first = pdfText(out, 1, 1);
        for (const QString& file : files) {
            // The expected maximum is asked of stats anew and not written down here. The summary
            // and stats must therefore agree to the last digit; the maximum is the last column of
            // the resultant's row.
            const ProgramRun stats = runTool({"stats", file});
            QCOMPARE(stats.exitCode, 0);
            const QList<QByteArray> resultant = stats.out.split('\n').at(1).split('\t');
            QCOMPARE(resultant.first(), "resultant");
            QVERIFY2(first.contains(QString::fromLatin1(resultant.last())),
                     qPrintable(resultant.last() + " in " + first));
            QVERIFY(first.contains(QFileInfo(file).fileName()));
        }
        for (const QString& t : page1 + QStringList{"Familie Berger"})
            QVERIFY2(first.contains(t), qPrintable(t + " not in: " + first));
        // The contents: the three reports on pages 2 to 4, the comparison on page 5.
        QVERIFY2(first.contains("2 1 "), qPrintable(first));
        QVERIFY(first.contains("3 2 ") && first.contains("4 3 "));
        QVERIFY(first.contains("5 ") && first.contains("stats_recording.dat \u2192 visit_after.dat"));
        for (int page = 1; page <= 5; ++page) {
            const QString text = pdfText(out, page, page);
            QVERIFY2(text.contains(pageOf.arg(page).arg(5)), qPrintable(text));
            QVERIFY(text.contains("Familie Berger"));
        }
        // Each measurement's page is its own report.
        QVERIFY(pdfText(out, 3, 3).contains("57.90"));
        const QString comparison = pdfText(out, 5, 5);
        for (const QString& t : page5)
            QVERIFY2(comparison.contains(t), qPrintable(t + " not in: " + comparison));
    }

    // A report of comparisons alone, with no other file: one comparison gives its page as the
    // windows save it, several a visit of them. The page says which is the earlier by the first
    // readings, and warns when the one named before is the later.
    void reportOfComparisonsAlone_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QStringList>("texts");
        const QString earlier = fixture("stats_recording.dat");
        const QString later = fixture("visit_after.dat");
        const QString times = "vorher 15.12.2026 17:34:17 (erster Messwert), nachher 15.12.2026 18:10:02 (erster "
                              "Messwert).";
        QTest::newRow("the earlier before") << QStringList{"--compare", earlier, later} << 1
                                            << QStringList{"Vorher ist die frühere Messung: " + times,
                                                           "stats_recording.dat \u2192 visit_after.dat", "-42.00"};
        // The same two files in the other order: the change is counted from the one named before
        // to the one named after, so -42.00 becomes +42.00. The tool warns but does not swap them.
        QTest::newRow("the later named before")
            << QStringList{"--compare", later, earlier} << 1
            << QStringList{"Achtung: Die als vorher gewählte Messung ist die spätere: vorher 15.12.2026 18:10:02 "
                           "(erster Messwert), nachher 15.12.2026 17:34:17 (erster Messwert).",
                           "visit_after.dat \u2192 stats_recording.dat", "+42.00"};
        // Two comparisons get a summary page in front, 1 + 2 = 3 pages, while a single one stands
        // alone on its page.
        QTest::newRow("two comparisons: a visit of them")
            << QStringList{"--compare",
                           earlier,
                           later,
                           "--compare",
                           fixture("report_grid.dat"),
                           fixture("stats_grid.dat")}
            << 3 << QStringList{"Inhalt", "Seite 1 von 3", "stats_recording.dat \u2192 visit_after.dat"};
    }
    void reportOfComparisonsAlone()
    {
        QFETCH(QStringList, args);
        QFETCH(int, pages);
        QFETCH(QStringList, texts);
        QVERIFY2(!QStandardPaths::findExecutable("pdfinfo").isEmpty(), "pdfinfo (poppler-utils) is missing");
        const QString out = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".pdf");
        const ProgramRun r = runTool(QStringList{"report"} + args + QStringList{"--out", out});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(pdfPages(out), pages);
        const QString text = pdfText(out, 1, pages);
        for (const QString& t : texts)
            QVERIFY2(text.contains(t), qPrintable(t + " not in: " + text));
    }

    // The summary row of a grid with a point beyond its range gives its maximum as more than
    // the range (at least a larger value measured), and the band that is the least it can be.
    void visitSummaryOfAnOverflowedGrid_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("largestMeasured");
        // The largest value that was measured, 4.80, is below the range of 10, but one point went
        // beyond it. "> 10" is what is known of the maximum, and 4.80 must not appear on page 1,
        // where it would look like the highest value.
        QTest::newRow("below the range") << "overflow_grid.dat" << QStringList() << QStringList{"> 10"} << "4.80";
        QTest::newRow("below the range, with bands")
            << "overflow_grid.dat" << QStringList{"--language", "EN", "--assessment", "Sleeping place (precaution)"}
            << QStringList{"> 10", "\u2265 strongly conspicu"} << "4.80"; // the narrow cell may cut the band
        // Here a point measured 12.34, more than the 10 of the range, so the overflowed point can
        // only raise that: "≥ 12.34" says more than "> 10". The empty last column turns off the
        // check for a value that must be absent.
        QTest::newRow("a larger value measured")
            << "stats_grid.dat" << QStringList() << QStringList{"\u2265 12.34"} << "";
    }
    void visitSummaryOfAnOverflowedGrid()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, options);
        QFETCH(QStringList, texts);
        QFETCH(QString, largestMeasured);
        const QString out = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".pdf");
        // The title makes a visit report even of a single file, and so page 1 is the summary with
        // the row under test.
        const ProgramRun r =
            runTool(QStringList{"report", fixture(qPrintable(file)), "--title", "Besuch", "--out", out} + options);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const QString first = pdfText(out, 1, 1);
        for (const QString& t : texts)
            QVERIFY2(first.contains(t), qPrintable(t + " not in: " + first));
        if (!largestMeasured.isEmpty())
            QVERIFY2(!first.contains(largestMeasured), qPrintable(first));
    }

    // Comparisons only of one kind; --compare takes two files; an unreadable file writes nothing.
    void visitReportRefusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("reason");
        // Files that cannot be compared, or cannot be read, end with 1, as their contents or
        // identity had to be looked at. A --compare with one file ends with 2, since counting the
        // words is enough to see it.
        QTest::newRow("recording against grid")
            << QStringList{fixture("stats_recording.dat"), "--compare", fixture("stats_recording.dat"),
                           fixture("report_grid.dat")}
            << 1 << "no measurement of the same kind";
        QTest::newRow("one file as before and after")
            << QStringList{fixture("stats_recording.dat"), "--compare", fixture("stats_recording.dat"),
                           fixture("stats_recording.dat")}
            << 1 << "The same file";
        QTest::newRow("one file to compare")
            << QStringList{fixture("stats_recording.dat"), "--compare", fixture("stats_recording.dat")} << 2
            << "--compare needs two files";
        QTest::newRow("a file missing") << QStringList{fixture("stats_recording.dat"), "/nonexistent/k.dat"} << 1
                                        << "cannot be read";
        QTest::newRow("title elsewhere") << QStringList{"--title", "x"} << 2 << "unknown option --title";
    }
    void visitReportRefusals()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, reason);
        const QString out = m_dir.filePath("refused.pdf");
        // For a list, startsWith() compares the first element. The one row that begins with
        // --title is run with stats, which does not know the option; the others are run with
        // report and an output.
        const bool report = !args.startsWith("--title");
        const ProgramRun r = runTool((report ? QStringList{"report"} : QStringList{"stats", fixture("stats_grid.dat")})
                                     + args + (report ? QStringList{"--out", out} : QStringList{}));
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.err.contains(reason), qPrintable(r.err));
        // reportRefusals uses the same name and expects the same, so the file must not exist
        // whichever of the two runs first.
        QVERIFY(!QFile::exists(out));
    }

private:
    // Lives as long as the test object and is deleted with its contents afterwards. A name can be
    // an output only once unless the test removes it first, because export and report refuse an
    // existing file without --overwrite. A new test should therefore pick a name that no other
    // uses.
    QTemporaryDir m_dir;
};

// A QCoreApplication without a GUI is enough here: the PDFs are drawn in the tool's process, and
// the tests only read them. The test class is declared in this source file, so its moc output has
// to be included at the end.
QTEST_GUILESS_MAIN(TestProbeFiles)
#include "tst_probe_files.moc"
