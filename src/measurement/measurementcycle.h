// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calibration/factors.h"
#include "common/numberformat.h"
#include "measurement/measureselection.h"
#include "measurement/statustexts.h"
#include "probe/measuringprobe.h"

#include <QObject>
#include <functional>

namespace kavelo {

// The result of one measurement: field strengths in V/m.
struct CycleReading {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float resultant = 0.0f;
    // An axis got no reply because the port was lost or closed (the probe unplugged): the
    // values are then no reading of the field, only the 0 a failed read gives.
    bool withoutProbe = false;
};

// A raw axis reading at or above this is an overflow of that axis.
inline constexpr int OverflowRaw = 1023;
inline constexpr bool isOverflow(int raw)
{
    return raw >= OverflowRaw;
}

// Returns a raw reading in V/m before calibration: divided by 1, 10 or 100 for the range index
// 0, 1, 2; std::nullopt for any other index.
std::optional<float> rangeScaled(int raw, int rangeIndex);

// Returns the resultant field strength of three axis values.
float resultant(float x, float y, float z);

// Runs the calibration's computeAxisFactors for a selection, refused when the largest reading
// (OverflowRaw on every axis, and the resultant of three of them) would not convert to a
// finite field strength. After a refusal the factors are 0, so the cycle converts nothing with
// another selection's.
std::optional<AxisFactorFault> computeConversionFactors(Calibration& calibration, const MeasureSelection& sel);

// One measurement as the display, recording and grid windows run it, on the probe the port box
// chose (see MeasuringProbe): the probe's raw readings converted to field strengths, or the
// demo's simulated ones, which come without raw values, status or battery.
//
// The owning window connects the signals to its labels and to the main window's status bar;
// when the window (and with it the cycle) goes away mid-cycle, nothing is called any more.
class MeasurementCycle : public QObject {
    Q_OBJECT
public:
    // Asks `probe` for the probe at each tick, so that a cycle follows the port box's choice.
    // Converts with `calibration`, which must outlive the cycle: the editor's saves are in force
    // from the next cycle on. The battery text is written in `numbers`.
    MeasurementCycle(std::function<MeasuringProbe*()> probe, Calibration& calibration, NumberFormat numbers,
                     std::function<MeasureSelection()> selection, StatusTextStyle style, QObject* parent = nullptr);
    MeasurementCycle(MeasuringProbe* probe, Calibration& calibration, NumberFormat numbers,
                     std::function<MeasureSelection()> selection, StatusTextStyle style, QObject* parent = nullptr);

    // Starts one cycle. Returns false, doing nothing, while the previous cycle is still on the
    // wire: a timer tick then skips instead of stacking transactions.
    bool tick();
    bool busy() const { return m_busy; }

    const CycleReading& reading() const { return m_reading; }
    // Return the raw readings of the cycle on the wire as they come in; 0 for simulated values.
    int rawX() const { return m_raw[0]; }
    int rawY() const { return m_raw[1]; }
    int rawZ() const { return m_raw[2]; }

    // Switches the status line on or off; the grid's reading has none: without it a probe cycle
    // ends after MX, MY, MZ, RS and MB.
    void setStatusLine(bool on) { m_statusLine = on; }

    DemoDrift& drift() { return m_drift; }

Q_SIGNALS:
    // Emitted with each axis's raw reading as its reply comes in.
    void rawAxisRead(Axis axis, int raw);
    // Emitted with the probe's status code; std::nullopt when the read got no complete reply.
    void statusCodeRead(std::optional<int> code);
    // Emitted with the battery reading; std::nullopt when the read got no complete reply, since
    // an unplugged probe is not out of battery.
    void batteryRead(const std::optional<BatteryReading>& battery);
    // Emitted with the range and filter text of the probe's status code.
    void statusText(const QString& text);
    void finished();

private:
    // Converts the three raw readings of the cycle together, with their resultant.
    void convert(const MeasureSelection& sel);
    void complete();

    std::function<MeasuringProbe*()> m_probe;
    Calibration& m_calibration;
    NumberFormat m_numbers;
    std::function<MeasureSelection()> m_selection;
    StatusTextStyle m_style;
    DemoDrift m_drift;
    CycleReading m_reading;
    int m_raw[3] = {0, 0, 0};
    bool m_axisFailed = false; // of the cycle on the wire
    bool m_busy = false;
    bool m_statusLine = true;
};

} // namespace kavelo
