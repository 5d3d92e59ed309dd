// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/replytrace.h"
#include "platform/windows1252.h"

#include <array>

namespace kavelo {

namespace {

// Each byte as the probe's Windows-1252 character. Built once: a trace adds a line per
// received character, and a decoder per byte would be wasteful.
const std::array<QString, 256>& cp1252Characters()
{
    static const std::array<QString, 256> table = [] {
        std::array<QString, 256> t;
        for (int code = 0; code < 256; ++code)
            t[std::size_t(code)] = fromWindows1252(QByteArray(1, char(code)));
        return t;
    }();
    return table;
}

} // namespace

QString traceLine(int counter, char character)
{
    const auto code = static_cast<unsigned char>(character);
    return QString::number(counter) + QLatin1Char(':') + QString(counter < 10 ? 7 : 5, QLatin1Char(' '))
           + QString::number(code) + QLatin1String("#   ") + cp1252Characters()[code] + QLatin1String("<<");
}

QString replyValueLine(int value)
{
    return QStringLiteral("<< %1 >>").arg(value);
}

} // namespace kavelo
