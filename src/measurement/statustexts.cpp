// SPDX-License-Identifier: GPL-3.0-or-later
#include "measurement/statustexts.h"

#include "common/texttable.h"

namespace kavelo {

std::optional<QString> statusCodeText(int code, StatusTextStyle style)
{
    // Broadband is named in the chosen language, as in the filter box.
    static const char* const filters[] = {" < 30 Hz", " < 70 Hz", " > 2 kHz"};
    if (code < 128 || code > 143)
        return std::nullopt;
    const int filter = (code - 128) / 4;
    const int rangePart = (code - 128) % 4;
    if (rangePart == 2)
        return std::nullopt;
    QString range;
    switch (rangePart) {
    case 0: range = QStringLiteral("1000 V/m"); break;
    case 1: range = QStringLiteral("100 V/m"); break;
    // The 10 V/m text carries a leading blank except with the lowest filter.
    default: range = filter == 0 ? QStringLiteral("10 V/m") : QStringLiteral(" 10 V/m"); break;
    }
    const QString separator = style == StatusTextStyle::Display ? QStringLiteral("     ") : QStringLiteral("\n\r");
    return range + separator
           + (filter < 3 ? QString::fromLatin1(filters[filter]) : u' ' + textOrDesign(TextId::BroadbandFilter));
}

} // namespace kavelo
