// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/numberformat.h"
#include "probe/probelink.h"

#include <QString>
#include <functional>
#include <optional>

// The probe's command set on top of the link.
namespace kavelo {

enum class Axis { X, Y, Z };

struct BatteryReading {
    int raw = 0;
    QString volts; // "4,86": two decimals, with the user's separator
    QString text; // "Ubat=4,86 V"
    bool warning = false; // below 4.5 V as shown with two decimals
};

// Turns a raw battery reading into its text and warning state, with the calibration's
// `batteryFactor` and the user's number format.
BatteryReading batteryReadingOf(int raw, float batteryFactor, NumberFormat numbers);

// Each makes a transaction for jobs that combine several commands (the measurement cycle). An
// axis read that got no complete reply gives 0; a status or battery read gives no value then,
// since 0 would pass for a status code or an empty battery.
ProbeStep readAxisStep(Axis axis, std::function<void(int raw)> onValue);
ProbeStep readStatusStep(std::function<void(std::optional<int> code)> onValue);
ProbeStep readBatteryStep(float batteryFactor, NumberFormat numbers,
                          std::function<void(const std::optional<BatteryReading>&)> onValue);

// Returns "WS" + the settings code of the range and filter indices, then two status reads whose
// results are not used. An index outside the code table skips the settings command only.
// The settings command's reply is read by its own transaction, so every later reply still
// answers its own command.
QList<ProbeStep> measureSettingsSteps(int rangeIndex, int filterIndex);

void sendMeasureSettings(ProbeLink& link, QObject* context, int rangeIndex, int filterIndex,
                         std::function<void()> done = {});
void readStatus(ProbeLink& link, QObject* context, std::function<void(std::optional<int>)> onValue);
void readBattery(ProbeLink& link, float batteryFactor, NumberFormat numbers, QObject* context,
                 std::function<void(std::optional<BatteryReading>)> onValue);
void readAxis(ProbeLink& link, QObject* context, Axis axis, std::function<void(std::optional<int>)> onValue);

} // namespace kavelo
