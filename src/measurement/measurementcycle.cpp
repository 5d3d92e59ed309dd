// SPDX-License-Identifier: GPL-3.0-or-later
#include "measurement/measurementcycle.h"

#include "common/sharedstate.h"
#include "probe/commands.h"
#include "probe/probelink.h"

#include <cmath>

namespace kavelo {

std::optional<float> rangeScaled(int raw, int rangeIndex)
{
    static constexpr double divisors[] = {1.0, 10.0, 100.0};
    if (rangeIndex < 0 || rangeIndex > 2)
        return std::nullopt;
    return float(double(raw) / divisors[rangeIndex]);
}

float resultant(float x, float y, float z)
{
    const double dx = x, dy = y, dz = z;
    return float(std::sqrt(dy * dy + dx * dx + dz * dz));
}

std::optional<AxisFactorFault> computeConversionFactors(Calibration& calibration, const MeasureSelection& sel)
{
    // The resultant of three equal axes is sqrt(3) times one of them.
    const double largest = double(rangeScaled(OverflowRaw, sel.rangeIndex).value_or(0.0f)) * std::sqrt(3.0);
    return calibration.computeAxisFactors(sel.rangeIndex, sel.filterIndex, largest);
}

MeasurementCycle::MeasurementCycle(ProbeLink* link, Calibration& calibration,
                                   std::function<MeasureSelection()> selection, StatusTextStyle style, QObject* parent)
    : QObject(parent)
    , m_link(link)
    , m_calibration(calibration)
    , m_selection(std::move(selection))
    , m_style(style)
    , m_random(&demoRandom())
{
}

bool MeasurementCycle::tick()
{
    if (m_busy)
        return false;
    m_busy = true;
    const MeasureSelection sel = m_selection();
    if (DemoMode)
        runDemo(sel);
    else
        runProbe(sel);
    return true;
}

void MeasurementCycle::runDemo(const MeasureSelection& sel)
{
    const AxisTriple v = demoReading(sel.rangeValue, m_calibration.axisFactors, m_drift, *m_random);
    m_reading.x = v.x;
    m_reading.y = v.y;
    m_reading.z = v.z;
    m_reading.resultant = resultant(v.x, v.y, v.z);
    m_reading.withoutProbe = false;
    // Status reads give no value in demo mode, so no status text matches.
    complete();
}

void MeasurementCycle::runProbe(const MeasureSelection& sel)
{
    // Refused factors are 0: the user was told when the run was started.
    computeConversionFactors(m_calibration, sel);
    const int rangeIndex = sel.rangeIndex;

    QList<ProbeStep> steps;
    const Axis axes[] = {Axis::X, Axis::Y, Axis::Z};
    m_axisFailed = false;
    for (int i = 0; i < 3; ++i) {
        ProbeStep step = readAxisStep(axes[i], [this, i, rangeIndex](int raw) {
            m_raw[i] = raw;
            Q_EMIT panelText(4 + i, QString::number(raw));
            if (i < 2)
                return;
            // All three axes are in: convert them together, with their resultant, so that whoever
            // reads the reading meanwhile sees one cycle's four values. Without a known range the
            // factors are 0 as well, so the values become 0.
            const auto x = rangeScaled(m_raw[0], rangeIndex).value_or(m_reading.x);
            const auto y = rangeScaled(m_raw[1], rangeIndex).value_or(m_reading.y);
            const auto z = rangeScaled(m_raw[2], rangeIndex).value_or(m_reading.z);
            m_reading.x = float(double(m_calibration.axisFactors.x) * double(x));
            m_reading.y = float(double(m_calibration.axisFactors.y) * double(y));
            m_reading.z = float(double(m_calibration.axisFactors.z) * double(z));
            m_reading.resultant = resultant(m_reading.x, m_reading.y, m_reading.z);
            m_reading.withoutProbe = m_axisFailed;
        });
        // A read that failed (not one that timed out) had no port to go to.
        step.onReply = [this, read = std::move(step.onReply)](const ProbeReply& reply) {
            if (reply.outcome == ProbeReply::Outcome::Failed)
                m_axisFailed = true;
            read(reply);
        };
        steps.append(std::move(step));
    }
    // A status or battery read without a reply shows no value: an unplugged probe is neither
    // in status 0 nor out of battery.
    steps.append(readStatusStep(
        [this](std::optional<int> code) { Q_EMIT panelText(3, code ? QString::number(*code) : QString()); }));
    steps.append(readBatteryStep(m_calibration.batteryFactor, [this](const std::optional<BatteryReading>& b) {
        Q_EMIT panelText(7, b ? b->text : QString());
        Q_EMIT batteryWarning(b && b->warning, b && b->warning ? b->warningCaption : QString());
    }));
    // Each code is compared with a status read of its own; a later match overwrites an earlier.
    for (const int code : SettingsCodeTable) {
        if (!m_statusLine)
            break;
        steps.append(readStatusStep([this, code](std::optional<int> status) {
            if (status == code) {
                if (const auto text = statusCodeText(code, m_style))
                    Q_EMIT statusText(*text);
            }
        }));
    }
    m_link->run(this, std::move(steps), [this] { complete(); });
}

void MeasurementCycle::complete()
{
    m_busy = false;
    Q_EMIT finished();
}

} // namespace kavelo
