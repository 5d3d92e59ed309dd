// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Time in the suites that wait on the probe. The probe link's limits run TimeScale times
// shorter and the simulated wire TimeScale times faster, so every exchange keeps its place
// against every limit and the same behaviour is checked in a fraction of the time.

#include "simprobe.h"

#include "probe/probelink.h"

#include <algorithm>

// Instrumented builds (the sanitizers) run several times slower, and on a loaded machine
// their timers and the simulated probe's would come late against the shortened limits, taken
// for a probe that missed them: they keep the probe's own times.
#ifdef KAVELO_SANITIZED
inline constexpr int TimeScale = 1;
#else
inline constexpr int TimeScale = 4;
#endif

// Returns a time of the probe's world (the real limits, the 2400 baud wire) in the tests' time.
constexpr int scaled(int ms)
{
    return ms / TimeScale;
}

inline kavelo::ProbeLink::Limits shortLimits()
{
    return kavelo::ProbeLink::Limits{}.dividedBy(TimeScale);
}

// Returns how long a suite waits for a whole measurement cycle. Against a probe that has gone
// silent a cycle waits out 17 reply limits, the grace after the first and the quiet after each
// other one: with the probe's own times (instrumented builds) that is some 20 s, so the wait is
// twice the cycle's limits and never less than 20 s.
inline int cycleWaitMs()
{
    const kavelo::ProbeLink::Limits l = shortLimits();
    return std::max(20000, 2 * (17 * (l.replyTimeoutMs + l.quietGraceMs) + l.lateReplyGraceMs));
}

// Paces the simulated probe like its wire, TimeScale times as fast.
inline bool paceAtTestSpeed(SimProbe& sim)
{
    return sim.control(QStringLiteral("pace on")) && sim.control(QStringLiteral("baud %1").arg(2400 * TimeScale));
}
