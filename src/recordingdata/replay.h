// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "recordingdata/chart.h"
#include "recordingdata/recordingfiles.h"

namespace kavelo {

// Returns the x range of a saved recording's chart in seconds: the recording's duration when
// its lines fit in it (the page the window showed), otherwise the shortest duration of the box
// that holds them all, or beyond twelve hours the next multiple of twelve minutes, so the time
// axis covers the whole file and its grid lines fall on whole minutes.
int replaySpan(int durationSeconds, qint64 lastPointSeconds);

// Fills the chart's curves from the lines of a recording data file: curve 1 X, 2 Y, 3 Z,
// 4 the resultant, point k at k times the interval, and the x range by replaySpan. The y range,
// line widths, colours and shown flags are left as they are.
void fillReplayChart(const RecordingData& data, ChartRecord& chart);

} // namespace kavelo
