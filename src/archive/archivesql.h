// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Every statement the archive sends to its database, and the few places where the two engines
// it runs on (an SQLite file, a PostgreSQL server) differ. The statements themselves use only
// SQL both engines speak: `?` placeholders, INSERT ... RETURNING, LIKE on texts the archive
// folds itself, ISO dates as text. No text from a file or a user is ever put into a statement;
// every value is bound.
namespace kavelo::archivesql {

enum class Engine { Sqlite, Postgres };

// Where an archive on a PostgreSQL server is and who opens it. No password: the user types it
// for the session, or libpq takes it from ~/.pgpass.
struct Server {
    QString host;
    int port = 5432;
    QString database;
    QString user;
};

// Returns the server archive as the messages name it: postgresql://user@host:port/database.
QString serverName(const Server& server);

// The schema version this program writes; a database of a later one is refused.
inline constexpr int SchemaVersion = 2;

// Returns the statements that bring a database of schema version `version - 1` to `version`
// (1 makes the tables of an empty database).
QStringList migrationTo(int version, Engine engine);

// How Qt Sql opens a database of the engine: its driver, the database name and the connection
// options. An SQLite file that cannot be written is opened as unchangeable, so that not even a
// journal is made beside it.
struct Connection {
    QString driver;
    QString databaseName;
    QString options;
};
Connection connection(Engine engine, const QString& path, bool readOnly);
// How Qt Sql reaches a server: a connection that waits at most a few seconds for an answer, so
// that a server away never holds the program.
Connection serverConnection(const Server& server);

// True when the server refused the connection for want of a password (none typed, none in
// ~/.pgpass), so that the caller may ask for one.
bool needsPassword(const QString& error);

// Returns the statement that reads the list of the database's tables (any rows): an SQLite file
// that is damaged, or none, fails it.
QString schemaProbe(Engine engine);

// True when the engine's error code says the database is damaged or no database at all.
bool isDamage(Engine engine, const QString& nativeCode);

// Returns the statements that set up a new connection, changing nothing in the file: on SQLite
// foreign keys on and a wait for a lock another process holds.
QStringList connectionSetup(Engine engine);
// Returns the statements that set up a connection that writes, once the archive's version is
// known to be one this program writes: on SQLite the write-ahead journal, synced at each commit.
QStringList writingSetup(Engine engine);

// Returns the statement reading the schema version (one row, one integer), and the one writing
// it (never outside text: the version is the program's own number).
QString readVersion(Engine engine);
QStringList writeVersion(Engine engine, int version);

// Returns the statement copying the whole database into the file bound as its one parameter;
// empty on a server, whose backup is pg_dump's (a program beside the server, run by whoever
// keeps it).
QString backupInto(Engine engine);
// Returns the statement of the engine's own check of its file; empty on a server, which checks
// its pages itself (and refuses a reference that points nowhere as it is written).
QString integrityCheck(Engine engine);
// Returns the statement listing rows whose references point nowhere (table, row).
QString foreignKeyCheck(Engine engine);

// clients
inline constexpr const char* InsertClient =
    "INSERT INTO clients (name, address, phone, email, note, search) VALUES (?, ?, ?, ?, ?, ?) RETURNING id";
inline constexpr const char* UpdateClient =
    "UPDATE clients SET name = ?, address = ?, phone = ?, email = ?, note = ?, search = ? WHERE id = ?";
inline constexpr const char* DeleteClient = "DELETE FROM clients WHERE id = ?";
inline constexpr const char* DeletePlacesOfClient = "DELETE FROM places WHERE client_id = ?";
inline constexpr const char* SelectClientName = "SELECT name FROM clients WHERE id = ?";
inline constexpr const char* SelectClients =
    "SELECT id, name, address, phone, email, note FROM clients ORDER BY search, id";
inline constexpr const char* SelectClientByName =
    "SELECT id, name, address, phone, email, note FROM clients WHERE name = ? ORDER BY id";
inline constexpr const char* CountVisitsOfClient = "SELECT count(*) FROM visits WHERE client_id = ?";

// places
inline constexpr const char* InsertPlace =
    "INSERT INTO places (client_id, name, room, search) VALUES (?, ?, ?, ?) RETURNING id";
inline constexpr const char* UpdatePlace =
    "UPDATE places SET client_id = ?, name = ?, room = ?, search = ? WHERE id = ?";
inline constexpr const char* DeletePlace = "DELETE FROM places WHERE id = ?";
inline constexpr const char* SelectPlaceName = "SELECT name FROM places WHERE id = ?";
inline constexpr const char* SelectPlacesOfClient =
    "SELECT id, client_id, name, room FROM places WHERE client_id = ? ORDER BY search, id";
inline constexpr const char* SelectPlaceByName =
    "SELECT id, client_id, name, room FROM places WHERE client_id = ? AND name = ? ORDER BY id";
inline constexpr const char* CountMeasurementsOfPlace = "SELECT count(*) FROM measurements WHERE place_id = ?";

// visits
inline constexpr const char* InsertVisit =
    "INSERT INTO visits (client_id, date_from, date_to, title, operator, note) VALUES (?, ?, ?, ?, ?, ?) RETURNING id";
inline constexpr const char* UpdateVisit =
    "UPDATE visits SET client_id = ?, date_from = ?, date_to = ?, title = ?, operator = ?, note = ? WHERE id = ?";
inline constexpr const char* DeleteVisit = "DELETE FROM visits WHERE id = ?";
inline constexpr const char* DeleteMeasurementsOfVisit = "DELETE FROM measurements WHERE visit_id = ?";
inline constexpr const char* DeleteFilesOfVisit =
    "DELETE FROM measurement_files WHERE measurement_id IN (SELECT id FROM measurements WHERE visit_id = ?)";
inline constexpr const char* SelectVisitsOfClient =
    "SELECT id, client_id, date_from, date_to, title, operator, note FROM visits WHERE client_id = ? "
    "ORDER BY date_from, id";
inline constexpr const char* SelectVisit =
    "SELECT id, client_id, date_from, date_to, title, operator, note FROM visits WHERE id = ?";
inline constexpr const char* SelectVisitOfDay =
    "SELECT id, client_id, date_from, date_to, title, operator, note FROM visits "
    "WHERE client_id = ? AND date_from = ? AND operator = ? ORDER BY id";

// measurements
inline constexpr const char* InsertMeasurement =
    "INSERT INTO measurements (visit_id, place_id, kind, file_name, sha256, size, note_date, note_place, "
    "note_operator, note_comment, started, ended, range_text, filter_text, interval_seconds, maximum, median, p95, "
    "band, markers, marker_texts, search) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id";
inline constexpr const char* InsertMeasurementFile =
    "INSERT INTO measurement_files (measurement_id, bytes, marker_bytes) VALUES (?, ?, ?)";
inline constexpr const char* DeleteMeasurementFile = "DELETE FROM measurement_files WHERE measurement_id = ?";
inline constexpr const char* DeleteMeasurement = "DELETE FROM measurements WHERE id = ?";
inline constexpr const char* MoveMeasurement = "UPDATE measurements SET visit_id = ?, place_id = ? WHERE id = ?";
inline constexpr const char* SelectMeasurementBySha = "SELECT id FROM measurements WHERE sha256 = ?";
inline constexpr const char* SelectMeasurementFile =
    "SELECT m.file_name, m.sha256, m.size, f.bytes, f.marker_bytes FROM measurements m "
    "JOIN measurement_files f ON f.measurement_id = m.id WHERE m.id = ?";
inline constexpr const char* SelectAllFiles =
    "SELECT m.id, m.sha256, m.size, f.bytes FROM measurements m "
    "LEFT JOIN measurement_files f ON f.measurement_id = m.id WHERE m.id > ? ORDER BY m.id";
inline constexpr const char* CountMeasurements = "SELECT count(*) FROM measurements";

// The columns of a measurement's row in a list, with its client and place; the search adds its
// conditions after "WHERE 1 = 1".
inline constexpr const char* SelectMeasurementRows =
    "SELECT m.id, m.visit_id, m.place_id, c.id, c.name, p.name, v.date_from, v.title, m.kind, m.file_name, "
    "m.note_date, m.note_place, m.note_operator, m.note_comment, m.started, m.ended, m.range_text, m.filter_text, "
    "m.interval_seconds, m.maximum, m.median, m.p95, m.band, m.markers, m.sha256 "
    "FROM measurements m JOIN visits v ON v.id = m.visit_id JOIN clients c ON c.id = v.client_id "
    "JOIN places p ON p.id = m.place_id WHERE 1 = 1";
inline constexpr const char* WhereText = " AND (c.search LIKE ? ESCAPE '!' OR p.search LIKE ? ESCAPE '!' "
                                         "OR m.search LIKE ? ESCAPE '!')";
inline constexpr const char* WhereClient = " AND c.search LIKE ? ESCAPE '!'";
inline constexpr const char* WhereSince = " AND m.started >= ?";
inline constexpr const char* WhereUntil = " AND m.started < ?";
inline constexpr const char* WhereAbove = " AND m.maximum > ?";
inline constexpr const char* WhereVisit = " AND m.visit_id = ?";
inline constexpr const char* WherePlace = " AND m.place_id = ?";
inline constexpr const char* WhereStartedBefore = " AND m.started < ?";
inline constexpr const char* WhereKind = " AND m.kind = ?";
inline constexpr const char* WhereOtherVisit = " AND m.visit_id <> ?";
inline constexpr const char* OrderByStart = " ORDER BY m.started, m.id";
inline constexpr const char* OrderByStartDescending = " ORDER BY m.started DESC, m.id DESC";

} // namespace kavelo::archivesql
