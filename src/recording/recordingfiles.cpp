/*
 * Writes a recording's protocol while it runs and later saves it as a finished file. ProtocolLine
 * turns readings into tab-separated Windows-1252 bytes, which ProtocolFile appends and syncs to
 * disk at intervals. SaveRecording then puts the header lines in front of the protocol's bytes,
 * which are not converted again. Operations that can fail with a message return it as text, and an
 * empty optional means success.
 */
#include "recording/recordingfiles.h"

#include "notes/notedialog.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// Windows-1252 bytes 0x80 to 0x9F; 0 where the code page leaves the byte undefined.
constexpr char16_t HighControls[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                       0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Gives exactly one byte per code point. ASCII and U+00A0 to U+00FF keep their value, the rest is
// looked up in the table, and what is not found becomes a question mark, including control
// characters such as U+0081.
char Cp1252Byte(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    // The index is the offset from 0x80: U+2013 stands at index 22, which gives byte 0x96.
    for (int i = 0; i < 32; ++i)
        if (HighControls[i] != 0 && HighControls[i] == c)
            return char(0x80 + i);
    return '?';
}

const QByteArray CrLf("\r\n");

// Line breaks are taken out of the value because a comment of several lines would otherwise spill
// over into extra header lines.
QByteArray HeaderLine(const char* heading, const QString& value)
{
    return QByteArray(heading) + '\t' + ToWindows1252(WithoutLineBreaks(value)) + CrLf;
}

// Both texts go into one arg() call, which replaces in a single pass; a "%2" inside a file name in
// the first text is therefore left as it is.
QString Reason(const QString& what, const QString& systemText)
{
    return systemText.isEmpty() ? what : u"%1 (%2)"_s.arg(what, systemText);
}

} // namespace

QByteArray ToWindows1252(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    // Going through UCS-4 joins surrogate pairs, so a character outside the basic plane gives one
    // question mark and not two.
    for (char32_t c : text.toUcs4())
        out.append(Cp1252Byte(c));
    return out;
}

// Gives six tab-separated columns in the order of the last header line: date, time, resultant, X,
// Y, Z. A line starts like 05.03.24, a tab, 14:07:09.
QByteArray ProtocolLine(const QDateTime& wallClock, const std::array<QString, 4>& protocolTexts)
{
    QByteArray line =
        ToWindows1252(wallClock.toString(u"dd.MM.yy"_s)) + '\t' + ToWindows1252(wallClock.toString(u"HH:mm:ss"_s));
    for (const QString& text : protocolTexts)
        line += '\t' + ToWindows1252(text);
    return line + CrLf;
}

// The headings are padded to 11 characters, so the tab after them falls at the same place in each
// line; a new heading has to keep that width.
QByteArray RecordingHeaderLines(const RecordingHeader& h)
{
    QByteArray out;
    out += HeaderLine("Messung    ", u"Aufzeichnung"_s);
    out += HeaderLine("Software V.", u"2.0"_s);
    out += HeaderLine("Datum      ", h.date);
    out += HeaderLine("Ort        ", h.place);
    out += HeaderLine("Bearbeiter ", h.operatorName);
    out += HeaderLine("Kommentar  ", h.comment);
    out += "-----------" + CrLf;
    out += HeaderLine("Bereich    ", h.range.trimmed());
    out += HeaderLine("Intervall  ", h.interval.trimmed());
    out += HeaderLine("Dauer      ", h.duration.trimmed());
    out += HeaderLine("Mittelung  ", h.averaging.trimmed() + u" Wert(e)"_s);
    out += HeaderLine("Filter     ", h.filter.trimmed());
    out += "-----------" + CrLf;
    out += "Datum     \tZeit    \tErsatz\tX\tY\tZ" + CrLf;
    return out;
}

ProtocolFile::~ProtocolFile()
{
    close();
}

// An already open file is closed first, which also syncs its last lines. The counters and the
// stored error are reset before the attempt, so nothing of the earlier file remains even when
// opening fails. Existing content of the file is discarded.
std::optional<QString> ProtocolFile::open(const QString& path)
{
    close();
    m_file.setFileName(path);
    m_lines = 0;
    m_syncs = 0;
    m_unsynced = false;
    m_writeError.reset();
    // Unbuffered: every write is a system call, so what is written is with the system at once.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return Reason(u"Die Protokolldatei %1 kann nicht angelegt werden."_s.arg(QDir::toNativeSeparators(path)),
                      m_file.errorString());
    return std::nullopt;
}

bool ProtocolFile::writeLine(const QByteArray& line, qint64 monotonicMs)
{
    if (!m_file.isOpen())
        return false;
    if (m_lines == 0 && !m_unsynced)
        m_lastSyncMs = monotonicMs; // the first line starts the sync period
    const qint64 written = m_file.write(line);
    if (written != line.size()) {
        // The first error is kept, so later failures do not replace the message about the original
        // cause.
        if (!m_writeError)
            m_writeError = Reason(
                u"In die Protokolldatei %1 kann nicht geschrieben werden."_s.arg(QDir::toNativeSeparators(path())),
                m_file.errorString());
        return false;
    }
    ++m_lines;
    // Has to be set before syncIfDue(), which does nothing when no line is waiting.
    m_unsynced = true;
    syncIfDue(monotonicMs);
    return true;
}

// Also called from the sampling step, so a line does not wait for the next one to be written
// before it reaches the disk. The times must come from the same monotonic clock as those given to
// writeLine().
void ProtocolFile::syncIfDue(qint64 monotonicMs)
{
    if (m_file.isOpen() && m_unsynced && monotonicMs - m_lastSyncMs >= ProtocolSyncIntervalMs)
        sync(monotonicMs);
}

// An unbuffered write hands the data to the system, which may still hold it in memory; this asks
// for it to be put on the disk, so that it can outlast a power failure.
void ProtocolFile::sync(qint64 monotonicMs)
{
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
    m_lastSyncMs = monotonicMs;
}

void ProtocolFile::close()
{
    if (!m_file.isOpen())
        return;
    // Must happen before the file is closed, while its handle still exists. No current time is at
    // hand here, so the last sync time is passed again.
    if (m_unsynced)
        sync(m_lastSyncMs);
    m_file.close();
}

// Leaves an existing target untouched until commit(), as QSaveFile collects the data in a
// temporary file and renames it at the end. Each early return after opening therefore leaves the
// old file in place.
std::optional<QString> SaveRecording(const QString& target, const RecordingHeader& header, const QString& protocolPath)
{
    const QString shownTarget = QDir::toNativeSeparators(target);
    QFile protocol(protocolPath);
    if (!protocol.exists())
        return u"Es gibt keine Protokolldatei %1: Es wurde noch keine Aufzeichnung mit Protokoll gemacht."_s.arg(
            QDir::toNativeSeparators(protocolPath));
    if (!protocol.open(QIODevice::ReadOnly))
        return Reason(u"Die Protokolldatei %1 kann nicht gelesen werden."_s.arg(QDir::toNativeSeparators(protocolPath)),
                      protocol.errorString());

    QSaveFile out(target);
    // Without the fallback, opening fails when no temporary file can be made, instead of writing
    // straight over the target.
    out.setDirectWriteFallback(false);
    // Unbuffered, so that a full disk fails a write here and not unnoticed in commit()'s flush
    // (see ReplaceFile, which the other saves use).
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Reason(u"Die Datei %1 kann nicht angelegt werden."_s.arg(shownTarget), out.errorString());
    const QByteArray head = RecordingHeaderLines(header);
    if (out.write(head) != head.size()) {
        out.cancelWriting();
        return Reason(u"In die Datei %1 kann nicht geschrieben werden."_s.arg(shownTarget), out.errorString());
    }
    // The protocol's lines unchanged, block by block.
    while (!protocol.atEnd()) {
        // Blocks of 65536 bytes keep memory use small for long recordings: 150000 bytes are copied
        // as 65536, 65536 and 18928.
        const QByteArray block = protocol.read(1 << 16);
        // An empty block alone is no failure; it has to come with an error from the file to stop
        // the saving.
        if (block.isEmpty() && protocol.error() != QFileDevice::NoError) {
            out.cancelWriting();
            return Reason(
                u"Die Protokolldatei %1 kann nicht gelesen werden."_s.arg(QDir::toNativeSeparators(protocolPath)),
                protocol.errorString());
        }
        if (out.write(block) != block.size()) {
            out.cancelWriting();
            return Reason(u"In die Datei %1 kann nicht geschrieben werden."_s.arg(shownTarget), out.errorString());
        }
    }
    if (!out.commit())
        return Reason(u"Die Datei %1 kann nicht fertig geschrieben werden."_s.arg(shownTarget), out.errorString());
    return std::nullopt;
}

QString RecordingFolder(const QString& programDir)
{
    // mkpath() also succeeds for a folder that exists, so this can be called each time the path is
    // needed.
    QString folder = QDir(programDir).filePath(QString::fromLatin1(RecordingFolderName));
    QDir().mkpath(folder);
    return folder;
}

} // namespace kavelo
