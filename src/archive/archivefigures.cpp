// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/archivefigures.h"

#include "common/notedate.h"
#include "common/programtexts.h"
#include "griddata/gridfile.h"
#include "griddata/gridstats.h"
#include "platform/inputfile.h"
#include "platform/textid.h"
#include "recordingdata/markers.h"
#include "recordingdata/recordingfiles.h"
#include "recordingdata/recordingstats.h"
#include "visitdata/measurementfile.h"
#include "visitdata/visitreport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// Turns the raw bytes of a measurement file into the figures the archive lists. readArchiveFile
// fetches the file and, for a recording, its marker companion; measurementOfBytes picks the grid
// or the recording parser by the opening bytes; archiveFigures calls it and flattens either kind
// into one ArchiveFigures. Failures travel as the QString side of a variant and are handed on
// unchanged, so a caller has to test for the string first. No state is kept between calls: the
// same bytes and settings can be read again later, which an import does between planning and
// filing.
QDateTime momentOfNote(const QString& text)
{
    const auto note = noteMomentOf(text);
    // An unreadable note and an impossible day both give an invalid QDateTime, which callers test
    // with isValid().
    if (!note || !note->day.isValid())
        return {};
    // A note with a day but no time counts as midnight, so a note of 3 May alone becomes 3 May
    // 00:00.
    return QDateTime(note->day, note->time.value_or(QTime(0, 0)));
}

// Leaves the three optionals unset when there are no readings, so that "nothing measured" stays
// distinct from a measured 0 V/m.
void takeSummary(ArchiveFigures& figures, const QuantitySummary& resultant)
{
    if (resultant.count == 0)
        return;
    figures.maximum = resultant.max;
    figures.median = resultant.median;
    figures.p95 = resultant.p95;
}

} // namespace

QString sha256Hex(const QByteArray& bytes)
{
    // toHex gives 64 lower-case characters for the 32 bytes. Digests are compared as text with the
    // stored ones, so the case must not change.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

std::variant<Measurement, QString> measurementOfBytes(const ArchiveFileBytes& file, NumberFormat numbers)
{
    Measurement measurement;
    measurement.path = file.fileName;
    // The opening bytes alone decide the kind, not the file's name; the spaces and the tab must
    // match exactly. readArchiveFile makes the same test, and the two have to stay alike. Whatever
    // does not start this way is tried as a recording.
    if (file.bytes.startsWith("Messung    \tRastermessung")) {
        auto grid = parseGridFile(file.bytes, numbers, file.fileName);
        if (auto* error = std::get_if<QString>(&grid))
            return *error;
        measurement.content = std::get<GridFileContent>(std::move(grid));
        return measurement;
    }
    auto recording = parseRecordingFile(file.bytes, file.fileName);
    if (auto* error = std::get_if<QString>(&recording))
        return *error;
    RecordingData& data = std::get<RecordingData>(recording);
    // The markers must be in the data before it is moved into the measurement below.
    takeMarkerBytes(data, file.markerBytes, file.fileName);
    measurement.content = std::move(data);
    return measurement;
}

std::variant<ArchiveFigures, QString> archiveFigures(const ArchiveFileBytes& file, NumberFormat numbers,
                                                     const Assessment* assessment, Language language)
{
    auto read = measurementOfBytes(file, numbers);
    if (auto* error = std::get_if<QString>(&read))
        return *error;
    const Measurement& measurement = std::get<Measurement>(read);
    ArchiveFigures figures;
    if (const auto* grid = std::get_if<GridFileContent>(&measurement.content)) {
        const GridFileContent& content = *grid;
        figures.recording = false;
        figures.noteDate = content.note.date;
        figures.notePlace = content.note.place;
        figures.noteOperator = content.note.who;
        figures.noteComment = content.note.comment;
        figures.started = momentOfNote(content.note.date);
        // A grid has one moment only, that of its note, so it starts and ends at once.
        figures.ended = figures.started;
        figures.rangeText = content.rangeText;
        figures.filterText = content.filterText;
        takeSummary(figures, gridStatistics(content.points)[0]);
    } else {
        const RecordingData& data = std::get<RecordingData>(measurement.content);
        figures.noteDate = data.header.date;
        figures.notePlace = data.header.place;
        figures.noteOperator = data.header.operatorName;
        figures.noteComment = data.header.comment;
        // The lines' own times win over the header's date, but only if the first line carries a
        // valid date. Lines from 10:00 to 10:30 give those two moments; otherwise the header's
        // moment serves as both start and end.
        if (!data.lines.empty() && data.lines.front().date.isValid()) {
            figures.started = QDateTime(data.lines.front().date, data.lines.front().time);
            figures.ended = QDateTime(data.lines.back().date, data.lines.back().time);
        } else {
            figures.started = momentOfNote(data.header.date);
            figures.ended = figures.started;
        }
        figures.rangeText = data.header.range;
        figures.filterText = data.header.filter;
        figures.intervalSeconds = data.intervalSeconds;
        takeSummary(figures, recordingStatistics(data)[0]);
        figures.markers = int(data.markers.size());
        QStringList texts;
        for (const Marker& marker : data.markers)
            texts << marker.text;
        figures.markerTexts = texts.join(u'\n');
    }
    // The band as the visit's summary gives it, overflowing grid points included.
    if (assessment)
        figures.band = summaryRow(measurement, language, numbers, assessment).band;
    return figures;
}

std::variant<ArchiveFileBytes, QString> readArchiveFile(const QString& path)
{
    ArchiveFileBytes file;
    file.fileName = QFileInfo(path).fileName();
    QString why;
    std::optional<QByteArray> bytes = readInputFile(path, &why, MaxRecordingFileBytes);
    if (!bytes)
        return textOrDesign(TextId::FileUnreadableColon).arg(QDir::toNativeSeparators(path), why);
    file.bytes = std::move(*bytes);
    const QString marks = markerFilePath(path);
    // Only a recording takes markers: a marker file that happens to lie beside a grid is ignored.
    // A missing marker file is normal and leaves markerBytes empty, but one that exists and cannot
    // be read fails the whole read, so the recording is not taken without its markers.
    if (!file.bytes.startsWith("Messung    \tRastermessung") && QFileInfo::exists(marks)) {
        std::optional<QByteArray> markerBytes = readInputFile(marks, &why, MaxMarkerFileBytes);
        if (!markerBytes)
            return textOrDesign(TextId::FileUnreadableColon).arg(QDir::toNativeSeparators(marks), why);
        file.markerBytes = std::move(*markerBytes);
    }
    return file;
}

} // namespace kavelo
