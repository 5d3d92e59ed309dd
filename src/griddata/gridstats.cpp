// SPDX-License-Identifier: GPL-3.0-or-later
#include "griddata/gridstats.h"

namespace kavelo {

// Reads the nine points' texts column by column and hands each quantity's numbers and overflow
// count to summarize. The same index selects the text in a point and the entry in the table, so
// both must keep the same order of quantities.
StatisticsTable gridStatistics(const std::array<GridPointTexts, 9>& points)
{
    StatisticsTable table;
    for (std::size_t k = 0; k < QuantityCount; ++k) {
        std::vector<double> values;
        int overflow = 0;
        for (const GridPointTexts& point : points) {
            const GridTextValue v = gridTextValueOf(point[k]);
            // Decided per text: a point whose X overflowed still contributes its Y.
            if (v.overflow)
                ++overflow;
            else if (v.value)
                values.push_back(*v.value);
        }
        table[k] = summarize(std::move(values), overflow);
    }
    return table;
}

int gridUnreadableFields(const std::array<GridPointTexts, 9>& points)
{
    int unreadable = 0;
    for (const GridPointTexts& point : points)
        for (const QString& text : point)
            if (gridTextValueOf(text).unreadable)
                ++unreadable;
    return unreadable;
}

} // namespace kavelo
