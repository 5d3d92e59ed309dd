// SPDX-License-Identifier: GPL-3.0-or-later
// The sampling step: chart points as means of the interval's ticks, chart pages, and the end
// of a recording after its duration on a clock that never goes back.
#include "recordingdata/sampling.h"

#include <QtTest>

using namespace kavelo;

namespace {

struct Run {
    ChartRecord chart;
    RecordingSampler sampler;
    int ticks = 0;
    int pointsAdded = 0;
    int pages = 0;
    bool ended = false;

    Run(int interval, int duration)
        : sampler(interval, duration, duration)
    {
        chart.allocate(duration);
    }
    // Ticks once a second (with the given lateness in ms) until the duration ends the run;
    // tick k sees X = k, Y = 2k, Z = 3k, E = 4k.
    void runToEnd(
        qint64 startMs, const std::function<qint64(int)>& jitter = [](int) { return 0; })
    {
        sampler.start(startMs);
        while (!ended && ticks < 100000) {
            ++ticks;
            const float k = float(ticks);
            const SamplingTick t =
                sampler.tick(startMs + qint64(ticks) * 1000 + jitter(ticks), {k, 2 * k, 3 * k, 4 * k}, chart);
            pointsAdded += t.pointAdded ? 1 : 0;
            pages += t.newPage ? 1 : 0;
            ended = t.ended;
        }
    }
};

} // namespace

class TestSampling : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void twoMinutesAtOneSecond_data()
    {
        QTest::addColumn<qint64>("startMs");
        QTest::addColumn<int>("jitterMs");
        QTest::newRow("on time") << qint64(0) << 0;
        QTest::newRow("ticks 40 ms early or late") << qint64(123456789) << 40;
    }
    void twoMinutesAtOneSecond()
    {
        QFETCH(qint64, startMs);
        QFETCH(int, jitterMs);
        Run run(1, 120);
        run.runToEnd(startMs, [jitterMs](int k) { return qint64(k % 2 ? jitterMs : -jitterMs); });
        QCOMPARE(run.ticks, 120); // ends on the tick at which 120 s have passed
        QCOMPARE(run.pointsAdded, 120); // that tick stores the 120th point
        QCOMPARE(run.pages, 1); // and begins a new page
        for (const CurveRecord& c : run.chart.curves)
            QCOMPARE(c.pointCount, 119); // the finished page restored with 119 points
        // The restored page starts where the finished one started.
        QCOMPARE(run.sampler.pageStartMs(), startMs - jitterMs);
        QCOMPARE(run.chart.curves[0].times[1], 1.0f);
        QCOMPARE(run.chart.curves[0].values[1], 1.0f);
        QCOMPARE(run.chart.curves[3].times[119], 119.0f);
        QCOMPARE(run.chart.curves[3].values[119], 4 * 119.0f);
        QCOMPARE(run.chart.curves[2].values[120], 3 * 120.0f);
    }

    void twoMinutesAtFourSeconds()
    {
        Run run(4, 120);
        run.runToEnd(5000);
        QCOMPARE(run.ticks, 120);
        QCOMPARE(run.pointsAdded, 30); // at 4, 8, ... 120 s
        for (const CurveRecord& c : run.chart.curves)
            QCOMPARE(c.pointCount, 29);
        // Each point is the mean of the four ticks of its interval.
        const CurveRecord& x = run.chart.curves[0];
        QCOMPARE(x.times[1], 4.0f);
        QCOMPARE(x.values[1], 2.5f); // ticks 1 to 4
        QCOMPARE(x.times[29], 116.0f);
        QCOMPARE(x.values[29], 114.5f); // ticks 113 to 116
        QCOMPARE(run.chart.curves[3].values[2], 4 * 6.5f); // resultant, ticks 5 to 8
    }

    void tenSecondIntervalOnTwelveHours()
    {
        Run run(10, 43200);
        run.runToEnd(0);
        QCOMPARE(run.ticks, 43200);
        QCOMPARE(run.pointsAdded, 4320);
        QCOMPARE(run.chart.curves[1].pointCount, 4319);
        QCOMPARE(run.chart.curves[1].values[1], 2 * 5.5f);
    }

    void accumulator()
    {
        SampleAccumulator a;
        a.restart({1, 2, 3, 4});
        a.add({3, 4, 5, 6});
        QCOMPARE(a.count, 2);
        QCOMPARE(a.mean(0), 2.0f);
        QCOMPARE(a.mean(3), 5.0f);
        a.restart({7, 7, 7, 7});
        QCOMPARE(a.count, 1);
        QCOMPARE(a.mean(2), 7.0f);
    }

    void wholeSeconds()
    {
        QCOMPARE(RecordingSampler::wholeSeconds(0, 999), qint64(1));
        QCOMPARE(RecordingSampler::wholeSeconds(0, 1499), qint64(1));
        QCOMPARE(RecordingSampler::wholeSeconds(0, 1500), qint64(2));
        QCOMPARE(RecordingSampler::wholeSeconds(1000, 0), qint64(-1));
    }
};

QTEST_MAIN(TestSampling)
#include "tst_sampling.moc"
