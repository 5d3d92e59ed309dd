// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

namespace kavelo {

// Returns the number formed by the digits "0".."9" of a reply, every other character dropped;
// no digits give 0; std::nullopt when the number does not fit a 32-bit signed integer.
std::optional<int> digitsValue(const QByteArray& text);

// Collects the chunks of one reply. A reply ends with the first chunk that holds a "?"; the
// whole chunk counts, characters after the "?" included. Later chunks belong to the next read.
class ReplyReader {
public:
    // A reply is a few characters. A device that streams characters without a "?" is kept to
    // the size of the port's input buffer, and its reply has no number.
    static constexpr qsizetype MaxReplyBytes = 1024;

    // Adds a chunk; true once the reply is complete.
    bool feed(const QByteArray& chunk);
    bool complete() const { return m_complete; }
    // Returns what was received, at most MaxReplyBytes of it.
    const QByteArray& text() const { return m_text; }
    // Returns the reply's number; 0 when it has no digits, they do not fit 32 bits, or the
    // reply was longer than MaxReplyBytes.
    int value() const { return m_truncated ? 0 : digitsValue(m_text).value_or(0); }

private:
    QByteArray m_text;
    bool m_complete = false;
    bool m_truncated = false;
};

// Settings codes in the order the measurement cycle compares them with the probe's status:
// 128 + 4 * filter + range part (0, 1, 3 for the ranges 1000, 100, 10 V/m).
inline constexpr std::array<int, 12> SettingsCodeTable{128, 132, 136, 140, 129, 133, 137, 141, 131, 135, 139, 143};

// Returns the code for a range index 0..2 and filter index 0..3; std::nullopt outside the table.
std::optional<int> settingsCode(int rangeIndex, int filterIndex);

} // namespace kavelo
