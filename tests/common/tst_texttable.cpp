// SPDX-License-Identifier: GPL-3.0-or-later
#include "../support/testtexts.h"
#include "common/texttable.h"
#include "windowparts/settingsbar.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

using namespace kavelo;

namespace {

// Tests how language files become tables of texts and how one table becomes the active one. A
// single line parses to an index and a text, a whole text fills a Texts table, and
// loadLanguageFile() fills the table of one language without touching the active texts until
// activateLanguage() is called. The tests share the one testTexts() object, which init() resets
// before each of them. definedIndices() reduces a table to the indices that hold a non-empty text,
// so that whole tables can be compared at once.
QSet<int> definedIndices(const Texts& t)
{
    QSet<int> set;
    for (int i = 0; i < TextCount; ++i)
        if (!t[std::size_t(i)].isEmpty())
            set.insert(i);
    return set;
}

} // namespace

// Qt Test runs the private slots as tests; a slot whose name ends in _data only supplies the rows
// for the slot named without it.
class TestTextTable : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init() before each test and again before each data row, so no row sees texts
    // that an earlier one loaded or activated.
    void init()
    {
        freshTestTexts(); // every language's table empty, no text active
    }

    void lineRules_data()
    {
        // Characters 1 to 4 hold the index, and the text runs from character 7 up to but not
        // including the last one. In the first row 12 ends at character 4, the opening quote is
        // character 6 and the closing quote is the one dropped.
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("index"); // -1: the line contributes nothing
        QTest::addColumn<QString>("text");
        QTest::newRow("quoted") << "  12 \"Start Messung\"" << 12 << "Start Messung";
        QTest::newRow("last character dropped") << "   9  Display" << 9 << "Displa";
        QTest::newRow("columns 5 and 6 ignored") << "  32x\"Weiter \"" << 32 << "Weiter ";
        // Seven characters are the shortest line that counts: the text is x alone, and dropping
        // the last character leaves it empty. With six there is no text part, so the line gives
        // nothing.
        QTest::newRow("exactly 7 characters") << "  19  x" << 19 << "";
        QTest::newRow("6 characters") << "  19  " << -1 << "";
        QTest::newRow("blanks inside the index") << " 1 5 \"x\"" << 15 << "x";
        QTest::newRow("number ends at a letter") << " 2a7 \"x\"" << 2 << "x";
        QTest::newRow("no number is index 0") << "  ab \"x\"" << 0 << "x";
        QTest::newRow("200") << " 200 \"x\"" << 200 << "x";
        QTest::newRow("201") << " 201 \"x\"" << 201 << "x";
        // The largest index a line can hold, as the first of the four index characters has to be a
        // blank.
        QTest::newRow("999") << " 999 \"x\"" << 999 << "x";
        QTest::newRow("negative") << "  -3 \"x\"" << -1 << "";
        QTest::newRow("not a blank first") << "12   \"x\"" << -1 << "";
        QTest::newRow("tab first") << "\t 12 \"x\"" << -1 << "";
        QTest::newRow("empty") << "" << -1 << "";
    }
    void lineRules()
    {
        QFETCH(QString, line);
        QFETCH(int, index);
        QFETCH(QString, text);
        const auto entry = parseLanguageLine(line);
        // Index 0 is a valid result, so only -1 stands for no entry.
        QCOMPARE(entry.has_value(), index >= 0);
        if (entry) {
            QCOMPARE(entry->first, index);
            QCOMPARE(entry->second, text);
        }
    }

    void fileIsReadAndActivated()
    {
        QTemporaryDir dir;
        QVERIFY(QFile::copy(KAVELO_TEST_DATA "/rules.lng", dir.filePath("KAVELO.EN")));
        // Gives the active texts an entry that the file lacks. Its absence from the set compared
        // below shows that activation replaces the texts instead of merging into them.
        testTexts().setText(kavelo::TextId::Battery, "left from before");
        // The result is an optional error text, so the negated call means that loading succeeded.
        QVERIFY(!testTexts().loadLanguageFile(Language::English, dir.path()));
        QVERIFY(definedIndices(testTexts().activeTexts()).contains(150)); // nothing activated yet
        testTexts().activateLanguage(Language::English);

        QCOMPARE(testTexts().activeTexts()[12], "Beginn der Messung"); // the later line wins
        QCOMPARE(testTexts().activeTexts()[9], "Anzeig");
        QCOMPARE(testTexts().activeTexts()[15], "blanks inside");
        QCOMPARE(testTexts().activeTexts()[27], "Mittelwerte über n  Messungen"); // Windows-1252
        QCOMPARE(testTexts().activeTexts()[8], "Messung"); // last line without a line end
        QCOMPARE(testTexts().activeTexts()[19], "");
        QCOMPARE(testTexts().activeTexts()[0], ""); // stored, never activated
        QCOMPARE(testTexts().languageTexts(Language::English)[0], "no number");
        QCOMPARE(testTexts().activeTexts()[201], "too far"); // past the windows' captions, still a text
        QCOMPARE(definedIndices(testTexts().activeTexts()), (QSet<int>{8, 9, 12, 15, 27, 201}));
        // Loading one language leaves the table of another as init() left it.
        QCOMPARE(definedIndices(testTexts().languageTexts(Language::German)), QSet<int>{});
    }

    void fileWithoutAnyTextLineActivatesEmptyTexts()
    {
        QTemporaryDir dir;
        QVERIFY(QFile::copy(KAVELO_TEST_DATA "/noblank.lng", dir.filePath("KAVELO.SP")));
        // Fills the active texts first, so that the empty set at the end proves that activation
        // cleared them. A file without a text line is not an error.
        testTexts().activateDesignTexts();
        QVERIFY(!testTexts().loadLanguageFile(Language::Spanish, dir.path()));
        testTexts().activateLanguage(Language::Spanish);
        QCOMPARE(definedIndices(testTexts().activeTexts()), QSet<int>{});
    }

    void missingFileLeavesTheTableAlone()
    {
        QTemporaryDir dir;
        QVERIFY(!testTexts().loadLanguageFile(Language::French, QStringLiteral(KAVELO_DATA_DIR)));
        // A copy, not a reference: the comparison at the end would otherwise hold the table
        // against itself.
        const Texts before = testTexts().languageTexts(Language::French);
        // Guards that comparison: had the table been empty before, a failed load that cleared it
        // would go unnoticed.
        QVERIFY(!before[5].isEmpty());
        const auto error = testTexts().loadLanguageFile(Language::French, dir.path());
        QVERIFY(error);
        QVERIFY2(error->contains("KAVELO.FR"), qPrintable(*error));
        QCOMPARE(testTexts().languageTexts(Language::French), before);
    }

    void lineEnds_data()
    {
        // The line end has to go before the last character is dropped. A CR left on the first line
        // would be dropped in place of the closing quote, and the text would keep that quote after
        // Datei.
        QTest::addColumn<QString>("text");
        QTest::newRow("LF") << "   1 \"Datei\"\n   2 \"Neu\"\n";
        QTest::newRow("CR") << "   1 \"Datei\"\r   2 \"Neu\"\r";
        QTest::newRow("CR, none after the last line") << "   1 \"Datei\"\r   2 \"Neu\"";
        QTest::newRow("mixed") << "; comment\r   1 \"Datei\"\r\n   2 \"Neu\"\n";
    }
    void lineEnds()
    {
        QFETCH(QString, text);
        Texts t;
        // The return value counts the lines that gave a text, so the comment in the mixed row adds
        // nothing to it.
        QCOMPARE(readLanguageText(text, t), 2);
        QCOMPARE(t[1], "Datei");
        QCOMPARE(t[2], "Neu");
    }

    // Every shipped language defines the same indices, the German file says exactly what the
    // windows carry without a language, and every file keeps to its byte format.
    void shippedFiles()
    {
        const QSet<int> design = definedIndices(designTexts());
        // Keeps the comparisons below from passing on tables that are nearly empty.
        QVERIFY(design.size() > 100);
        for (int i = 0; i < LanguageCount; ++i) {
            const auto language = Language(i);
            QVERIFY(!testTexts().loadLanguageFile(language, QStringLiteral(KAVELO_DATA_DIR)));
            const Texts& table = testTexts().languageTexts(language);
            QCOMPARE(definedIndices(table), design);

            QFile file(QDir(KAVELO_DATA_DIR).filePath(languageFileName(language)));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            QVERIFY(bytes.endsWith("\r\n"));
            // Equal counts mean that no LF stands without a CR before it.
            QCOMPARE(bytes.count("\n"), bytes.count("\r\n"));
            for (const char c : bytes)
                QVERIFY(c != 0);
        }
        QCOMPARE(testTexts().languageTexts(Language::German), designTexts());
        // Blanks at either end belong to the text. As the German table equals the design texts,
        // they have survived the file and the parser too.
        QCOMPARE(designTexts()[38], " Display");
        QCOMPARE(designTexts()[32], "Weiter ");
    }

    // A translation names what its German text names: the same %1, %2 ... (a lost one would
    // drop a file name or a reason from a message).
    void shippedFilesKeepTheirPlaceholders()
    {
        // Matches a percent sign and one digit, so %12 would count as %1.
        static const QRegularExpression placeholder(QStringLiteral("%\\d"));
        const auto placeholders = [](const QString& text) {
            QStringList found;
            for (auto it = placeholder.globalMatch(text); it.hasNext();)
                found << it.next().captured();
            // Sorting lets a translation put %2 before %1, while the lists still differ when a
            // placeholder is missing or doubled.
            found.sort();
            return found;
        };
        for (int i = 0; i < LanguageCount; ++i)
            QVERIFY(!testTexts().loadLanguageFile(Language(i), QStringLiteral(KAVELO_DATA_DIR)));
        const Texts& german = testTexts().languageTexts(Language::German);
        for (int l = 1; l < LanguageCount; ++l) {
            const Texts& other = testTexts().languageTexts(Language(l));
            // The text goes into the message last: a %1 inside it would be filled by any arg()
            // that came after.
            for (int i = 0; i < TextCount; ++i)
                QVERIFY2(placeholders(other[std::size_t(i)]) == placeholders(german[std::size_t(i)]),
                         qPrintable(QStringLiteral("%1, text %2: \"%3\"")
                                        .arg(languageFileName(Language(l)))
                                        .arg(i)
                                        .arg(other[std::size_t(i)])));
        }
    }

    // The duration entries (fixed German texts of the settings bar and the files) as windows and
    // reports in a language show them.
    void durationInEveryLanguage_data()
    {
        // Only the unit changes with the language: std becomes h outside German, min stays as it
        // is, and the blanks before the number are kept.
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("shown");
        QTest::newRow("German hours") << int(Language::German) << "12 std"
                                      << "12 std";
        QTest::newRow("English hours") << int(Language::English) << "12 std"
                                       << "12 h";
        QTest::newRow("English padded") << int(Language::English) << "  1 std"
                                        << "  1 h";
        QTest::newRow("English minutes") << int(Language::English) << "  2 min"
                                         << "  2 min";
        QTest::newRow("French") << int(Language::French) << "  9 std"
                                << "  9 h";
        QTest::newRow("Italian") << int(Language::Italian) << "12 std"
                                 << "12 h";
        QTest::newRow("Spanish") << int(Language::Spanish) << "  6 std"
                                 << "  6 h";
    }
    void durationInEveryLanguage()
    {
        QFETCH(int, language);
        QFETCH(QString, entry);
        QFETCH(QString, shown);
        // The language is handed to durationShownText() and not activated, so the result must not
        // depend on the active texts.
        QVERIFY(!testTexts().loadLanguageFile(Language(language), QStringLiteral(KAVELO_DATA_DIR)));
        QCOMPARE(durationShownText(entry, Language(language)), shown);
    }

    // Qt's own texts (file dialogs, message-box buttons) follow the chosen language; English
    // is Qt's own.
    void qtTranslations_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("German") << int(Language::German) << "Abbrechen";
        QTest::newRow("English") << int(Language::English) << "Cancel";
        QTest::newRow("French") << int(Language::French) << "Annuler";
        QTest::newRow("Spanish") << int(Language::Spanish) << "Cancelar";
        QTest::newRow("Italian") << int(Language::Italian) << "Annulla";
    }
    void qtTranslations()
    {
        QFETCH(int, language);
        QFETCH(QString, cancel);
        const auto error = testTexts().useQtTranslations(Language(language));
        QVERIFY2(!error, qPrintable(error.value_or(QString())));
        // translate() returns the source text when no installed translator knows it, which is why
        // English needs no translation to read Cancel.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
        // Going back to English has to undo the translator installed above, or the previous
        // language's word would still come back.
        QVERIFY(!testTexts().useQtTranslations(Language::English));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
    }
};

// No window is created here, so a core application is enough. The .moc include is needed because
// the Q_OBJECT class stands in a .cpp file.
QTEST_GUILESS_MAIN(TestTextTable)
#include "tst_texttable.moc"
