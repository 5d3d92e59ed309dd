// SPDX-License-Identifier: GPL-3.0-or-later
// The sections of kavelo-probe's reports chosen with --parts, read as a person reads the files:
// the PDF by pdftotext, the OpenDocument text by LibreOffice; and the finding in words at the top
// of each measurement's page in every language and number format.
#include "../support/officetext.h"
#include "../support/pdftext.h"
#include "../support/programrun.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Runs the report tool as a child process on measurement fixtures and judges it by its exit code,
// its standard error and the text read back from the files it wrote. The data-driven tests pair a
// _data function, which fills the columns, with the test that fetches them by the same names.
// Every test run writes into a temporary folder of its own, so no run meets an earlier output,
// which the tool would refuse to replace. The checks on the OpenDocument text are made where
// LibreOffice is installed and are otherwise passed over without a failure.
ProgramRun runTool(const QStringList& args, const QString& locale = u"C"_s)
{
    QProcessEnvironment env = toolEnvironment();
    // LC_ALL outranks LANG and the single LC_ variables, so the child gets the locale asked for
    // whatever the surrounding environment sets. The default C gives the decimal point that the
    // figures in partsChooseTheSections are written with.
    env.insert(u"LC_ALL"_s, locale);
    return runProgram(QStringLiteral(KAVELO_PROBE_TOOL), args, env);
}

QString fixture(const QString& name)
{
    return QStringLiteral(KAVELO_TEST_DATA "/") + name;
}

// Borrowed from another test's folder: the path climbs two levels out of KAVELO_TEST_DATA, so
// moving either folder breaks it. The rows below spell out its maximum of 52.00 and its median of
// 10.50, so a change to the file means a change to them.
QString recording()
{
    return fixture(u"../../recording/data/marked.dat"_s);
}

// The expected texts quote this grid's maximum, 57.90 at point 9, and its median, 4.90.
QString grid()
{
    return fixture(u"report_grid.dat"_s);
}

// The figures of a text: every decimal number ("52.00", "100.0").
QStringList figures(const QString& text)
{
    // The pattern has to fit the whole word: "10.50" and "-3.5" count, while "14.12.2024",
    // "10:15:05" and a bare "9" do not. A decimal comma does not fit either, so this works on
    // reports made in the C locale.
    static const QRegularExpression number(u"^[-+]?\\d+\\.\\d+$"_s);
    // A set, because the two layouts may repeat a figure a different number of times; what is
    // compared is which figures occur.
    QSet<QString> found;
    for (const QString& word : text.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts))
        if (number.match(word).hasMatch())
            found.insert(word);
    QStringList list(found.begin(), found.end());
    // QSet has no fixed order; unsorted, two equal sets could give lists that differ.
    list.sort();
    return list;
}

// The text as LibreOffice prints it, footers included.
QString officeText(const QString& odt, const QString& dir)
{
    // The text goes through a PDF so that both formats are read by the same pdfText. An empty
    // result stands for a failed conversion and makes partsChooseTheSections fail at its first
    // expected section, since no row's "present" list is empty.
    const QString printed = officeConverted(odt, u"pdf"_s, dir);
    return printed.isEmpty() ? QString() : pdfText(printed);
}

} // namespace

class TestProbeParts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each report holds the sections listed and none of the others, the PDF and the text alike,
    // with the same figures; without --parts the report is the one it always was.
    void partsChooseTheSections_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("recording, no choice")
            << QStringList{recording()}
            << QStringList{u"Bearbeiter"_s, u"Müller"_s, u"Messbereich"_s, u"Statistik (V/m)"_s,
                           u"Abschnitte zwischen den Marken"_s}
            << QStringList{u"Maximum 52.00"_s, u"seit Beginn"_s, u"Anhang: Messwerte"_s, u"Seriennummer"_s};
        // Also pins that part names are read without regard to case: "Markers" brings in the list
        // of markers.
        QTest::newRow("recording, finding, markers, values")
            << QStringList{recording(), u"--parts"_s, u"finding, Markers,values"_s}
            << QStringList{u"Maximum 52.00 V/m um 10:15:05 Uhr, nach Marke 1 „F3 aus“. Median 10.50 V/m."_s,
                           u"Nr. seit Beginn Uhrzeit Text"_s, u"Netzfreischalter ein"_s, u"Anhang: Messwerte (V/m)"_s,
                           u"14.12.2024 10:15:12 5.0 3.0 4.0 0.0"_s}
            << QStringList{u"Bearbeiter"_s, u"Messbereich"_s, u"Statistik"_s, u"Abschnitte zwischen"_s};
        QTest::newRow("recording, instrument without letterhead")
            << QStringList{recording(), u"--parts"_s, u"settings,instrument"_s}
            << QStringList{u"Messbereich"_s, u"Seriennummer"_s} << QStringList{u"Bearbeiter"_s, u"Statistik"_s};
        QTest::newRow("grid, map and statistics")
            << QStringList{grid(), u"--parts"_s, u"map,statistics"_s} << QStringList{u"Statistik (V/m)"_s}
            << QStringList{u"Messwerte (V/m)"_s, u"Schlafzimmer Nord"_s, u"Messbereich"_s};
        // "markers" is asked for a grid here and must not make the tool fail. With an assessment
        // the finding goes on after the point number with the band: 57.90 and 4.90 get one each.
        QTest::newRow("grid, assessed finding and values")
            << QStringList{grid(), u"--parts"_s, u"finding,assessment,values,markers"_s, u"--assessment"_s,
                           u"Schlafplatz (Vorsorge)"_s}
            << QStringList{u"Maximum 57.90 V/m an Messpunkt 9: extrem auffällig nach Schlafplatz (Vorsorge). "
                           u"Median 4.90 V/m: schwach auffällig."_s,
                           u"Messwerte (V/m)"_s, u"Stufe des Maximums"_s}
            << QStringList{u"Statistik"_s, u"Schlafzimmer Nord"_s};
        // Two inputs and a title make a visit. No assessment is given, so the grid's sentence ends
        // right after "Messpunkt 9", unlike in the row before.
        QTest::newRow("visit, finding on each measurement's page")
            << QStringList{recording(), grid(), u"--title"_s, u"Besuch"_s, u"--parts"_s, u"finding"_s}
            << QStringList{u"Maximum 52.00 V/m um 10:15:05 Uhr"_s, u"Maximum 57.90 V/m an Messpunkt 9."_s}
            << QStringList{u"Statistik (V/m)"_s, u"Abschnitte zwischen"_s};
    }
    void partsChooseTheSections()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"report.pdf"_s);
        const QString odt = dir.filePath(u"report.odt"_s);
        // The tool picks the format by the suffix of --out, so the same arguments run twice give
        // both files. The .odt is made without LibreOffice too, so its exit code is checked on
        // every machine.
        for (const QString& out : {pdf, odt}) {
            const ProgramRun made = runTool(QStringList{u"report"_s} + args + QStringList{u"--out"_s, out});
            QVERIFY2(made.exitCode == 0, qPrintable(made.err));
        }
        // Read before the ODT is converted in the same folder, so that nothing the conversion puts
        // there can change the text compared.
        const QString programText = pdfText(pdf);
        QList<std::pair<QString, QString>> texts{{u"PDF"_s, programText}};
        if (officeInstalled())
            texts.push_back({u"ODT"_s, officeText(odt, dir.path())});
        for (const auto& [what, text] : texts) {
            for (const QString& part : present)
                QVERIFY2(text.contains(part), qPrintable(u"%1 lacks \"%2\": %3"_s.arg(what, part, text)));
            for (const QString& part : absent)
                QVERIFY2(!text.contains(part), qPrintable(u"%1 holds \"%2\": %3"_s.arg(what, part, text)));
        }
        // Both texts can hold the right headings and still differ in their numbers; this catches a
        // figure that only one of the formats prints.
        if (texts.size() > 1)
            QCOMPARE(figures(texts.last().second), figures(programText));
    }

    // A recording's readings as an appendix begin a page of their own, after everything else of
    // the report, the instrument too; in the PDF and in the text as LibreOffice prints it.
    void appendixBeginsAPageOfItsOwn()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"report.pdf"_s);
        const QString odt = dir.filePath(u"report.odt"_s);
        // "values" stands before "instrument" in --parts, yet the appendix is expected last: the
        // order of the names does not set the order in the report.
        for (const QString& out : {pdf, odt}) {
            const ProgramRun made =
                runTool({u"report"_s, recording(), u"--parts"_s, u"note,values,instrument"_s, u"--out"_s, out});
            QVERIFY2(made.exitCode == 0, qPrintable(made.err));
        }
        QStringList files{pdf};
        if (officeInstalled())
            files << officeConverted(odt, u"pdf"_s, dir.path());
        for (const QString& file : files) {
            QCOMPARE(pdfPages(file), 2);
            QVERIFY2(pdfText(file, 1).contains(u"Seriennummer"_s), qPrintable(pdfText(file, 1)));
            QVERIFY2(!pdfText(file, 1).contains(u"Anhang"_s), qPrintable(pdfText(file, 1)));
            // Unlike contains, startsWith also rules out that anything else of the report stands
            // above the appendix on page 2.
            QVERIFY2(pdfText(file, 2).startsWith(u"Anhang: Messwerte (V/m) Datum Uhrzeit"_s),
                     qPrintable(pdfText(file, 2)));
        }
    }

    // A name that is no part is refused with the names there are, and nothing is written.
    void unknownPartIsRefused()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"report.pdf"_s);
        const ProgramRun r = runTool({u"report"_s, recording(), u"--parts"_s, u"note,legend"_s, u"--out"_s, pdf});
        // One wrong name refuses the whole list, although "note" is valid. The code is 2, not the
        // 1 of a file that cannot be read or written.
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(u"no report part \"legend\"; the parts are finding, note, settings, chart, map,"_s),
                 qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(pdf));
    }

    // The finding in words: the maximum with its time (and day, over midnight) or its point, the
    // marker before it, the median, and with an assessment the band of each, in the report's
    // language and the user's number format.
    void findingInWords_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("assessment");
        QTest::addColumn<QString>("expected");
        QTest::newRow("marker before, German") << recording() << u"DE"_s << u"de_DE.UTF-8"_s << QString()
                                               << u"Maximum 52,00 V/m um 10:15:05 Uhr, nach Marke 1 „F3 aus“. "
                                                  u"Median 10,50 V/m."_s;
        // The assessment is asked for by its German name, while the finding prints its name in the
        // report's language.
        QTest::newRow("no marker, assessed, English")
            << fixture(u"stats_recording.dat"_s) << u"EN"_s << u"C"_s << u"Schlafplatz (Vorsorge)"_s
            << u"Maximum 50.00 V/m at 17:34:21: strongly conspicuous according to Sleeping place (precaution). "
               u"Median 30.00 V/m: strongly conspicuous."_s;
        // The maximum falls one second into the second day, so the time alone would be ambiguous
        // and the date is expected with it.
        QTest::newRow("over midnight, French") << fixture(u"midnight.dat"_s) << u"FR"_s << u"fr_FR.UTF-8"_s << QString()
                                               << u"Maximum 57,00 V/m le 16.12.2026 à 00:00:01. Médiane 14,00 V/m."_s;
        QTest::newRow("grid, assessed, Italian")
            << grid() << u"IT"_s << u"it_IT.UTF-8"_s << u"Schlafplatz (Vorsorge)"_s
            << u"Massimo 57,90 V/m nel punto di misura 9: estremamente rilevante secondo Luogo di riposo "
               u"(precauzione). Mediana 4,90 V/m: leggermente rilevante."_s;
        // A reading beyond the range is known only as more than 10 V/m, so its band is a lower
        // bound too, hence the "≥" before it. The median lies within the range and gets a plain
        // band.
        QTest::newRow("grid beyond its range, Spanish")
            << fixture(u"overflow_grid.dat"_s) << u"SP"_s << u"es_ES.UTF-8"_s << u"Schlafplatz (Vorsorge)"_s
            << u"Máximo > 10 V/m en el punto de medición 5: ≥ muy significativo según Lugar de descanso "
               u"(precaución). Mediana 1,00 V/m: no significativo."_s;
    }
    void findingInWords()
    {
        QFETCH(QString, file);
        QFETCH(QString, language);
        QFETCH(QString, locale);
        QFETCH(QString, assessment);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"report.pdf"_s);
        QStringList args{u"report"_s, file, u"--language"_s, language, u"--parts"_s, u"finding,assessment"_s,
                         u"--out"_s,  pdf};
        // A row with an empty assessment leaves the option out, though "assessment" stays among
        // the parts; the tool must accept that part with nothing to assess.
        if (!assessment.isEmpty())
            args << u"--assessment"_s << assessment;
        const ProgramRun made = runTool(args, locale);
        QVERIFY2(made.exitCode == 0, qPrintable(made.err));
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(expected), qPrintable(text));
    }
};

// The guiless main needs no display: the drawing happens in the child process, and this one only
// compares text.
QTEST_GUILESS_MAIN(TestProbeParts)
#include "tst_probe_parts.moc"
