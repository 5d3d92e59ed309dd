// SPDX-License-Identifier: GPL-3.0-or-later
#include "recordingdata/leftrecording.h"

#include "common/programtexts.h"
#include "common/texttable.h"
#include "platform/inputfile.h"
#include "platform/outputfile.h"
#include "platform/textlines.h"
#include "recordingdata/markers.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// A run file holds two lines after the header; far below this.
constexpr qint64 MaxRunFileBytes = qint64(64) * 1024;

// readRunRecord matches these headings byte for byte, padding and tab included, so changing one
// makes run files already on disk unreadable.
const QByteArray StartedHeading("Beginn     \t");
const QByteArray EndedHeading("Ende       \t");

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString unreadable(const QString& path, const QString& why)
{
    // Both texts go in with one arg call, so a "%2" inside a path is not taken for a placeholder.
    return textOrDesign(TextId::FileUnreadableColon).arg(shown(path), why);
}

// The value of line `number` (from 1) after its heading; nullopt when the line is not there.
std::optional<QByteArray> valueOf(const QList<QByteArray>& lines, int number, const QByteArray& heading)
{
    // The size test comes first because at() needs a valid index. A line holding just its heading
    // gives an empty value, not std::nullopt, which keeps an open end distinct from a missing
    // line.
    if (lines.size() < number || !lines.at(number - 1).startsWith(heading))
        return std::nullopt;
    return lines.at(number - 1).mid(heading.size());
}

// Works on a copy, so the caller's settings keep their note.
RecordingHeader withoutNote(RecordingHeader settings)
{
    settings.date.clear();
    settings.place.clear();
    settings.operatorName.clear();
    settings.comment.clear();
    return settings;
}

} // namespace

QString runFilePath(const QString& logPath)
{
    // For "Protokoll.tmp" the suffix is "tmp", so four characters go, the dot included, before
    // ".run" is added. Logs that differ only in their suffix would share one run file.
    const QString suffix = QFileInfo(logPath).suffix();
    return (suffix.isEmpty() ? logPath : logPath.chopped(suffix.size() + 1)) + u".run"_s;
}

QByteArray runRecordBytes(const RunRecord& record)
{
    // An invalid time becomes an empty value, the mark of a recording still running. Qt::ISODate
    // writes whole seconds, so milliseconds are lost when the record is read back.
    const auto when = [](const QDateTime& t) {
        return t.isValid() ? t.toString(Qt::ISODate).toLatin1() : QByteArray();
    };
    return recordingHeaderLines(withoutNote(record.settings)) + StartedHeading + when(record.started) + "\r\n"
           + EndedHeading + when(record.ended) + "\r\n";
}

std::optional<std::variant<RunRecord, QString>> readRunRecord(const QString& path)
{
    if (!QFileInfo::exists(path))
        return std::nullopt;
    QString why;
    const std::optional<QByteArray> bytes = readInputFile(path, &why, MaxRunFileBytes);
    if (!bytes)
        return unreadable(path, why);
    const QList<QByteArray> lines = splitTextLines(*bytes);
    // The header is read as a recording data file's, so its settings are those the boxes offer.
    QByteArray header;
    // mid() stops at the end of the list, so a file that is too short gives a short header and
    // parseRecordingFile decides about it.
    for (const QByteArray& line : lines.mid(0, RecordingHeaderLineCount))
        header += line + "\r\n";
    const auto parsed = parseRecordingFile(header, path);
    // Drops the first line of the parser's message and keeps the rest, since unreadable() supplies
    // its own opening with the path.
    if (const auto* error = std::get_if<QString>(&parsed))
        return unreadable(path, error->section(u'\n', 1));
    RunRecord record;
    record.settings = std::get<RecordingData>(parsed).header;
    const int startedLine = RecordingHeaderLineCount + 1;
    const std::pair<int, const QByteArray*> times[] = {{startedLine, &StartedHeading},
                                                       {startedLine + 1, &EndedHeading}};
    for (const auto& [number, heading] : times) {
        const std::optional<QByteArray> value = valueOf(lines, number, *heading);
        const QString name = QString::fromLatin1(*heading).trimmed();
        if (!value)
            return unreadable(
                path, textOrDesign(TextId::LineWrong).arg(number).arg(textOrDesign(TextId::LineMissing).arg(name)));
        // Empty text parses to an invalid time. For the end that is stored as it is and means
        // still running; other text that does not parse is refused on both lines.
        const QDateTime t = QDateTime::fromString(QString::fromLatin1(*value), Qt::ISODate);
        // Only the end is empty while the recording runs.
        if (!t.isValid() && (number == startedLine || !value->isEmpty()))
            return unreadable(path, textOrDesign(TextId::LineWrong).arg(number).arg(QString::fromLatin1(*value)));
        (number == startedLine ? record.started : record.ended) = t;
    }
    return record;
}

std::optional<QString> writeRunRecord(const QString& path, const RunRecord& record)
{
    return replaceFile(path, runRecordBytes(record));
}

std::optional<QString> markRunEnded(const QString& logPath, const QDateTime& when)
{
    const QString path = runFilePath(logPath);
    const auto read = readRunRecord(path);
    if (!read)
        return std::nullopt;
    // An unreadable run file is reported and left as it is, not replaced.
    if (const auto* error = std::get_if<QString>(&*read))
        return *error;
    RunRecord record = std::get<RunRecord>(*read);
    // The first end time stands: a later call neither changes it nor writes the file.
    if (record.ended.isValid())
        return std::nullopt;
    record.ended = when;
    if (const auto why = writeRunRecord(path, record))
        return u"%1 (%2)"_s.arg(textOrDesign(TextId::CannotWriteFile).arg(shown(path)), *why);
    return std::nullopt;
}

std::variant<LogRecording, QString> readLogRecording(const QString& logPath, const RecordingHeader& settings)
{
    LogRecording recording;
    if (const auto read = readRunRecord(runFilePath(logPath))) {
        if (const auto* error = std::get_if<QString>(&*read))
            return *error;
        recording.run = std::get<RunRecord>(*read);
    }
    // The run file's settings win over the caller's, because the readings were taken under them.
    const RecordingHeader header = withoutNote(recording.run ? recording.run->settings : settings);
    const QFileInfo info(logPath);
    if (!info.exists())
        return textOrDesign(TextId::NoLog).arg(shown(logPath));
    // A pipe would block the reading and a device would not end.
    if (!info.isFile())
        return textOrDesign(TextId::LogNotCopied).arg(shown(logPath));
    QString why;
    const std::optional<QByteArray> bytes = readInputFile(logPath, &why, MaxRecordingFileBytes);
    if (!bytes)
        return u"%1 (%2)"_s.arg(textOrDesign(TextId::LogCannotRead).arg(shown(logPath)), why);
    // The log has no header of its own, so one is put in front to let the data file parser read
    // it.
    auto parsed = parseRecordingFile(recordingHeaderLines(header) + *bytes, logPath);
    if (auto* error = std::get_if<QString>(&parsed))
        return *error;
    recording.data = std::get<RecordingData>(std::move(parsed));
    // The lines as the log has them, up to the last whole one.
    const QList<QByteArray> raw = splitTextLines(*bytes);
    // Pairs reading i with raw line i, so the parser must keep one reading per line, in order.
    // Counting by readings leaves out a cut last line.
    for (std::size_t i = 0; i < recording.data.lines.size(); ++i)
        recording.lines += raw.at(qsizetype(i)) + "\r\n";
    readMarkersOf(recording.data, logPath);
    return recording;
}

std::optional<LogRecording> findLeftRecording(const QString& logPath, QString* problem)
{
    const auto run = readRunRecord(runFilePath(logPath));
    if (!run)
        return std::nullopt;
    // `problem` must not be null; it is written only when a read fails.
    if (const auto* error = std::get_if<QString>(&*run)) {
        *problem = *error;
        return std::nullopt;
    }
    // An ended run or a vanished log is no error, so this returns before the log is read and
    // leaves `problem` untouched.
    if (std::get<RunRecord>(*run).ended.isValid() || !QFileInfo::exists(logPath))
        return std::nullopt;
    // Empty settings suffice here, since readLogRecording reads the run file again and takes the
    // settings from there.
    auto read = readLogRecording(logPath, {});
    if (const auto* error = std::get_if<QString>(&read)) {
        *problem = *error;
        return std::nullopt;
    }
    LogRecording left = std::get<LogRecording>(std::move(read));
    // A recording that ended before its first line left nothing to save.
    if (left.data.lines.empty())
        return std::nullopt;
    return left;
}

QString leftRecordingSummary(const LogRecording& left, const QString& logPath)
{
    const QDateTime started = left.run ? left.run->started : QDateTime();
    // back() needs at least one reading, which findLeftRecording ensures for the recordings it
    // returns.
    const RecordingLine& last = left.data.lines.back();
    return textOrDesign(TextId::LeftRecording)
        .arg(QLocale().toString(started, QLocale::ShortFormat))
        .arg(qsizetype(left.data.lines.size()))
        .arg(last.time.toString(u"HH:mm:ss"_s), shown(logPath));
}

} // namespace kavelo
