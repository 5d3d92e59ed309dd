// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/leftrecording.h"

#include "common/programtexts.h"
#include "common/texttable.h"
#include "platform/inputfile.h"
#include "platform/outputfile.h"
#include "platform/textlines.h"
#include "recording/markers.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// A run file holds two lines after the header; far below this.
constexpr qint64 MaxRunFileBytes = qint64(64) * 1024;

// Both headings are matched byte for byte, padding and tab included, so changing either makes run
// files already on disk unreadable.
const QByteArray StartedHeading("Beginn     \t");
const QByteArray EndedHeading("Ende       \t");

QString Shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString Unreadable(const QString& path, const QString& why)
{
    // Both values go into one arg call, so a "%2" inside a path is not taken for a place to fill.
    return TextOrDesign(FileUnreadableColonText).arg(Shown(path), why);
}

// The value of line `number` (from 1) after its heading; nullopt when the line is not there.
std::optional<QByteArray> ValueOf(const QList<QByteArray>& lines, int number, const QByteArray& heading)
{
    // The size is tested first because at() must not be called past the end of the list.
    if (lines.size() < number || !lines.at(number - 1).startsWith(heading))
        return std::nullopt;
    return lines.at(number - 1).mid(heading.size());
}

// Works on its own copy, so the caller's header keeps its note. Run files and the header put
// before a protocol carry these four fields empty.
RecordingHeader WithoutNote(RecordingHeader settings)
{
    settings.date.clear();
    settings.place.clear();
    settings.operatorName.clear();
    settings.comment.clear();
    return settings;
}

} // namespace

QString RunFilePath(const QString& protocolPath)
{
    const QString suffix = QFileInfo(protocolPath).suffix();
    // Only the last suffix is replaced, its dot included: "a.b.txt" becomes "a.b.run", and "a"
    // becomes "a.run".
    return (suffix.isEmpty() ? protocolPath : protocolPath.chopped(suffix.size() + 1)) + u".run"_s;
}

QByteArray RunRecordBytes(const RunRecord& record)
{
    const auto when = [](const QDateTime& t) {
        // An invalid time is written as nothing after the heading. For the end, that is the mark
        // of a recording still running.
        return t.isValid() ? t.toString(Qt::ISODate).toLatin1() : QByteArray();
    };
    return RecordingHeaderLines(WithoutNote(record.settings)) + StartedHeading + when(record.started) + "\r\n"
           + EndedHeading + when(record.ended) + "\r\n";
}

// Has three results: nullopt when there is no run file, a message when it cannot be read or is
// malformed, and otherwise the record.
std::optional<std::variant<RunRecord, QString>> ReadRunRecord(const QString& path)
{
    if (!QFileInfo::exists(path))
        return std::nullopt;
    QString why;
    const std::optional<QByteArray> bytes = ReadInputFile(path, &why, MaxRunFileBytes);
    if (!bytes)
        return Unreadable(path, why);
    const QList<QByteArray> lines = SplitTextLines(*bytes);
    // The header is read as a recording data file's, so its settings are those the boxes offer.
    QByteArray header;
    // Only the header lines are passed on, so the parser does not meet the two time lines. A
    // shorter file passes on what it has.
    for (const QByteArray& line : lines.mid(0, RecordingHeaderLineCount))
        header += line + "\r\n";
    const auto parsed = ParseRecordingFile(header, path);
    // Leaves out the first line of the parser's message; Unreadable puts its own text with the
    // path in front of the rest.
    if (const auto* error = std::get_if<QString>(&parsed))
        return Unreadable(path, error->section(u'\n', 1));
    RunRecord record;
    record.settings = std::get<RecordingData>(parsed).header;
    const int startedLine = RecordingHeaderLineCount + 1;
    // Line numbers count from 1 here, as in the messages, so the start stands directly after the
    // header and the end one line below it.
    const std::pair<int, const QByteArray*> times[] = {{startedLine, &StartedHeading},
                                                       {startedLine + 1, &EndedHeading}};
    for (const auto& [number, heading] : times) {
        const std::optional<QByteArray> value = ValueOf(lines, number, *heading);
        const QString name = QString::fromLatin1(*heading).trimmed();
        if (!value)
            return Unreadable(path,
                              TextOrDesign(LineWrongText).arg(number).arg(TextOrDesign(LineMissingText).arg(name)));
        const QDateTime t = QDateTime::fromString(QString::fromLatin1(*value), Qt::ISODate);
        // Only the end is empty while the recording runs.
        if (!t.isValid() && (number == startedLine || !value->isEmpty()))
            return Unreadable(path, TextOrDesign(LineWrongText).arg(number).arg(QString::fromLatin1(*value)));
        (number == startedLine ? record.started : record.ended) = t;
    }
    return record;
}

// Returns nullopt on success and otherwise the reason, which MarkRunEnded puts in brackets after
// its own message.
std::optional<QString> WriteRunRecord(const QString& path, const RunRecord& record)
{
    return ReplaceFile(path, RunRecordBytes(record));
}

std::optional<QString> MarkRunEnded(const QString& protocolPath, const QDateTime& when)
{
    const QString path = RunFilePath(protocolPath);
    const auto read = ReadRunRecord(path);
    // Without a run file there is nothing to mark, which counts as success.
    if (!read)
        return std::nullopt;
    if (const auto* error = std::get_if<QString>(&*read))
        return *error;
    RunRecord record = std::get<RunRecord>(*read);
    // An end already recorded is kept, so a second call does not move it.
    if (record.ended.isValid())
        return std::nullopt;
    record.ended = when;
    if (const auto why = WriteRunRecord(path, record))
        return u"%1 (%2)"_s.arg(TextOrDesign(CannotWriteFileText).arg(Shown(path)), *why);
    return std::nullopt;
}

// Returns the recording or a message for the user. `settings` matters only when the protocol has
// no run file; a run file that exists but cannot be read is an error, not a reason to fall back on
// them.
std::variant<ProtocolRecording, QString> ReadProtocolRecording(const QString& protocolPath,
                                                               const RecordingHeader& settings)
{
    ProtocolRecording recording;
    if (const auto read = ReadRunRecord(RunFilePath(protocolPath))) {
        if (const auto* error = std::get_if<QString>(&*read))
            return *error;
        recording.run = std::get<RunRecord>(*read);
    }
    const RecordingHeader header = WithoutNote(recording.run ? recording.run->settings : settings);
    const QFileInfo info(protocolPath);
    if (!info.exists())
        return TextOrDesign(NoProtocolText).arg(Shown(protocolPath));
    // A pipe would block the reading and a device would not end.
    if (!info.isFile())
        return TextOrDesign(ProtocolNotCopiedText).arg(Shown(protocolPath));
    QString why;
    const std::optional<QByteArray> bytes = ReadInputFile(protocolPath, &why, MaxRecordingFileBytes);
    if (!bytes)
        return u"%1 (%2)"_s.arg(TextOrDesign(ProtocolCannotReadText).arg(Shown(protocolPath)), why);
    // The protocol's bytes are parsed behind a header built here, so that they read like a
    // recording data file.
    auto parsed = ParseRecordingFile(RecordingHeaderLines(header) + *bytes, protocolPath);
    if (auto* error = std::get_if<QString>(&parsed))
        return *error;
    recording.data = std::get<RecordingData>(std::move(parsed));
    // The lines as the protocol has them, up to the last whole one.
    const QList<QByteArray> raw = SplitTextLines(*bytes);
    for (std::size_t i = 0; i < recording.data.lines.size(); ++i)
        recording.lines += raw.at(qsizetype(i)) + "\r\n";
    ReadMarkersOf(recording.data, protocolPath);
    return recording;
}

// Returns nullopt both when nothing was left and when reading failed; only a failure writes to
// `problem`. It must not be null, and the caller should pass it empty to tell the two apart.
std::optional<ProtocolRecording> FindLeftRecording(const QString& protocolPath, QString* problem)
{
    const auto run = ReadRunRecord(RunFilePath(protocolPath));
    if (!run)
        return std::nullopt;
    if (const auto* error = std::get_if<QString>(&*run)) {
        *problem = *error;
        return std::nullopt;
    }
    // A missing protocol is caught here because ReadProtocolRecording would report it as an error.
    if (std::get<RunRecord>(*run).ended.isValid() || !QFileInfo::exists(protocolPath))
        return std::nullopt;
    // Empty settings will do, since the run file just read supplies the real ones when it is read
    // again.
    auto read = ReadProtocolRecording(protocolPath, {});
    if (const auto* error = std::get_if<QString>(&read)) {
        *problem = *error;
        return std::nullopt;
    }
    ProtocolRecording left = std::get<ProtocolRecording>(std::move(read));
    // A recording that ended before its first line left nothing to save.
    if (left.data.lines.empty())
        return std::nullopt;
    return left;
}

// `left` must hold at least one line, because back() on an empty list is undefined.
// FindLeftRecording returns no recording without lines.
QString LeftRecordingSummary(const ProtocolRecording& left, const QString& protocolPath)
{
    const QDateTime started = left.run ? left.run->started : QDateTime();
    const RecordingLine& last = left.data.lines.back();
    // The path is filled in by the last call, so a percent sign with a digit in it is left as it
    // is.
    return TextOrDesign(LeftRecordingText)
        .arg(QLocale().toString(started, QLocale::ShortFormat))
        .arg(qsizetype(left.data.lines.size()))
        .arg(last.time.toString(u"HH:mm:ss"_s), Shown(protocolPath));
}

} // namespace kavelo
