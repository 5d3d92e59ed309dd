// SPDX-License-Identifier: GPL-3.0-or-later
#include "probe/measuringprobe.h"

#include "probe/probelink.h"

namespace kavelo {

// Puts the serial and the simulated probe behind the same calls. The serial one passes single
// commands on to the functions of the command set and builds a whole measurement as one list of
// steps, so no other queued job gets in between. The simulated one answers within the call itself,
// from demoReading.
void SerialProbe::sendMeasureSettings(QObject* context, int rangeIndex, int filterIndex, std::function<void()> done)
{
    // The namespace is needed: the bare name would find this member, which hides the free
    // function.
    kavelo::sendMeasureSettings(m_link, context, rangeIndex, filterIndex, std::move(done));
}

void SerialProbe::readStatus(QObject* context, std::function<void(std::optional<int>)> onValue)
{
    kavelo::readStatus(m_link, context, std::move(onValue));
}

void SerialProbe::readBattery(float batteryFactor, NumberFormat numbers, QObject* context,
                              std::function<void(std::optional<BatteryReading>)> onValue)
{
    kavelo::readBattery(m_link, batteryFactor, numbers, context, std::move(onValue));
}

void SerialProbe::readAxis(QObject* context, Axis axis, std::function<void(std::optional<int>)> onValue)
{
    kavelo::readAxis(m_link, context, axis, std::move(onValue));
}

void SerialProbe::measure(QObject* context, const MeasureRequest& request, MeasureReplies replies)
{
    QList<ProbeStep> steps;
    for (const Axis axis : {Axis::X, Axis::Y, Axis::Z}) {
        ProbeStep step = readAxisStep(axis, {});
        // The step is built for its command only. Its handler is replaced because the usual one
        // passes on the value alone, and a failed read could not be told from a real 0.
        step.onReply = [axis, f = replies.axisRead](const ProbeReply& reply) {
            if (f)
                f(axis, reply.value, reply.outcome == ProbeReply::Outcome::Failed);
        };
        steps.append(std::move(step));
    }
    steps.append(readStatusStep(replies.statusRead));
    steps.append(readBatteryStep(request.batteryFactor, request.numbers, replies.batteryRead));
    // Each code is compared with a status read of its own.
    if (request.statusLine) {
        for (const int code : SettingsCodeTable) {
            steps.append(readStatusStep([f = replies.statusLineMatched, code](std::optional<int> status) {
                // An incomplete read gives std::nullopt, which equals no code, so it never counts
                // as a match.
                if (status == code && f)
                    f(code);
            }));
        }
    }
    // The handlers were copied into the steps before `done` is moved out. The link runs `done`
    // after the last step's handler, even when reads failed.
    m_link.run(context, std::move(steps), std::move(replies.done));
}

void DemoProbe::sendMeasureSettings(QObject* /*context*/, int /*rangeIndex*/, int /*filterIndex*/,
                                    std::function<void()> done)
{
    // Runs before this call returns, so the caller's state must be ready beforehand.
    if (done)
        done();
}

void DemoProbe::readStatus(QObject* /*context*/, std::function<void(std::optional<int>)> onValue)
{
    onValue(std::nullopt);
}

void DemoProbe::readBattery(float /*batteryFactor*/, NumberFormat /*numbers*/, QObject* /*context*/,
                            std::function<void(std::optional<BatteryReading>)> onValue)
{
    onValue(std::nullopt);
}

void DemoProbe::readAxis(QObject* /*context*/, Axis /*axis*/, std::function<void(std::optional<int>)> onValue)
{
    onValue(std::nullopt);
}

void DemoProbe::measure(QObject* /*context*/, const MeasureRequest& request, MeasureReplies replies)
{
    DemoDrift ownDrift;
    // Without a drift from the caller, every measurement starts again at 0 and no wander builds up
    // between them.
    DemoDrift& drift = request.drift ? *request.drift : ownDrift;
    if (replies.simulated)
        replies.simulated(demoReading(request.rangeValue, request.axisFactors, drift, *m_random));
    if (replies.done)
        replies.done();
}

} // namespace kavelo
