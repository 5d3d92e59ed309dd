// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "findings/reportcontent.h"
#include "findings/reportparts.h"
#include "griddata/gridfile.h"

namespace kavelo {

// Returns the one-page report of a grid measurement: title, note, range and filter, the value table
// (each point tinted by its band when an assessment is given), the colour map of the resultant
// with its legend, the statistics and, with an assessment, the band of the maximum and the
// points per band; the footer names the file and when the report was made. `parts` leaves
// sections out or adds the finding in words; the assessment left out, the report reads no bands.
ReportDocument gridReport(const GridFileContent& content, const QString& fileName, Language language,
                          NumberFormat numbers, const Assessment* assessment, const QDateTime& made,
                          const ReportParts& parts = ReportParts::defaults(ReportKind::Grid));

// Returns the point of the grid's highest resultant; a point beyond the range is the maximum, as
// more than the range's full scale (or at least a larger value measured).
MaximumPlace gridMaximumPlace(const GridFileContent& content, const QuantitySummary& resultant, NumberFormat numbers);

// Returns the band table of a grid: the points per band of their resultant, overflowing points
// apart.
std::vector<BandRow> gridBandRows(const GridFileContent& content, const Assessment& assessment, Language language,
                                  NumberFormat numbers);

// Draws the map of the resultant between the nine points in the colour scale of the range
// index, with the points' numbers and the legend below it, into `area` (`dotsPerUnit`: printed
// dots per unit, for the map's pixels).
void drawGridMap(QPainter& p, const QRectF& area, double dotsPerUnit, const GridFileContent& content, int rangeIndex,
                 NumberFormat numbers);

} // namespace kavelo
