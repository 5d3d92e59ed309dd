// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/sharedstate.h"

#include <algorithm>

namespace kavelo {

// Converts numbers between the program and the user's notation, and works out the averaging count
// in force. detectDecimalCommaFlag derives the flag from a locale; it takes effect once stored in
// DecimalCommaFlag, which parsing and formatting read at each call. Text for machines goes through
// formatFixedPoint, which ignores the flag.
int detectDecimalCommaFlag(const QLocale& locale)
{
    const QString text = locale.toString(0.9);
    int flag = 0;
    if (text.contains(QLatin1Char(',')))
        flag = 0;
    if (text.contains(QLatin1Char('.')))
        flag = 1;
    return flag;
}

void SettingsInForce::fillAveragingCounts()
{
    taken.averagingCounts = AveragingCounts;
}

int SettingsInForce::selectedAveragingCount() const
{
    // An index outside 0 to 2 is pulled to the nearer end, which keeps the array access in bounds.
    const auto index = std::size_t(std::clamp(taken.averagingIndex, 0, 2));
    return std::max(1, taken.averagingCounts[index]);
}

QChar decimalSeparator()
{
    return DecimalCommaFlag == 0 ? QLatin1Char(',') : QLatin1Char('.');
}

std::optional<double> parseUserNumber(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Refused before the replacement: with a decimal comma, "1.5" would otherwise pass as 1.5.
    const QChar other = DecimalCommaFlag == 0 ? QLatin1Char('.') : QLatin1Char(',');
    if (t.contains(other))
        return std::nullopt;
    t.replace(decimalSeparator(), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

QString formatFixedPoint(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

QString formatFixed(double value, int decimals)
{
    QString t = formatFixedPoint(value, decimals);
    if (DecimalCommaFlag == 0)
        t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

std::optional<int> rangeDecimals(int rangeIndex)
{
    if (rangeIndex < 0 || rangeIndex > 2)
        return std::nullopt;
    return rangeIndex;
}

int leadingNumber(const QString& entry)
{
    int i = 0;
    while (i < entry.size() && entry.at(i) == QLatin1Char(' '))
        ++i;
    int value = 0;
    // The bound is tested before each digit, so at most 99999999 * 10 + 9 = 999999999 results,
    // which fits an int.
    while (i < entry.size() && entry.at(i) >= QLatin1Char('0') && entry.at(i) <= QLatin1Char('9')
           && value < 100000000) {
        value = value * 10 + entry.at(i).digitValue();
        ++i;
    }
    return value;
}

} // namespace kavelo
