// SPDX-License-Identifier: GPL-3.0-or-later
#include "probe/commands.h"

#include "common/numberformat.h"

namespace kavelo {

// Pairs the bytes of each probe command with a handler that turns the link's reply into a value.
// The step builders send nothing: a step goes out only once a job holding it is run on the link.
// The functions that take a link do that, for one read or for the settings sequence. On a closed
// port the job fails at once, so a handler may run before the call returns.
BatteryReading batteryReadingOf(int raw, float batteryFactor, NumberFormat numbers)
{
    BatteryReading b;
    b.raw = raw;
    // Multiplied as doubles, so the product is not rounded to a float before it is formatted to
    // two decimals.
    const double volts = double(batteryFactor) * double(raw);
    b.volts = numbers.format(volts, 2);
    b.text = QStringLiteral("Ubat=") + b.volts + QStringLiteral(" V");
    // The threshold is compared with the value as shown, so 4.498 V shows 4,50 and no warning.
    b.warning = formatFixedPoint(volts, 2).toDouble() < 4.5;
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

ProbeStep readAxisStep(Axis axis, std::function<void(int raw)> onValue)
{
    // The outcome need not be checked for the 0 of a failed read: the link sets the value to 0
    // unless the reply is complete.
    return {axisCommand(axis), [f = std::move(onValue)](const ProbeReply& r) {
                if (f)
                    f(r.value);
            }};
}

ProbeStep readStatusStep(std::function<void(std::optional<int> code)> onValue)
{
    return {QByteArrayLiteral("RS"), [f = std::move(onValue)](const ProbeReply& r) {
                if (f)
                    f(r.outcome == ProbeReply::Outcome::Complete ? std::optional<int>(r.value) : std::nullopt);
            }};
}

ProbeStep readBatteryStep(float batteryFactor, NumberFormat numbers,
                          std::function<void(const std::optional<BatteryReading>&)> onValue)
{
    return {QByteArrayLiteral("MB"), [batteryFactor, numbers, f = std::move(onValue)](const ProbeReply& r) {
                if (!f)
                    return;
                if (r.outcome == ProbeReply::Outcome::Complete)
                    f(batteryReadingOf(r.value, batteryFactor, numbers));
                else
                    f(std::nullopt);
            }};
}

QList<ProbeStep> measureSettingsSteps(int rangeIndex, int filterIndex)
{
    QList<ProbeStep> steps;
    // Without a code the list still holds the two status reads, so the job runs as usual and its
    // `done` is called.
    if (const auto code = settingsCode(rangeIndex, filterIndex))
        steps.append({QByteArrayLiteral("WS") + QByteArray::number(*code), {}});
    // An empty handler is allowed here, as the step checks it before the call.
    steps.append(readStatusStep({}));
    steps.append(readStatusStep({}));
    return steps;
}

void sendMeasureSettings(ProbeLink& link, QObject* context, int rangeIndex, int filterIndex, std::function<void()> done)
{
    link.run(context, measureSettingsSteps(rangeIndex, filterIndex), std::move(done));
}

namespace {

// One command as a job of its own.
template <typename T, typename MakeStep>
void runSingle(ProbeLink& link, QObject* context, std::function<void(std::optional<T>)> onValue, MakeStep makeStep)
{
    // The lambda around `onValue` is never empty itself, so the step's own check for an empty
    // handler does not cover `onValue`: callers must pass a real function.
    link.run(context, {makeStep([onValue](const std::optional<T>& v) { onValue(v); })});
}

} // namespace

void readStatus(ProbeLink& link, QObject* context, std::function<void(std::optional<int>)> onValue)
{
    runSingle<int>(link, context, std::move(onValue), [](auto f) { return readStatusStep(f); });
}

void readBattery(ProbeLink& link, float batteryFactor, NumberFormat numbers, QObject* context,
                 std::function<void(std::optional<BatteryReading>)> onValue)
{
    runSingle<BatteryReading>(link, context, std::move(onValue),
                              [batteryFactor, numbers](auto f) { return readBatteryStep(batteryFactor, numbers, f); });
}

void readAxis(ProbeLink& link, QObject* context, Axis axis, std::function<void(std::optional<int>)> onValue)
{
    // The axis step hands over a plain int, so a lambda stands between it and the handler that
    // takes an optional.
    runSingle<int>(link, context, std::move(onValue),
                   [axis](auto f) { return readAxisStep(axis, [f](int raw) { f(raw); }); });
}

} // namespace kavelo
