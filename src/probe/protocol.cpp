// SPDX-License-Identifier: GPL-3.0-or-later
#include "probe/protocol.h"

#include <limits>

namespace kavelo {

// Turns probe text into numbers and a range and filter choice into a settings code. ReplyReader
// gathers text chunk by chunk, and its value() calls digitsValue.
std::optional<int> digitsValue(const QByteArray& text)
{
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            continue;
        value = value * 10 + (c - '0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the text is.
        if (value > std::numeric_limits<qint32>::max())
            return std::nullopt;
    }
    return static_cast<int>(value);
}

bool ReplyReader::feed(const QByteArray& chunk)
{
    const qsizetype room = MaxReplyBytes - m_text.size();
    if (chunk.size() > room)
        m_truncated = true;
    m_text += chunk.left(qMax<qsizetype>(0, room));
    // The whole chunk is searched, so a "?" beyond the room still ends the reply.
    if (chunk.contains('?'))
        m_complete = true;
    return m_complete;
}

std::optional<int> settingsCode(int rangeIndex, int filterIndex)
{
    static constexpr int rangePart[] = {0, 1, 3};
    if (rangeIndex < 0 || rangeIndex > 2 || filterIndex < 0 || filterIndex > 3)
        return std::nullopt;
    // Range 2 with filter 1 gives 128 + 4 + 3 = 135.
    return 128 + 4 * filterIndex + rangePart[rangeIndex];
}

} // namespace kavelo
