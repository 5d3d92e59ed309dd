// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "findings/statistics.h"
#include "recording/recordingfiles.h"

namespace kavelo {

// A protocol line as the statistics take it: the four values as the file holds them, each
// rounded to the decimals it was written with (so 52.3 counts as 52.3, not as its float).
// A recording data file writes an overflowing axis with its computed number, so a line read
// back has no overflow.
QuantityReading ReadingOfLine(const RecordingLine& line);

// The statistics of a recording data file: one reading per protocol line.
StatisticsTable RecordingStatistics(const RecordingData& data);

} // namespace kavelo
