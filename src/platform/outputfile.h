// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QFileDevice;

#include <optional>

namespace kavelo {

// Replaces the file at `path` with `bytes`, as a whole or not at all: the bytes go to a
// temporary file beside it (unnamed where the system allows it), which is renamed into place
// only when every byte was written. A failure (no permission, a full disk, the process killed
// half-way) leaves an older file of that name as it was and no temporary file behind. Returns
// the system's reason when it failed.
std::optional<QString> replaceFile(const QString& path, const QByteArray& bytes);

// Writes every byte of `bytes` to the open `file`; the system's reason when it could not (a full
// disk: "No space left on device"). A write the system took only in part has no reason of its
// own: the rest is written on, which either goes through after all or names the reason.
std::optional<QString> writeAll(QFileDevice& file, QByteArrayView bytes);

// Returns `path` with `suffix` ("dat") added when the file name was typed without a suffix;
// one with a suffix keeps it.
QString withDefaultSuffix(const QString& path, const QString& suffix);

// Returns `name` made usable as a file name on every system: characters no file name may hold
// (\ / : * ? " < > | and control characters) become blanks, runs of blanks become one, and no
// blank or dot stands at either end.
QString safeFileName(const QString& name);

// Returns the suffix a save dialog's file type gives ("Daten(*.dat)" gives "dat"); empty
// without one.
QString filterSuffix(const QString& filter);

// True when writing to `path` would write into the file `other`: the two name the same file once
// symbolic links, "." and ".." are resolved (a link named for the output, or a path through a
// linked folder), or, where both exist, they are the same file on the same device (a hard
// link). A writer checks this before it replaces a file, so its input is never overwritten.
bool isSameFile(const QString& path, const QString& other);

// Returns the message that refuses to write `path` because it is `source`, the file the data
// to be written comes from (see isSameFile); std::nullopt when they are different files.
std::optional<QString> sourceWouldBeReplaced(const QString& path, const QString& source);

} // namespace kavelo
