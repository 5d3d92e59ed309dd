// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/numberformat.h"

#include <QByteArray>
#include <QString>

// The diagnosis panel's rules, apart from the window.
namespace kavelo {

// The settings buttons of the panel.
enum class DiagnosisSetting { Tp30Hz, Tp70Hz, Hp1kHz, Broadband, Range1000, Range100, Range10 };

// The offsets the settings code is built from: 128 + range + filter.
struct DiagnosisOffsets {
    int range = 0; // 0 (1000 V/m), 1 (100 V/m), 3 (10 V/m)
    int filter = 12; // 0, 4, 8, 12 (broadband)
    friend bool operator==(const DiagnosisOffsets&, const DiagnosisOffsets&) = default;
};

// Returns what a settings button sends ("WS" + code, without the carriage return) with the
// offsets that hold, and (diagnosisOffsetsAfter) the offsets after it: a filter button keeps
// the range, a range button the filter.
QByteArray diagnosisSettingsCommand(DiagnosisSetting button, const DiagnosisOffsets& offsets);
DiagnosisOffsets diagnosisOffsetsAfter(DiagnosisSetting button, DiagnosisOffsets offsets);

// Returns an axis value from its reply number: the 1000 V/m factor times the number, divided by
// 10 at range offset 1 and by 100 at range offset 3.
float diagnosisAxisValue(float factor, int replyValue, int rangeOffset);

// Returns "12,3 V/m": one decimal in `numbers`.
QString diagnosisValueText(float value, NumberFormat numbers);

} // namespace kavelo
