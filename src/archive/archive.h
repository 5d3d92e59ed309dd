// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "archive/archivefigures.h"
#include "archive/archivesql.h"
#include "platform/filelocations.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

class QSqlQuery;

namespace kavelo {

struct ArchiveClient {
    qint64 id = 0;
    QString name;
    QString address;
    QString phone;
    QString email;
    QString note;
};

struct ArchivePlace {
    qint64 id = 0;
    qint64 clientId = 0;
    QString name; // "Schlafzimmer Kind"
    QString room; // floor or room, optional
};

struct ArchiveVisit {
    qint64 id = 0;
    qint64 clientId = 0;
    QDate from;
    QDate to;
    QString title;
    QString operatorName;
    QString note;
};

// A measurement's row of a list: where it belongs and what it showed.
struct ArchiveRow {
    qint64 id = 0;
    qint64 visitId = 0;
    qint64 placeId = 0;
    qint64 clientId = 0;
    QString clientName;
    QString placeName;
    QDate visitDate;
    QString visitTitle;
    QString fileName;
    QString sha256;
    ArchiveFigures figures;
};

// What a search of the measurements asks for; every part left empty matches all.
struct ArchiveFilter {
    QString text; // in the client's name, the place, the notes or the markers' texts
    QString client; // in the client's name
    QDate since; // the first day a measurement may have started on
    QDate until; // the last day
    std::optional<double> above; // its maximum above this many V/m
    qint64 visitId = 0;
};

// A measurement to add: its file's bytes, and where it belongs.
struct ArchiveAddition {
    ArchiveFileBytes file;
    qint64 visitId = 0;
    qint64 placeId = 0;
    NumberFormat numbers;
    const Assessment* assessment = nullptr;
    Language language = Language::German;
};

// Where an imported measurement belongs, by name: its client, its place and the client's visit
// of that day by that operator, each found or made.
struct ArchiveFiling {
    QString clientName;
    QString placeName;
    QDate day;
    QString operatorName;
    QString visitTitle; // of a visit made
    // A visit of the client's the user chose to add to; 0 finds or makes the one of that day.
    qint64 visitId = 0;
};

// A measurement kept in the archive, as it went in.
struct ArchiveStoredFile {
    ArchiveFileBytes file;
    QString sha256;
};

// Where an archive lies: an SQLite file (the user folder's, or another), or a PostgreSQL server.
struct ArchiveLocation {
    // A file's location as {engine, path}, the server's set after.
    ArchiveLocation(archivesql::Engine kind = archivesql::Engine::Sqlite, QString file = {})
        : engine(kind)
        , path(std::move(file))
    {
    }

    archivesql::Engine engine = archivesql::Engine::Sqlite;
    QString path; // the SQLite file; ":memory:" keeps one in memory
    archivesql::Server server;
    // The server's password as the user typed it, kept in memory only; empty lets libpq take it
    // from ~/.pgpass.
    QString password;
};

struct ArchiveOpening {
    // The day the archive is opened on; a backup is made when none of that day is there.
    QDate today;
    // False leaves the day's backup to dailyBackup(), for a window that shows the archive first
    // (the copy reads the whole file).
    bool dailyBackup = true;
};

// The practice's archive of clients, places, visits and measurements in one database. Every
// change is one transaction: done whole, or refused with the reason and the database as it was.
// The measurements' bytes live in the database (zlib-compressed, with the SHA-256 of the file
// as it came), so nothing outside can move or change them.
class Archive {
public:
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    // Returns the archive's file in the user folder.
    static QString defaultPath(const FileLocations& files);
    // Opens the archive, creating the file and its tables the first time, bringing an older
    // schema up to date and making the day's backup; the reason, naming the file, when it
    // cannot be opened (also a newer schema, left untouched, and a damaged file, naming the
    // backup to restore). A file that cannot be written is opened for reading, with a notice.
    static std::variant<std::unique_ptr<Archive>, QString> open(const ArchiveLocation& location,
                                                                const ArchiveOpening& opening = {});

    // Returns the SQLite file, or the server as postgresql://user@host:port/database.
    const QString& path() const { return m_location.path; }
    archivesql::Engine engine() const { return m_engine; }
    bool readOnly() const { return m_readOnly; }
    // Returns what the user should know about the opening (read only, a backup that failed).
    const QStringList& notices() const { return m_notices; }
    int schemaVersion() const { return m_version; }

    std::variant<qint64, QString> addClient(const ArchiveClient& client);
    std::optional<QString> updateClient(const ArchiveClient& client);
    // Refused while the client has visits.
    std::optional<QString> removeClient(qint64 clientId);
    std::variant<std::vector<ArchiveClient>, QString> clients() const;
    // Returns the first client of that exact name; std::nullopt when there is none.
    std::variant<std::optional<ArchiveClient>, QString> clientNamed(const QString& name) const;

    std::variant<qint64, QString> addPlace(const ArchivePlace& place);
    std::optional<QString> updatePlace(const ArchivePlace& place);
    // Refused while measurements belong to the place.
    std::optional<QString> removePlace(qint64 placeId);
    std::variant<std::vector<ArchivePlace>, QString> places(qint64 clientId) const;
    std::variant<std::optional<ArchivePlace>, QString> placeNamed(qint64 clientId, const QString& name) const;

    std::variant<qint64, QString> addVisit(const ArchiveVisit& visit);
    // Also moves a visit to another client.
    std::optional<QString> updateVisit(const ArchiveVisit& visit);
    // Removes the visit with its measurements.
    std::optional<QString> removeVisit(qint64 visitId);
    std::variant<std::vector<ArchiveVisit>, QString> visits(qint64 clientId) const;
    std::variant<std::optional<ArchiveVisit>, QString> visit(qint64 visitId) const;
    // Returns the client's visit of that day by that operator (the one an import adds to).
    std::variant<std::optional<ArchiveVisit>, QString> visitOfDay(qint64 clientId, const QDate& day,
                                                                  const QString& operatorName) const;

    // Adds a measurement read from its bytes; refused when its bytes are no measurement file or
    // the same bytes are in the archive already (the reason names that measurement).
    std::variant<qint64, QString> addMeasurement(const ArchiveAddition& addition);
    // Adds a measurement where `filing` says, finding or making its client, place and visit in
    // the same transaction: after a kill, either all of it is there or none.
    std::variant<qint64, QString> fileMeasurement(const ArchiveAddition& addition, const ArchiveFiling& filing);
    std::optional<QString> moveMeasurement(qint64 measurementId, qint64 visitId, qint64 placeId);
    std::optional<QString> removeMeasurement(qint64 measurementId);
    // Returns the id of the measurement with these bytes' SHA-256, 0 for none.
    std::variant<qint64, QString> measurementWithSha(const QString& sha256) const;
    std::variant<std::vector<ArchiveRow>, QString> search(const ArchiveFilter& filter) const;
    // Returns the latest measurement of the same place and kind on an earlier visit, for the
    // comparison before and after; std::nullopt when there is none.
    std::variant<std::optional<ArchiveRow>, QString> earlierOfPlace(qint64 measurementId) const;
    std::variant<ArchiveStoredFile, QString> storedFile(qint64 measurementId) const;
    // Writes the measurement's file (and its marker file beside it) to `path`, each whole or not
    // at all.
    std::optional<QString> exportMeasurement(qint64 measurementId, const QString& path) const;

    // Checks every measurement's bytes against its SHA-256, the engine's own check of its file
    // and the references; returns the faults found, none when all is well.
    std::variant<QStringList, QString> check() const;
    // Writes a copy of the whole archive to `target`, whole or not at all: an SQLite file, or
    // from a server pg_dump's archive (pg_restore reads it), the password from ~/.pgpass.
    std::optional<QString> backup(const QString& target) const;
    // Writes the day's backup beside the archive unless there is one of that day, and lets the
    // oldest go once more than 7 are there; the reason, naming the backup, when it failed (the
    // older backups then stay).
    std::optional<QString> dailyBackup(const QDate& today);
    // Returns the backups beside the archive, the newest first.
    static QStringList backupsOf(const QString& archivePath);

private:
    explicit Archive(ArchiveLocation location);

    std::optional<QString> connect(bool readOnly);
    std::optional<QString> dumpServer(const QString& part) const;
    // Returns the connection, connected again when a server ended it between two changes.
    QSqlDatabase database() const;
    std::optional<QString> bringUpToDate();
    // Runs `change` in one transaction: committed when it returns no reason, else rolled back.
    std::optional<QString> transaction(const std::function<std::optional<QString>()>& change);
    // Returns the reason for the user, naming the archive's file, of a failed statement.
    QString failure(const QSqlQuery& query) const;
    QString failure(const QString& reason) const;
    // Inserts one entry in a transaction of its own; returns its id.
    std::variant<qint64, QString> insertOne(const QString& statement, const QVariantList& values);
    // The steps of a change, inside its transaction.
    // Runs the step that must touch exactly the entry `id`; `missing` names it when none was.
    std::optional<QString> touchOne(QSqlQuery& query, const QString& statement, const QVariantList& values,
                                    TextId missing, qint64 id) const;
    // Refuses to remove the entry `id` while `countStatement` finds what hangs on it, naming the
    // entry by `nameStatement`.
    std::optional<QString> refuseWhileUsed(QSqlQuery& query, const QString& countStatement,
                                           const QString& nameStatement, qint64 id, TextId refusal) const;
    std::variant<qint64, QString> insertMeasurement(const ArchiveAddition& addition, qint64 visitId, qint64 placeId);
    std::variant<qint64, QString> clientOrNew(const QString& name);
    std::variant<qint64, QString> placeOrNew(qint64 clientId, const QString& name);
    std::variant<qint64, QString> visitOrNew(qint64 clientId, const ArchiveFiling& filing);
    std::variant<std::vector<ArchiveRow>, QString> rows(const QString& conditions, const QVariantList& values) const;

    ArchiveLocation m_location;
    QString m_connection;
    QSqlDatabase m_db;
    archivesql::Engine m_engine = archivesql::Engine::Sqlite;
    bool m_readOnly = false;
    bool m_inTransaction = false;
    int m_version = 0;
    QStringList m_notices;
};

} // namespace kavelo
