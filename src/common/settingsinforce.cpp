// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/settingsinforce.h"

#include <algorithm>

namespace kavelo {

void SettingsInForce::fillAveragingCounts()
{
    taken.averagingCounts = AveragingCounts;
}

int SettingsInForce::selectedAveragingCount() const
{
    // An index of -1 counts as 0 and one above 2 as 2. The lower limit of 1 covers counts that are
    // still 0.
    const auto index = std::size_t(std::clamp(taken.averagingIndex, 0, 2));
    return std::max(1, taken.averagingCounts[index]);
}

std::optional<int> rangeDecimals(int rangeIndex)
{
    if (rangeIndex < 0 || rangeIndex > 2)
        return std::nullopt;
    // The index is itself the number of decimals: index 2, 10 V/m, gives two.
    return rangeIndex;
}

int leadingNumber(const QString& entry)
{
    int i = 0;
    while (i < entry.size() && entry.at(i) == QLatin1Char(' '))
        ++i;
    int value = 0;
    // The bound stops after nine digits at most: 99999999 * 10 + 9 = 999999999 still fits a 32-bit
    // int.
    while (i < entry.size() && entry.at(i) >= QLatin1Char('0') && entry.at(i) <= QLatin1Char('9')
           && value < 100000000) {
        value = value * 10 + entry.at(i).digitValue();
        ++i;
    }
    return value;
}

} // namespace kavelo
