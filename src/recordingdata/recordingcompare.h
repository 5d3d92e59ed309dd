// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "findings/comparison.h"
#include "findings/reportcontent.h"
#include "recordingdata/recordingfiles.h"

namespace kavelo {

// Returns when a recording was made: its first reading's date and time, else its note's date.
MeasuredAt recordingMeasuredAt(const RecordingData& recording);

// Returns the report comparing two recordings, before and after a change: both resultants in
// one chart, each from its own start, and a table of each one's statistics of the resultant
// with the change (the difference in V/m and after ÷ before). Files of different ranges are
// compared in V/m (the chart's scale is the larger range's); filters that differ are named.
ReportDocument recordingComparisonReport(const RecordingData& before, const QString& beforeName,
                                         const RecordingData& after, const QString& afterName, Language language,
                                         NumberFormat numbers, const QDateTime& made);

} // namespace kavelo
