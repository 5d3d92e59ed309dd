// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "findings/csvtable.h"
#include "recordingdata/recordingfiles.h"

namespace kavelo {

// Returns a recording data file as CSV: the note and the settings in "# " lines, then the
// header row time, resultant, x, y, z, overflow and one row per log line, its time in ISO 8601
// and its values in V/m as the file writes them. The file marks no overflow, so the last column
// is 0 throughout. `assessment`, when not empty, names the assessment the values were read
// against. A recording with markers adds a "# marker" line for each (number, time, text) and a
// last column "marker": the marker's number on the row nearest to its time (several separated
// by blanks), else empty.
QByteArray recordingCsv(const RecordingData& data, NumberFormat numbers, const QString& assessment = {});

} // namespace kavelo
