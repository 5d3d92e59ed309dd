// SPDX-License-Identifier: GPL-3.0-or-later
// The reply reader fed the probe's bytes in chunks: the first input byte sets the chunk size.
// It never holds more than its bound, and its value is 0 or a number that came over the line.
#include "fuzzcheck.h"

#include "probe/protocol.h"

#include <cstdint>

using namespace kavelo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype chunk = qsizetype(data[0] % 64) + 1;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    ReplyReader reader;
    QByteArray fed;
    for (qsizetype at = 0; at < bytes.size() && !reader.complete(); at += chunk) {
        const QByteArray piece = bytes.mid(at, chunk);
        const bool complete = reader.feed(piece);
        fed += piece;
        FUZZ_CHECK(complete == fed.contains('?'), QString::fromLatin1(fed.toHex()));
        FUZZ_CHECK(reader.text().size() <= ReplyReader::MaxReplyBytes, QString::number(reader.text().size()));
        FUZZ_CHECK(fed.startsWith(reader.text()), QString());
    }
    if (reader.value() != 0) {
        QByteArray digits;
        for (const char c : fed)
            if (c >= '0' && c <= '9')
                digits += c;
        FUZZ_CHECK(digits.contains(QByteArray::number(reader.value())), QString::number(reader.value()));
    }
    return 0;
}
