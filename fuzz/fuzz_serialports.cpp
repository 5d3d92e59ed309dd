// SPDX-License-Identifier: GPL-3.0-or-later
// serialports.cfg: at most the bindings the port list can take, every one a COM name and a
// device path, and the bindings written back one a line read again to the same bindings.
#include "fuzzcheck.h"

#include "platform/serialdevicemap.h"

#include <cstdint>

using namespace kavelo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromLocal8Bit(reinterpret_cast<const char*>(data), qsizetype(size));
    QStringList warnings;
    const auto bindings = SerialDeviceMap::parseBindings(text, QStringLiteral("serialports.cfg"), &warnings);
    FUZZ_CHECK(bindings.size() <= SerialDeviceMap::MaxBindings, QString::number(bindings.size()));
    QString written;
    for (const auto& b : bindings) {
        FUZZ_CHECK(portNumberOf(b.portName).has_value(), b.portName);
        FUZZ_CHECK(!b.devicePath.isEmpty(), b.portName);
        written += b.portName + QLatin1Char(' ') + b.devicePath + QLatin1Char('\n');
    }
    QStringList none;
    const auto again = SerialDeviceMap::parseBindings(written, QStringLiteral("serialports.cfg"), &none);
    FUZZ_CHECK(none.isEmpty(), none.join(QLatin1Char('\n')));
    FUZZ_CHECK(again.size() == bindings.size(), written);
    for (qsizetype i = 0; i < again.size(); ++i)
        FUZZ_CHECK(again[i].portName == bindings[i].portName && again[i].devicePath == bindings[i].devicePath,
                   bindings[i].devicePath);
    return 0;
}
