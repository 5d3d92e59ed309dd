// SPDX-License-Identifier: GPL-3.0-or-later
// The display window's text and geometry rules: shares, value labels, overflow.
#include "common/settingsinforce.h"
#include "measurement/displayformat.h"

#include <QtTest>

using namespace kavelo;

// Checks the functions that turn readings into what the display window shows: each axis's share of
// the field as a percentage and bar width, the labelled value, and the overflow test. The first
// two are table-driven: a _data slot fills the rows and the slot of the same name runs once per
// row, fetching columns by name, so names and types must agree in both. A commaFlag of 0 selects
// the decimal comma, 1 the point.
class TestDisplayFormat : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shares_data()
    {
        QTest::addColumn<int>("commaFlag");
        QTest::addColumn<QList<float>>("xyz");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<int>>("widths");
        // A share is the squared axis over the squared resultant: 30 and 40 give 50, so 900/2500
        // is 36 % and 1600/2500 is 64 %. Of the full width 427 that is 153.72 and 273.28, rounded
        // to 154 and 273.
        QTest::newRow("comma") << 0 << QList<float>{30, 40, 0} << QStringList{"36,00 %", "64,00 %", "0,00 %"}
                               << QList<int>{154, 273, 0};
        QTest::newRow("point") << 1 << QList<float>{30, 40, 0} << QStringList{"36.00 %", "64.00 %", "0.00 %"}
                               << QList<int>{154, 273, 0};
        QTest::newRow("one axis") << 0 << QList<float>{0, 0, 7.5f} << QStringList{"0,00 %", "0,00 %", "100,00 %"}
                                  << QList<int>{0, 0, 427};
        // With a zero resultant there is no ratio to form, so the texts are empty, unlike the 0,00
        // % of a zero axis in a field that is there.
        QTest::newRow("E = 0: nothing to share")
            << 0 << QList<float>{0, 0, 0} << QStringList{"", "", ""} << QList<int>{0, 0, 0};
    }
    void shares()
    {
        QFETCH(int, commaFlag);
        QFETCH(QList<float>, xyz);
        QFETCH(QStringList, texts);
        QFETCH(QList<int>, widths);
        const NumberFormat numbers = NumberFormat::withDecimalComma(commaFlag == 0);
        const CycleReading r{xyz[0], xyz[1], xyz[2], resultant(xyz[0], xyz[1], xyz[2])};
        const auto shares = relativeShares(r, 427, numbers);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(shares[std::size_t(i)].percentText, texts[i]);
            QCOMPARE(shares[std::size_t(i)].barWidth, widths[i]);
        }
        QCOMPARE(fullSharePercentText(numbers), commaFlag ? "100.00 %" : "100,00 %");
    }

    void valueTexts_data()
    {
        QTest::addColumn<int>("commaFlag");
        QTest::addColumn<float>("value");
        QTest::addColumn<int>("range");
        QTest::addColumn<QString>("text");
        // The range sets the decimals: 0 shows none, 1 shows one, 2 shows two.
        QTest::newRow("1000 V/m") << 0 << 537.0f << 0 << "537 V/m";
        QTest::newRow("100 V/m") << 0 << 53.7f << 1 << "53,7 V/m";
        QTest::newRow("10 V/m") << 0 << 5.37f << 2 << "5,37 V/m";
        QTest::newRow("10 V/m, point") << 1 << 5.37f << 2 << "5.37 V/m";
        QTest::newRow("rounded") << 0 << 536.6f << 0 << "537 V/m";
        QTest::newRow("zero") << 1 << 0.0f << 1 << "0.0 V/m";
    }
    void valueTexts()
    {
        QFETCH(int, commaFlag);
        QFETCH(float, value);
        QFETCH(int, range);
        QFETCH(QString, text);
        QCOMPARE(fieldValueText(value, range, NumberFormat::withDecimalComma(commaFlag == 0)), text);
    }

    void overflowRaws()
    {
        // 1023 is the lowest raw value that counts as overflow; 1022 is still a reading.
        QVERIFY(isOverflow(1023));
        QVERIFY(isOverflow(2000));
        QVERIFY(!isOverflow(1022));
        QVERIFY(!isOverflow(0));
    }
};

QTEST_GUILESS_MAIN(TestDisplayFormat)
#include "tst_displayformat.moc"
