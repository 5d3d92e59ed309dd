#pragma once

// Time in the suites that wait on the probe. The probe link's limits run TimeScale times
// shorter and the simulated wire TimeScale times faster, so every exchange keeps its place
// against every limit and the same behaviour is checked in a fraction of the time.

#include "simprobe.h"

#include "probe/probelink.h"

inline constexpr int TimeScale = 4;

// A time of the probe's world (the real limits, the 2400 baud wire) in the tests' time.
constexpr int Scaled(int ms)
{
    return ms / TimeScale;
}

inline kavelo::ProbeLink::Limits ShortLimits()
{
    return kavelo::ProbeLink::Limits{}.dividedBy(TimeScale);
}

// The simulated probe paced like its wire, TimeScale times as fast.
inline bool PaceAtTestSpeed(SimProbe& sim)
{
    return sim.control(QStringLiteral("pace on")) && sim.control(QStringLiteral("baud %1").arg(2400 * TimeScale));
}
