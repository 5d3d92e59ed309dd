// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "findings/comparison.h"
#include "findings/reportcontent.h"
#include "griddata/gridfile.h"

#include <array>
#include <optional>

namespace kavelo {

// Returns when a grid was made: the file keeps no reading's time, so its note's date decides.
MeasuredAt gridMeasuredAt(const GridFileContent& grid);

// Two grid measurements compared point by point, before and after a change, by the resultant
// in V/m (files of different ranges too). A point with no number on either side (not measured,
// overflow) has no change.
struct GridPointChange {
    std::optional<double> before;
    std::optional<double> after;
    std::optional<Change> change;
};
struct GridComparison {
    std::array<GridPointChange, 9> points;
    // The point (0 to 8) whose resultant went down the most; none when no point went down.
    std::optional<std::size_t> largestReduction;
};
GridComparison compareGrids(const GridFileContent& before, const GridFileContent& after);

// Returns the comparison as a report page: both maps side by side in one colour scale (the
// larger range's), the table per point (before, after, change) and the largest reduction;
// filters that differ are named.
ReportDocument gridComparisonReport(const GridFileContent& before, const QString& beforeName,
                                    const GridFileContent& after, const QString& afterName, Language language,
                                    NumberFormat numbers, const QDateTime& made);

} // namespace kavelo
