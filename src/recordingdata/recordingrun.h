// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "measurement/measurementcycle.h"
#include "recordingdata/chart.h"
#include "recordingdata/markers.h"
#include "recordingdata/recordingfiles.h"
#include "recordingdata/sampling.h"

#include <QDateTime>

#include <array>
#include <functional>
#include <optional>
#include <utility>

namespace kavelo {

// One recording without its window: the sampling into the chart with the end of the duration
// (every second), the log line (every interval) and the log file. The recording
// window and `kavelo-probe record` drive it from their timers, so both record alike.
//
// Both the chart point and the log line are made of the values the last whole cycle
// delivered (deliver()), never of a cycle half-way through its replies nor of zeros before the
// first cycle: a second's point and its line hold the same reading.
class RecordingRun {
public:
    // Makes a run of the interval, duration and chart span in seconds; the log timer's interval
    // in ms.
    RecordingRun(int sampleInterval, int recordingDuration, int chartSpan, int logIntervalMs);

    RecordingSampler& sampler() { return m_sampler; }
    const RecordingSampler& sampler() const { return m_sampler; }
    RecordingLog& log() { return m_log; }
    const RecordingLog& log() const { return m_log; }
    void setLogInterval(int ms) { m_logIntervalMs = ms; }
    int logIntervalMs() const { return m_logIntervalMs; }

    // Starts the recording's time: it counts from now.
    void start(qint64 nowMs) { m_sampler.start(nowMs); }

    // Takes the reading a cycle has delivered, measured in the range of `rangeIndex`; its log
    // texts are written in `numbers`.
    void deliver(const CycleReading& reading, int rangeIndex, NumberFormat numbers);
    // True when a cycle has delivered since the run was made.
    bool delivered() const { return m_delivered; }
    // Returns the last delivered values X, Y, Z, E, and their log texts (resultant, X, Y, Z).
    const std::array<float, 4>& values() const { return m_values; }
    const std::array<QString, 4>& texts() const { return m_texts; }
    // True when the last delivered values are no reading: the probe's port was lost
    // (CycleReading). The log line still holds them, as 0, and the window keeps that second
    // apart.
    bool withoutProbe() const { return m_withoutProbe; }

    // Writes the log step's line: the wall clock's date and time and the delivered texts.
    // False when it could not be written (the log's writeError says why); true also when
    // no log file is open, and when no cycle has delivered yet (nothing is made then).
    bool writeLogLine(const QDateTime& wallClock, qint64 nowMs);
    // Returns every log line the recording made, each with its CR LF, also those the log file
    // could not take (a full disk): what a save of the recording writes.
    const QByteArray& lines() const { return m_lines; }
    int linesMade() const { return m_linesMade; }

    // Keeps the markers in their companion file at `path`; the reason when that failed. A file
    // that failed is written again with every log step until it is written (space came
    // back) or the markers are kept anew.
    std::optional<QString> keepMarkers(const QString& path, const QVector<Marker>& markers,
                                       const QVector<AwayStretch>& away);
    bool markersPending() const { return m_pendingMarkers.has_value(); }

    // Runs the sampling step with the delivered values: the chart point, a sync of the log when
    // one is due, and the end of the duration. The tick that ends the recording writes the last
    // interval's log line when its timer has not yet (it would fire just after this tick),
    // so a recording has one line per interval of its duration.
    SamplingTick sample(qint64 nowMs, ChartRecord& chart, const QDateTime& wallClock);

private:
    RecordingSampler m_sampler;
    RecordingLog m_log;
    int m_logIntervalMs;
    QByteArray m_lines;
    int m_linesMade = 0;
    struct PendingMarkers {
        QString path;
        QVector<Marker> markers;
        QVector<AwayStretch> away;
    };
    std::optional<PendingMarkers> m_pendingMarkers;
    bool m_delivered = false;
    bool m_withoutProbe = false;
    std::array<float, 4> m_values{};
    std::array<QString, 4> m_texts;
};

// Begins a recording with values the probe gave: runs a cycle (or waits for the one on the
// wire) and calls `begin` once it has delivered its values. Before them there is nothing to
// write or draw, and zeros would be a reading nobody measured. `begin` is not called when the
// cycle goes away first.
void afterFirstValues(MeasurementCycle& cycle, std::function<void()> begin);

} // namespace kavelo
