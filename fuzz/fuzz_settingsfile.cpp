// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file's numbers: at most six, each within 16 bits, and written back they read
// again to the same numbers.
#include "fuzzcheck.h"

#include "windowparts/settingsfile.h"

#include <cstdint>

using namespace kavelo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<int> numbers = parseSettingsNumbers(bytes);
    FUZZ_CHECK(numbers.size() <= 6, QString::number(numbers.size()));
    SettingsIndices indices{};
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        FUZZ_CHECK(numbers[i] >= -32768 && numbers[i] <= 65535, QString::number(numbers[i]));
        indices[std::size_t(i)] = numbers[i];
    }
    const QList<int> again = parseSettingsNumbers(formatSettingsLine(indices));
    FUZZ_CHECK(again.size() == 6, QString::fromLatin1(formatSettingsLine(indices)));
    FUZZ_CHECK(again.mid(0, numbers.size()) == numbers, QString::fromLatin1(formatSettingsLine(indices)));
    return 0;
}
