// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/archive.h"

#include "archive/archivequery.h"
#include "common/programtexts.h"
#include "platform/groundtexts.h"
#include "platform/outputfile.h"
#include "platform/textid.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include <unistd.h>

namespace kavelo {

using namespace Qt::StringLiterals;
namespace sql = archivesql;
using namespace archivequery;

namespace {

// Opens an archive database, brings its schema up to date, backs it up, and reads and changes its
// clients, places and visits. open() settles whether the file can be written, then runs connect(),
// bringUpToDate() and dailyBackup() in that order, since each needs what the one before it set up.
// Updates and removals run as a callback inside transaction(), whose m_inTransaction flag keeps
// database() from connecting anew halfway. Reads run one statement and build their structs from
// the columns by position. Failures travel as text for the user: std::nullopt from a change means
// success, a QString in a variant is the reason.
inline constexpr const char* ArchiveFileName = "kavelo-archive.sqlite";
// A backup a day is kept beside the archive, the last this many.
inline constexpr int BackupsKept = 7;

// The backups of an archive lie beside it: NAME.YYYY-MM-DD.backup.
QString backupPathOf(const QString& archivePath, const QDate& day)
{
    // The ISO date has its year first and a fixed width, so sorting the names as text also sorts
    // them by day; backupsOf() relies on this.
    return archivePath + u'.' + day.toString(Qt::ISODate) + u".backup"_s;
}

// Reads columns by position: the statements that feed it must select id, name, address, phone,
// email and note in this order. The query must already stand on a row.
ArchiveClient clientOf(const QSqlQuery& q)
{
    return {q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
            q.value(3).toString(),   q.value(4).toString(), q.value(5).toString()};
}

ArchivePlace placeOf(const QSqlQuery& q)
{
    return {q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString(), q.value(3).toString()};
}

ArchiveVisit visitOf(const QSqlQuery& q)
{
    // The two dates are stored as ISO text; text that does not parse gives an invalid QDate rather
    // than an error.
    return {q.value(0).toLongLong(),
            q.value(1).toLongLong(),
            QDate::fromString(q.value(2).toString(), Qt::ISODate),
            QDate::fromString(q.value(3).toString(), Qt::ISODate),
            q.value(4).toString(),
            q.value(5).toString(),
            q.value(6).toString()};
}

} // namespace

// m_engine is read from m_location, not from the parameter, which has been moved from by then.
// This works because m_location is declared first in the class.
Archive::Archive(ArchiveLocation location)
    : m_location(std::move(location))
    , m_engine(m_location.engine)
{
    // Qt keeps connections in a process-wide register by name, and adding a second one of the same
    // name replaces the first. The counter gives each Archive its own name, beginning with
    // kavelo-archive-0.
    static QAtomicInteger<int> connections;
    m_connection = u"kavelo-archive-%1"_s.arg(connections.fetchAndAddRelaxed(1));
}

Archive::~Archive()
{
    m_db.close();
    // The member's handle must be let go before removeDatabase(), which otherwise finds the
    // connection still in use. For the same reason no query or QSqlDatabase copy taken from this
    // archive may outlive it.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
}

QString Archive::defaultPath(const FileLocations& files)
{
    return files.writable(QString::fromLatin1(ArchiveFileName));
}

QStringList Archive::backupsOf(const QString& archivePath)
{
    const QFileInfo archive(archivePath);
    QStringList backups;
    // The pattern must end in .backup, so a half-written copy, which ends in .backup.part, is
    // never listed as a backup. Names come in ascending order and are walked backwards to put the
    // newest day first.
    const QStringList names = archive.dir().entryList({archive.fileName() + u".*.backup"_s}, QDir::Files, QDir::Name);
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        backups << archive.dir().filePath(*it);
    return backups;
}

std::variant<std::unique_ptr<Archive>, QString> Archive::open(const ArchiveLocation& location,
                                                              const ArchiveOpening& opening)
{
    ArchiveLocation where = location;
    const bool onServer = location.engine == archivesql::Engine::Postgres;
    // Later messages name the archive by its path, so a server gets its readable name there; the
    // connection itself is made from the server's own fields.
    if (onServer)
        where.path = archivesql::serverName(location.server);
    // The constructor is private, so std::make_unique could not call it. From here on an early
    // return destroys the archive, which closes its connection.
    std::unique_ptr<Archive> archive(new Archive(where));
    // A server keeps its own files and their backups; only an SQLite file is looked at here.
    const bool noFile = onServer || location.path == u":memory:"_s;
    const QFileInfo file(location.path);
    bool readOnly = false;
    if (!noFile) {
        if (file.exists() && !file.isFile())
            return textOrDesign(TextId::ArchiveUnopenable)
                .arg(shown(location.path), groundText(TextId::NotRegularFile));
        // A file of a folder that cannot be written is read only: the write-ahead journal
        // beside it could not be made.
        QFile probe(location.path);
        // exists() is asked first because opening a missing file with ReadWrite would create it. A
        // file counts as read only when the file itself or its folder refuses writing; a missing
        // file stays writable here, so that it can be created.
        readOnly = file.exists()
                   && (!probe.open(QIODevice::ReadWrite) || !QFileInfo(file.absolutePath()).isWritable()
                       || ::access(QFile::encodeName(file.absolutePath()).constData(), W_OK) != 0);
    }
    if (const auto error = archive->connect(readOnly))
        return *error;
    if (readOnly)
        archive->m_notices << textOrDesign(TextId::ArchiveReadOnly).arg(shown(location.path));
    if (const auto error = archive->bringUpToDate())
        return *error;
    // A failed backup becomes a notice and does not stop the opening. The default ArchiveOpening
    // has an invalid day, so it makes no backup.
    if (!readOnly && !noFile && opening.dailyBackup && opening.today.isValid())
        if (auto notice = archive->dailyBackup(opening.today))
            archive->m_notices << *notice;
    return archive;
}

std::optional<QString> Archive::connect(bool readOnly)
{
    // Set before anything is executed, since bringUpToDate() and transaction() decide by this flag
    // what they may write.
    m_readOnly = readOnly;
    const bool onServer = m_engine == sql::Engine::Postgres;
    const sql::Connection how =
        onServer ? sql::serverConnection(m_location.server) : sql::connection(m_engine, m_location.path, readOnly);
    m_db = QSqlDatabase::addDatabase(how.driver, m_connection);
    // An invalid handle means that Qt has no such driver, which is told apart from a database that
    // cannot be opened.
    if (!m_db.isValid())
        return textOrDesign(TextId::ArchiveUnopenable)
            .arg(shown(m_location.path), textOrDesign(TextId::ArchiveNoDriver).arg(how.driver));
    m_db.setDatabaseName(how.databaseName);
    // Options and the server's details take effect only when the connection opens, so they are set
    // before open().
    m_db.setConnectOptions(how.options);
    if (onServer) {
        m_db.setHostName(m_location.server.host);
        m_db.setPort(m_location.server.port);
        m_db.setUserName(m_location.server.user);
        m_db.setPassword(m_location.password);
    }
    if (!m_db.open())
        return textOrDesign(TextId::ArchiveUnopenable).arg(shown(m_location.path), m_db.lastError().text());
    QSqlQuery query(database());
    for (const QString& statement : sql::connectionSetup(m_engine))
        if (!query.exec(statement))
            return failure(query);
    return std::nullopt;
}

std::optional<QString> Archive::bringUpToDate()
{
    QSqlQuery query(database());
    // Reading the schema reads the file's first page: a damaged file or one that is no
    // database fails here already.
    if (!query.exec(sql::schemaProbe(m_engine)))
        return failure(query);
    if (!query.exec(sql::readVersion(m_engine)) || !query.next())
        return failure(query);
    m_version = query.value(0).toInt();
    // Ends the reading statement, which could otherwise keep a read lock on the file while the
    // following statements write.
    query.finish();
    // Checked before the first writing statement, so an archive with a newer schema is refused
    // unchanged.
    if (m_version > sql::SchemaVersion)
        return textOrDesign(TextId::ArchiveNewer).arg(shown(m_location.path)).arg(m_version).arg(sql::SchemaVersion);
    // A read-only archive cannot be migrated, so it opens only when its schema is exactly the
    // current one.
    if (m_readOnly)
        return m_version == sql::SchemaVersion
                   ? std::nullopt
                   : std::optional<QString>(textOrDesign(TextId::ArchiveOldReadOnly).arg(shown(m_location.path)));
    for (const QString& statement : sql::writingSetup(m_engine))
        if (!query.exec(statement))
            return failure(query);
    if (m_version == sql::SchemaVersion)
        return std::nullopt;
    // Each version's step is one transaction with its version number: a kill between two steps
    // leaves the archive at the one before, and the next opening goes on from there.
    for (int version = m_version + 1; version <= sql::SchemaVersion; ++version) {
        auto error = transaction([&]() -> std::optional<QString> {
            QSqlQuery step(database());
            for (const QString& statement : sql::migrationTo(version, m_engine) + sql::writeVersion(m_engine, version))
                if (!step.exec(statement))
                    return failure(step);
            return std::nullopt;
        });
        if (error)
            return error;
        // Moves on only after the commit, so after a failed step m_version still tells what the
        // database holds.
        m_version = version;
    }
    return std::nullopt;
}

std::optional<QString> Archive::dailyBackup(const QDate& today)
{
    // The day is part of the name, so the existence of this file is the whole test for whether the
    // day's backup was made.
    const QString target = backupPathOf(m_location.path, today);
    // A server's backups are pg_dump's, made where the server runs.
    if (m_readOnly || m_engine != sql::Engine::Sqlite || QFileInfo::exists(target))
        return std::nullopt;
    if (auto error = backup(target))
        return error;
    // Only a backup made lets the oldest go.
    const QStringList backups = backupsOf(m_location.path);
    // The list begins with the newest, so the indexes from BackupsKept on are the oldest. With 9
    // backups, those at 7 and 8 are removed and 0 to 6 stay.
    for (qsizetype i = BackupsKept; i < backups.size(); ++i)
        QFile::remove(backups.at(i));
    return std::nullopt;
}

// Works for both engines: SQLite copies through a statement on the open connection, a server
// through pg_dump. On each failure the temporary file is removed and an older backup named
// `target` is left as it was.
std::optional<QString> Archive::backup(const QString& target) const
{
    // The copy goes to a temporary name and is renamed into place once it is whole.
    if (isSameFile(target, m_location.path))
        return textOrDesign(TextId::ArchiveBackupFailed)
            .arg(shown(target), textOrDesign(TextId::ArchiveBackupIsArchive));
    // The temporary file lies in the target's own folder because rename() cannot move a file from
    // one file system to another. What an interrupted run left under this name is removed first.
    const QString part = target + u".part"_s;
    QFile::remove(part);
    if (m_engine == sql::Engine::Postgres) {
        if (auto why = dumpServer(part)) {
            QFile::remove(part);
            return textOrDesign(TextId::ArchiveBackupFailed).arg(shown(target), *why);
        }
    } else if (QSqlQuery query(database()); !exec(query, sql::backupInto(m_engine), {part})) {
        QFile::remove(part);
        return textOrDesign(TextId::ArchiveBackupFailed).arg(shown(target), query.lastError().text());
    }
    // rename() replaces an older file of that name in one step.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0) {
        // The reason is taken before the removal below, which could overwrite errno.
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(part);
        return textOrDesign(TextId::ArchiveBackupFailed).arg(shown(target), why);
    }
    return std::nullopt;
}

// Runs pg_dump into `part` and waits for it. It may leave an incomplete file behind on failure;
// backup(), its caller, removes it.
std::optional<QString> Archive::dumpServer(const QString& part) const
{
    const QString dump = QStandardPaths::findExecutable(u"pg_dump"_s);
    if (dump.isEmpty())
        return textOrDesign(TextId::ArchiveNoDumpTool);
    // The server and the database go by libpq's variables rather than arguments, so that no
    // name can be taken for an option; the password only from ~/.pgpass, never passed on.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"PGHOST"_s, m_location.server.host);
    env.insert(u"PGPORT"_s, QString::number(m_location.server.port));
    env.insert(u"PGUSER"_s, m_location.server.user);
    env.insert(u"PGDATABASE"_s, m_location.server.database);
    // A PGPASSWORD inherited from the program's own environment would otherwise reach pg_dump.
    env.remove(u"PGPASSWORD"_s);
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    // With no password prompt and an empty standard input, pg_dump fails instead of waiting for an
    // answer nobody can give. The path is joined to --file= as one argument, so a path beginning
    // with a dash is not read as an option.
    process.start(dump, {u"--format=custom"_s, u"--no-password"_s, u"--file="_s + part});
    // A large archive takes its time; a server that stops answering ends the wait.
    constexpr int DumpLimitMs = 30 * 60 * 1000;
    // waitForFinished() is also false when the program never started, so the error tells that case
    // from the time limit of 30 * 60 * 1000 ms, which is 30 minutes. The second wait lets the
    // killed process end before the QProcess is destroyed.
    if (!process.waitForFinished(DumpLimitMs)) {
        process.kill();
        process.waitForFinished();
        return process.error() == QProcess::FailedToStart ? process.errorString()
                                                          : textOrDesign(TextId::ArchiveDumpTooLong);
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    return std::nullopt;
}

QString Archive::failure(const QSqlQuery& query) const
{
    const QSqlError error = query.lastError();
    // Damage gets its own message, with the newest backup to restore or a note that there is none;
    // other errors go to the overload that takes a text.
    if (sql::isDamage(m_engine, error.nativeErrorCode())) {
        const QStringList backups = backupsOf(m_location.path);
        const QString restore =
            backups.isEmpty()
                ? textOrDesign(TextId::ArchiveNoBackup)
                : textOrDesign(TextId::ArchiveRestore).arg(shown(backups.first()), shown(m_location.path));
        return textOrDesign(TextId::ArchiveDamaged).arg(shown(m_location.path), error.text()) + u' ' + restore;
    }
    return failure(error.text());
}

QString Archive::failure(const QString& reason) const
{
    // A server's reason comes on several indented lines: one line reads as one notice.
    return textOrDesign(TextId::ArchiveChangeRefused).arg(shown(m_location.path), reason.simplified());
}

// Begins, runs `change`, then commits or rolls back. `change` must not call transaction() again:
// the inner call would clear m_inTransaction, and could end the outer transaction, before the
// outer change is done.
std::optional<QString> Archive::transaction(const std::function<std::optional<QString>()>& change)
{
    if (m_readOnly)
        return failure(textOrDesign(TextId::ArchiveReadOnly).arg(shown(m_location.path)));
    // Fetched before the flag is set, so a lost server connection can still be renewed here,
    // before the transaction begins on it.
    QSqlDatabase db = database();
    if (!db.transaction())
        return failure(db.lastError().text());
    // Within the change no statement connects anew: one connected meanwhile would be outside it.
    m_inTransaction = true;
    auto error = change();
    m_inTransaction = false;
    if (error) {
        db.rollback();
        return error;
    }
    if (!db.commit()) {
        // Read before the rollback, which can replace the last error. The rollback is needed
        // because a failed commit can leave the transaction open.
        const QString reason = db.lastError().text();
        db.rollback();
        return failure(reason);
    }
    return std::nullopt;
}

QSqlDatabase Archive::database() const
{
    // A server restarted, or a network away for a while, ends the connection; the next statement
    // outside a change connects again (a file's connection never ends so).
    if (m_engine == sql::Engine::Postgres && !m_inTransaction && !m_db.isOpen()) {
        // Copies of a QSqlDatabase share one connection, so opening the copy also reopens m_db,
        // which this const method could not open directly.
        QSqlDatabase again = m_db;
        again.open();
    }
    return m_db;
}

// Clients

std::variant<qint64, QString> Archive::addClient(const ArchiveClient& client)
{
    // The trimmed name serves only for this test; the name is stored as given, outer spaces
    // included.
    if (client.name.trimmed().isEmpty())
        return textOrDesign(TextId::ArchiveNameMissing);
    return insertOne(sql::InsertClient,
                     {client.name, client.address, client.phone, client.email, client.note, folded({client.name})});
}

std::optional<QString> Archive::updateClient(const ArchiveClient& client)
{
    if (client.name.trimmed().isEmpty())
        return textOrDesign(TextId::ArchiveNameMissing);
    // The folded name is written again along with the name, so the two stay in step. The values
    // follow the statement's placeholders, with the id last.
    return transaction([&]() -> std::optional<QString> {
        QSqlQuery q(database());
        return touchOne(
            q, sql::UpdateClient,
            {client.name, client.address, client.phone, client.email, client.note, folded({client.name}), client.id},
            TextId::ArchiveNoEntry, client.id);
    });
}

std::optional<QString> Archive::removeClient(qint64 clientId)
{
    // The check for visits and both removals share one transaction, so a refusal or a missing
    // client undoes everything. Places carry their client's id and go first, so that none is left
    // pointing at a removed client.
    return transaction([&]() -> std::optional<QString> {
        QSqlQuery q(database());
        if (auto refused = refuseWhileUsed(q, sql::CountVisitsOfClient, sql::SelectClientName, clientId,
                                           TextId::ArchiveClientHasVisits))
            return refused;
        if (!exec(q, sql::DeletePlacesOfClient, {clientId}))
            return failure(q);
        return touchOne(q, sql::DeleteClient, {clientId}, TextId::ArchiveNoEntry, clientId);
    });
}

std::variant<std::vector<ArchiveClient>, QString> Archive::clients() const
{
    QSqlQuery q(database());
    if (!exec(q, sql::SelectClients))
        return failure(q);
    std::vector<ArchiveClient> all;
    while (q.next())
        all.push_back(clientOf(q));
    return all;
}

// Has three outcomes: a reason when the statement failed, an empty optional when no client has the
// name, or the first client found.
std::variant<std::optional<ArchiveClient>, QString> Archive::clientNamed(const QString& name) const
{
    QSqlQuery q(database());
    if (!exec(q, sql::SelectClientByName, {name}))
        return failure(q);
    if (!q.next())
        return std::optional<ArchiveClient>();
    return std::optional<ArchiveClient>(clientOf(q));
}

// Places

std::variant<qint64, QString> Archive::addPlace(const ArchivePlace& place)
{
    if (place.name.trimmed().isEmpty())
        return textOrDesign(TextId::ArchiveNameMissing);
    // Name and room are folded together into one value, so updatePlace() must rebuild it when
    // either changes.
    return insertOne(sql::InsertPlace, {place.clientId, place.name, place.room, folded({place.name, place.room})});
}

std::optional<QString> Archive::updatePlace(const ArchivePlace& place)
{
    if (place.name.trimmed().isEmpty())
        return textOrDesign(TextId::ArchiveNameMissing);
    return transaction([&]() -> std::optional<QString> {
        QSqlQuery q(database());
        return touchOne(q, sql::UpdatePlace,
                        {place.clientId, place.name, place.room, folded({place.name, place.room}), place.id},
                        TextId::ArchiveNoEntry, place.id);
    });
}

std::optional<QString> Archive::removePlace(qint64 placeId)
{
    return transaction([&]() -> std::optional<QString> {
        QSqlQuery q(database());
        // The count runs in the same transaction as the removal, and a refusal returns before
        // anything is deleted.
        if (auto refused = refuseWhileUsed(q, sql::CountMeasurementsOfPlace, sql::SelectPlaceName, placeId,
                                           TextId::ArchivePlaceHasMeasurements))
            return refused;
        return touchOne(q, sql::DeletePlace, {placeId}, TextId::ArchiveNoEntry, placeId);
    });
}

std::variant<std::vector<ArchivePlace>, QString> Archive::places(qint64 clientId) const
{
    QSqlQuery q(database());
    if (!exec(q, sql::SelectPlacesOfClient, {clientId}))
        return failure(q);
    std::vector<ArchivePlace> all;
    while (q.next())
        all.push_back(placeOf(q));
    return all;
}

std::variant<std::optional<ArchivePlace>, QString> Archive::placeNamed(qint64 clientId, const QString& name) const
{
    QSqlQuery q(database());
    if (!exec(q, sql::SelectPlaceByName, {clientId, name}))
        return failure(q);
    if (!q.next())
        return std::optional<ArchivePlace>();
    return std::optional<ArchivePlace>(placeOf(q));
}

// Visits

std::variant<qint64, QString> Archive::addVisit(const ArchiveVisit& visit)
{
    // A visit without a valid last day is stored as a one-day visit, with `from` in both columns;
    // updateVisit() applies the same rule.
    return insertOne(sql::InsertVisit,
                     {visit.clientId, dateText(visit.from), dateText(visit.to.isValid() ? visit.to : visit.from),
                      visit.title, visit.operatorName, visit.note});
}

std::optional<QString> Archive::updateVisit(const ArchiveVisit& visit)
{
    return transaction([&]() -> std::optional<QString> {
        QSqlQuery q(database());
        return touchOne(q, sql::UpdateVisit,
                        {visit.clientId, dateText(visit.from), dateText(visit.to.isValid() ? visit.to : visit.from),
                         visit.title, visit.operatorName, visit.note, visit.id},
                        TextId::ArchiveNoVisit, visit.id);
    });
}

std::optional<QString> Archive::removeVisit(qint64 visitId)
{
    return transaction([&]() -> std::optional<QString> {
        QSqlQuery q(database());
        // Goes from the files to the measurements to the visit, so that rows go before what they
        // belong to. The second statement is not run when the first fails, so failure(q) reports
        // the one that went wrong.
        if (!exec(q, sql::DeleteFilesOfVisit, {visitId}) || !exec(q, sql::DeleteMeasurementsOfVisit, {visitId}))
            return failure(q);
        return touchOne(q, sql::DeleteVisit, {visitId}, TextId::ArchiveNoVisit, visitId);
    });
}

std::variant<std::vector<ArchiveVisit>, QString> Archive::visits(qint64 clientId) const
{
    QSqlQuery q(database());
    if (!exec(q, sql::SelectVisitsOfClient, {clientId}))
        return failure(q);
    std::vector<ArchiveVisit> all;
    while (q.next())
        all.push_back(visitOf(q));
    return all;
}

std::variant<std::optional<ArchiveVisit>, QString> Archive::visit(qint64 visitId) const
{
    QSqlQuery q(database());
    if (!exec(q, sql::SelectVisit, {visitId}))
        return failure(q);
    if (!q.next())
        return std::optional<ArchiveVisit>();
    return std::optional<ArchiveVisit>(visitOf(q));
}

std::variant<std::optional<ArchiveVisit>, QString> Archive::visitOfDay(qint64 clientId, const QDate& day,
                                                                       const QString& operatorName) const
{
    QSqlQuery q(database());
    // The operator is part of the search, so visits of two operators to one client on the same day
    // stay apart. Only the first row found is returned.
    if (!exec(q, sql::SelectVisitOfDay, {clientId, dateText(day), operatorName}))
        return failure(q);
    if (!q.next())
        return std::optional<ArchiveVisit>();
    return std::optional<ArchiveVisit>(visitOf(q));
}

} // namespace kavelo
