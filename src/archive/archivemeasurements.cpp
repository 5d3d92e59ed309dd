// SPDX-License-Identifier: GPL-3.0-or-later
// The archive's measurements: added from their bytes, found, written out and checked.
#include "archive/archive.h"
#include "archive/archivequery.h"
#include "common/programtexts.h"
#include "platform/groundtexts.h"
#include "platform/outputfile.h"
#include "platform/textid.h"
#include "recordingdata/markers.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace kavelo {

using namespace Qt::StringLiterals;
namespace sql = archivesql;
using namespace archivequery;

namespace {

// zlib's default level: the text files shrink to about a fifth, fast enough for an import.
inline constexpr int CompressionLevel = 6;

// The stored spelling of the kind. It is written on insert, compared in rowOf and bound as a
// search value in earlierOfPlace, so a change here would no longer match the rows already stored.
QString kindText(bool recording)
{
    return recording ? u"recording"_s : u"grid"_s;
}

// Returns the row of SelectMeasurementRows.
ArchiveRow rowOf(const QSqlQuery& q)
{
    // The columns are read by position, so their order here and in the statement must change
    // together. The marker texts are not among them: figures.markerTexts stays empty in a row read
    // back.
    ArchiveRow row;
    row.id = q.value(0).toLongLong();
    row.visitId = q.value(1).toLongLong();
    row.placeId = q.value(2).toLongLong();
    row.clientId = q.value(3).toLongLong();
    row.clientName = q.value(4).toString();
    row.placeName = q.value(5).toString();
    row.visitDate = QDate::fromString(q.value(6).toString(), Qt::ISODate);
    row.visitTitle = q.value(7).toString();
    ArchiveFigures& f = row.figures;
    // Any other text than that of a recording reads as a grid.
    f.recording = q.value(8).toString() == kindText(true);
    row.fileName = q.value(9).toString();
    f.noteDate = q.value(10).toString();
    f.notePlace = q.value(11).toString();
    f.noteOperator = q.value(12).toString();
    f.noteComment = q.value(13).toString();
    f.started = momentOf(q.value(14));
    f.ended = momentOf(q.value(15));
    f.rangeText = q.value(16).toString();
    f.filterText = q.value(17).toString();
    f.intervalSeconds = q.value(18).toInt();
    f.maximum = numberOf(q.value(19));
    f.median = numberOf(q.value(20));
    f.p95 = numberOf(q.value(21));
    f.band = q.value(22).toString();
    f.markers = q.value(23).toInt();
    row.sha256 = q.value(24).toString();
    return row;
}

} // namespace

// Returns 0 when no measurement has these bytes, so a caller must tell apart three results: an id,
// 0 and an error text.
std::variant<qint64, QString> Archive::measurementWithSha(const QString& sha256) const
{
    QSqlQuery q(database());
    if (!exec(q, sql::SelectMeasurementBySha, {sha256}))
        return failure(q);
    return q.next() ? q.value(0).toLongLong() : qint64(0);
}

// Works inside the caller's transaction and opens none itself, which lets fileMeasurement create
// the client, place and visit in the same one. It computes the figures and the digest from the
// bytes in the addition rather than taking them from a plan.
std::variant<qint64, QString> Archive::insertMeasurement(const ArchiveAddition& addition, qint64 visitId,
                                                         qint64 placeId)
{
    const ArchiveFileBytes& file = addition.file;
    auto read = archiveFigures(file, addition.numbers, addition.assessment, addition.language);
    if (auto* error = std::get_if<QString>(&read))
        return *error;
    const ArchiveFigures& f = std::get<ArchiveFigures>(read);
    const QString sha = sha256Hex(file.bytes);
    QSqlQuery q(database());
    if (!exec(q, sql::SelectMeasurementBySha, {sha}))
        return failure(q);
    // Looked up here as well as in the plan, since the same bytes may have been added in the
    // meantime. The text names the measurement that holds them.
    if (q.next())
        return textOrDesign(TextId::ArchiveDuplicate).arg(file.fileName).arg(q.value(0).toLongLong());
    // One folded text of the file name, the note and the markers, kept with the row so that a
    // search need not open the files.
    const QString search = folded({file.fileName, f.notePlace, f.noteOperator, f.noteComment, f.markerTexts});
    // The values are bound by position and must keep the order of the statement's columns. The
    // size stored is that of the uncompressed bytes, which storedFile and check compare with after
    // unpacking.
    if (!exec(q, sql::InsertMeasurement,
              {visitId,
               placeId,
               kindText(f.recording),
               file.fileName,
               sha,
               qint64(file.bytes.size()),
               f.noteDate,
               f.notePlace,
               f.noteOperator,
               f.noteComment,
               momentText(f.started),
               momentText(f.ended),
               f.rangeText,
               f.filterText,
               f.intervalSeconds,
               number(f.maximum),
               number(f.median),
               number(f.p95),
               f.band,
               f.markers,
               f.markerTexts,
               search})
        || !q.next())
        return failure(q);
    const qint64 id = q.value(0).toLongLong();
    // Releases the insert, whose returned row is still open, before the query is used for the next
    // statement.
    q.finish();
    // No markers are stored as a typed null instead of a compressed empty array; storedFile tests
    // for that null before it unpacks.
    const QVariant markers = file.markerBytes.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray))
                                                        : QVariant(qCompress(file.markerBytes, CompressionLevel));
    if (!exec(q, sql::InsertMeasurementFile, {id, qCompress(file.bytes, CompressionLevel), markers}))
        return failure(q);
    return id;
}

// Files the bytes under a visit and a place that exist already, where fileMeasurement would find
// or create them.
std::variant<qint64, QString> Archive::addMeasurement(const ArchiveAddition& addition)
{
    std::variant<qint64, QString> added = qint64(0);
    const auto error = transaction([&]() -> std::optional<QString> {
        added = insertMeasurement(addition, addition.visitId, addition.placeId);
        if (const auto* why = std::get_if<QString>(&added))
            return *why;
        return std::nullopt;
    });
    // Tested before `added` is returned: the transaction can report an error of its own although
    // the insert gave an id.
    if (error)
        return *error;
    return added;
}

// Finds the client by name or creates one with its other fields empty. Like placeOrNew and
// visitOrNew it opens no transaction, so it belongs inside one, as in fileMeasurement.
std::variant<qint64, QString> Archive::clientOrNew(const QString& name)
{
    if (name.trimmed().isEmpty())
        return textOrDesign(TextId::ArchiveNameMissing);
    QSqlQuery q(database());
    if (!exec(q, sql::SelectClientByName, {name}))
        return failure(q);
    if (q.next())
        return q.value(0).toLongLong();
    if (!exec(q, sql::InsertClient, {name, QString(), QString(), QString(), QString(), folded({name})}) || !q.next())
        return failure(q);
    return q.value(0).toLongLong();
}

std::variant<qint64, QString> Archive::placeOrNew(qint64 clientId, const QString& name)
{
    const QString placeName = name.trimmed().isEmpty() ? textOrDesign(TextId::ArchiveNoPlace) : name.trimmed();
    QSqlQuery q(database());
    if (!exec(q, sql::SelectPlaceByName, {clientId, placeName}))
        return failure(q);
    if (q.next())
        return q.value(0).toLongLong();
    if (!exec(q, sql::InsertPlace, {clientId, placeName, QString(), folded({placeName})}) || !q.next())
        return failure(q);
    return q.value(0).toLongLong();
}

// Takes the visit the filing names by id, or else the client's visit of that day and operator,
// which it creates if there is none. That is how the files of one planned visit, each filed in its
// own transaction, come together: the first creates the visit and the later ones find it.
std::variant<qint64, QString> Archive::visitOrNew(qint64 clientId, const ArchiveFiling& filing)
{
    if (filing.visitId != 0) {
        // A visit chosen by its id must be that client's: a measurement never lands under
        // another client's visit.
        const auto chosen = visit(filing.visitId);
        if (const auto* why = std::get_if<QString>(&chosen))
            return *why;
        const auto& found = std::get<std::optional<ArchiveVisit>>(chosen);
        if (!found || found->clientId != clientId)
            return textOrDesign(TextId::ArchiveNoVisit).arg(filing.visitId);
        return filing.visitId;
    }
    QSqlQuery q(database());
    if (!exec(q, sql::SelectVisitOfDay, {clientId, dateText(filing.day), filing.operatorName}))
        return failure(q);
    if (q.next())
        return q.value(0).toLongLong();
    // The day is bound twice, so a new visit begins and ends on it. The title is written only
    // here; a visit found above keeps the one it has.
    if (!exec(q, sql::InsertVisit,
              {clientId, dateText(filing.day), dateText(filing.day), filing.visitTitle, filing.operatorName, QString()})
        || !q.next())
        return failure(q);
    return q.value(0).toLongLong();
}

// Files one measurement with everything it hangs on in a single transaction. The client comes
// first because place and visit are looked up under its id, and the measurement last because it
// needs the ids of both. The first step that fails returns its reason, which ends the transaction
// and becomes the result.
std::variant<qint64, QString> Archive::fileMeasurement(const ArchiveAddition& addition, const ArchiveFiling& filing)
{
    std::variant<qint64, QString> added = qint64(0);
    const auto error = transaction([&]() -> std::optional<QString> {
        const auto client = clientOrNew(filing.clientName);
        if (const auto* why = std::get_if<QString>(&client))
            return *why;
        const auto place = placeOrNew(std::get<qint64>(client), filing.placeName);
        if (const auto* why = std::get_if<QString>(&place))
            return *why;
        const auto visit = visitOrNew(std::get<qint64>(client), filing);
        if (const auto* why = std::get_if<QString>(&visit))
            return *why;
        added = insertMeasurement(addition, std::get<qint64>(visit), std::get<qint64>(place));
        if (const auto* why = std::get_if<QString>(&added))
            return *why;
        return std::nullopt;
    });
    if (error)
        return *error;
    return added;
}

std::optional<QString> Archive::moveMeasurement(qint64 measurementId, qint64 visitId, qint64 placeId)
{
    return transaction([&]() -> std::optional<QString> {
        QSqlQuery q(database());
        // An id that matches no measurement affects no row, and touchOne turns that into the "no
        // such measurement" text.
        return touchOne(q, sql::MoveMeasurement, {visitId, placeId, measurementId}, TextId::ArchiveNoMeasurement,
                        measurementId);
    });
}

std::optional<QString> Archive::removeMeasurement(qint64 measurementId)
{
    return transaction([&]() -> std::optional<QString> {
        QSqlQuery q(database());
        // The stored bytes are a row of their own that carries the measurement's id, so they go
        // before the measurement. An unknown id is not noticed here but by touchOne below.
        if (!exec(q, sql::DeleteMeasurementFile, {measurementId}))
            return failure(q);
        return touchOne(q, sql::DeleteMeasurement, {measurementId}, TextId::ArchiveNoMeasurement, measurementId);
    });
}

// Runs an insert that gives back the new id as its first column, in a transaction of its own. An
// insert that returns no row counts as failed.
std::variant<qint64, QString> Archive::insertOne(const QString& statement, const QVariantList& values)
{
    qint64 id = 0;
    const auto error = transaction([&]() -> std::optional<QString> {
        QSqlQuery q(database());
        if (!exec(q, statement, values) || !q.next())
            return failure(q);
        id = q.value(0).toLongLong();
        return std::nullopt;
    });
    if (error)
        return *error;
    return id;
}

// For changes that must hit exactly one row. Zero rows is no error to the database, so the count
// is tested and reported with the caller's text for a missing id.
std::optional<QString> Archive::touchOne(QSqlQuery& query, const QString& statement, const QVariantList& values,
                                         TextId missing, qint64 id) const
{
    if (!exec(query, statement, values))
        return failure(query);
    if (query.numRowsAffected() != 1)
        return textOrDesign(missing).arg(id);
    return std::nullopt;
}

// Returns nothing when the count is 0 and the record may go, otherwise the refusal with the
// record's name.
std::optional<QString> Archive::refuseWhileUsed(QSqlQuery& query, const QString& countStatement,
                                                const QString& nameStatement, qint64 id, TextId refusal) const
{
    if (!exec(query, countStatement, {id}) || !query.next())
        return failure(query);
    if (query.value(0).toLongLong() == 0)
        return std::nullopt;
    // The id stands in for the name if the name cannot be read, so the refusal is still given.
    QString name = QString::number(id);
    // A second query, so that the name lookup does not disturb the caller's one.
    QSqlQuery named(database());
    if (exec(named, nameStatement, {id}) && named.next())
        name = named.value(0).toString();
    return textOrDesign(refusal).arg(name);
}

// The conditions are pasted behind the fixed select and so must each begin with their own " AND",
// as earlierOfPlace shows. User input belongs in `values`, in the order of the question marks,
// never in `conditions`.
std::variant<std::vector<ArchiveRow>, QString> Archive::rows(const QString& conditions,
                                                             const QVariantList& values) const
{
    QSqlQuery q(database());
    // The rows are read once from first to last, so the driver need not keep those already passed.
    q.setForwardOnly(true);
    if (!exec(q, QString::fromLatin1(sql::SelectMeasurementRows) + conditions, values))
        return failure(q);
    std::vector<ArchiveRow> found;
    while (q.next())
        found.push_back(rowOf(q));
    return found;
}

// Builds the query from the fields that are set; an empty filter returns every measurement. Each
// condition and its values are added together, because the values are matched to the question
// marks purely by order.
std::variant<std::vector<ArchiveRow>, QString> Archive::search(const ArchiveFilter& filter) const
{
    QString conditions;
    QVariantList values;
    if (!filter.text.trimmed().isEmpty()) {
        conditions += QString::fromLatin1(sql::WhereText);
        const QString pattern = containing(filter.text.trimmed());
        // The same pattern three times, once for each place the condition looks in.
        values << pattern << pattern << pattern;
    }
    if (!filter.client.trimmed().isEmpty()) {
        conditions += QString::fromLatin1(sql::WhereClient);
        values << containing(filter.client.trimmed());
    }
    if (filter.since.isValid()) {
        conditions += QString::fromLatin1(sql::WhereSince);
        values << momentText(filter.since.startOfDay());
    }
    if (filter.until.isValid()) {
        conditions += QString::fromLatin1(sql::WhereUntil);
        // The bound is the start of the following day, so that the whole last day is included:
        // until 31 May gives 1 June 00:00.
        values << momentText(filter.until.addDays(1).startOfDay());
    }
    // Tests whether a limit is set, not its value, so a limit of 0 still filters.
    if (filter.above) {
        conditions += QString::fromLatin1(sql::WhereAbove);
        values << *filter.above;
    }
    if (filter.visitId != 0) {
        conditions += QString::fromLatin1(sql::WhereVisit);
        values << filter.visitId;
    }
    return rows(conditions + QString::fromLatin1(sql::OrderByStart), values);
}

// Finds what a measurement can be compared with: the latest one of the same place and kind that
// began before it and belongs to another visit. An unknown id is an error; having no predecessor
// is a normal, empty result.
std::variant<std::optional<ArchiveRow>, QString> Archive::earlierOfPlace(qint64 measurementId) const
{
    auto self = rows(u" AND m.id = ?"_s, {measurementId});
    if (auto* error = std::get_if<QString>(&self))
        return *error;
    const auto& found = std::get<std::vector<ArchiveRow>>(self);
    if (found.empty())
        return textOrDesign(TextId::ArchiveNoMeasurement).arg(measurementId);
    const ArchiveRow& after = found.front();
    auto earlier =
        rows(QString::fromLatin1(sql::WherePlace) + QString::fromLatin1(sql::WhereKind)
                 + QString::fromLatin1(sql::WhereOtherVisit) + QString::fromLatin1(sql::WhereStartedBefore)
                 + QString::fromLatin1(sql::OrderByStartDescending),
             {after.placeId, kindText(after.figures.recording), after.visitId, momentText(after.figures.started)});
    if (auto* error = std::get_if<QString>(&earlier))
        return *error;
    const auto& before = std::get<std::vector<ArchiveRow>>(earlier);
    if (before.empty())
        return std::optional<ArchiveRow>();
    // Sorted by start, latest first, so the front row is the nearest one before.
    return std::optional<ArchiveRow>(before.front());
}

std::variant<ArchiveStoredFile, QString> Archive::storedFile(qint64 measurementId) const
{
    QSqlQuery q(database());
    if (!exec(q, sql::SelectMeasurementFile, {measurementId}))
        return failure(q);
    if (!q.next())
        return textOrDesign(TextId::ArchiveNoMeasurement).arg(measurementId);
    ArchiveStoredFile stored;
    stored.file.fileName = q.value(0).toString();
    stored.sha256 = q.value(1).toString();
    // qUncompress gives an empty array for damaged data, which the comparison of size and digest
    // below then catches.
    stored.file.bytes = qUncompress(q.value(3).toByteArray());
    if (!q.value(4).isNull())
        stored.file.markerBytes = qUncompress(q.value(4).toByteArray());
    // What goes out is what went in, or nothing.
    if (stored.file.bytes.size() != q.value(2).toLongLong() || sha256Hex(stored.file.bytes) != stored.sha256)
        return textOrDesign(TextId::ArchiveBytesWrong).arg(measurementId);
    return stored;
}

// Writes the stored file to `path` and brings the marker file beside it into line. The measurement
// goes first, so an error about the markers means that the measurement itself is already written.
std::optional<QString> Archive::exportMeasurement(qint64 measurementId, const QString& path) const
{
    auto stored = storedFile(measurementId);
    if (auto* error = std::get_if<QString>(&stored))
        return *error;
    const ArchiveFileBytes& file = std::get<ArchiveStoredFile>(stored).file;
    if (const auto why = replaceFile(path, file.bytes))
        return groundText(TextId::CannotWriteReason).arg(shown(path), *why);
    // The markers beside the file, as a recording keeps them; a companion file there from an
    // older file of that name would give it markers it does not have.
    const QString marks = markerFilePath(path);
    if (!file.markerBytes.isEmpty()) {
        if (const auto why = replaceFile(marks, file.markerBytes))
            return textOrDesign(TextId::MarkersNotSaved).arg(shown(marks), *why);
    } else if (QFileInfo::exists(marks) && !QFile::remove(marks)) {
        return textOrDesign(TextId::MarkersNotSaved).arg(shown(marks), QFile(marks).errorString());
    }
    return std::nullopt;
}

// Collects faults instead of stopping at the first one. The error side of the result means that
// the check could not be carried out; an empty list means it ran and found nothing.
std::variant<QStringList, QString> Archive::check() const
{
    QStringList faults;
    QSqlQuery q(database());
    // An engine that has no such check gives an empty statement, and the step is left out. The
    // same holds for the references below.
    if (const QString integrity = sql::integrityCheck(m_engine); !integrity.isEmpty()) {
        if (!q.exec(integrity))
            return failure(q);
        while (q.next())
            if (const QString line = q.value(0).toString(); line != u"ok"_s)
                faults << textOrDesign(TextId::ArchiveDamaged).arg(shown(m_location.path), line);
    }
    if (const QString references = sql::foreignKeyCheck(m_engine); !references.isEmpty()) {
        if (!q.exec(references))
            return failure(q);
        while (q.next())
            faults << textOrDesign(TextId::ArchiveDanglingRow).arg(q.value(0).toString(), q.value(1).toString());
    }
    // The bytes a batch at a time, so that a large archive is checked in little memory.
    qint64 last = 0;
    // Each round asks for the files after the last id seen, which relies on the statement
    // returning them in rising order of id. A round without rows ends the loop: 130 files take
    // rounds of 64, 64, 2 and 0.
    for (bool more = true; more;) {
        more = false;
        QSqlQuery files(database());
        files.setForwardOnly(true);
        if (!exec(files, QString::fromLatin1(sql::SelectAllFiles) + u" LIMIT 64"_s, {last}))
            return failure(files);
        while (files.next()) {
            more = true;
            // Moved on before the bytes are judged, so that a damaged file is reported once and
            // not fetched again.
            last = files.value(0).toLongLong();
            const QByteArray bytes = files.value(3).isNull() ? QByteArray() : qUncompress(files.value(3).toByteArray());
            // A null means that no bytes are stored for the measurement. It is tested by itself,
            // because an empty array could pass for an empty file.
            if (files.value(3).isNull() || bytes.size() != files.value(2).toLongLong()
                || sha256Hex(bytes) != files.value(1).toString())
                faults << textOrDesign(TextId::ArchiveBytesWrong).arg(last);
        }
    }
    return faults;
}

} // namespace kavelo
