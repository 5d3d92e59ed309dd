// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics of a grid's nine points: numbers in either decimal setting, "OVERFL" counted
// apart, points not measured left out.
#include "common/settingsinforce.h"
#include "griddata/gridfile.h"
#include "griddata/gridstats.h"

#include <QtTest>

using namespace kavelo;

class TestGridStats : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void textValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("hasValue");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("overflow");
        QTest::newRow("point") << "12.34" << true << 12.34 << false;
        QTest::newRow("comma") << "12,34" << true << 12.34 << false;
        QTest::newRow("whole") << "7" << true << 7.0 << false;
        QTest::newRow("overflow") << "OVERFL" << false << 0.0 << true;
        QTest::newRow("empty") << "" << false << 0.0 << false;
        QTest::newRow("words") << "abc" << false << 0.0 << false;
        QTest::newRow("infinite") << "inf" << false << 0.0 << false;
        // Only what the value table writes is a number, as the CSV and the map read it.
        QTest::newRow("exponent") << "1e3" << false << 0.0 << false;
        QTest::newRow("separator without decimals") << "5." << false << 0.0 << false;
        QTest::newRow("plus sign") << "+4" << false << 0.0 << false;
        QTest::newRow("blanks") << "   " << false << 0.0 << false;
        QTest::newRow("blanks around") << " 12,5 " << true << 12.5 << false;
        QTest::newRow("nine digits, six decimals") << "12345678.123456" << true << 12345678.123456 << false;
    }
    void textValues()
    {
        QFETCH(QString, text);
        QFETCH(bool, hasValue);
        QFETCH(double, value);
        QFETCH(bool, overflow);
        const GridTextValue v = gridTextValueOf(text);
        QCOMPARE(v.value.has_value(), hasValue);
        if (hasValue)
            QCOMPARE(*v.value, value);
        QCOMPARE(v.overflow, overflow);
    }

    void fixtureWithOverflowAndAnEmptyPoint()
    {
        // Point 2 overflowed, point 3 was not measured.
        const auto read = readGridFile(QStringLiteral(KAVELO_TEST_DATA "/points.dat"), NumberFormat::decimalPoint());
        QVERIFY(std::holds_alternative<GridFileContent>(read));
        const StatisticsTable t = gridStatistics(std::get<GridFileContent>(read).points);
        QCOMPARE(t[0].count, 7);
        QCOMPARE(t[0].overflow, 1);
        QCOMPARE(t[0].min, 4.0);
        QCOMPARE(t[0].max, 12.34);
        QCOMPARE(t[0].median, 7.0);
        QVERIFY(qFuzzyCompare(t[0].mean, 51.34 / 7));
        QVERIFY(qFuzzyCompare(t[0].p95, 11.338));
        QCOMPARE(t[1].min, 3.0); // X of point 5
        QCOMPARE(t[1].overflow, 1);
        QCOMPARE(t[2].count, 8); // Y of point 2 counts: only X overflowed
        QCOMPARE(t[2].max, 4.0);
        QCOMPARE(t[3].count, 8);
        QCOMPARE(t[3].overflow, 0);
    }

    // Fields that are no number are counted apart from those not measured (empty or blank).
    void unreadableFieldsAreCounted()
    {
        std::array<GridPointTexts, 9> points{};
        points[0] = {"1e3", "5.", "+4", "OVERFL"};
        points[1] = {" ", "", "12,5", "abc"};
        QCOMPARE(gridUnreadableFields(points), 4);
        const StatisticsTable t = gridStatistics(points);
        QCOMPARE(t[0].count, 0);
        QCOMPARE(t[2].count, 1);
        QCOMPARE(t[3].overflow, 1);
    }

    void noPointMeasured()
    {
        const StatisticsTable t = gridStatistics({});
        for (const QuantitySummary& s : t) {
            QCOMPARE(s.count, 0);
            QCOMPARE(s.overflow, 0);
        }
    }
};

QTEST_GUILESS_MAIN(TestGridStats)
#include "tst_gridstats.moc"
