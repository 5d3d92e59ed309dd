// SPDX-License-Identifier: GPL-3.0-or-later
// A recording data file either opens, and what is written back from it opens again to the same
// header and values, or it is refused with a reason that names the file.
#include "fuzzcheck.h"

#include "common/numberformat.h"
#include "recordingdata/recordingfiles.h"

#include <cstdint>
#include <variant>

using namespace kavelo;
using namespace kavelo::fuzz;

namespace {

// Puts arbitrary bytes through a scratch file into the recording reader and, when they are
// accepted, checks a round trip. The accepted data is serialised and parsed again straight from
// memory under another file name, and the two results are then compared: the header through
// sameHeader, next the index and count fields held beside it, and last the lines one by one.
bool sameHeader(const RecordingHeader& a, const RecordingHeader& b)
{
    return a.date == b.date && a.place == b.place && a.operatorName == b.operatorName && a.comment == b.comment
           && a.range == b.range && a.interval == b.interval && a.duration == b.duration && a.averaging == b.averaging
           && a.filter == b.filter;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = writeScratch(QStringLiteral("fuzz.dat"), bytes);
    // The first byte's parity selects the number format for writing back: 0x30 passes true, 0x31
    // passes false. The size test comes first, so an empty input does not read data[0].
    const NumberFormat numbers = NumberFormat::withDecimalComma(size > 0 && data[0] % 2 == 0);

    const auto first = readRecordingFile(path);
    if (const auto* error = std::get_if<QString>(&first)) {
        FUZZ_CHECK(error->contains(QStringLiteral("fuzz.dat")), *error);
        return 0;
    }
    const RecordingData& a = std::get<RecordingData>(first);
    // A reported cut must sit directly behind the lines that were kept: with 3 of them, cutLine is
    // RecordingHeaderLineCount + 4.
    FUZZ_CHECK(a.cutLine == 0 || a.cutLine == RecordingHeaderLineCount + int(a.lines.size()) + 1, QString());

    const auto second = parseRecordingFile(recordingFileBytes(a, numbers), QStringLiteral("again.dat"));
    if (const auto* error = std::get_if<QString>(&second))
        fail("what was written back opens again", *error);
    const RecordingData& b = std::get<RecordingData>(second);
    FUZZ_CHECK(sameHeader(a.header, b.header), QString());
    FUZZ_CHECK(a.rangeIndex == b.rangeIndex && a.intervalSeconds == b.intervalSeconds
                   && a.durationSeconds == b.durationSeconds && a.averagingCount == b.averagingCount,
               QString());
    // The counts must agree before the loop, which indexes b.lines by a's size.
    FUZZ_CHECK(b.cutLine == 0 && a.lines.size() == b.lines.size(), QString());
    for (std::size_t i = 0; i < a.lines.size(); ++i) {
        const RecordingLine& x = a.lines[i];
        const RecordingLine& y = b.lines[i];
        FUZZ_CHECK(x.date == y.date && x.time == y.time, QString::number(i + 15));
        FUZZ_CHECK(x.values == y.values && x.decimals == y.decimals, QString::number(i + 15));
    }
    return 0;
}
