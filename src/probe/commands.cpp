// SPDX-License-Identifier: GPL-3.0-or-later
#include "probe/commands.h"

#include "calibration/factors.h"
#include "common/programtexts.h"
#include "common/sharedstate.h"
#include "common/texttable.h"

namespace kavelo {

// Turns the probe's operations into ProbeSteps, each a command text with a callback that decodes
// the reply, and hands them to a ProbeLink as jobs. The step builders can be joined into a longer
// job, as MeasureSettingsSteps does, while ReadStatus, ReadBattery and ReadAxis each run a single
// step through RunSingle. The functions that take a link check DemoMode first and, when it is set,
// call back at once without using the link. BatteryReadingOf scales the raw battery value and
// fills the warning caption even when no warning is due.
BatteryReading BatteryReadingOf(int raw)
{
    BatteryReading b;
    b.raw = raw;
    const double volts = double(BatteryFactor) * double(raw);
    const QString t = FormatFixed(volts, 2);
    b.text = QStringLiteral("Ubat=") + t + QStringLiteral(" V");
    // The threshold is compared with the value as shown, so 4.498 V shows 4,50 and no warning.
    b.warning = FormatFixedPoint(volts, 2).toDouble() < 4.5;
    // A DecimalCommaFlag of 0 selects the comma form of the limit, any other value the point.
    b.warningCaption = TextOrDesign(BatteryLowText) + QStringLiteral("  U=") + t
                       + (DecimalCommaFlag == 0 ? QStringLiteral(" V  (<4,5 V)") : QStringLiteral(" V  (<4.5 V)"));
    return b;
}

static QByteArray axisCommand(Axis axis)
{
    switch (axis) {
    case Axis::X: return QByteArrayLiteral("MX");
    case Axis::Y: return QByteArrayLiteral("MY");
    case Axis::Z: return QByteArrayLiteral("MZ");
    }
    return {};
}

// The callback gets the reply's value whatever the outcome; only the status and battery steps turn
// an incomplete reply into nullopt.
ProbeStep ReadAxisStep(Axis axis, std::function<void(int raw)> onValue)
{
    return {axisCommand(axis), [f = std::move(onValue)](const ProbeReply& r) {
                if (f)
                    f(r.value);
            }};
}

ProbeStep ReadStatusStep(std::function<void(std::optional<int> code)> onValue)
{
    return {QByteArrayLiteral("RS"), [f = std::move(onValue)](const ProbeReply& r) {
                // MeasureSettingsSteps passes an empty callback, which would throw if called.
                if (f)
                    f(r.outcome == ProbeReply::Outcome::Complete ? std::optional<int>(r.value) : std::nullopt);
            }};
}

ProbeStep ReadBatteryStep(std::function<void(const std::optional<BatteryReading>&)> onValue)
{
    return {QByteArrayLiteral("MB"), [f = std::move(onValue)](const ProbeReply& r) {
                if (!f)
                    return;
                if (r.outcome == ProbeReply::Outcome::Complete)
                    f(BatteryReadingOf(r.value));
                else
                    f(std::nullopt);
            }};
}

QList<ProbeStep> MeasureSettingsSteps(int rangeIndex, int filterIndex)
{
    QList<ProbeStep> steps;
    // Indices without a settings code drop only the write; the two status reads still run, their
    // results unused.
    if (const auto code = SettingsCode(rangeIndex, filterIndex))
        steps.append({QByteArrayLiteral("WS") + QByteArray::number(*code), {}});
    steps.append(ReadStatusStep({}));
    steps.append(ReadStatusStep({}));
    return steps;
}

// In demo mode `done` runs before this function returns, so the caller must be ready for it by
// then.
void SendMeasureSettings(ProbeLink& link, QObject* context, int rangeIndex, int filterIndex, std::function<void()> done)
{
    if (DemoMode) {
        if (done)
            done();
        return;
    }
    link.run(context, MeasureSettingsSteps(rangeIndex, filterIndex), std::move(done));
}

namespace {

// One command as a job of its own; in demo mode "no value" at once.
template <typename T, typename MakeStep>
void RunSingle(ProbeLink& link, QObject* context, std::function<void(std::optional<T>)> onValue, MakeStep makeStep)
{
    if (DemoMode) {
        // Called unchecked, so `onValue` must not be empty, unlike the callbacks of the step
        // builders.
        onValue(std::nullopt);
        return;
    }
    link.run(context, {makeStep([onValue](const std::optional<T>& v) { onValue(v); })});
}

} // namespace

void ReadStatus(ProbeLink& link, QObject* context, std::function<void(std::optional<int>)> onValue)
{
    RunSingle<int>(link, context, std::move(onValue), [](auto f) { return ReadStatusStep(f); });
}

void ReadBattery(ProbeLink& link, QObject* context, std::function<void(std::optional<BatteryReading>)> onValue)
{
    RunSingle<BatteryReading>(link, context, std::move(onValue), [](auto f) { return ReadBatteryStep(f); });
}

void ReadAxis(ProbeLink& link, QObject* context, Axis axis, std::function<void(std::optional<int>)> onValue)
{
    // The raw int becomes a filled optional here, so nullopt reaches the caller in demo mode only.
    RunSingle<int>(link, context, std::move(onValue),
                   [axis](auto f) { return ReadAxisStep(axis, [f](int raw) { f(raw); }); });
}

} // namespace kavelo
