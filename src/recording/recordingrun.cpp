/*
 * Ties sampling and protocol together for one recording: each sampling step feeds the chart
 * through the sampler, lets the protocol sync, and completes the protocol when the duration ends.
 */
#include "recording/recordingrun.h"

namespace kavelo {

RecordingRun::RecordingRun(int sampleInterval, int recordingDuration, int chartSpan, int protocolIntervalMs)
    : m_sampler(sampleInterval, recordingDuration, chartSpan)
    , m_protocolIntervalMs(protocolIntervalMs)
{
}

bool RecordingRun::writeProtocolLine(const QDateTime& wallClock, const std::array<QString, 4>& texts, qint64 nowMs)
{
    if (!m_protocol.isOpen())
        return true;
    return m_protocol.writeLine(ProtocolLine(wallClock, texts), nowMs);
}

SamplingTick RecordingRun::sample(qint64 nowMs, const std::array<float, 4>& current, ChartRecord& chart,
                                  const QDateTime& wallClock, const std::array<QString, 4>& texts)
{
    const SamplingTick tick = m_sampler.tick(nowMs, current, chart);
    m_protocol.syncIfDue(nowMs);
    if (tick.ended) {
        // Whole seconds, so an interval under 1000 ms gives 0 and adds no closing line; the test
        // also guards the division. With 60 s and 10000 ms, 6 lines are expected: if 5 are
        // written, the sixth is added here.
        const int interval = m_protocolIntervalMs / 1000;
        if (interval > 0 && m_protocol.isOpen() && m_protocol.linesWritten() < m_sampler.recordingDuration() / interval)
            writeProtocolLine(wallClock, texts, nowMs);
    }
    return tick;
}

} // namespace kavelo
