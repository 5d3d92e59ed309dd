// SPDX-License-Identifier: GPL-3.0-or-later
#include "recordingdata/recordingfiles.h"

#include "common/notedate.h"
#include "common/programtexts.h"
#include "common/settingsentries.h"
#include "common/settingsinforce.h"
#include "common/texttable.h"
#include "measurement/displayformat.h"
#include "platform/inputfile.h"
#include "platform/outputfile.h"
#include "platform/textlines.h"
#include "platform/writtenvalue.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cmath>
#include <functional>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// Makes the text lines of a recording, keeps the running log on disk, saves recording data files
// and reads them back with checks. logTextsOf and logLine form a line's text, and RecordingLog
// appends lines while its functions share the byte count, the sync state and the first write
// error. Saving puts recordingHeaderLines before the log lines in a temporary file that is renamed
// at the end. Reading splits the bytes, has readHeader check the first 14 lines and hands the
// others to readLogLine. Headings and rules are compared as exact text, so the writing and the
// reading side must change together.
const QByteArray CrLf("\r\n");

// The heading's padding is part of the format: valueOf in readHeader looks for the same blanks and
// the tab after them. For the place "Halle 3" the line is "Ort", eight blanks, a tab, "Halle 3"
// and CR LF. A line break left in the value would move every later line, and readHeader finds its
// lines by number.
QByteArray headerLine(const char* heading, const QString& value)
{
    return QByteArray(heading) + '\t' + toWindows1252(withoutLineBreaks(value)) + CrLf;
}

QString reason(const QString& what, const QString& systemText)
{
    // Without words from the system the text stays as it is, so no empty brackets follow it. Both
    // parts go into one arg call, which keeps a "%1" inside a file name from being taken as a
    // placeholder.
    return systemText.isEmpty() ? what : u"%1 (%2)"_s.arg(what, systemText);
}

} // namespace

std::optional<std::array<QString, 4>> logTextsOf(const CycleReading& r, int rangeIndex, NumberFormat numbers)
{
    // One count of decimals serves all four texts. parseRecordingFile builds on that: it compares
    // a last line's decimals with the line before to tell whether a number was cut.
    const std::optional<int> decimals = rangeDecimals(rangeIndex);
    if (!decimals)
        return std::nullopt;
    return std::array<QString, 4>{numbers.format(r.resultant, *decimals), numbers.format(r.x, *decimals),
                                  numbers.format(r.y, *decimals), numbers.format(r.z, *decimals)};
}

QByteArray logLine(const QDateTime& wallClock, const std::array<QString, 4>& logTexts)
{
    // A reading of 5 March 2024, 14:07:09, starts "05.03.24", tab, "14:07:09". With the four
    // values that makes the six fields readLogLine insists on. The century is not written; logDate
    // adds 2000 to the year.
    QByteArray line =
        toWindows1252(wallClock.toString(u"dd.MM.yy"_s)) + '\t' + toWindows1252(wallClock.toString(u"HH:mm:ss"_s));
    for (const QString& text : logTexts)
        line += '\t' + toWindows1252(text);
    return line + CrLf;
}

QByteArray recordingHeaderLines(const RecordingHeader& h)
{
    QByteArray out;
    out += headerLine("Messung    ", u"Aufzeichnung"_s);
    out += headerLine("Software V.", u"2.0"_s);
    out += headerLine("Datum      ", h.date);
    out += headerLine("Ort        ", h.place);
    out += headerLine("Bearbeiter ", h.operatorName);
    out += headerLine("Kommentar  ", h.comment);
    out += "-----------" + CrLf;
    // The settings are trimmed because entryIndex trims only the box entries and not the text from
    // the file; a blank left here would make the file unreadable as a recording. The note texts
    // are not trimmed.
    out += headerLine("Bereich    ", h.range.trimmed());
    out += headerLine("Intervall  ", h.interval.trimmed());
    out += headerLine("Dauer      ", h.duration.trimmed());
    // The suffix is added here and taken off again in readHeader, so a header that was read and is
    // written once more does not carry it twice.
    out += headerLine("Mittelung  ", h.averaging.trimmed() + u" Wert(e)"_s);
    out += headerLine("Filter     ", h.filter.trimmed());
    out += "-----------" + CrLf;
    out += "Datum     \tZeit    \tErsatz\tX\tY\tZ" + CrLf;
    return out;
}

RecordingLog::~RecordingLog()
{
    close();
}

std::optional<QString> RecordingLog::open(const QString& path, Creation creation)
{
    // The earlier file has to be synced and closed before the name changes, as a QFile must not be
    // renamed to another path while open. After that everything counted or remembered for it is
    // reset, so one object can serve several recordings in turn.
    close();
    m_file.setFileName(path);
    m_lines = 0;
    m_bytes = 0;
    m_syncs = 0;
    m_unsynced = false;
    m_writeError.reset();
    m_writeReason.clear();
    m_refusal.clear();
    // A pipe would block the open until someone reads it, and a device is no place for a
    // recording: only a regular file (or none yet) is written.
    if (const QFileInfo existing(path); existing.exists() && !existing.isFile()) {
        // QFile has not been asked yet and has no error of its own to show, so systemError looks
        // at this text first.
        m_refusal = u"not a regular file (a folder, a pipe or a device)"_s;
        return textOrDesign(TextId::LogNotRegular).arg(QDir::toNativeSeparators(path));
    }
    // Unbuffered: every write is a system call, so what is written is with the system at once.
    QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Unbuffered;
    // With NewOnly the system itself refuses an existing file as part of creating it. A check
    // beforehand would leave a gap in which another program could create the file.
    mode |= creation == Creation::NewOnly ? QIODevice::NewOnly : QIODevice::Truncate;
    if (!m_file.open(mode)) {
        const QString shown = QDir::toNativeSeparators(path);
        // This only chooses the wording after the open has failed; it does not decide whether the
        // file is refused.
        if (creation == Creation::NewOnly && QFileInfo::exists(path))
            return textOrDesign(TextId::FileExists).arg(shown);
        return reason(textOrDesign(TextId::LogCannotCreate).arg(shown), m_file.errorString());
    }
    return std::nullopt;
}

bool RecordingLog::writeHeader(const QByteArray& header, qint64 monotonicMs)
{
    // The header adds to m_bytes but not to m_lines. If the first log line then fails, the file is
    // cut back to the end of the header and not to nothing.
    if (!m_file.isOpen() || m_writeError)
        return false;
    if (!writeWhole(header, TextId::CannotWriteFile))
        return false;
    sync(monotonicMs);
    return true;
}

bool RecordingLog::writeWhole(const QByteArray& bytes, TextId failureText)
{
    // m_bytes grows only after a whole write, so it is the length to return to. With 120 bytes of
    // whole lines and 15 bytes of the next one written before the disk is full, the file is cut
    // from 135 back to 120.
    if (const auto why = writeAll(m_file, bytes)) {
        // What the full disk took of it goes again: a cut line would stand at the end of the file
        // as a reading that nobody measured.
        m_file.resize(m_bytes);
        // The reason comes from writeAll and not from m_file.errorString(), which the resize above
        // may have changed.
        m_writeReason = *why;
        // Once set, this stops writeHeader and writeLine until the next open clears it, so it
        // stays the first error.
        m_writeError = reason(textOrDesign(failureText).arg(QDir::toNativeSeparators(path())), *why);
        return false;
    }
    m_bytes += bytes.size();
    return true;
}

bool RecordingLog::writeLine(const QByteArray& line, qint64 monotonicMs)
{
    // After a lost line none follows: each line of the file stays k intervals from the start, where
    // a recording got back from it puts it.
    if (!m_file.isOpen() || m_writeError)
        return false;
    // Without this the period would count from the header's sync or even from an earlier file,
    // since open leaves m_lastSyncMs alone. With a first line at 5000 ms the next sync is due from
    // 15000 ms on.
    if (m_lines == 0 && !m_unsynced)
        m_lastSyncMs = monotonicMs; // the first line starts the sync period
    if (!writeWhole(line, TextId::LogCannotWrite))
        return false;
    // Counted only after the whole line was written. m_unsynced must be set before syncIfDue,
    // which does nothing unless a line is waiting.
    ++m_lines;
    m_unsynced = true;
    syncIfDue(monotonicMs);
    return true;
}

void RecordingLog::syncIfDue(qint64 monotonicMs)
{
    // Lines further apart than LogSyncIntervalMs need calls from outside between them, or a
    // written line waits for the next one. With the last sync at 10000 ms, a line at 15000 ms is
    // not synced by writeLine, but a call at 20000 ms does it.
    if (m_file.isOpen() && m_unsynced && monotonicMs - m_lastSyncMs >= LogSyncIntervalMs)
        sync(monotonicMs);
}

void RecordingLog::sync(qint64 monotonicMs)
{
    // No flush is needed first, because the file is opened unbuffered and the program holds
    // nothing back. A negative handle means there is no descriptor to sync.
    const int fd = m_file.handle();
    if (fd >= 0) {
#ifdef Q_OS_WIN
        _commit(fd);
#else
        ::fdatasync(fd);
#endif
    }
    ++m_syncs;
    m_unsynced = false;
    // Restarts the period for syncIfDue, whoever asked for the sync.
    m_lastSyncMs = monotonicMs;
}

void RecordingLog::close()
{
    if (!m_file.isOpen())
        return;
    // There is no clock value here, so the last sync time is passed back in and stays as it was.
    if (m_unsynced)
        sync(m_lastSyncMs);
    // The path, the counts and the write error outlive the close and can be asked for until the
    // next open.
    m_file.close();
}

namespace {

// Writes the header, then what `body` writes, to a temporary file beside `target`, renamed into
// place when all of it was written. `body` gives the reason when it failed.
std::optional<QString> writeRecordingFile(const QString& target, const RecordingHeader& header,
                                          const std::function<std::optional<QString>(QSaveFile&)>& body)
{
    // Refused before QSaveFile exists, so no temporary file is made for such a name.
    if (auto refused = refusedRecordingName(target))
        return refused;
    const QString shownTarget = QDir::toNativeSeparators(target);
    QSaveFile out(target);
    // With the fallback, Qt would write straight into the target where the folder allows no
    // temporary file, and a failure could then leave a half-written recording in place of the old
    // one.
    out.setDirectWriteFallback(false);
    // Unbuffered, so that a full disk fails a write here and not unnoticed in commit()'s flush
    // (see replaceFile, which the other saves use).
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return reason(textOrDesign(TextId::CannotCreateFile).arg(shownTarget), out.errorString());
    if (const auto why = writeAll(out, recordingHeaderLines(header))) {
        // Discards the temporary file, so the target keeps its old content.
        out.cancelWriting();
        return reason(textOrDesign(TextId::CannotWriteFile).arg(shownTarget), *why);
    }
    // The error of `body` is passed on unchanged, because only `body` knows whether the log or the
    // target failed and has already named that file.
    if (auto error = body(out)) {
        out.cancelWriting();
        return error;
    }
    if (!out.commit())
        return reason(textOrDesign(TextId::CannotFinishFile).arg(shownTarget), out.errorString());
    return std::nullopt;
}

} // namespace

std::optional<QString> saveRecording(const QString& target, const RecordingHeader& header, const QString& logPath)
{
    // The log is checked and opened before the target is touched, so a missing or unreadable log
    // never leads to a new file.
    QFile log(logPath);
    if (!log.exists())
        return textOrDesign(TextId::NoLog).arg(QDir::toNativeSeparators(logPath));
    // A pipe would block the copy and a device would fill the disk.
    if (!QFileInfo(logPath).isFile())
        return textOrDesign(TextId::LogNotCopied).arg(QDir::toNativeSeparators(logPath));
    if (!log.open(QIODevice::ReadOnly))
        return reason(textOrDesign(TextId::LogCannotRead).arg(QDir::toNativeSeparators(logPath)), log.errorString());
    return writeRecordingFile(target, header, [&](QSaveFile& out) -> std::optional<QString> {
        // The log's lines unchanged, block by block.
        while (!log.atEnd()) {
            // Blocks of 65536 bytes keep the memory needed independent of the length of the
            // recording.
            const QByteArray block = log.read(1 << 16);
            // An empty block alone says nothing, as read returns one both at the end and on
            // failure; only the file's error tells them apart.
            if (block.isEmpty() && log.error() != QFileDevice::NoError)
                return reason(textOrDesign(TextId::LogCannotRead).arg(QDir::toNativeSeparators(logPath)),
                              log.errorString());
            if (const auto why = writeAll(out, block))
                return reason(textOrDesign(TextId::CannotWriteFile).arg(QDir::toNativeSeparators(target)), *why);
        }
        return std::nullopt;
    });
}

std::optional<QString> saveRecordingLines(const QString& target, const RecordingHeader& header,
                                          const QByteArray& logLines)
{
    return writeRecordingFile(target, header, [&](QSaveFile& out) -> std::optional<QString> {
        // The lines go out as given, without a check of their form; the caller answers for their
        // fields and line ends.
        if (const auto why = writeAll(out, logLines))
            return reason(textOrDesign(TextId::CannotWriteFile).arg(QDir::toNativeSeparators(target)), *why);
        return std::nullopt;
    });
}

QString recordingFolder(const FileLocations& files)
{
    QString folder = files.writable(QString::fromLatin1(RecordingFolderName));
    QDir().mkpath(folder);
    return folder;
}

namespace {

// Compared with lines already split from their line ends, hence without the CR LF that
// recordingHeaderLines adds to the same text.
const QString Rule = u"-----------"_s;
const QString ColumnHeading = u"Datum     \tZeit    \tErsatz\tX\tY\tZ"_s;

QString notARecording(const QString& fileName, const QString& why)
{
    return u"%1\n%2"_s.arg(textOrDesign(TextId::NotARecording).arg(QDir::toNativeSeparators(fileName)), why);
}

// The index of `text` among the box entries, compared without their blanks.
std::optional<int> entryIndex(const QStringList& entries, const QString& text)
{
    // Only the entry is trimmed, so `text` must match without surrounding blanks. The position
    // found also serves as index into the value tables.
    for (int i = 0; i < entries.size(); ++i)
        if (entries.at(i).trimmed() == text)
            return i;
    return std::nullopt;
}

// Two digits; -1 when they are not.
int twoDigits(QStringView text, qsizetype at)
{
    const QChar a = text.at(at), b = text.at(at + 1);
    // isDigit also accepts the digits of other scripts, whose codes lie above '9' and would give
    // wrong numbers in the subtraction below.
    if (!a.isDigit() || !b.isDigit() || a.unicode() > '9' || b.unicode() > '9')
        return -1;
    return (a.unicode() - '0') * 10 + (b.unicode() - '0');
}

// "dd.mm.yy" (the year in this century) and "hh:mm:ss", as the log writes them.
QDate logDate(QStringView text)
{
    // The length is checked first, because at() must not go past the end, here or in twoDigits.
    if (text.size() != 8 || text.at(2) != QLatin1Char('.') || text.at(5) != QLatin1Char('.'))
        return {};
    const int d = twoDigits(text, 0), m = twoDigits(text, 3), y = twoDigits(text, 6);
    // "24" becomes 2024. A day that does not exist, such as 31.02.24, gives an invalid QDate,
    // which readLogLine refuses.
    return d < 0 || m < 0 || y < 0 ? QDate() : QDate(2000 + y, m, d);
}

QTime logTime(QStringView text)
{
    if (text.size() != 8 || text.at(2) != QLatin1Char(':') || text.at(5) != QLatin1Char(':'))
        return {};
    const int h = twoDigits(text, 0), m = twoDigits(text, 3), s = twoDigits(text, 6);
    return h < 0 || m < 0 || s < 0 ? QTime() : QTime(h, m, s);
}

// Lines 1 to 14, checked and taken into `data`; the message's second part when one is wrong.
std::optional<QString> readHeader(const QStringList& lines, RecordingData& data)
{
    const auto wrong = [](int line, const QString& why) { return textOrDesign(TextId::LineWrong).arg(line).arg(why); };
    // `line` counts from 1, as in the messages, and the list must hold all 14 lines. std::nullopt
    // means that the heading is missing; an empty text is a valid value, such as a note without a
    // place.
    const auto valueOf = [&lines](int line, const char* heading) -> std::optional<QString> {
        const QString prefix = QString::fromLatin1(heading) + QLatin1Char('\t');
        const QString& text = lines.at(line - 1);
        if (!text.startsWith(prefix))
            return std::nullopt;
        return text.mid(prefix.size());
    };
    // A missing heading means some other text, while the right heading with another value means a
    // different kind of measurement; each has its own message.
    if (const auto kind = valueOf(1, "Messung    "); !kind || *kind != u"Aufzeichnung"_s)
        return wrong(1, kind ? textOrDesign(TextId::OtherMeasurementKind).arg(*kind)
                             : textOrDesign(TextId::NotRecordingStart));
    if (!valueOf(2, "Software V."))
        return wrong(2, textOrDesign(TextId::LineMissing).arg(u"Software V."_s));
    const std::pair<int, const char*> note[] = {
        {3, "Datum      "}, {4, "Ort        "}, {5, "Bearbeiter "}, {6, "Kommentar  "}};
    // Runs parallel to `note`: entry k receives the text of the line that note[k] names.
    QString* noteTexts[] = {&data.header.date, &data.header.place, &data.header.operatorName, &data.header.comment};
    for (std::size_t k = 0; k < 4; ++k) {
        const auto text = valueOf(note[k].first, note[k].second);
        if (!text)
            return wrong(note[k].first,
                         textOrDesign(TextId::LineMissing).arg(QString::fromLatin1(note[k].second).trimmed()));
        *noteTexts[k] = *text;
    }
    for (const int line : {7, 13})
        if (lines.at(line - 1) != Rule)
            return wrong(line, textOrDesign(TextId::RuleExpected));

    // Gives the index of the entry or, as the QString, the finished message. Each caller below has
    // to test for the message before it uses the index.
    const auto setting = [&](int line, const char* heading, const QStringList& entries, const QString& suffix,
                             QString* text, const QString& what) -> std::variant<int, QString> {
        const auto value = valueOf(line, heading);
        if (!value)
            return wrong(line, textOrDesign(TextId::LineMissing).arg(QString::fromLatin1(heading).trimmed()));
        *text = *value;
        QString entry = *value;
        if (!suffix.isEmpty()) {
            // "10 Wert(e)" must end with the suffix; what is left, "10", is then looked up among
            // the entries and kept as the header's text.
            if (!entry.endsWith(suffix))
                return wrong(line, textOrDesign(TextId::NotASetting).arg(*value, what));
            entry.chop(suffix.size());
            *text = entry;
        }
        const auto index = entryIndex(entries, entry);
        if (!index)
            return wrong(line, textOrDesign(TextId::NotASetting).arg(*value, what));
        return *index;
    };
    const auto range = setting(8, "Bereich    ", RangeEntries, {}, &data.header.range, textOrDesign(TextId::OfRange));
    if (const auto* e = std::get_if<QString>(&range))
        return *e;
    const auto interval =
        setting(9, "Intervall  ", IntervalEntries, {}, &data.header.interval, textOrDesign(TextId::OfInterval));
    if (const auto* e = std::get_if<QString>(&interval))
        return *e;
    const auto duration =
        setting(10, "Dauer      ", DurationEntries, {}, &data.header.duration, textOrDesign(TextId::OfDuration));
    if (const auto* e = std::get_if<QString>(&duration))
        return *e;
    const auto averaging = setting(11, "Mittelung  ", AveragingEntries, u" Wert(e)"_s, &data.header.averaging,
                                   textOrDesign(TextId::OfAveraging));
    if (const auto* e = std::get_if<QString>(&averaging))
        return *e;
    // The filter is taken as it stands, without a comparison with a list of entries, so only a
    // missing heading is an error.
    const auto filter = valueOf(12, "Filter     ");
    if (!filter)
        return wrong(12, textOrDesign(TextId::LineMissing).arg(u"Filter"_s));
    data.header.filter = filter->trimmed();
    if (lines.at(13) != ColumnHeading)
        return wrong(14, textOrDesign(TextId::ColumnHeadingExpected));

    // All four settings are known to hold an index here, since every message has returned above;
    // std::get would throw otherwise.
    data.rangeIndex = std::get<int>(range);
    data.rangeValue = leadingNumber(RangeEntries.at(data.rangeIndex));
    data.intervalSeconds = leadingNumber(IntervalEntries.at(std::get<int>(interval)));
    // DurationSeconds and AveragingCounts are read by the position of the box entry, so they must
    // keep the order of DurationEntries and AveragingEntries.
    data.durationSeconds = DurationSeconds[std::size_t(std::get<int>(duration))];
    data.averagingCount = AveragingCounts.at(std::size_t(std::get<int>(averaging)));
    return std::nullopt;
}

std::optional<RecordingLine> readLogLine(const QString& text)
{
    // split keeps empty fields, so an extra tab at the end makes seven fields and the line is
    // refused.
    const QStringList fields = text.split(QLatin1Char('\t'));
    if (fields.size() != 6)
        return std::nullopt;
    RecordingLine line;
    line.date = logDate(fields.at(0));
    line.time = logTime(fields.at(1));
    if (!line.date.isValid() || !line.time.isValid())
        return std::nullopt;
    for (std::size_t k = 0; k < 4; ++k) {
        // The values follow date and time: k = 0 reads field 2, the resultant, and k = 3 reads
        // field 5, Z.
        const auto value = readWrittenValue(fields.at(qsizetype(k) + 2));
        if (!value)
            return std::nullopt;
        line.values[k] = value->value;
        line.decimals[k] = quint8(value->decimals);
    }
    return line;
}

} // namespace

std::variant<RecordingData, QString> parseRecordingFile(const QByteArray& bytes, const QString& fileName)
{
    const QList<QByteArray> raw = splitTextLines(bytes);
    if (raw.isEmpty())
        return notARecording(fileName, textOrDesign(TextId::FileEmpty));
    // Each line is written in one piece with its line end. A last line without one is whole when
    // it holds every field, each number with the decimals of the lines before it (the range's for
    // the first line): a line cut inside its last number has fewer.
    const bool endsWhole = bytes.endsWith('\n') || bytes.endsWith('\r');
    // A shorter file simply gives fewer lines here; the size check below deals with it.
    QStringList head;
    for (const QByteArray& line : raw.mid(0, RecordingHeaderLineCount))
        head << fromWindows1252(line);
    if (head.size() < RecordingHeaderLineCount) {
        // A grid file or another text says what it is in its first line.
        RecordingData probe;
        // Filled up with empty lines so that readHeader can reach all 14. What it takes into
        // `probe` is thrown away.
        head.resize(RecordingHeaderLineCount);
        if (const auto error = readHeader(head, probe);
            error && error->startsWith(textOrDesign(TextId::LineWrong).arg(1).arg(QString())))
            return notARecording(fileName, *error);
        return notARecording(fileName,
                             textOrDesign(TextId::RecordingEndsEarly).arg(raw.size()).arg(RecordingHeaderLineCount));
    }
    RecordingData data;
    if (const auto error = readHeader(head, data))
        return notARecording(fileName, *error);

    const qsizetype count = raw.size();
    data.lines.reserve(std::size_t(count - RecordingHeaderLineCount));
    for (qsizetype i = RecordingHeaderLineCount; i < count; ++i) {
        const int number = int(i) + 1;
        const QString text = fromWindows1252(raw.at(i));
        const auto line = readLogLine(text);
        if (i == count - 1 && !endsWhole) {
            std::array<quint8, 4> decimals;
            // If the line before has two decimals and the unfinished last line ends in "12.3",
            // that value has one, so the line counts as cut. The range's decimals stand in when
            // there is no line before.
            decimals.fill(quint8(rangeDecimals(data.rangeIndex).value_or(0)));
            if (!data.lines.empty())
                decimals = data.lines.back().decimals;
            if (!line || line->decimals != decimals) {
                // A cut last line is no error: its number is kept and the lines before it are
                // returned.
                data.cutLine = number;
                break;
            }
        }
        // Any other unreadable line refuses the whole file. At most 80 characters of it are
        // quoted, which keeps the message short however long the line is.
        if (!line)
            return notARecording(fileName, textOrDesign(TextId::NotAValueLine).arg(number).arg(text.left(80)));
        data.lines.push_back(*line);
    }
    return data;
}

std::variant<RecordingData, QString> readRecordingFile(const QString& path)
{
    QString why;
    // The size limit applies at the reading, before any line is split or checked.
    const std::optional<QByteArray> bytes = readInputFile(path, &why, MaxRecordingFileBytes);
    if (!bytes)
        return textOrDesign(TextId::FileUnreadableColon).arg(QDir::toNativeSeparators(path), why);
    auto parsed = parseRecordingFile(*bytes, path);
    // Markers are looked for only when the file was parsed; an error text goes back as it is.
    if (auto* data = std::get_if<RecordingData>(&parsed))
        readMarkersOf(*data, path);
    return parsed;
}

QByteArray recordingFileBytes(const RecordingData& data, NumberFormat numbers)
{
    // The header's averaging is held without its suffix, and recordingHeaderLines puts it back.
    QByteArray out = recordingHeaderLines(data.header);
    for (const RecordingLine& line : data.lines) {
        std::array<QString, 4> texts;
        // Each value keeps the number of decimals it was read with, so "12.30" does not shrink to
        // "12.3"; only `numbers` decides how it is written. Markers and a cut last line are not
        // part of the result.
        for (std::size_t k = 0; k < 4; ++k)
            texts[k] = numbers.format(line.values[k], line.decimals[k]);
        out += logLine(QDateTime(line.date, line.time), texts);
    }
    return out;
}

} // namespace kavelo
