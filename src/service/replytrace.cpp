// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/replytrace.h"

#include <QStringDecoder>

#include <array>

namespace kavelo {

namespace {

// Each byte as the probe's Windows-1252 character. Built once: a trace adds a line per
// received character, and a decoder per byte would be wasteful.
const std::array<QString, 256>& cp1252Characters()
{
    static const std::array<QString, 256> table = [] {
        std::array<QString, 256> t;
        QStringDecoder decoder("windows-1252");
        for (int code = 0; code < 256; ++code) {
            const char byte = char(code);
            t[std::size_t(code)] =
                decoder.isValid() ? decoder.decode(QByteArrayView(&byte, 1)) : QString(QChar(char16_t(code)));
            decoder.resetState();
        }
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
