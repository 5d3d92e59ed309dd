// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/factorboxes.h"

#include "common/sharedstate.h"

namespace kavelo {

QString factorBoxText(float value)
{
    // 'g' drops trailing zeros itself; the value is the 32-bit factor, widened exactly.
    QString text = QString::number(static_cast<double>(value), 'g', 7);
    if (DecimalCommaFlag == 0)
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

std::optional<QChar> filterFactorKey(QChar typed, const QString& boxText)
{
    const QChar separator = decimalSeparator();
    const bool hasSeparator = boxText.contains(separator);
    const char16_t code = typed.unicode();
    if (typed.category() == QChar::Other_Control || (code >= u'0' && code <= u'9'))
        return typed;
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

bool boxDiffers(const QString& now, const QString& before)
{
    const std::optional<double> a = parseUserNumber(now);
    const std::optional<double> b = parseUserNumber(before);
    if (a && b)
        return static_cast<float>(*a) != static_cast<float>(*b);
    return now != before;
}

} // namespace

bool factorBoxesDiffer(const FactorBoxTexts& now, const FactorBoxTexts& before)
{
    for (std::size_t i = 0; i < 9; ++i)
        if (boxDiffers(now.range[i], before.range[i]) || boxDiffers(now.filter[i], before.filter[i]))
            return true;
    return false;
}

std::optional<FactorBoxRef> factorBoxOfLine(int line)
{
    for (std::size_t i = 0; i < 9; ++i) {
        if (RangeFactorLines[i] == line)
            return FactorBoxRef{false, int(i)};
        if (FilterFactorLines[i] == line)
            return FactorBoxRef{true, int(i)};
    }
    return std::nullopt;
}

} // namespace kavelo
