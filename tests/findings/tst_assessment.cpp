// SPDX-License-Identifier: GPL-3.0-or-later
// Assessment bands: the shipped file, the band of a value at the bounds, malformed files refused
// with their line, the shipped bands in their place, and the user's choice kept.
#include "../support/testtexts.h"
#include "common/programtexts.h"
#include "common/settingsinforce.h"
#include "findings/assessment.h"
#include "findings/assessmentchoice.h"
#include "findings/bands.h"
#include "findings/statistics.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace kavelo;
using namespace Qt::StringLiterals;

namespace {

// Checks the parser, the band and percentage arithmetic and the stored choice, using the shipped
// catalogue and small texts written in place. parseAssessments() returns either a catalogue or an
// error text: parsed() unwraps the catalogue of a well-formed text, while the tests of malformed
// texts look for the error. loadAssessments() reads a user's folder and falls back to the shipped
// catalogue, reporting the problem beside it. The active texts are shared by all tests, and
// several expect German reasons without activating anything, so a test that activates another
// language has to go back to the design texts.
AssessmentCatalogue parsed(const QByteArray& text)
{
    auto parsed = parseAssessments(text, "test.txt");
    // Printed first because std::get below throws when the variant holds the error, and the
    // exception would not say what was wrong with the text.
    if (auto* error = std::get_if<QString>(&parsed))
        qWarning("%s", qPrintable(*error));
    return std::get<AssessmentCatalogue>(parsed);
}

} // namespace

class TestAssessment : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shippedAssessments()
    {
        QFile file(KAVELO_DATA_DIR "/Bewertungen.txt");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(shippedAssessmentText(), file.readAll()); // the program carries the shipped file
        // Qualified because the test method of the same name hides the function inside this class.
        const AssessmentCatalogue& c = kavelo::shippedAssessments();
        // The count and the positions follow the shipped file. Other tests take the entry at
        // position 0 for the sleeping place, so a new assessment must not be put before it.
        QCOMPARE(c.assessments.size(), std::size_t(8));
        const Assessment& sleeping = c.assessments[0];
        // key() is the German name; the choice is reported by it whichever language's name was
        // used to choose.
        QCOMPARE(sleeping.key(), "Schlafplatz (Vorsorge)");
        QCOMPARE(sleeping.name(Language::English), "Sleeping place (precaution)");
        QCOMPARE(sleeping.bands.size(), std::size_t(4));
        QCOMPARE(sleeping.bands[0].upper, 1.0);
        QCOMPARE(sleeping.bands[1].names[std::size_t(Language::German)], "schwach auffällig");
        QCOMPARE(sleeping.bands[3].names[std::size_t(Language::Italian)], "estremamente rilevante");
        QCOMPARE(sleeping.bands[3].names[std::size_t(Language::Spanish)], "extremadamente significativo");
        // The last band has no upper bound and takes every value above the bound before it.
        QVERIFY(sleeping.bands[3].open());
        // 0.0 means that the assessment has no limit, and then there is no percentage either.
        QCOMPARE(sleeping.limit, 0.0);
        // find() takes the name in any language and ignores upper and lower case; this is the
        // English name with its first word in small letters.
        QCOMPARE(c.find("icnirp 2010, 50 Hz, general public")->limit, 5000.0);
        QCOMPARE(c.find("ICNIRP 2010, 50 Hz, beruflich")->limit, 10000.0);
        // Every shipped assessment names its source and has a note, in every language.
        for (const Assessment& a : c.assessments)
            for (int l = 0; l < LanguageCount; ++l)
                QVERIFY2(!a.sources[std::size_t(l)].isEmpty() && !a.notes[std::size_t(l)].isEmpty(),
                         qPrintable(a.key()));
        QVERIFY(sleeping.sources[0].contains("SBM-2015") && sleeping.sources[0].contains("erdbezogen"));
        QVERIFY(
            c.find("26. BImSchV, 50 Hz")->notes[std::size_t(Language::English)].contains("not to household wiring"));
        QCOMPARE(c.find("TCO displays, band II (2–400 kHz)")->filters, QStringList{"f > 2 kHz"});
        // An empty list means that the assessment suits every filter.
        QVERIFY(sleeping.filters.isEmpty());
    }

    // Each shipped assessment's band of a value at, just below and just above its bounds: a
    // bound belongs to the band below it.
    void shippedBandsAtTheirBounds_data()
    {
        QTest::addColumn<QString>("assessment");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("band"); // German
        // A case with n bounds lists n + 1 bands, the last one being open. The rows index the
        // bands by the position of the bound, so the two lists have to stay in step.
        const struct {
            const char* name;
            std::vector<double> bounds;
            QStringList bands;
        } cases[] = {
            {"Schlafplatz (Vorsorge)",
             {1, 5, 50},
             {"unauffällig", "schwach auffällig", "stark auffällig", "extrem auffällig"}},
            {"Schlafplatz potentialfrei (Vorsorge)",
             {0.3, 1.5, 10},
             {"unauffällig", "schwach auffällig", "stark auffällig", "extrem auffällig"}},
            {"TCO Bildschirme, Band I (5 Hz–2 kHz)", {10}, {"innerhalb der Anforderung", "über der Anforderung"}},
            {"TCO Bildschirme, Band II (2–400 kHz)", {1}, {"innerhalb der Anforderung", "über der Anforderung"}},
            {"ICNIRP 2010, 50 Hz, Allgemeinbevölkerung",
             {2500, 5000},
             {"bis 50 % des Referenzwerts", "50 bis 100 % des Referenzwerts", "über dem Referenzwert"}},
            {"26. BImSchV, 50 Hz",
             {2500, 5000},
             {"bis 50 % des Grenzwerts", "50 bis 100 % des Grenzwerts", "über dem Grenzwert"}},
            {"2013/35/EU, 50 Hz, Beschäftigte",
             {10000, 20000},
             {"bis zum unteren Auslösewert", "zwischen unterem und oberem Auslösewert", "über dem oberen Auslösewert"}},
        };
        // Each case gives one row for 0 and three for each bound. Bounds 1, 5 and 50 make ten
        // rows: 0, then 0.999, 1 and 1.001, then 4.995, 5 and 5.005, then 49.95, 50 and 50.05.
        for (const auto& c : cases) {
            QTest::newRow(qPrintable(u"%1: 0"_s.arg(c.name))) << QString(c.name) << 0.0 << c.bands.first();
            for (std::size_t i = 0; i < c.bounds.size(); ++i) {
                const double b = c.bounds[i];
                // A thousandth of the bound itself keeps the step small for 0.3 (0.2997 and
                // 0.3003) as well as for 20000 (19980 and 20020), so that no row reaches a
                // neighbouring bound.
                const double step = b / 1000.0;
                QTest::newRow(qPrintable(u"%1: below %2"_s.arg(c.name).arg(b)))
                    << QString(c.name) << b - step << c.bands.at(qsizetype(i));
                QTest::newRow(qPrintable(u"%1: at %2"_s.arg(c.name).arg(b)))
                    << QString(c.name) << b << c.bands.at(qsizetype(i));
                // Just above bound i the value is in the next band, which for the last bound is
                // the open one.
                QTest::newRow(qPrintable(u"%1: above %2"_s.arg(c.name).arg(b)))
                    << QString(c.name) << b + step << c.bands.at(qsizetype(i) + 1);
            }
        }
    }
    void shippedBandsAtTheirBounds()
    {
        QFETCH(QString, assessment);
        QFETCH(double, value);
        QFETCH(QString, band);
        const Assessment* a = kavelo::shippedAssessments().find(assessment);
        // A failed QVERIFY returns from the test, so the pointer is not dereferenced when the name
        // is unknown.
        QVERIFY(a);
        QCOMPARE(a->bands[a->bandOf(value)].names[std::size_t(Language::German)], band);
    }

    // A measurement's filter, as its file names it in any language, suits an assessment that
    // names it or none; a text that names no filter cannot be judged and suits.
    void filterSuits_data()
    {
        QTest::addColumn<QString>("assessment");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("suits");
        QTest::newRow("band II, its filter") << "TCO Bildschirme, Band II (2–400 kHz)"
                                             << "f > 2 kHz" << true;
        QTest::newRow("band II, low-pass") << "TCO Bildschirme, Band II (2–400 kHz)"
                                           << "f < 30 Hz" << false;
        QTest::newRow("band II, broadband") << "TCO Bildschirme, Band II (2–400 kHz)"
                                            << "Breitband" << false;
        QTest::newRow("50 Hz, broadband") << "26. BImSchV, 50 Hz"
                                          << "Breitband" << true;
        // Blanks around the filter's name are ignored in the comparison.
        QTest::newRow("50 Hz, blanks around") << "26. BImSchV, 50 Hz"
                                              << " f < 70 Hz " << true;
        // This assessment does name filters, f < 70 Hz and broadband among them. One that passes
        // only what lies below 30 Hz would leave out the 50 Hz it judges.
        QTest::newRow("50 Hz, below 30 Hz") << "26. BImSchV, 50 Hz"
                                            << "f < 30 Hz" << false;
        // The question mark is none of the known filter names, so it counts as no statement about
        // the filter and is not refused.
        QTest::newRow("50 Hz, unknown text") << "26. BImSchV, 50 Hz"
                                             << "?" << true;
        QTest::newRow("sleeping place, any") << "Schlafplatz (Vorsorge)"
                                             << "f > 2 kHz" << true;
    }
    void filterSuits()
    {
        QFETCH(QString, assessment);
        QFETCH(QString, filter);
        QFETCH(bool, suits);
        // find() is dereferenced at once, so each row has to name an assessment that is shipped.
        QCOMPARE(kavelo::shippedAssessments().find(assessment)->suitsFilter(filter), suits);
    }

    void bandOfAValue_data()
    {
        // The sleeping place has the bounds 1, 5 and 50, hence bands 0 to 3. The value 5.0 is
        // still in band 1, and 50.1 is already in the open band 3.
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("band");
        QTest::newRow("zero") << 0.0 << 0;
        QTest::newRow("below 1") << 0.99 << 0;
        QTest::newRow("at 1") << 1.0 << 0;
        QTest::newRow("above 1") << 1.01 << 1;
        QTest::newRow("at 5") << 5.0 << 1;
        QTest::newRow("at 50") << 50.0 << 2;
        QTest::newRow("above 50") << 50.1 << 3;
        QTest::newRow("huge") << 1e9 << 3;
    }
    void bandOfAValue()
    {
        QFETCH(double, value);
        QFETCH(int, band);
        const Assessment& sleeping = kavelo::shippedAssessments().assessments[0];
        QCOMPARE(int(sleeping.bandOf(value)), band);
        // The counts of a run of values agree with the band of each.
        const std::vector<int> counts = countsUpTo({value}, upperBounds(sleeping));
        QCOMPARE(counts[std::size_t(band)], 1);
    }

    void percentOfTheLimit()
    {
        const Assessment* publicLevel = kavelo::shippedAssessments().find("ICNIRP 2010, 50 Hz, Allgemeinbevölkerung");
        QVERIFY(publicLevel);
        // 5200 / 5000 * 100 = 104. The result is optional and is dereferenced here because this
        // assessment has a limit.
        QCOMPARE(*publicLevel->percentOfLimit(5200.0), 104.0);
        const NumberFormat numbers = NumberFormat::decimalComma();
        // The expected text follows the separator that the format reports, so the check holds with
        // a comma as well as with a point.
        QCOMPARE(bandText(*publicLevel, 5200.0, Language::English, numbers, "of"),
                 QString::fromUtf8(numbers.separator() == u',' ? "above the reference level (104,0 % of 5000 V/m)"
                                                               : "above the reference level (104.0 % of 5000 V/m)"));
        QCOMPARE(int(publicLevel->bandOf(5000.0)), 1); // the limit itself is kept
        // Without a limit the result is empty instead of a division by 0.
        QVERIFY(!kavelo::shippedAssessments().assessments[0].percentOfLimit(3.0));
    }

    // The percentage never contradicts the band: a value above the limit or a band's bound never
    // reads as the bound itself. ICNIRP general public: limit 5000 V/m, bounds 2500 and 5000.
    void percentAgreesWithTheBand_data()
    {
        // One decimal is shown unless it would make the value read as a bound it is not on; then
        // decimals are added until it no longer does. 5001 would read 100.0 with one decimal, the
        // limit itself, so it is shown as 100.02. Exactly 5000 keeps 100.0, because there it is
        // true.
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<int>("band");
        QTest::newRow("just above the limit") << 5001.0 << "100.02" << 2; // 5001 / 5000 = 1.0002
        QTest::newRow("0.4 above the limit") << 5000.4 << "100.01" << 2; // 100.008
        QTest::newRow("the limit") << 5000.0 << "100.0" << 1;
        QTest::newRow("just below the limit") << 4999.99 << "99.9998" << 1; // 99.9998: 100.0, 100.00, 100.000
        QTest::newRow("just above half") << 2500.1 << "50.002" << 1; // 50.002: 50.0, 50.00
        QTest::newRow("half") << 2500.0 << "50.0" << 0;
        QTest::newRow("well above") << 5200.0 << "104.0" << 2;
        // One decimal is enough here: 99.94 rounds to 99.9, which is still below 100 like the
        // value itself.
        QTest::newRow("rounds up, same side") << 4997.0 << "99.9" << 1; // 99.94
    }
    void percentAgreesWithTheBand()
    {
        QFETCH(double, value);
        QFETCH(QString, percent);
        QFETCH(int, band);
        const Assessment* publicLevel = kavelo::shippedAssessments().find("ICNIRP 2010, 50 Hz, Allgemeinbevölkerung");
        QVERIFY(publicLevel);
        QCOMPARE(int(publicLevel->bandOf(value)), band);
        const NumberFormat numbers = NumberFormat::decimalComma();
        // The rows are written with a point. The change is made on a copy, as replace() alters its
        // string and percent is const.
        const QString shown = QString(percent).replace(u'.', numbers.separator());
        QCOMPARE(percentOfLimitText(*publicLevel, value, numbers), shown);
        // bandText() has to carry the same percentage as percentOfLimitText(), directly after the
        // opening bracket.
        QVERIFY(bandText(*publicLevel, value, Language::German, numbers, "von").contains(u"(%1 % von"_s.arg(shown)));
    }

    void malformedFileIsRefusedWithItsLine_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("why");
        const QByteArray head = "assessment = A\n";
        QTest::newRow("no key") << QByteArray("# c\nassessment A\n") << 2 << "assessment = ";
        QTest::newRow("unknown key") << head + "grenze = 5\n" << 2 << "grenze";
        QTest::newRow("band first") << QByteArray("band = - | #000000 | x\n") << 1 << "vor der ersten";
        QTest::newRow("limit first") << QByteArray("\nlimit = 5\n") << 2 << "vor der ersten";
        QTest::newRow("bound no number") << head + "band = eins | #000000 | x\n" << 2 << "eins";
        // An upper bound has to be greater than 0, since the first band would otherwise hold no
        // positive value.
        QTest::newRow("bound zero") << head + "band = 0 | #000000 | x\n" << 2 << "obere Grenze";
        // Bounds have to rise strictly: a second band up to 5 would never receive a value.
        QTest::newRow("bounds fall") << head + "band = 5 | #000000 | x\nband = 5 | #000000 | y\n"
                                     << 3 << "nicht größer";
        QTest::newRow("band after open") << head + "band = - | #000000 | x\nband = 9 | #000000 | y\n" << 3 << "\"-\"";
        QTest::newRow("last band closed") << head + "band = 5 | #000000 | x\n\nassessment = B\n" << 2 << "letzte Stufe";
        QTest::newRow("closed at the end") << head + "band = 5 | #000000 | x\n" << 2 << "letzte Stufe";
        // With no band to point at, the error names the line on which the assessment begins.
        QTest::newRow("no band") << QByteArray("# c\nassessment = A\n") << 2 << "keine Stufe";
        // Names come either once for all languages or five times, one for each language; any
        // number between is refused.
        QTest::newRow("three names") << head + "band = - | #000000 | a | b | c\n" << 2 << "fünf";
        QTest::newRow("empty name") << QByteArray("assessment = |b|c|d|e\n") << 1 << "leer";
        QTest::newRow("fields missing") << head + "band = 5 | #000000\n" << 2 << "Farbe";
        QTest::newRow("limit twice") << head + "limit = 5\nlimit = 6\n" << 3 << "schon";
        QTest::newRow("limit text") << head + "limit = viel\n" << 2 << "viel";
        QTest::newRow("source first") << QByteArray("source = Q\n") << 1 << "vor der ersten";
        QTest::newRow("note twice") << head + "note = a\nnote = b\n" << 3 << "schon eine Zeile \"note\"";
        QTest::newRow("filters twice") << head + "filters = f < 70 Hz\nfilters = Breitband\n" << 3 << "filters";
        QTest::newRow("unknown filter") << head + "filters = f < 70 Hz | 50 Hz\n" << 2 << "\"50 Hz\" ist kein";
        QTest::newRow("source of three") << head + "source = a | b | c\n" << 2 << "fünf";
        // Names are compared without regard to case, so a repeats A. The error names the line of
        // the second one.
        QTest::newRow("same name") << head + "band = - | #000000 | x\nassessment = a\n" << 3 << "gibt es schon";
        // The byte fc is a Latin-1 letter and cannot stand in UTF-8. The escape ends before the n
        // because n is not a hexadecimal digit.
        QTest::newRow("not UTF-8") << head + "band = - | #000000 | gr\xfcn\n" << 2 << "UTF-8";
        // A Latin-1 byte that ends a line or the file begins a sequence that never finishes.
        QTest::newRow("not UTF-8 at a line end") << head + "band = - | #000000 | Bureau priv\xe9\n" << 2 << "UTF-8";
        QTest::newRow("not UTF-8 at a CR LF")
            << QByteArray("assessment = priv\xe9\r\nband = - | #000000 | x\r\n") << 1 << "UTF-8";
        QTest::newRow("not UTF-8 at the end") << head + "band = - | #000000 | priv\xe9" << 2 << "UTF-8";
        QTest::newRow("cut sequence at a line end") << head + "band = - | #000000 | gr\xc3\nx\n" << 2 << "UTF-8";
        // A name names one assessment in every language.
        QTest::newRow("same name in another language")
            << QByteArray("assessment = A | B | C | D | E\nband = - | #000000 | x\n\nassessment = F | G | C | H | I\n")
            << 4 << "\"C\" gibt es schon (Zeile 1)";
        // The single name A stands for all languages, so it is also the English name and clashes
        // with a in the second field, although the German names A and B differ.
        QTest::newRow("one name as another's English")
            << head + "band = - | #000000 | x\nassessment = B | a | c | d | e\n"
            << 3 << "\"a\" gibt es schon (Zeile 1)";
    }
    void malformedFileIsRefusedWithItsLine()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, line);
        QFETCH(QString, why);
        const auto parsed = parseAssessments(text, "Bewertungen.txt");
        // Points into the variant above, which therefore has to live as long as the pointer is
        // used.
        const QString* error = std::get_if<QString>(&parsed);
        QVERIFY(error);
        QVERIFY2(error->contains(QStringLiteral("Zeile %1:").arg(line)), qPrintable(*error));
        QVERIFY2(error->contains(why), qPrintable(*error));
        QVERIFY(error->contains("Bewertungen.txt"));
    }

    // The reasons speak the active language (kavelo-probe's is English); a file name or a value
    // that holds "%1" or "%2" stays as it is.
    void reasonsInTheActiveLanguage_data()
    {
        QTest::addColumn<int>("language");
        for (int l = 0; l < LanguageCount; ++l)
            QTest::addRow("%d", l) << l;
    }
    void reasonsInTheActiveLanguage()
    {
        QFETCH(int, language);
        const auto lang = Language(language);
        // The expected texts come from this table, so the test follows the wording of the language
        // file and needs no change when a translation does.
        QVERIFY(!testTexts().loadLanguageFile(lang, FileLocations(QStringLiteral(KAVELO_DATA_DIR))));
        const Texts& table = testTexts().languageTexts(lang);
        testTexts().activateLanguage(lang);
        // The folder's name contains %1 and %2 on purpose. Were the path filled in before another
        // argument, its own %1 would be replaced and the path in the message would be wrong.
        QTemporaryDir dir(QDir::tempPath() + "/%1 und %2-XXXXXX");
        // Something does exist at the path but cannot be read as a file, which leads to the reason
        // for an unreadable file and not to one about its content.
        QVERIFY(QDir(dir.path()).mkdir(AssessmentFileName)); // a folder in the file's place
        const QString path = QDir(dir.path()).filePath(AssessmentFileName);
        const auto parsed = parseAssessments("assessment = A\nlimit = 5\nband = - | r%2t | x\n", path);
        QString problem;
        const AssessmentCatalogue loaded = loadAssessments(FileLocations(dir.path()), &problem);
        // Done before the checks that follow, since a failing one returns from the test and would
        // leave the other language active for later tests.
        testTexts().activateDesignTexts();

        const QString* error = std::get_if<QString>(&parsed);
        QVERIFY(error);
        // The message is built from the outside in: the file, a new line, then the line number
        // with its reason and a full stop. The arg() with two arguments fills both places in one
        // pass, so the %2 within the reason is not taken for a place.
        const QString expected =
            table[std::size_t(TextId::AssessmentFileUnusable)].arg(QDir::toNativeSeparators(path)) + u'\n'
            + table[std::size_t(TextId::LineWrong)].arg(u"3"_s, table[std::size_t(TextId::NotAColour)].arg(u"r%2t"_s))
            + u'.';
        QCOMPARE(*error, expected);
        // The second place is filled with an empty text, so only the part of the message before it
        // is compared.
        QVERIFY2(problem.startsWith(table[std::size_t(TextId::AssessmentFileUnreadable)].arg(
                     QDir::toNativeSeparators(path), QString())),
                 qPrintable(problem));
        QCOMPARE(loaded.assessments.size(), kavelo::shippedAssessments().assessments.size());
        // German is left out because its own messages contain these words; in any other language
        // they would show a text that was not translated.
        if (lang != Language::German)
            QVERIFY2(!error->contains("Zeile") && !problem.contains("Bewertungsdatei"), qPrintable(*error + problem));
    }

    void formatDetails()
    {
        // A byte order mark, CR LF, a decimal comma, blanks around the fields, one name for all.
        const AssessmentCatalogue c =
            parsed("\xef\xbb\xbf# c\r\n  Assessment=A \r\nband = 0,5 |#aabbcc| x\r\nband=-|#AABBCC|y\r\n");
        QCOMPARE(c.assessments.size(), std::size_t(1));
        // The comma of 0,5 is read as a decimal separator, not as the end of a field.
        QCOMPARE(c.assessments[0].bands[0].upper, 0.5);
        QCOMPARE(c.assessments[0].bands[0].colour, QColor(0xaa, 0xbb, 0xcc));
        // The one name given fills the place of each language, French included.
        QCOMPARE(c.assessments[0].bands[1].names[std::size_t(Language::French)], "y");
        // A file of before sources and notes reads as it did: none of them.
        QVERIFY(c.assessments[0].sources[0].isEmpty() && c.assessments[0].notes[0].isEmpty());
        QVERIFY(c.assessments[0].filters.isEmpty());
        // The lines may stand anywhere after the assessment; one source serves every language.
        const AssessmentCatalogue d =
            parsed("assessment = A\nband = 1 | #000000 | x\nsource = Q\n"
                   "note = n | N | fr | it | sp\nfilters = f > 2 kHz\nband = - | #000000 | y\n");
        QCOMPARE(d.assessments[0].sources[std::size_t(Language::Spanish)], "Q");
        // The five fields stand in the order German, English, French, Italian, Spanish, so the
        // fourth is the Italian note and the fifth the Spanish one.
        QCOMPARE(d.assessments[0].notes[std::size_t(Language::Italian)], "it");
        QCOMPARE(d.assessments[0].notes[std::size_t(Language::Spanish)], "sp");
        QCOMPARE(d.assessments[0].filters, QStringList{"f > 2 kHz"});
    }

    // A file of comments alone is refused with its reason, and the shipped assessments apply.
    void fileWithoutAssessmentGivesTheShippedBands()
    {
        const auto parsed = parseAssessments("# nothing but a comment\n\n# and another\n", "Bewertungen.txt");
        const QString* error = std::get_if<QString>(&parsed);
        QVERIFY(error);
        QVERIFY2(error->contains("Bewertungen.txt") && error->contains("keine Bewertung"), qPrintable(*error));
        QTemporaryDir dir;
        QFile file(dir.filePath(AssessmentFileName));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // An assessment behind a comment sign does not count, so the file holds none although the
        // key appears in it.
        file.write("# assessment = mine\n");
        // Writes the buffered text to disk before loadAssessments() opens the file on its own.
        file.close();
        QString problem;
        const AssessmentCatalogue c = loadAssessments(FileLocations(dir.path()), &problem);
        QVERIFY2(problem.contains("keine Bewertung"), qPrintable(problem));
        // The problem is reported and a usable catalogue still comes back, so the caller is not
        // left without assessments.
        QCOMPARE(c.assessments.size(), kavelo::shippedAssessments().assessments.size());
    }

    void malformedUserFileGivesTheShippedBands()
    {
        QTemporaryDir dir;
        // The line number and the colour expected below belong to this data file; a line added
        // above the faulty one shifts the number.
        QVERIFY(QFile::copy(KAVELO_TEST_DATA "/bands_bad_colour.txt", dir.filePath(AssessmentFileName)));
        QString problem;
        const AssessmentCatalogue c = loadAssessments(FileLocations(dir.path()), &problem);
        QVERIFY2(problem.contains("Zeile 9:") && problem.contains("rot"), qPrintable(problem));
        QCOMPARE(c.assessments.size(), kavelo::shippedAssessments().assessments.size());
        QCOMPARE(c.assessments[0].key(), "Schlafplatz (Vorsorge)");
    }

    void choiceIsKept()
    {
        QTemporaryDir dir;
        const FileLocations files(dir.path());
        AssessmentChoice choice;
        // A folder in which no choice has been kept yet is not an error and leaves nothing chosen.
        QVERIFY(!choice.load(files));
        QVERIFY(!choice.chosen());
        // Attached only after the first load(), so that it counts the signals of choose() alone.
        QSignalSpy changed(&choice, &AssessmentChoice::changed);
        // Passing the file locations is what stores the choice for later; the English name is used
        // to show that the key stays the German one.
        QVERIFY(!choice.choose("Sleeping place (precaution)", &files));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(choice.chosen()->key(), "Schlafplatz (Vorsorge)");
        AssessmentChoice next; // the next start
        // Nothing is chosen before load(), so the choice found afterwards can only have come from
        // the stored file.
        QVERIFY(!next.chosen());
        QVERIFY(!next.load(files));
        QVERIFY(next.chosen());
        QCOMPARE(next.chosen()->key(), "Schlafplatz (Vorsorge)");
        // A kept name that the file no longer has chooses none.
        QFile kept(dir.filePath(AssessmentChoiceFileName));
        QVERIFY(kept.open(QIODevice::WriteOnly));
        kept.write("Gibt es nicht\r\n");
        kept.close();
        // This object still has the earlier choice, and load() has to drop it without reporting an
        // error when the stored name is unknown.
        QVERIFY(!choice.load(files));
        QVERIFY(!choice.chosen());
        // An empty name is a valid choice that means no assessment, so it gives no error either.
        QVERIFY(!choice.choose(QString(), &files));
        QVERIFY(!choice.chosen());
    }
};

QTEST_MAIN(TestAssessment)
#include "tst_assessment.moc"
