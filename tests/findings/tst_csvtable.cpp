// SPDX-License-Identifier: GPL-3.0-or-later
// CSV fields and numbers in both decimal settings, read back by a strict reader.
#include "../support/csvreader.h"

#include "findings/csvtable.h"

#include <QtTest>

using namespace kavelo;

// Checks the CSV output from the single field up to the finished table. The data-driven tests call
// csvField and CsvTable::number directly and compare exact text, so each quoting or number rule
// fails on its own row. The other tests fill a CsvTable, take its bytes and parse them with
// readCsvStrictly, so they judge what a reader gets back. The separator handed to that reader has
// to match the table's number format: a semicolon with decimal comma, a comma with decimal point.
class TestCsvTable : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fieldsAreQuotedWhenTheyMustBe_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("field");
        QTest::newRow("plain") << "Labor 2"
                               << ","
                               << "Labor 2";
        QTest::newRow("comma") << "a, b"
                               << ","
                               << "\"a, b\"";
        // With a semicolon as separator the comma is ordinary text, so a decimal-comma number
        // stays unquoted.
        QTest::newRow("decimal comma") << "1,5"
                                       << ";"
                                       << "1,5";
        QTest::newRow("semicolon") << "a; b"
                                   << ";"
                                   << "\"a; b\"";
        QTest::newRow("semicolon, comma separated") << "a; b"
                                                    << ","
                                                    << "a; b";
        // Inner quotes are doubled and the whole field is wrapped, so the three quotes at the end
        // are one doubled quote plus the closing one.
        QTest::newRow("quote") << "say \"hi\""
                               << ";"
                               << "\"say \"\"hi\"\"\"";
        // csvField keeps the line break as it is and only quotes the field.
        QTest::newRow("line break") << "a\r\nb"
                                    << ","
                                    << "\"a\r\nb\"";
        // An empty text stays an empty field, not a pair of quotes.
        QTest::newRow("empty") << ""
                               << ";"
                               << "";
    }
    void fieldsAreQuotedWhenTheyMustBe()
    {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        QFETCH(QString, field);
        QCOMPARE(csvField(text, separator.at(0)), field);
    }

    void numbersFollowTheDecimalSetting_data()
    {
        QTest::addColumn<bool>("decimalComma");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("number");
        QTest::newRow("point to point") << false << "12.34"
                                        << "12.34";
        QTest::newRow("comma to point") << false << "12,34"
                                        << "12.34";
        QTest::newRow("point to comma") << true << "12.34"
                                        << "12,34";
        QTest::newRow("whole") << true << "7"
                               << "7";
        QTest::newRow("negative") << false << "-0,5"
                                  << "-0.5";
        // An overflow has no numeric value, so its cell stays empty, as it does for a text that is
        // no number.
        QTest::newRow("overflow") << false << "OVERFL"
                                  << "";
        QTest::newRow("two separators") << false << "1.2.3"
                                        << "";
        QTest::newRow("empty") << true << ""
                               << "";
        // Only what a measurement's file writes is a number; the statistics read the same.
        QTest::newRow("exponent") << false << "1e3"
                                  << "";
        QTest::newRow("separator without decimals") << false << "5."
                                                    << "";
        QTest::newRow("plus sign") << false << "+4"
                                   << "";
        // The blanks are dropped before the separator is changed, so " 12.5 " ends as "12,5".
        QTest::newRow("blanks around") << true << " 12.5 "
                                       << "12,5";
        // All nine digits must survive; formatting the value with six significant digits would
        // lose the end of it.
        QTest::newRow("many digits kept") << false << "1234567,89"
                                          << "1234567.89";
    }
    void numbersFollowTheDecimalSetting()
    {
        QFETCH(bool, decimalComma);
        QFETCH(QString, text);
        QFETCH(QString, number);
        QCOMPARE(CsvTable(NumberFormat::withDecimalComma(decimalComma)).number(text), number);
    }

    // A note text that a spreadsheet would compute as a formula is written as text: an
    // apostrophe in front. The rest is written as it is.
    void formulaLikeTextsGetAnApostrophe_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("written");
        QTest::newRow("equals") << "=1+1"
                                << "'=1+1";
        QTest::newRow("hyperlink") << "=HYPERLINK(\"http://x\",\"y\")"
                                   << "'=HYPERLINK(\"http://x\",\"y\")";
        // The first character alone decides, so a telephone number gets the apostrophe as well.
        QTest::newRow("plus") << "+49 30 1234"
                              << "'+49 30 1234";
        QTest::newRow("minus") << "-2+3"
                               << "'-2+3";
        QTest::newRow("at") << "@SUM(A1)"
                            << "'@SUM(A1)";
        // A leading tab counts as the start of a formula and is kept behind the apostrophe.
        QTest::newRow("tab") << "\t=1"
                             << "'\t=1";
        // Two rules meet here: the carriage return becomes a blank, and the apostrophe is still
        // set in front although the written text then goes on with a blank.
        QTest::newRow("carriage return") << "\r=1"
                                         << "' =1";
        QTest::newRow("inside") << "a=1+1"
                                << "a=1+1";
        QTest::newRow("plain") << "Flur"
                               << "Flur";
        QTest::newRow("empty") << ""
                               << "";
    }
    void formulaLikeTextsGetAnApostrophe()
    {
        QFETCH(QString, value);
        QFETCH(QString, written);
        CsvTable t(NumberFormat::decimalPoint());
        t.addComment("place", value);
        QString why;
        const auto records = testsupport::readCsvStrictly(t.bytes(), ',', &why);
        // Stops the test with the reader's message before records is dereferenced.
        QVERIFY2(records, qPrintable(why));
        QCOMPARE(records->at(0), (QStringList{"# place", written}));
    }

    void everyLineIsARecord()
    {
        for (const bool comma : {false, true}) {
            CsvTable t(NumberFormat::withDecimalComma(comma));
            // The quotes, semicolon, line feed and comma make quoting necessary with either
            // separator. The line feed has to come back as a blank.
            t.addComment("place", "Flur \"oben\";\nlinks, hinten");
            t.addRow({"time", "resultant"});
            t.addRow({"2026-12-15T17:34:17", t.number("1.5")});
            QString why;
            const auto records = testsupport::readCsvStrictly(t.bytes(), comma ? ';' : ',', &why);
            QVERIFY2(records, qPrintable(why));
            // One comment, one header and one row: the line feed in the place must not add a
            // record.
            QCOMPARE(records->size(), 3);
            QCOMPARE(records->at(0), (QStringList{"# place", "Flur \"oben\"; links, hinten"}));
            // With decimal comma the cell "1,5" stays one field because the separator is then a
            // semicolon.
            QCOMPARE(records->at(2).at(1), comma ? "1,5" : "1.5");
        }
    }
};

QTEST_GUILESS_MAIN(TestCsvTable)
#include "tst_csvtable.moc"
