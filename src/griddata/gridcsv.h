// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "findings/csvtable.h"
#include "griddata/gridfile.h"

namespace kavelo {

// Returns a grid file as CSV: the note, range and filter in "# " lines, then the header row point,
// resultant, x, y, z, overflow and one row per point 1 to 9 with its values in V/m as the file
// writes them. "OVERFL" is an empty field with 1 in the overflow column; a point not measured
// has empty fields and 0. `assessment`, when not empty, names the assessment applied.
QByteArray gridCsv(const GridFileContent& content, NumberFormat numbers, const QString& assessment = {});

} // namespace kavelo
