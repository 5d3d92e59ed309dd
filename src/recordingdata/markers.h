// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "findings/statistics.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <optional>
#include <vector>

namespace kavelo {

struct RecordingData;

// A stretch of a recording without the probe (unplugged, its port lost): the log lines of
// those seconds are written as 0, as the file format has it, but they are no readings and take
// part in no number. Counted from the start like a marker: the lines that stand at a time after
// `fromMsecs` up to `toMsecs` (see lineMsecs), so `toMsecs - fromMsecs` is the time missing.
struct AwayStretch {
    qint64 fromMsecs;
    qint64 toMsecs;
    bool operator==(const AwayStretch&) const = default;
};

// True when the log line that stands at `lineMsecs` lies in one of the stretches.
bool withinAway(const QVector<AwayStretch>& away, qint64 lineMsecs);

// Takes the line of the interval from `fromMsecs` to `toMsecs` into the stretches: the last one
// grows when the line follows it, else a new one begins.
void addAwayLine(QVector<AwayStretch>& away, qint64 fromMsecs, qint64 toMsecs);

// Returns the seconds the stretches miss, all together.
qint64 awaySeconds(const QVector<AwayStretch>& away);

// A point in a recording the user marked ("F3 aus"): numbered 1 to n in time order, its time
// counted from the recording's start (the time of its first log line).
struct Marker {
    int number;
    qint64 msecsFromStart;
    QString text;
};

// Markers live in a companion file beside the recording data file, so the data file keeps its
// format and a reader that knows nothing of markers reads it as before: `NAME.marks` for
// `NAME.<ext>` (and for the log file of a recording not saved yet). Returns that path.
QString markerFilePath(const QString& recordingPath);

// A recording named `NAME.marks` would be its own companion file, and its markers would replace
// it: such a name (in any case) is refused. Returns the reason, naming the file, or
// std::nullopt for a name a recording may have.
std::optional<QString> refusedRecordingName(const QString& recordingPath);

// What a companion file holds. A line that cannot be read is left out and named in the notice;
// the good lines are kept, so a damaged file never costs the recording or its other markers.
struct MarkerFileContent {
    QVector<Marker> markers;
    QString notice; // empty, or names the first line left out (of each reason)
    QVector<AwayStretch> away; // in time order
};

// A companion file holds a line per marker; far below this. The writer keeps to it too, so what
// the program writes it always reads back.
inline constexpr qint64 MaxMarkerFileBytes = qint64(1) * 1024 * 1024;

// Reads a companion file: UTF-8, one marker per line, "NUMBER<TAB>H:MM:SS.mmm<TAB>TEXT"; a line
// without its text field (an editor took the trailing tab away) is a marker without text. A
// missing file means no markers and no notice. The markers come back in time order, numbered 1
// to n. A line "Sonde getrennt<TAB>H:MM:SS.mmm<TAB>H:MM:SS.mmm" is a stretch without the probe
// (AwayLineKind); the data file itself stays as its format has it.
MarkerFileContent readMarkerFile(const QString& path);

// Takes the markers of the companion file of the recording data file at `recordingPath` into
// `data` (its markers and markerNotice); every reader of a recording file calls this. A marker
// after the recording's end (recordingEndMsecs) is left out and named in the notice as well.
void readMarkersOf(RecordingData& data, const QString& recordingPath);
// Takes the markers of a companion file's `bytes` (as read from it, or kept elsewhere) into
// `data` the same way; no bytes mean no markers.
void takeMarkerBytes(RecordingData& data, const QByteArray& bytes, const QString& recordingPath);

// Returns where a recording of `data`'s lines ends: the time its next line would have been
// written. A marker set while it ran stands no later, since a recording stops before that line.
qint64 recordingEndMsecs(const RecordingData& data);

// Returns the companion file's bytes for `markers` (taken in time order, numbered 1 to n).
QByteArray markerFileBytes(const QVector<Marker>& markers);

// Replaces the companion file at `path` with `markers`, as a whole or not at all, for a new
// recording, with the stretches without the probe. With neither the file is removed, so no stale
// markers stay with a recording of that name. A file larger than the reader takes is not written. The reason, naming the file,
// when it failed; the file is then as it was.
std::optional<QString> writeMarkerFile(const QString& path, const QVector<Marker>& markers,
                                       const QVector<AwayStretch>& away);

// The first field of a companion line that holds a stretch without the probe: no number, so it
// is never taken for a marker.
inline constexpr const char* AwayLineKind = "Sonde getrennt";

// Returns the companion file's lines of the stretches without the probe, after its markers.
QByteArray awayLinesBytes(const QVector<AwayStretch>& away);

// Writes `markers` as the markers of the recording `data` read from `recordingPath` (a marker's
// text changed): its companion file's lines that readMarkersOf did not take (unreadable, or
// after the recording's end) stay in it as they were, so no line is lost that the user was only
// told about. A file that cannot be read now is not replaced. The reason, naming the file, when
// it failed; the file is then as it was.
std::optional<QString> updateMarkerFile(const QString& recordingPath, const RecordingData& data,
                                        const QVector<Marker>& markers);

// Returns the markers sorted by time and numbered 1 to n.
QVector<Marker> numberedMarkers(QVector<Marker> markers);

// Returns a time from the recording's start as the list, the files and the report show it:
// "H:MM:SS".
QString markerTimeText(qint64 msecsFromStart);

// Returns where log line `index` (from 0) of `data` stands from the start: it is written at the end
// of its interval, so line k stands k intervals from the start, as the chart draws it.
qint64 lineMsecs(const RecordingData& data, std::size_t index);

// The stretch of a recording between two markers (or the start or the end).
struct Segment {
    int number; // 1 to markers + 1
    qint64 fromMsecs;
    qint64 toMsecs;
    QString text; // the text of the marker that opens it; empty for the first
    QuantitySummary resultant;
};

// Returns the stretches of `data` between its markers: markers + 1 of them, the first from the
// start, the last to the end. A log line belongs to the stretch its time falls in (a line at a
// marker's time to the stretch the marker opens); a line without the probe (data.away) to none.
// Empty without markers.
std::vector<Segment> recordingSegments(const RecordingData& data, const QVector<Marker>& markers);
// Returns the same for the resultants of a recording's log lines (std::nullopt: overflow), one
// every `intervalMs`, as a running recording has them, with its stretches without the probe.
std::vector<Segment> segmentsOf(const std::vector<std::optional<double>>& resultants, qint64 intervalMs,
                                const QVector<Marker>& markers, const QVector<AwayStretch>& away);

} // namespace kavelo
