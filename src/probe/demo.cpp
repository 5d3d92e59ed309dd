// SPDX-License-Identifier: GPL-3.0-or-later
#include "probe/demo.h"

#include <cmath>

namespace kavelo {

// Moves each axis's drift by a random step of at most 0.05 either way, then scales the drifts into
// field strengths. The caller keeps the changed drifts, so successive readings wander.
AxisTriple demoReading(int rangeValue, const AxisTriple& factors, DemoDrift& drift, UniformSource& random)
{
    // Drawn in this order: three drift steps, then one scale per axis.
    const double r1 = random.next();
    const double r2 = random.next();
    const double r3 = random.next();
    drift.dX = float(double(drift.dX) + (r1 - 0.5) * 0.1);
    drift.dY = float(double(drift.dY) + (r2 - 0.5) * 0.1);
    drift.dZ = float(double(drift.dZ) + (r3 - 0.5) * 0.1);
    const double R = rangeValue;
    // Gives 1 at a drift of -0.5, 0.5 at 0, and 0 at 0.5 or -1.5; further out it rises again,
    // never negative.
    auto envelope = [](float d) { return std::abs(1.0 - std::abs(double(d) + 0.5)); };
    AxisTriple v;
    v.x = float(envelope(drift.dX) * R * double(factors.x) * random.next());
    v.y = float(envelope(drift.dY) * R * double(factors.y) * 0.8 * random.next());
    v.z = float(envelope(drift.dZ) * R * double(factors.z) * 0.1 * random.next());
    return v;
}

} // namespace kavelo
