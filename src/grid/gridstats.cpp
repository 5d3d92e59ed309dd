/*
 * Turns the texts of the nine grid points back into numbers and sums them up per quantity. Each
 * text is sorted into number, overflow or nothing, and the numbers go to Summarize together with
 * the count of overflows.
 */
#include "grid/gridstats.h"

#include "measurement/displayformat.h"

#include <cmath>

namespace kavelo {

GridTextValue GridTextValueOf(const QString& text)
{
    GridTextValue v;
    const QString trimmed = text.trimmed();
    if (trimmed == GridOverflowText) {
        v.overflow = true;
        return v;
    }
    QString plain = trimmed;
    // "12,5" is read as 12.5. A text with both signs, such as "1.234,5", becomes "1.234.5" and
    // counts as no number.
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double number = plain.toDouble(&ok);
    if (ok && std::isfinite(number))
        v.value = number;
    return v;
}

StatisticsTable GridStatistics(const std::array<GridPointTexts, 9>& points)
{
    StatisticsTable table;
    for (std::size_t k = 0; k < QuantityCount; ++k) {
        std::vector<double> values;
        int overflow = 0;
        for (const GridPointTexts& point : points) {
            const GridTextValue v = GridTextValueOf(point[k]);
            if (v.overflow)
                ++overflow;
            else if (v.value)
                values.push_back(*v.value);
        }
        table[k] = Summarize(std::move(values), overflow);
    }
    return table;
}

} // namespace kavelo
