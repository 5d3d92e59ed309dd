// SPDX-License-Identifier: GPL-3.0-or-later
#include "measurement/displayformat.h"

#include "common/sharedstate.h"

#include <cmath>

namespace kavelo {

// Turns readings into display texts and bar widths, with decimals chosen by range index and the
// separator by the user's setting. For X 3, Y 0, Z 4 and E 5, X gets 9 / 25, "36,00 %", and 72 of
// a fullWidth of 200.
std::array<AxisShare, 3> RelativeShares(const CycleReading& reading, int fullWidth)
{
    std::array<AxisShare, 3> shares{};
    const double e2 = double(reading.E) * double(reading.E);
    // Written as a negation so that NaN also ends here, not only 0.
    if (!(e2 > 0.0))
        return shares;
    const float axes[] = {reading.X, reading.Y, reading.Z};
    for (std::size_t i = 0; i < 3; ++i) {
        const double share = double(axes[i]) * double(axes[i]) / e2;
        shares[i].percentText = FormatFixed(share * 100.0, 2) + QStringLiteral(" %");
        shares[i].barWidth = int(std::lround(double(fullWidth) * share));
    }
    return shares;
}

QString FullSharePercentText()
{
    // Value 1 selects the point; any other value gives the comma.
    return DecimalCommaFlag == 1 ? QStringLiteral("100.00 %") : QStringLiteral("100,00 %");
}

QString FieldValueText(double value, int rangeIndex)
{
    // An unknown range index falls back to no decimals.
    return FormatFixed(value, RangeDecimals(rangeIndex).value_or(0)) + QStringLiteral(" V/m");
}

QString GridValueText(float value, int rangeIndex)
{
    return FormatFixed(double(value), RangeDecimals(rangeIndex).value_or(0));
}

bool PanelShowsOverflow(const QString& panelText)
{
    return IsOverflow(LeadingNumber(panelText));
}

qint64 ElapsedRunSeconds(const QDateTime& start, const QDateTime& now)
{
    return start.secsTo(now);
}

} // namespace kavelo
