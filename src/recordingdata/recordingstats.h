// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "findings/statistics.h"
#include "recordingdata/recordingfiles.h"

namespace kavelo {

// Returns a log line as the statistics take it: the four values as the file holds them, each
// rounded to the decimals it was written with (so 52.3 counts as 52.3, not as its float).
// A recording data file writes an overflowing axis with its computed number, so a line read
// back has no overflow.
QuantityReading readingOfLine(const RecordingLine& line);

// True when log line `index` of `data` is a reading: not a line of a stretch without the
// probe (data.away), whose zeros nobody measured.
bool lineMeasured(const RecordingData& data, std::size_t index);

// Returns the statistics of a recording data file: one reading per log line that is measured.
StatisticsTable recordingStatistics(const RecordingData& data);

// Returns the resultants of the measured lines, sorted ascending, for the time per band.
std::vector<double> sortedResultants(const RecordingData& data);

} // namespace kavelo
