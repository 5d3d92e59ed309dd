// SPDX-License-Identifier: GPL-3.0-or-later
// kavelo-probe report states the method measured by, from the letterhead's choice or its own
// options, and prints the assessment's source, note and filter notice, in the PDF and in the
// text as LibreOffice reads it.
#include "../support/officetext.h"
#include "../support/pdftext.h"
#include "../support/programrun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The tests drive the tool as a separate process, so they judge it by exit code, error text and
// the files it leaves. The path is a string literal set by the build, as QStringLiteral needs one.
ProgramRun runTool(const QStringList& args)
{
    return runProgram(QStringLiteral(KAVELO_PROBE_TOOL), args);
}

// A file that cannot be opened gives an empty array rather than a failure, so a missing fixture
// shows up only in the checks of the calling test.
QByteArray fixture(const char* name)
{
    QFile f(QStringLiteral(KAVELO_TEST_DATA "/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// False when the file cannot be opened or takes fewer bytes than given. It returns a bool for the
// callers to wrap in QVERIFY, which ends the test only in the function it stands in.
bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

// Qt Test runs each private slot as a test; a slot named like another plus _data fills its table
// first, and the test then runs once per row.
class TestProbeMethod : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The recording of the fixture, measured with the filter of the row, with the letterhead's
    // method (earth-referenced, 50 cm) and the options of the row.
    void reportStatesMethodAndSource_data()
    {
        QTest::addColumn<QByteArray>("filter");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // Method and distance come from the letterhead here, as the options name neither. The
        // notice is due because the recording's f < 30 Hz differs from the f > 2 kHz the
        // assessment is meant for.
        QTest::newRow("the letterhead's method, a filter band II is not meant for")
            << QByteArray("f < 30 Hz")
            << QStringList{"--language", "EN", "--assessment", "TCO displays, band II (2–400 kHz)"}
            << QStringList{"Method",
                           "Measurement earth-referenced",
                           "Measuring distance 50 cm",
                           "This assessment is meant for measurements with the filter f > 2 kHz; this one was "
                           "measured with f < 30 Hz.",
                           "Source: TCO Certified, requirements for displays",
                           "Note: A requirement for displays"}
            << QStringList();
        // The letterhead's values must be gone, not merely joined by the option's: 30 cm is
        // present and 50 cm absent.
        QTest::newRow("options over the letterhead, the assessment's filter")
            << QByteArray("f > 2 kHz")
            << QStringList{"--method", "free",         "--distance",
                           "30",       "--assessment", "TCO Bildschirme, Band II (2–400 kHz)"}
            << QStringList{"Messverfahren", "Messung potentialfrei", "Messabstand 30 cm", "Quelle: TCO Certified"}
            << QStringList{"erdbezogen", "50 cm", "Diese Bewertung gilt"};
        QTest::newRow("a visit's measurement, an assessment for any filter")
            << QByteArray("f < 30 Hz")
            << QStringList{"--title", "Besuch Nord", "--assessment", "Schlafplatz (Vorsorge)"}
            << QStringList{"Besuch Nord", "Messung erdbezogen", "Messabstand 50 cm",
                           "Quelle: Standard der baubiologischen Messtechnik SBM-2015",
                           "Hinweis: Richtwerte der Vorsorge für Schlafbereiche"}
            << QStringList{"Diese Bewertung gilt"};
        // The values none and 0 switch off what the letterhead states, earth and 50. The labels
        // themselves must be missing, so no empty row may remain.
        QTest::newRow("none stated, broadband at 50 Hz")
            << QByteArray("Breitband")
            << QStringList{"--method",   "none", "--distance",   "0",
                           "--language", "FR",   "--assessment", "2013/35/EU, 50 Hz, Beschäftigte"}
            << QStringList{"Source : Directive 2013/35/UE", "Remarque : S'applique aux travailleurs"}
            << QStringList{"Méthode de mesure", "Distance de mesure", "Cette évaluation vaut"};
    }
    void reportStatesMethodAndSource()
    {
        QFETCH(QByteArray, filter);
        QFETCH(QStringList, options);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        if (!officeInstalled())
            QSKIP("LibreOffice (libreoffice-writer-nogui) is missing: scripts/install-deps.sh installs it");
        QTemporaryDir dir;
        QVERIFY(writeAll(dir.filePath("Berichtskopf.txt"), "method=earth\ndistance=50\n"));
        // The program's folder: its language files beside the letterhead.
        for (const char* language : {"DE", "EN", "FR"})
            QVERIFY(QFile::copy(QStringLiteral(KAVELO_DATA_DIR "/KAVELO.") + QLatin1String(language),
                                dir.filePath(QStringLiteral("KAVELO.") + QLatin1String(language))));
        QByteArray recording = fixture("stats_recording.dat");
        // replace() changes nothing when the pattern is missing, and the rows would then run with
        // the wrong filter unnoticed. The tab and the line end tie the match to a whole last
        // field.
        QVERIFY(recording.contains("\tf < 30 Hz\r\n"));
        recording.replace("\tf < 30 Hz\r\n", "\t" + filter + "\r\n");
        const QString input = dir.filePath("aufzeichnung.dat");
        QVERIFY(writeAll(input, recording));
        const QString pdf = dir.filePath("bericht.pdf");
        const QString odt = dir.filePath("bericht.odt");
        // Both runs differ only in the suffix of --out, which decides between PDF and text.
        for (const QString& out : {pdf, odt}) {
            const ProgramRun r = runTool(QStringList{"report", input, "--dir", dir.path(), "--out", out} + options);
            QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        }
        // The conversion goes to a folder of its own: LibreOffice keeps the base name, so beside
        // the original it would replace the bericht.pdf that is still to be compared.
        const QString read = officeConverted(odt, "pdf", dir.filePath("gelesen"));
        QVERIFY2(!read.isEmpty(), "LibreOffice did not read the text");
        for (const QString& file : {pdf, read}) {
            // Joining the rows with spaces lets a phrase match where the layout wraps it, as the
            // long filter notice may.
            const QString text = pdfRows(file).join(' ');
            for (const QString& t : present)
                QVERIFY2(text.contains(t), qPrintable(t + " not in " + file + ": " + text));
            for (const QString& t : absent)
                QVERIFY2(!text.contains(t), qPrintable(t + " in " + file + ": " + text));
        }
    }

    // A letterhead with a logo, the instrument, the method and an assessment with its notes fill
    // more than the first page: the blocks it has no room for start the second one, whole,
    // rather than run over the footer and off the page.
    void blocksWithoutRoomGoOnTheNextPage()
    {
        QTemporaryDir dir;
        QVERIFY(writeAll(dir.filePath("Berichtskopf-Logo.svg"),
                         "<svg xmlns='http://www.w3.org/2000/svg' width='90' height='30'>"
                         "<rect width='90' height='30' fill='#26a269'/></svg>"));
        // The doubled backslash puts the two characters \n into the file, so the address stays on
        // one line of the key=value list though it has two parts.
        QVERIFY(writeAll(dir.filePath("Berichtskopf.txt"),
                         "name=Dr. Anna Feldmann\ncompany=Baubiologie Feldmann\naddress=Lindenweg 4\\n79098 Freiburg\n"
                         "phone=0761 123456\nemail=anna@feldmann.example\nlogo=Berichtskopf-Logo.svg\ninstrument=1\n"
                         "method=earth\ndistance=30\n"));
        const QString input = dir.filePath("aufzeichnung.dat");
        QVERIFY(writeAll(input, fixture("stats_recording.dat")));
        const QString pdf = dir.filePath("bericht.pdf");
        const ProgramRun r = runTool(
            {"report", input, "--dir", dir.path(), "--out", pdf, "--assessment", "2013/35/EU, 50 Hz, Beschäftigte"});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // The exit code was checked before, so an empty first page is taken to mean that pdftotext
        // is missing, and the test is skipped.
        const QString first = pdfText(pdf, 1);
        if (first.isEmpty())
            QSKIP("pdftotext (poppler-utils) is missing: scripts/install-deps.sh installs it");
        QCOMPARE(pdfPages(pdf), 2);
        QVERIFY2(first.contains("Hinweis: Gilt für Beschäftigte") && first.contains("Seite 1 von 2"),
                 qPrintable(first));
        // Neither label may be on page one while both are required on page two below; together
        // this shows that the blocks moved whole instead of being split.
        QVERIFY2(!first.contains("Messverfahren") && !first.contains("Seriennummer"), qPrintable(first));
        const QString second = pdfText(pdf, 2);
        for (const char* t : {"Messverfahren Messung erdbezogen Messabstand 30 cm", "Messgerät Seriennummer"})
            QVERIFY2(second.contains(QString::fromUtf8(t)), qPrintable(second));
    }

    // A method or distance the report cannot state is refused with its value, and nothing is
    // written.
    void badMethodIsRefused_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown method") << QStringList{"--method", "ground"} << "bad value \"ground\" for --method";
        QTest::newRow("distance too far") << QStringList{"--distance", "1001"} << "bad value \"1001\" for --distance";
        // The value begins with a dash like an option, yet the message must name it as the value
        // of --distance.
        QTest::newRow("distance below 0") << QStringList{"--distance", "-5"} << "bad value \"-5\" for --distance";
        // The value earth is good for a report; here the option itself is refused, because stats
        // does not know it.
        QTest::newRow("method of stats") << QStringList{"--method", "earth"} << "unknown option --method";
    }
    void badMethodIsRefused()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString input = dir.filePath("aufzeichnung.dat");
        QVERIFY(writeAll(input, fixture("stats_recording.dat")));
        const QString out = dir.filePath("bericht.pdf");
        // The expected message picks the command: one starting with "unknown" runs stats, one
        // starting with "bad value" runs report. A new row must fit this split.
        const bool stats = message.startsWith("unknown");
        const ProgramRun r =
            runTool((stats ? QStringList{"stats", input} : QStringList{"report", input, "--out", out}) + options);
        QVERIFY(r.exitCode != 0);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // The refusal has to come before the output is created, so not even an empty file may be
        // left.
        QVERIFY(!QFile::exists(out));
    }
};

// The main function made here starts no GUI application, so the tests need no display.
QTEST_GUILESS_MAIN(TestProbeMethod)
#include "tst_probe_method.moc"
