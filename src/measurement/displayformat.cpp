// SPDX-License-Identifier: GPL-3.0-or-later
#include "measurement/displayformat.h"

#include "common/settingsinforce.h"

#include <cmath>

namespace kavelo {

// Turns measured numbers into the texts and bar widths the displays show. The user's number format
// is passed in on each call, and no state is kept between calls.
std::array<AxisShare, 3> relativeShares(const CycleReading& reading, int fullWidth, NumberFormat numbers)
{
    std::array<AxisShare, 3> shares{};
    const double e2 = double(reading.resultant) * double(reading.resultant);
    // Written as a negation so that NaN is caught along with 0; either would spoil the division
    // below.
    if (!(e2 > 0.0))
        return shares;
    const float axes[] = {reading.x, reading.y, reading.z};
    for (std::size_t i = 0; i < 3; ++i) {
        // With X = 6 and E = 10 the share is 36 / 100 = 0.36: the text shows 36 with two decimals,
        // and a full width of 200 gives a bar of 72.
        const double share = double(axes[i]) * double(axes[i]) / e2;
        shares[i].percentText = numbers.format(share * 100.0, 2) + QStringLiteral(" %");
        shares[i].barWidth = int(std::lround(double(fullWidth) * share));
    }
    return shares;
}

QString fullSharePercentText(NumberFormat numbers)
{
    return numbers.format(100.0, 2) + QStringLiteral(" %");
}

QString fieldValueText(double value, int rangeIndex, NumberFormat numbers)
{
    // A range index without a pattern falls back to no decimals.
    return numbers.format(value, rangeDecimals(rangeIndex).value_or(0)) + QStringLiteral(" V/m");
}

QString gridValueText(float value, int rangeIndex, NumberFormat numbers)
{
    return numbers.format(double(value), rangeDecimals(rangeIndex).value_or(0));
}

qint64 elapsedRunSeconds(const QDateTime& start, const QDateTime& now)
{
    return start.secsTo(now);
}

} // namespace kavelo
