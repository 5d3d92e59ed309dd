#include "measurement/statustexts.h"

namespace kavelo {

std::optional<QString> StatusText(int code, StatusTextStyle style)
{
    static const char* const filters[] = {" < 30 Hz", " < 70 Hz", " > 2 kHz", " Breitband"};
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
    return range + separator + QString::fromLatin1(filters[filter]);
}

} // namespace kavelo
