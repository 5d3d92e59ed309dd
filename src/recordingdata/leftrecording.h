// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "recordingdata/recordingfiles.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <variant>

namespace kavelo {

// A recording keeps beside its log file the settings it runs with and whether it ended, so
// that a log left by a program that ended without the stop (a crash, a kill, a power cut)
// can still be saved as it was recorded, and is offered for saving at the next start.
//
// The run file is `NAME.run` beside `NAME.tmp` (`Protokoll.run` beside `Protokoll.tmp`),
// Windows-1252 with CR LF like the recording data file:
//   lines 1 to 14  the header a recording data file of the log begins with, its note empty
//   line 15        "Beginn     <TAB>2024-12-14T10:15:00"   when the recording began (ISO 8601)
//   line 16        "Ende       <TAB>2024-12-14T10:17:00"   when it ended; empty while it runs
// It is written as a whole or not at all (a temporary file renamed into place), when the
// recording starts and when it ends. Returns the run file's path for the log at `logPath`.
QString runFilePath(const QString& logPath);

struct RunRecord {
    // The settings the recording runs with: range, interval, duration, averaging, filter.
    RecordingHeader settings;
    QDateTime started;
    QDateTime ended; // invalid while it runs
};

QByteArray runRecordBytes(const RunRecord& record);
// Reads the run file at `path`: std::nullopt when there is none; the message naming the file
// and what is wrong when it cannot be read.
std::optional<std::variant<RunRecord, QString>> readRunRecord(const QString& path);
// Replaces the run file; the system's reason when it failed.
std::optional<QString> writeRunRecord(const QString& path, const RunRecord& record);
// Marks the recording of the log at `logPath` as ended at `when`: its run file says so from
// now on. Nothing when it has none or says so already; returns the message for the user when
// the file cannot be written.
std::optional<QString> markRunEnded(const QString& logPath, const QDateTime& when);

// What a log file holds as a recording.
struct LogRecording {
    // The log's run file, when it has one.
    std::optional<RunRecord> run;
    // The log's readings under the settings of its run (without one: the settings given),
    // with the markers of its companion file; the note is empty.
    RecordingData data;
    // Its whole lines, each with its CR LF, as the log has them: what its save writes. A
    // last line cut while it was written is not among them.
    QByteArray lines;
};

// Reads the log file at `logPath` with its run file and its markers, under
// `settings` when it has no run file. The message for the user when one of them cannot be
// read.
std::variant<LogRecording, QString> readLogRecording(const QString& logPath, const RecordingHeader& settings);

// Returns the log at `logPath` when the recording that wrote it did not end (its run file
// says it runs) and it holds a reading; std::nullopt otherwise. `problem` gets the message for the
// user when such a log or its files cannot be read.
std::optional<LogRecording> findLeftRecording(const QString& logPath, QString* problem);

// Returns "Eine Aufzeichnung vom … wurde nicht beendet …": when it began, its readings up to
// when, where they are.
QString leftRecordingSummary(const LogRecording& left, const QString& logPath);

} // namespace kavelo
