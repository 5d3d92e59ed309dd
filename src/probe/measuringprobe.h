// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calibration/factors.h"
#include "probe/commands.h"
#include "probe/demo.h"

#include <QObject>
#include <functional>
#include <optional>

namespace kavelo {

// What one measurement asks of the probe.
struct MeasureRequest {
    int rangeValue = 0; // 1000, 100 or 10 V/m: the scale of simulated values
    AxisTriple axisFactors; // of the calibration in force, which simulated values are scaled by
    float batteryFactor = 0.0f; // of the calibration in force, for the battery reading
    NumberFormat numbers; // the user's, for the battery reading's texts
    // The twelve status reads that find the status text after the battery read.
    bool statusLine = true;
    // The wander of simulated values, kept by the measuring window's cycle: each window starts
    // afresh.
    DemoDrift* drift = nullptr;
};

// Where the replies of one measurement go, each as it comes in; a handler may be empty.
struct MeasureReplies {
    // Takes a raw axis reading; `failed`: the read had no port to go to (not one that timed out).
    std::function<void(Axis axis, int raw, bool failed)> axisRead;
    // Takes field strengths in V/m computed without a probe, in place of the raw axis readings.
    std::function<void(const AxisTriple& fieldStrengths)> simulated;
    // Take the status code and the battery reading; std::nullopt when the read got no complete
    // reply.
    std::function<void(std::optional<int> code)> statusRead;
    std::function<void(const std::optional<BatteryReading>& battery)> batteryRead;
    // Takes the settings code a status read of the status line was compared with and gave.
    std::function<void(int code)> statusLineMatched;
    // Runs after the last reply.
    std::function<void()> done;
};

// The probe as the measuring windows and their cycle reach it: the probe on the serial port, or
// the demo's simulated one. The port box chooses which (ProbeChoice); the callers never ask.
// Replies go only to a context that still exists.
class MeasuringProbe {
public:
    virtual ~MeasuringProbe() = default;

    // Sends the range and filter; `done` runs once the probe has taken them.
    virtual void sendMeasureSettings(QObject* context, int rangeIndex, int filterIndex,
                                     std::function<void()> done = {}) = 0;
    // Read the status code, the battery or an axis as a job of their own; std::nullopt when
    // the read got no complete reply.
    virtual void readStatus(QObject* context, std::function<void(std::optional<int>)> onValue) = 0;
    virtual void readBattery(float batteryFactor, NumberFormat numbers, QObject* context,
                             std::function<void(std::optional<BatteryReading>)> onValue) = 0;
    virtual void readAxis(QObject* context, Axis axis, std::function<void(std::optional<int>)> onValue) = 0;
    // Runs one measurement: the axes, the status code, the battery and the status line.
    virtual void measure(QObject* context, const MeasureRequest& request, MeasureReplies replies) = 0;
};

// The probe on the serial port, through the program's link. MX, MY, MZ, RS, MB and (for the
// status line) twelve times RS, in this order, make one measurement as one job on the link.
class SerialProbe : public MeasuringProbe {
public:
    explicit SerialProbe(ProbeLink& link)
        : m_link(link)
    {
    }

    void sendMeasureSettings(QObject* context, int rangeIndex, int filterIndex,
                             std::function<void()> done = {}) override;
    void readStatus(QObject* context, std::function<void(std::optional<int>)> onValue) override;
    void readBattery(float batteryFactor, NumberFormat numbers, QObject* context,
                     std::function<void(std::optional<BatteryReading>)> onValue) override;
    void readAxis(QObject* context, Axis axis, std::function<void(std::optional<int>)> onValue) override;
    void measure(QObject* context, const MeasureRequest& request, MeasureReplies replies) override;

private:
    ProbeLink& m_link;
};

// The demo's probe: no port, and every reply at once, before the call returns. A measurement
// gives simulated field strengths and nothing else (no raw values, status or battery); every
// other command gives no value.
class DemoProbe : public MeasuringProbe {
public:
    void sendMeasureSettings(QObject* context, int rangeIndex, int filterIndex,
                             std::function<void()> done = {}) override;
    void readStatus(QObject* context, std::function<void(std::optional<int>)> onValue) override;
    void readBattery(float batteryFactor, NumberFormat numbers, QObject* context,
                     std::function<void(std::optional<BatteryReading>)> onValue) override;
    void readAxis(QObject* context, Axis axis, std::function<void(std::optional<int>)> onValue) override;
    void measure(QObject* context, const MeasureRequest& request, MeasureReplies replies) override;

    // Starts the demo's own random numbers again from `seed`: a window starting a run seeds it
    // from the time of day, so two runs differ.
    void seedRandom(std::uint32_t seed) { m_ownRandom.seed(seed); }
    // Draws from `source` instead of the demo's own numbers; tests give a fixed sequence.
    void setRandomSource(UniformSource* source) { m_random = source; }

private:
    UniformSource m_ownRandom;
    UniformSource* m_random = &m_ownRandom;
};

} // namespace kavelo
