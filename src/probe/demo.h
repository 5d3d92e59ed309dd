// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calibration/factors.h"

#include <cstdint>
#include <random>

namespace kavelo {

// Slowly wandering offsets of the simulated axes; one set per measuring window, 0 when it loads.
struct DemoDrift {
    float dX = 0.0f;
    float dY = 0.0f;
    float dZ = 0.0f;
};

// Uniform random numbers in [0, 1) from a settable seed, so a demo run can be replayed.
// Tests put a fixed sequence in its place.
class UniformSource {
public:
    explicit UniformSource(std::uint32_t seed = 1)
        : m_engine(seed)
    {
    }
    virtual ~UniformSource() = default;
    void seed(std::uint32_t s) { m_engine.seed(s); }
    // Returns 53 random bits scaled into [0, 1); never 1.
    virtual double next()
    {
        const double high = double(m_engine() >> 5);
        const double low = double(m_engine() >> 6);
        return (high * 67108864.0 + low) / 9007199254740992.0;
    }

private:
    std::mt19937 m_engine;
};

// Returns simulated field strengths in V/m for the range value (1000, 100, 10) and the axis
// factors; Y is scaled by 0.8 and Z by 0.1 so the three axes differ clearly.
AxisTriple demoReading(int rangeValue, const AxisTriple& factors, DemoDrift& drift, UniformSource& random);

} // namespace kavelo
