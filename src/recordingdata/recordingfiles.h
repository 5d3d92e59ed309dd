// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "measurement/measurementcycle.h"
#include "platform/filelocations.h"
#include "platform/windows1252.h"
#include "recordingdata/markers.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>

#include <array>
#include <optional>
#include <variant>
#include <vector>

namespace kavelo {

// The recording's two files: the log file `Protokoll.tmp`, one line per
// log tick, and the recording data file, a header of 14 lines followed by a copy of the
// log file. Both are Windows-1252 text with CR LF and tab-separated fields.

inline constexpr const char* LogFileName = "Protokoll.tmp";
// The folder of the program's directory where the save dialog starts.
inline constexpr const char* RecordingFolderName = "Aufzeichnung";
// At most this long between two syncs of the log file to disk.
inline constexpr qint64 LogSyncIntervalMs = 10000;

// Returns the value texts of a reading: resultant, X, Y and Z with the decimals of the range
// index (0, 1, 2) in `numbers`, without unit; std::nullopt for any other range index.
std::optional<std::array<QString, 4>> logTextsOf(const CycleReading& reading, int rangeIndex, NumberFormat numbers);

// Returns one log line with its CR LF: date "dd.mm.yy", time "hh:mm:ss" (24 hours) of `wallClock`,
// then the four value texts (resultant, X, Y, Z), tab-separated.
QByteArray logLine(const QDateTime& wallClock, const std::array<QString, 4>& logTexts);

// What the header of a recording data file holds: the note's four texts and the selected
// entries of the settings bar as they stand at the save (blanks are trimmed here).
struct RecordingHeader {
    QString date;
    QString place;
    QString operatorName;
    QString comment;
    QString range; // m_rangeBox
    QString interval; // m_intervalBox
    QString duration; // m_durationBox
    QString averaging; // m_averagingBox
    QString filter; // m_filterBox
};

// Returns lines 1 to 14 of a recording data file, each with CR LF. A line break in a note text
// becomes a blank, so every note text stays on its line.
QByteArray recordingHeaderLines(const RecordingHeader& header);

// The log file of a running recording. Every line goes to the operating system as it is
// written (no buffer in the program), so a crash or a killed program loses nothing written;
// the file is synced to disk at most LogSyncIntervalMs after a line, so a power cut loses
// at most that much.
class RecordingLog {
public:
    RecordingLog() = default;
    ~RecordingLog();
    RecordingLog(const RecordingLog&) = delete;
    RecordingLog& operator=(const RecordingLog&) = delete;

    enum class Creation {
        Replace, // an older file of that name is replaced
        NewOnly, // an existing file is refused and stays as it is
    };
    // Creates the file anew. Returns the reason, naming the file, when it failed.
    std::optional<QString> open(const QString& path, Creation creation = Creation::Replace);
    bool isOpen() const { return m_file.isOpen(); }
    QString path() const { return m_file.fileName(); }

    // Writes one line and hands it to the operating system; syncs when the last sync is
    // LogSyncIntervalMs or more ago by `monotonicMs`. False when the write failed: what a
    // full disk took of the line is cut off again, so the file ends with the whole line before,
    // and no later line is written (each line stays in its place from the start).
    bool writeLine(const QByteArray& line, qint64 monotonicMs);
    // Writes the lines of a recording data file's header and syncs them to disk at once, so the
    // file is a valid recording (of no lines yet) from then on. Not counted as log lines.
    bool writeHeader(const QByteArray& header, qint64 monotonicMs);
    // Syncs to disk now when a line is waiting and the last sync is due by `monotonicMs`.
    void syncIfDue(qint64 monotonicMs);
    // Syncs and closes; nothing when closed already. Failures are ignored.
    void close();

    int linesWritten() const { return m_lines; }
    // Returns why the last open or write of the file failed: the system's words, or that the
    // name is no regular file when the open refused it before asking the system.
    QString systemError() const
    {
        return !m_refusal.isEmpty() ? m_refusal : !m_writeReason.isEmpty() ? m_writeReason : m_file.errorString();
    }
    int syncCount() const { return m_syncs; }
    // Returns the first write error, if any (the window reports it to the user once).
    const std::optional<QString>& writeError() const { return m_writeError; }

private:
    void sync(qint64 monotonicMs);
    // Writes `bytes` whole or, cutting off what was written of them, not at all; the write error
    // names the file with the text `failureText`.
    bool writeWhole(const QByteArray& bytes, TextId failureText);

    QFile m_file;
    int m_lines = 0;
    qint64 m_bytes = 0; // what the file holds of whole lines
    int m_syncs = 0;
    bool m_unsynced = false;
    qint64 m_lastSyncMs = 0;
    std::optional<QString> m_writeError;
    QString m_writeReason; // the system's words for the failed write
    QString m_refusal;
};

// Writes the recording data file `target`: the header lines, then every line of the log
// file `logPath` unchanged. The file is written to a temporary file in the target's
// folder and renamed into place only when everything was written, so a failure leaves no
// half-written file and an existing file of that name untouched. A name a recording may not
// have (refusedRecordingName) is refused. Returns the reason, naming the file concerned, when it
// failed; nothing is written then.
std::optional<QString> saveRecording(const QString& target, const RecordingHeader& header, const QString& logPath);
// Writes the same with the log lines given (each with its CR LF), as a recording holds them.
std::optional<QString> saveRecordingLines(const QString& target, const RecordingHeader& header,
                                          const QByteArray& logLines);

// Returns the save dialog's starting folder: Aufzeichnung in the user folder, made when
// missing; the folder's path also when it could not be made (the dialog then starts where it
// can).
QString recordingFolder(const FileLocations& files);

// A recording data file is read up to this size: twelve hours at one line per second take about
// 2.2 MB.
inline constexpr qint64 MaxRecordingFileBytes = qint64(8) * 1024 * 1024;
// Lines 1 to 14 are the header; the log lines follow.
inline constexpr int RecordingHeaderLineCount = 14;

// One log line read back: its date and time, and the four values (resultant, X, Y, Z)
// with the number of decimals each was written with. The values are kept as the file writes
// them (see readWrittenValue), so statistics, CSV and report show what the file says.
struct RecordingLine {
    QDate date;
    QTime time;
    std::array<double, 4> values{};
    std::array<quint8, 4> decimals{};
};

// What a recording data file holds.
struct RecordingData {
    // The texts of the header as they stand (the averaging without " Wert(e)").
    RecordingHeader header;
    int rangeIndex = 0; // of RangeEntries
    int rangeValue = 1000; // 1000, 100 or 10 V/m
    int intervalSeconds = 1;
    int durationSeconds = 120;
    int averagingCount = 1;
    std::vector<RecordingLine> lines;
    // The number of the last line when the file ends in the middle of it (that line is left
    // out); 0 when the file ends with a whole line.
    int cutLine = 0;
    // The markers of the companion file beside it (readRecordingFile finds them; the data file
    // itself holds none), and the notice naming the line when that file could not be read whole.
    QVector<Marker> markers;
    QString markerNotice;
    // Whether the markers were looked for (readMarkersOf, or the window that keeps them); the
    // report of data parsed without them looks for them beside its file.
    bool markersRead = false;
    // The stretches without the probe, from the companion file as well: their lines hold 0 and
    // are left out of the statistics, the stretches, the bands and the comparison.
    QVector<AwayStretch> away;
};

// Reads a recording data file. The header must be that of a recording with settings the boxes
// offer; every log line must hold a date "dd.mm.yy", a time "hh:mm:ss" and four numbers
// (with a decimal comma or point). A last line without its line end is a reading when it is
// whole (every field there, each number with the decimals of the line before it); otherwise it
// was cut while it was being written and is left out (cutLine). Anything else gives the message
// for the user, naming the file, the line and what is wrong with it.
std::variant<RecordingData, QString> parseRecordingFile(const QByteArray& bytes, const QString& fileName);
// Reads the same from a file, with the bounded reader of input files, and the markers of its
// companion file.
std::variant<RecordingData, QString> readRecordingFile(const QString& path);

// Returns the data as a recording data file: the header lines, then a log line per line, each
// value with its decimals in `numbers`.
QByteArray recordingFileBytes(const RecordingData& data, NumberFormat numbers);

} // namespace kavelo
