// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/archivesettings.h"

#include "common/programtexts.h"
#include "platform/inputfile.h"
#include "platform/outputfile.h"
#include "platform/textid.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// Turns the archive's settings into values and back, and refuses what a server could not be
// reached by. Both readers, one for the settings file and one for a line of key=value words, pass
// each server part through setPart, which stops at the first bad one. serverProblem then judges
// the server as a whole, and the writer asks it too before it touches the file. archiveLocation
// comes last and makes the place to open from settings already read. Where a function returns an
// optional text, std::nullopt means success.
inline constexpr int LargestPort = 65535;

QString shownPath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Sets one part of a server from its libpq name; the reason when the name is none of them.
std::optional<QString> setPart(archivesql::Server& server, const QString& key, const QString& value)
{
    // A password gets a reason of its own, which leaves the typed value out of the message.
    if (key == u"password"_s)
        return textOrDesign(TextId::ArchivePasswordNotGiven);
    if (key == u"host"_s) {
        server.host = value;
    } else if (key == u"dbname"_s) {
        server.database = value;
    } else if (key == u"user"_s) {
        server.user = value;
    } else if (key == u"port"_s) {
        bool ok = false;
        const int port = value.toInt(&ok);
        // An empty or non-numeric text fails toInt, while "70000" converts and is refused by the
        // range; in both cases the server keeps the port it had.
        if (!ok || port < 1 || port > LargestPort)
            return textOrDesign(TextId::ArchiveBadPort).arg(value);
        server.port = port;
    } else {
        // Keys are compared exactly, so "Host" ends here as well.
        return textOrDesign(TextId::ArchiveUnknownSetting).arg(key);
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> serverProblem(const archivesql::Server& server)
{
    // The port is not asked for here, since a server starts with 5432.
    if (server.host.isEmpty() || server.database.isEmpty() || server.user.isEmpty())
        return textOrDesign(TextId::ArchiveServerIncomplete);
    // Qt quotes what it hands to libpq; a plain word still keeps a name from being read as
    // anything but itself, in the settings file and in the messages.
    static const QRegularExpression plain(u"^[^\\s'\"\\\\=]+$"_s);
    for (const QString& value : {server.host, server.database, server.user})
        if (!plain.match(value).hasMatch())
            return textOrDesign(TextId::ArchiveBadServerValue).arg(value);
    // setPart has checked a port that was read from text, but a server filled in by other code
    // reaches this function unchecked.
    if (server.port < 1 || server.port > LargestPort)
        return textOrDesign(TextId::ArchiveBadPort).arg(server.port);
    return std::nullopt;
}

std::variant<archivesql::Server, QString> serverOf(const QString& text)
{
    archivesql::Server server;
    // White space separates the parts, so "dbname=my db" falls into "dbname=my" and "db", and the
    // second is refused for having no equals sign. When a key is repeated, the last one counts.
    for (const QString& part : text.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts)) {
        const qsizetype equals = part.indexOf(u'=');
        // This covers both a missing sign (-1) and an empty key (0).
        if (equals <= 0)
            return textOrDesign(TextId::ArchiveUnknownSetting).arg(part);
        if (auto why = setPart(server, part.left(equals), part.mid(equals + 1)))
            return *why;
    }
    // Completeness can be judged only after the loop, because the parts come in any order; an
    // empty text also ends here, as incomplete.
    if (auto why = serverProblem(server))
        return *why;
    return server;
}

std::variant<ArchiveSettings, QString> readArchiveSettings(const FileLocations& files)
{
    const QString path = QDir(files.userDir()).filePath(QString::fromLatin1(ArchiveSettingsFileName));
    // No file is the normal state before anything was set, and gives SQLite. A file that exists
    // but cannot be read is an error below, as the defaults would quietly open a different archive
    // from the one it names.
    if (!QFileInfo::exists(path))
        return ArchiveSettings();
    QString why;
    const std::optional<QByteArray> bytes = readInputFile(path, &why);
    if (!bytes)
        return u"%1: %2"_s.arg(shownPath(path), why);
    ArchiveSettings settings;
    // "\r\n" stands first in the pattern so that it counts as one line end; as two, the line
    // numbers in the messages would run ahead.
    const QStringList lines = QString::fromUtf8(*bytes).split(QRegularExpression(u"\r\n|\n|\r"_s));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        // A "#" opens a comment only at the start of a line: "port=5432 # usual" is refused as a
        // bad port.
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype equals = line.indexOf(u'=');
        // Without an equals sign, key and value both become the whole line, which does no harm
        // because the test of `equals` below comes first.
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        const bool engine = key == u"engine"_s;
        const bool known = value == u"sqlite"_s || value == u"postgresql"_s;
        std::optional<QString> problem;
        if (equals <= 0 || (engine && !known))
            problem = textOrDesign(TextId::ArchiveUnknownSetting).arg(line);
        else if (engine)
            settings.engine = value == u"sqlite"_s ? archivesql::Engine::Sqlite : archivesql::Engine::Postgres;
        else
            problem = setPart(settings.server, key, value);
        if (problem)
            return u"%1, %2: %3"_s.arg(shownPath(path), textOrDesign(TextId::ArchiveSettingsLine).arg(i + 1), *problem);
    }
    // The server is checked after the last line, since the engine may be named after the server's
    // parts. Under SQLite an incomplete server is accepted.
    if (settings.engine == archivesql::Engine::Postgres)
        if (auto problem = serverProblem(settings.server))
            return u"%1: %2"_s.arg(shownPath(path), *problem);
    return settings;
}

std::optional<QString> writeArchiveSettings(const FileLocations& files, const ArchiveSettings& settings)
{
    const bool onServer = settings.engine == archivesql::Engine::Postgres;
    if (onServer)
        if (auto problem = serverProblem(settings.server))
            return problem;
    const QString path = files.writable(QString::fromLatin1(ArchiveSettingsFileName));
    QString text = u"# The archive of kavelo: an SQLite file in this folder, or a PostgreSQL server.\n"_s;
    text += u"engine=%1\n"_s.arg(onServer ? u"postgresql"_s : u"sqlite"_s);
    // A server that is set stays in the file while SQLite is in use, so changing the engine does
    // not lose it.
    if (!settings.server.host.isEmpty() || onServer)
        text += u"host=%1\nport=%2\ndbname=%3\nuser=%4\n"_s.arg(settings.server.host)
                    .arg(settings.server.port)
                    .arg(settings.server.database, settings.server.user);
    if (const auto why = replaceFile(path, text.toUtf8()))
        return u"%1: %2"_s.arg(shownPath(path), *why);
    return std::nullopt;
}

ArchiveLocation archiveLocation(const ArchiveSettings& settings, const FileLocations& files)
{
    ArchiveLocation location;
    location.engine = settings.engine;
    location.server = settings.server;
    // The path is filled for SQLite only, but the server is copied for either engine.
    if (settings.engine == archivesql::Engine::Sqlite)
        location.path = Archive::defaultPath(files);
    return location;
}

} // namespace kavelo
