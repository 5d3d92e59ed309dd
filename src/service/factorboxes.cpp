// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/factorboxes.h"

#include "common/numberformat.h"

namespace kavelo {

// Holds the rules for showing, typing and comparing calibration factors, and finds the box for a
// line of the factor file. The functions keep no state; the number format passed in sets the
// decimal separator, so one format has to be used throughout.
QString factorBoxText(float value, NumberFormat numbers)
{
    // 'g' drops trailing zeros itself; the value is the 32-bit factor, widened exactly.
    return numbers.withSeparator(QString::number(static_cast<double>(value), 'g', 7));
}

std::optional<QChar> filterFactorKey(QChar typed, const QString& boxText, NumberFormat numbers)
{
    const QChar separator = numbers.separator();
    const bool hasSeparator = boxText.contains(separator);
    const char16_t code = typed.unicode();
    if (typed.category() == QChar::Other_Control || (code >= u'0' && code <= u'9'))
        return typed;
    // With a decimal comma, a point typed into "1" becomes a comma, while in "1,5" it is dropped.
    if (code != u',' && code != u'.')
        return std::nullopt;
    if (hasSeparator)
        return std::nullopt;
    return separator;
}

bool showsDemoNotice(const QString& serial)
{
    return serial == QLatin1String("DEMO");
}

namespace {

bool boxDiffers(const QString& now, const QString& before, NumberFormat numbers)
{
    const std::optional<double> a = numbers.parse(now);
    const std::optional<double> b = numbers.parse(before);
    if (a && b)
        return static_cast<float>(*a) != static_cast<float>(*b);
    return now != before;
}

} // namespace

bool factorBoxesDiffer(const FactorBoxTexts& now, const FactorBoxTexts& before, NumberFormat numbers)
{
    for (std::size_t i = 0; i < 9; ++i)
        if (boxDiffers(now.range[i], before.range[i], numbers) || boxDiffers(now.filter[i], before.filter[i], numbers))
            return true;
    return false;
}

std::optional<FactorBoxRef> factorBoxOfLine(int line)
{
    // The position in either table is also the box index. A line found in neither table yields no
    // box.
    for (std::size_t i = 0; i < 9; ++i) {
        if (RangeFactorLines[i] == line)
            return FactorBoxRef{false, int(i)};
        if (FilterFactorLines[i] == line)
            return FactorBoxRef{true, int(i)};
    }
    return std::nullopt;
}

} // namespace kavelo
