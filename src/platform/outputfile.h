#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kavelo {

// Replaces the file at `path` with `bytes`, as a whole or not at all: the bytes go to a
// temporary file beside it (unnamed where the system allows it), which is renamed into place
// only when every byte was written. A failure (no permission, a full disk, the process killed
// half-way) leaves an older file of that name as it was and no temporary file behind. Returns
// the system's reason when it failed.
std::optional<QString> ReplaceFile(const QString& path, const QByteArray& bytes);

} // namespace kavelo
