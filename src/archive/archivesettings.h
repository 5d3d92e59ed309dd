// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "archive/archive.h"
#include "archive/archivesql.h"
#include "platform/filelocations.h"

#include <QString>

#include <optional>
#include <variant>

namespace kavelo {

// The archive's settings beside it in the user folder: which engine, and for a server where it
// is and who opens it. A password is never among them.
inline constexpr auto ArchiveSettingsFileName = "kavelo-archive.conf";

struct ArchiveSettings {
    archivesql::Engine engine = archivesql::Engine::Sqlite;
    archivesql::Server server;
};

// Returns the settings in the user folder, the file in the user folder (SQLite) when there are
// none; the reason, naming the file and the line, when they cannot be read.
std::variant<ArchiveSettings, QString> readArchiveSettings(const FileLocations& files);
// Writes the settings whole or not at all; the reason, naming the file, when that failed.
std::optional<QString> writeArchiveSettings(const FileLocations& files, const ArchiveSettings& settings);

// Reads a server as "host=… port=… dbname=… user=…" (libpq's words, any order; the port may be
// left out); the reason when a part is unknown, missing or a password.
std::variant<archivesql::Server, QString> serverOf(const QString& text);
// Returns the reason a server cannot be opened as given (a part missing, a value that is no
// plain word); std::nullopt when it can.
std::optional<QString> serverProblem(const archivesql::Server& server);

// Returns where the settings put the archive: the file in the user folder, or the server.
ArchiveLocation archiveLocation(const ArchiveSettings& settings, const FileLocations& files);

} // namespace kavelo
