// SPDX-License-Identifier: GPL-3.0-or-later
#include "recordingdata/replay.h"

#include "common/settingsinforce.h"

namespace kavelo {

// Lays a saved recording's lines out as chart curves and chooses a time range that holds them all;
// fillReplayChart asks replaySpan for that range.
int replaySpan(int durationSeconds, qint64 lastPointSeconds)
{
    if (lastPointSeconds <= durationSeconds)
        return durationSeconds;
    for (const int seconds : DurationSeconds)
        if (seconds >= lastPointSeconds)
            return seconds;
    constexpr qint64 Step = 720;
    // Rounds up to a whole step: 43201 s gives 43920 / 720 = 61 steps, so 43920 s.
    return int((lastPointSeconds + Step - 1) / Step * Step);
}

void fillReplayChart(const RecordingData& data, ChartRecord& chart)
{
    const std::size_t n = data.lines.size();
    // The file's order is resultant, X, Y, Z; the chart's X, Y, Z, resultant.
    constexpr std::array<std::size_t, 4> Field{1, 2, 3, 0};
    for (std::size_t c = 0; c < 4; ++c) {
        CurveRecord& curve = chart.curves[c];
        // One slot more than there are lines, since points count from 1 and slot 0 stays unused.
        curve.times.assign(n + 1, 0.0f);
        curve.values.assign(n + 1, 0.0f);
        for (std::size_t k = 1; k <= n; ++k) {
            curve.times[k] = float(qint64(k) * data.intervalSeconds);
            curve.values[k] = float(data.lines[k - 1].values[Field[c]]);
        }
        curve.pointCount = int(n);
    }
    chart.xMin = 0.0f;
    chart.xMax = float(replaySpan(data.durationSeconds, qint64(n) * data.intervalSeconds));
}

} // namespace kavelo
