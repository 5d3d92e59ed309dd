// SPDX-License-Identifier: GPL-3.0-or-later
#include "recordingdata/sampling.h"

#include <cmath>

namespace kavelo {

// Turns the timer's ticks into averaged chart points, chart pages and the end of a recording.
// Values gather in the accumulator and their mean is stored at each full interval; page and
// recording count from separate starts, so a new page does not disturb the duration.
void SampleAccumulator::restart(const std::array<float, 4>& values)
{
    sums = values;
    count = 1;
}

void SampleAccumulator::add(const std::array<float, 4>& values)
{
    for (std::size_t k = 0; k < 4; ++k)
        sums[k] += values[k];
    ++count;
}

RecordingSampler::RecordingSampler(int sampleInterval, int recordingDuration, int chartSpan)
    : m_sampleInterval(std::max(sampleInterval, 1))
    , m_recordingDuration(recordingDuration)
    , m_chartSpan(chartSpan)
{
}

qint64 RecordingSampler::wholeSeconds(qint64 fromMs, qint64 toMs)
{
    const qint64 d = toMs - fromMs;
    // Halves round away from zero on both sides: 1499 ms is 1, 1500 ms is 2, -1500 ms is -2.
    return d >= 0 ? (d + 500) / 1000 : -((-d + 500) / 1000);
}

void RecordingSampler::start(qint64 nowMs)
{
    m_pageStartMs = nowMs;
    m_recordingStartMs = nowMs;
    m_accumulator = {};
}

SamplingTick RecordingSampler::tick(qint64 nowMs, const std::array<float, 4>& current, ChartRecord& chart)
{
    SamplingTick result;
    qint64 elapsed = wholeSeconds(m_pageStartMs, nowMs);
    // A tick within the first half second counts as second 1, so it restarts the sums.
    if (elapsed == 0)
        elapsed = 1;
    const bool single = m_sampleInterval == 1;
    // At interval 5, second 1 restarts, 2 to 5 add, and 5 stores the mean. Interval 1 needs its
    // own case, as no remainder is ever 1.
    if (single || elapsed % m_sampleInterval == 1)
        m_accumulator.restart(current);
    else
        m_accumulator.add(current);

    if ((single || elapsed % m_sampleInterval == 0) && m_accumulator.count > 0) {
        const float t = float(wholeSeconds(m_pageStartMs, nowMs));
        for (std::size_t k = 0; k < 4; ++k) {
            CurveRecord& c = chart.curves[k];
            // A point count never exceeds the span: a late tick on a full page is not stored.
            if (c.pointCount + 1 >= int(c.times.size()))
                continue;
            ++c.pointCount;
            c.times[std::size_t(c.pointCount)] = t;
            c.values[std::size_t(c.pointCount)] = m_accumulator.mean(int(k));
        }
        result.pointAdded = true;
    }

    if (elapsed >= m_chartSpan) {
        for (CurveRecord& c : chart.curves)
            c.pointCount = 0;
        m_pageStartMs = nowMs;
        result.newPage = true;
    }
    // A clock that passed midnight needs no page of its own here: this clock never
    // goes back.

    if (wholeSeconds(m_recordingStartMs, nowMs) >= m_recordingDuration) {
        result.ended = true;
        if (chart.curves[0].pointCount == 0) {
            // The page was emptied in this same tick, but only its counts were reset, so setting
            // them again brings the points back: span 600 at interval 5 gives 119.
            const int restored = int(std::lround(double(m_chartSpan) / m_sampleInterval - 1));
            const int maxCount = chart.span();
            for (CurveRecord& c : chart.curves)
                c.pointCount = std::clamp(restored, 0, maxCount);
            m_pageStartMs -= qint64(m_chartSpan) * 1000;
        }
    }
    return result;
}

} // namespace kavelo
