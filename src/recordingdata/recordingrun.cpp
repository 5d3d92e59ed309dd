// SPDX-License-Identifier: GPL-3.0-or-later
#include "recordingdata/recordingrun.h"

namespace kavelo {

// Carries a recording from the probe's cycles to the chart and the log. deliver keeps the last
// reading, and sample and writeLogLine both draw on it; before the first delivery they do nothing.
void afterFirstValues(MeasurementCycle& cycle, std::function<void()> begin)
{
    // Connected before the tick, so a finish during it is not missed; single-shot, so later cycles
    // do not begin again.
    QObject::connect(&cycle, &MeasurementCycle::finished, &cycle, std::move(begin), Qt::SingleShotConnection);
    cycle.tick(); // a cycle already on the wire delivers them as well
}

RecordingRun::RecordingRun(int sampleInterval, int recordingDuration, int chartSpan, int logIntervalMs)
    : m_sampler(sampleInterval, recordingDuration, chartSpan)
    , m_logIntervalMs(logIntervalMs)
{
}

void RecordingRun::deliver(const CycleReading& reading, int rangeIndex, NumberFormat numbers)
{
    m_values = {reading.x, reading.y, reading.z, reading.resultant};
    m_withoutProbe = reading.withoutProbe;
    if (const auto texts = logTextsOf(reading, rangeIndex, numbers))
        m_texts = *texts;
    m_delivered = true;
}

bool RecordingRun::writeLogLine(const QDateTime& wallClock, qint64 nowMs)
{
    if (!m_delivered)
        return true;
    const QByteArray line = logLine(wallClock, m_texts);
    // Kept in memory before the file is tried, so a failed write loses no line.
    m_lines += line;
    ++m_linesMade;
    // No returned error means the markers are written, which ends the retries.
    if (m_pendingMarkers && !writeMarkerFile(m_pendingMarkers->path, m_pendingMarkers->markers, m_pendingMarkers->away))
        m_pendingMarkers.reset();
    return !m_log.isOpen() || m_log.writeLine(line, nowMs);
}

std::optional<QString> RecordingRun::keepMarkers(const QString& path, const QVector<Marker>& markers,
                                                 const QVector<AwayStretch>& away)
{
    m_pendingMarkers.reset();
    auto error = writeMarkerFile(path, markers, away);
    if (error)
        m_pendingMarkers = PendingMarkers{path, markers, away};
    return error;
}

SamplingTick RecordingRun::sample(qint64 nowMs, ChartRecord& chart, const QDateTime& wallClock)
{
    if (!m_delivered)
        return {};
    const SamplingTick tick = m_sampler.tick(nowMs, m_values, chart);
    m_log.syncIfDue(nowMs);
    if (tick.ended) {
        const int interval = m_logIntervalMs / 1000;
        // 600 s at 10 s make 60 lines; with 59 made, the last is added here. An interval under
        // 1000 ms gives 0 and must not divide.
        if (interval > 0 && m_linesMade < m_sampler.recordingDuration() / interval)
            writeLogLine(wallClock, nowMs);
    }
    return tick;
}

} // namespace kavelo
