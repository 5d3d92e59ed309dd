// SPDX-License-Identifier: GPL-3.0-or-later
#include "measurement/measurementcycle.h"

#include "probe/commands.h"

#include <cmath>

namespace kavelo {

// Runs one measurement at a time: tick sends the probe a request with a set of reply functions,
// which collect the raw axis values, convert them and pass on status and battery. The Z axis
// triggers the conversion, so it has to be the last of the three to arrive. The done reply ends
// the cycle and permits the next tick. The functions before the class do the arithmetic: range
// scaling, resultant and conversion factors.
std::optional<float> rangeScaled(int raw, int rangeIndex)
{
    // The index selects the decimal places: a raw 1234 is 1234, 123.4 or 12.34.
    static constexpr double divisors[] = {1.0, 10.0, 100.0};
    if (rangeIndex < 0 || rangeIndex > 2)
        return std::nullopt;
    return float(double(raw) / divisors[rangeIndex]);
}

float resultant(float x, float y, float z)
{
    // Squared and added in double, so large float values do not overflow on the way; 3, 4 and 0
    // give 5.
    const double dx = x, dy = y, dz = z;
    return float(std::sqrt(dy * dy + dx * dx + dz * dz));
}

std::optional<AxisFactorFault> computeConversionFactors(Calibration& calibration, const MeasureSelection& sel)
{
    // The resultant of three equal axes is sqrt(3) times one of them.
    const double largest = double(rangeScaled(OverflowRaw, sel.rangeIndex).value_or(0.0f)) * std::sqrt(3.0);
    // `largest` is the resultant with all three axes at the overflow value, and 0 when the range
    // is unknown.
    return calibration.computeAxisFactors(sel.rangeIndex, sel.filterIndex, largest);
}

MeasurementCycle::MeasurementCycle(std::function<MeasuringProbe*()> probe, Calibration& calibration,
                                   NumberFormat numbers, std::function<MeasureSelection()> selection,
                                   StatusTextStyle style, QObject* parent)
    : QObject(parent)
    , m_probe(std::move(probe))
    , m_calibration(calibration)
    , m_numbers(numbers)
    , m_selection(std::move(selection))
    , m_style(style)
{
}

// Wraps the fixed pointer in a function, so tick asks for its probe the same way in both cases.
// The pointer must stay valid for as long as cycles run.
MeasurementCycle::MeasurementCycle(MeasuringProbe* probe, Calibration& calibration, NumberFormat numbers,
                                   std::function<MeasureSelection()> selection, StatusTextStyle style, QObject* parent)
    : MeasurementCycle([probe] { return probe; }, calibration, numbers, std::move(selection), style, parent)
{
}

bool MeasurementCycle::tick()
{
    // A tick during a running cycle is dropped, not queued; false tells the caller that nothing
    // was started.
    if (m_busy)
        return false;
    m_busy = true;
    // Read once per cycle and copied into the reply below, so a range changed meanwhile cannot be
    // applied to raw values requested under the old one.
    const MeasureSelection sel = m_selection();
    m_axisFailed = false;

    MeasureRequest request;
    request.rangeValue = sel.rangeValue;
    request.axisFactors = m_calibration.axisFactors;
    request.batteryFactor = m_calibration.batteryFactor;
    request.numbers = m_numbers;
    request.statusLine = m_statusLine;
    // Points to a member, so the drift state carries over from cycle to cycle.
    request.drift = &m_drift;
    MeasureReplies replies;
    replies.axisRead = [this, sel](Axis axis, int raw, bool failed) {
        const auto i = std::size_t(axis);
        // One failed axis marks the whole reading; its raw value is still stored and announced.
        if (failed)
            m_axisFailed = true;
        m_raw[i] = raw;
        Q_EMIT rawAxisRead(axis, raw);
        if (axis == Axis::Z)
            convert(sel);
    };
    // Simulated values are already field strengths, so they bypass range scaling and factors. The
    // raw values are cleared so that none from an earlier cycle remain.
    replies.simulated = [this](const AxisTriple& v) {
        m_raw[0] = m_raw[1] = m_raw[2] = 0;
        m_reading.x = v.x;
        m_reading.y = v.y;
        m_reading.z = v.z;
        m_reading.resultant = resultant(v.x, v.y, v.z);
        m_reading.withoutProbe = false;
    };
    replies.statusRead = [this](std::optional<int> code) { Q_EMIT statusCodeRead(code); };
    replies.batteryRead = [this](const std::optional<BatteryReading>& b) { Q_EMIT batteryRead(b); };
    // A later match overwrites an earlier.
    replies.statusLineMatched = [this](int code) {
        if (const auto text = statusCodeText(code, m_style))
            Q_EMIT statusText(*text);
    };
    replies.done = [this] { complete(); };
    // Comes last: the replies are moved away here, and the busy flag is already set should one of
    // them run before this call returns.
    m_probe()->measure(this, request, std::move(replies));
    return true;
}

void MeasurementCycle::convert(const MeasureSelection& sel)
{
    // Refused factors are 0: the user was told when the run was started.
    computeConversionFactors(m_calibration, sel);
    // All three axes are in: convert them together, with their resultant, so that whoever
    // reads the reading meanwhile sees one cycle's four values. Without a known range the
    // factors are 0 as well, so the values become 0.
    const auto x = rangeScaled(m_raw[0], sel.rangeIndex).value_or(m_reading.x);
    const auto y = rangeScaled(m_raw[1], sel.rangeIndex).value_or(m_reading.y);
    const auto z = rangeScaled(m_raw[2], sel.rangeIndex).value_or(m_reading.z);
    m_reading.x = float(double(m_calibration.axisFactors.x) * double(x));
    m_reading.y = float(double(m_calibration.axisFactors.y) * double(y));
    m_reading.z = float(double(m_calibration.axisFactors.z) * double(z));
    m_reading.resultant = resultant(m_reading.x, m_reading.y, m_reading.z);
    m_reading.withoutProbe = m_axisFailed;
}

void MeasurementCycle::complete()
{
    // Cleared before the signal, so a directly connected slot can start the next cycle with
    // tick().
    m_busy = false;
    Q_EMIT finished();
}

} // namespace kavelo
