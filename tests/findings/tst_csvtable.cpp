// CSV fields and numbers in both decimal settings, read back by a strict reader.
#include "../support/csvreader.h"

#include "findings/csvtable.h"

#include <QtTest>

using namespace kavelo;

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
        QTest::newRow("decimal comma") << "1,5"
                                       << ";"
                                       << "1,5";
        QTest::newRow("semicolon") << "a; b"
                                   << ";"
                                   << "\"a; b\"";
        QTest::newRow("semicolon, comma separated") << "a; b"
                                                    << ","
                                                    << "a; b";
        QTest::newRow("quote") << "say \"hi\""
                               << ";"
                               << "\"say \"\"hi\"\"\"";
        QTest::newRow("line break") << "a\r\nb"
                                    << ","
                                    << "\"a\r\nb\"";
        QTest::newRow("empty") << ""
                               << ";"
                               << "";
    }
    void fieldsAreQuotedWhenTheyMustBe()
    {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        QFETCH(QString, field);
        QCOMPARE(CsvField(text, separator.at(0)), field);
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
        QTest::newRow("overflow") << false << "OVERFL"
                                  << "";
        QTest::newRow("two separators") << false << "1.2.3"
                                        << "";
        QTest::newRow("empty") << true << ""
                               << "";
    }
    void numbersFollowTheDecimalSetting()
    {
        QFETCH(bool, decimalComma);
        QFETCH(QString, text);
        QFETCH(QString, number);
        QCOMPARE(CsvTable(CsvFormat{decimalComma}).number(text), number);
    }

    void everyLineIsARecord()
    {
        for (const bool comma : {false, true}) {
            CsvTable t(CsvFormat{comma});
            t.addComment("place", "Flur \"oben\";\nlinks, hinten");
            t.addRow({"time", "resultant"});
            t.addRow({"2026-12-15T17:34:17", t.number("1.5")});
            QString why;
            const auto records = testsupport::ReadCsvStrictly(t.bytes(), comma ? ';' : ',', &why);
            QVERIFY2(records, qPrintable(why));
            QCOMPARE(records->size(), 3);
            QCOMPARE(records->at(0), (QStringList{"# place", "Flur \"oben\"; links, hinten"}));
            QCOMPARE(records->at(2).at(1), comma ? "1,5" : "1.5");
        }
    }
};

QTEST_GUILESS_MAIN(TestCsvTable)
#include "tst_csvtable.moc"
