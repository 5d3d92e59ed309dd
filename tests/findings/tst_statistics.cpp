// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics of a quantity: percentiles as numpy's default computes them, overflow counted
// apart, the running accumulator equal to the summary of the same readings, and the table text.
#include "findings/statistics.h"

#include <QtTest>

#include <random>

using namespace kavelo;

// Checks the statistics in three layers. percentile is tested alone on sorted values, then
// summarize on a whole list, and then StatisticsAccumulator, which takes one reading at a time and
// must reach the same figures as summarize. statisticsTsv turns the resulting table into text,
// where a quantity without values keeps its counts but has empty cells. An empty optional in a
// reading stands for an overflow.
class TestStatistics : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void percentileIsLinearBetweenClosestRanks_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<double>("p");
        QTest::addColumn<double>("expected");
        // numpy.percentile(values, p) for each row.
        QTest::newRow("one value") << QList<double>{5.0} << 95.0 << 5.0;
        QTest::newRow("median of an even count") << QList<double>{4.0, 1.0, 3.0, 2.0} << 50.0 << 2.5;
        // The rank is 0.95 * (4 - 1) = 2.85, counted from 0, so the result lies 0.85 of the way
        // from 3 to 4.
        QTest::newRow("p95 of four") << QList<double>{1.0, 2.0, 3.0, 4.0} << 95.0 << 3.85;
        QTest::newRow("p95 of ten") << QList<double>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1} << 95.0 << 9.55;
        QTest::newRow("p0 is the minimum") << QList<double>{3.0, 1.0, 2.0} << 0.0 << 1.0;
        QTest::newRow("p100 is the maximum") << QList<double>{3.0, 1.0, 2.0} << 100.0 << 3.0;
        QTest::newRow("equal neighbours") << QList<double>{2.0, 2.0, 2.0, 7.0} << 50.0 << 2.0;
        // An empty list has no rank to look up and gives 0.
        QTest::newRow("no values") << QList<double>{} << 50.0 << 0.0;
    }
    void percentileIsLinearBetweenClosestRanks()
    {
        QFETCH(QList<double>, values);
        QFETCH(double, p);
        QFETCH(double, expected);
        // The rows are partly unsorted; percentile gets its values in ascending order, so they are
        // sorted here first.
        std::vector<double> sorted(values.begin(), values.end());
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(percentile(sorted, p), expected);
    }

    void summaryLeavesOverflowOut()
    {
        // The seven values come unsorted and add up to 51.34; the 1 is the number of overflows,
        // which count does not include. For p95 the rank is 0.95 * 6 = 5.7, which is 0.7 of the
        // way from 9 to 12.34.
        const QuantitySummary s = summarize({4.0, 12.34, 5.0, 9.0, 6.0, 8.0, 7.0}, 1);
        QCOMPARE(s.count, 7);
        QCOMPARE(s.overflow, 1);
        QCOMPARE(s.min, 4.0);
        QCOMPARE(s.max, 12.34);
        QCOMPARE(s.median, 7.0);
        QVERIFY(qFuzzyCompare(s.mean, 51.34 / 7));
        QVERIFY(qFuzzyCompare(s.p95, 9.0 + 3.34 * 0.7));
    }

    void onlyOverflowGivesNoNumbers()
    {
        StatisticsAccumulator a;
        a.add({std::nullopt, std::nullopt, 1.0, 2.0});
        a.add({std::nullopt, std::nullopt, 3.0, 2.0});
        const StatisticsTable t = a.table();
        QCOMPARE(t[0].count, 0);
        QCOMPARE(t[0].overflow, 2);
        QCOMPARE(t[2].count, 2);
        QCOMPARE(t[2].mean, 2.0);
        // A reading counts once even when some of its quantities overflowed.
        QCOMPARE(a.readings(), 2);
        const QList<QByteArray> lines = statisticsTsv(t).split('\n');
        QCOMPARE(lines.at(1), QByteArray("resultant\t0\t2\t\t\t\t\t"));
        // The values are 1 and 3, so p95 is 1 + 0.95 * 2 = 2.90.
        QCOMPARE(lines.at(3), QByteArray("y\t2\t0\t1.00\t2.00\t2.00\t2.90\t3.00"));
    }

    void accumulatorAgreesWithTheSummary()
    {
        // The fixed seed gives the same readings on each run.
        std::mt19937 random(7);
        std::uniform_real_distribution<double> field(0.0, 100.0);
        StatisticsAccumulator a;
        std::array<std::vector<double>, QuantityCount> values;
        int overflow = 0;
        for (int i = 0; i < 1001; ++i) {
            QuantityReading r;
            for (std::size_t k = 0; k < QuantityCount; ++k) {
                const double v = std::round(field(random) * 10) / 10; // many equal values
                r[k] = v;
                values[k].push_back(v);
            }
            // True for i = 0, 97 ... 970, so quantity 0 gets 11 overflows and keeps 990 values,
            // while the others keep 1001. That covers the median of an even and of an odd count.
            if (i % 97 == 0) {
                r[0].reset();
                values[0].pop_back();
                ++overflow;
            }
            a.add(r);
        }
        const StatisticsTable t = a.table();
        for (std::size_t k = 0; k < QuantityCount; ++k) {
            const QuantitySummary s = summarize(values[k], k == 0 ? overflow : 0);
            QCOMPARE(t[k].count, s.count);
            QCOMPARE(t[k].overflow, s.overflow);
            QCOMPARE(t[k].min, s.min);
            QCOMPARE(t[k].median, s.median);
            QCOMPARE(t[k].p95, s.p95);
            QCOMPARE(t[k].max, s.max);
            QVERIFY(qFuzzyCompare(t[k].mean, s.mean));
        }
    }

    void tableHasItsHeaderAndFourRows()
    {
        const QByteArray text = statisticsTsv(StatisticsTable{});
        QVERIFY(text.startsWith("quantity\tn\toverflow\tmin\tmean\tmedian\tp95\tmax\n"));
        // The header and four rows, each closed by a line feed, the last one too.
        QCOMPARE(text.count('\n'), 5);
        QVERIFY(text.endsWith("z\t0\t0\t\t\t\t\t\n"));
    }
};

QTEST_GUILESS_MAIN(TestStatistics)
#include "tst_statistics.moc"
