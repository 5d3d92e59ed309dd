// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace kavelo {

// Returns the folders where the system mounts removable media, most specific first: the
// removable drives on Windows, A: first; /run/media/<user>, /media/<user> and /media elsewhere.
QStringList removableMediaCandidates();

// Returns the first of `candidates` that exists as a folder, else `fallback`. The file dialog
// for a maker's disk starts there.
QString removableMediaFolder(const QStringList& candidates, const QString& fallback);

} // namespace kavelo
