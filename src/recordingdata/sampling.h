// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "recordingdata/chart.h"

#include <QtGlobal>

#include <array>

namespace kavelo {

// The four sums of the sampling step in the order X, Y, Z, resultant, and how many values
// they hold.
struct SampleAccumulator {
    std::array<float, 4> sums{};
    int count = 0;

    void restart(const std::array<float, 4>& values);
    void add(const std::array<float, 4>& values);
    float mean(int k) const { return sums[std::size_t(k)] / float(count); }
};

// What one sampling tick did.
struct SamplingTick {
    bool pointAdded = false;
    bool newPage = false;
    // The duration is reached: the window stops the recording (the finished page is restored
    // already when the tick had just begun a new one).
    bool ended = false;
};

// The sampling step (the recording window's sampling timer) on a monotonic clock: the chart points, the chart
// pages and the end of the recording. Times are milliseconds of a clock that never goes back
// (QElapsedTimer, or the test's); elapsed seconds are rounded to whole seconds, so a tick a
// few milliseconds early or late counts as the second it belongs to. Midnight, daylight saving
// or a clock set by hand change nothing: a page spans ChartSpan real seconds and the
// recording ends after RecordingDuration real seconds.
class RecordingSampler {
public:
    RecordingSampler(int sampleInterval, int recordingDuration, int chartSpan);

    int sampleInterval() const { return m_sampleInterval; }
    int recordingDuration() const { return m_recordingDuration; }
    int chartSpan() const { return m_chartSpan; }

    // Starts the page and the recording now (PageStart and RecordingStart := now).
    void start(qint64 nowMs);
    // Runs one tick with the current values X, Y, Z, E; adds the point to `chart`'s curves.
    SamplingTick tick(qint64 nowMs, const std::array<float, 4>& current, ChartRecord& chart);

    qint64 pageStartMs() const { return m_pageStartMs; }
    qint64 recordingStartMs() const { return m_recordingStartMs; }
    const SampleAccumulator& accumulator() const { return m_accumulator; }

    // Returns the whole seconds from `fromMs` to `toMs`, rounded to the nearest.
    static qint64 wholeSeconds(qint64 fromMs, qint64 toMs);

private:
    int m_sampleInterval;
    int m_recordingDuration;
    int m_chartSpan;
    qint64 m_pageStartMs = 0;
    qint64 m_recordingStartMs = 0;
    SampleAccumulator m_accumulator;
};

} // namespace kavelo
