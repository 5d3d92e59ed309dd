// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "findings/statistics.h"
#include "griddata/gridfile.h"

namespace kavelo {

// Returns the statistics of the nine points: each quantity from the points whose text holds a
// number; "OVERFL" is counted apart; a point not measured (or a text that is no number) takes
// no part.
StatisticsTable gridStatistics(const std::array<GridPointTexts, 9>& points);

// Returns how many of the points' texts are neither empty, nor a number, nor the overflow text:
// fields that count as not measured because they cannot be read.
int gridUnreadableFields(const std::array<GridPointTexts, 9>& points);

} // namespace kavelo
