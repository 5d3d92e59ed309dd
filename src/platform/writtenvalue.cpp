// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/writtenvalue.h"

#include <charconv>
#include <cmath>

namespace kavelo {

// Checks the text's form by hand while copying it into a small buffer, with a comma turned into a
// point, then lets std::from_chars convert the copy, which pays no heed to the locale. Whatever
// the scan does not take up makes the text invalid.
std::optional<WrittenValue> readWrittenValue(QStringView text)
{
    // At most 18 are used: a minus, 9 digits, a point and 7 decimals.
    char plain[24];
    std::size_t n = 0;
    qsizetype i = 0;
    if (i < text.size() && text.at(i) == QLatin1Char('-'))
        plain[n++] = char(text.at(i++).unicode());
    const auto isDigit = [&text](qsizetype at) {
        return at < text.size() && text.at(at).unicode() >= '0' && text.at(at).unicode() <= '9';
    };
    int digits = 0;
    // Takes a tenth digit too, so that too long a number is told from one of nine.
    while (isDigit(i) && digits <= 9) {
        plain[n++] = char(text.at(i++).unicode());
        ++digits;
    }
    if (digits == 0 || digits > 9)
        return std::nullopt;
    int decimals = 0;
    if (i < text.size() && (text.at(i) == QLatin1Char(',') || text.at(i) == QLatin1Char('.'))) {
        plain[n++] = '.';
        ++i;
        while (isDigit(i) && decimals <= 6) {
            plain[n++] = char(text.at(i++).unicode());
            ++decimals;
        }
        if (decimals == 0 || decimals > 6)
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;
    double value = 0.0;
    const auto [end, error] = std::from_chars(plain, plain + n, value);
    if (error != std::errc() || end != plain + n || !(std::fabs(value) < 1e8))
        return std::nullopt;
    return WrittenValue{value, decimals};
}

} // namespace kavelo
