#pragma once

#include "recording/chart.h"
#include "recording/recordingfiles.h"
#include "recording/sampling.h"

#include <QDateTime>

#include <array>

namespace kavelo {

// One recording without its window: the sampling into the chart with the end of the duration
// (every second), the protocol line (every interval) and the protocol file. The recording
// window and `kavelo-probe record` drive it from their timers, so both record alike.
class RecordingRun {
public:
    // Interval, duration and chart span in seconds; the protocol timer's interval in ms.
    RecordingRun(int sampleInterval, int recordingDuration, int chartSpan, int protocolIntervalMs);

    RecordingSampler& sampler() { return m_sampler; }
    const RecordingSampler& sampler() const { return m_sampler; }
    ProtocolFile& protocol() { return m_protocol; }
    const ProtocolFile& protocol() const { return m_protocol; }
    void setProtocolInterval(int ms) { m_protocolIntervalMs = ms; }
    int protocolIntervalMs() const { return m_protocolIntervalMs; }

    // The recording's time counts from now.
    void start(qint64 nowMs) { m_sampler.start(nowMs); }

    // The protocol step: one line with the wall clock's date and time and the texts (resultant,
    // X, Y, Z). False when it could not be written (the protocol's writeError says why); true
    // also when no protocol file is open.
    bool writeProtocolLine(const QDateTime& wallClock, const std::array<QString, 4>& texts, qint64 nowMs);

    // The sampling step with the current values X, Y, Z, E: the chart point, a sync of the
    // protocol when one is due, and the end of the duration. The tick that ends the recording
    // writes the last interval's protocol line when its timer has not yet (it would fire just
    // after this tick), so a recording has one line per interval of its duration.
    SamplingTick sample(qint64 nowMs, const std::array<float, 4>& current, ChartRecord& chart,
                        const QDateTime& wallClock, const std::array<QString, 4>& texts);

private:
    RecordingSampler m_sampler;
    ProtocolFile m_protocol;
    int m_protocolIntervalMs;
};

} // namespace kavelo
