// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kavelo {

// Far above any file the program reads (the largest, a language file, has a few kilobytes),
// yet small enough that a wrong file never fills the memory.
inline constexpr qint64 MaxInputFileBytes = qint64(4) * 1024 * 1024;

// Reads a whole file the program takes as input (factor, language, settings and port files).
// Only a regular file is read: a FIFO in its place would block the program until someone
// writes to it, and a device such as /dev/zero would never end. Returns the bytes, or nullopt
// with the reason in `why` (missing, not a regular file, larger than `maxBytes`, read error).
std::optional<QByteArray> readInputFile(const QString& path, QString* why, qint64 maxBytes = MaxInputFileBytes);

} // namespace kavelo
