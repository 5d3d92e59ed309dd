#pragma once

#include "findings/statistics.h"
#include "grid/gridfile.h"

#include <optional>

namespace kavelo {

// What one value-table text holds: a number (written with a decimal comma or point), the
// overflow text, or nothing (a point not measured, or a text that is no number).
struct GridTextValue {
    std::optional<double> value;
    bool overflow = false;
};
GridTextValue GridTextValueOf(const QString& text);

// The statistics of the nine points: each quantity from the points whose text holds a number;
// "OVERFL" is counted apart; a point not measured takes no part.
StatisticsTable GridStatistics(const std::array<GridPointTexts, 9>& points);

} // namespace kavelo
