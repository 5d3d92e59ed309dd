// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/diagnosis.h"

#include "common/numberformat.h"

namespace kavelo {

namespace {

// Turns a settings button and the offsets in force into the probe's settings command, and a reply
// number into a field strength and its text. Nothing is remembered here, so the caller has to keep
// the offsets between calls.
constexpr int CodeBase = 128;

} // namespace

DiagnosisOffsets diagnosisOffsetsAfter(DiagnosisSetting button, DiagnosisOffsets offsets)
{
    switch (button) {
    case DiagnosisSetting::Tp30Hz: offsets.filter = 0; break;
    case DiagnosisSetting::Tp70Hz: offsets.filter = 4; break;
    case DiagnosisSetting::Hp1kHz: offsets.filter = 8; break;
    case DiagnosisSetting::Broadband: offsets.filter = 12; break;
    case DiagnosisSetting::Range1000: offsets.range = 0; break;
    case DiagnosisSetting::Range100: offsets.range = 1; break;
    case DiagnosisSetting::Range10: offsets.range = 3; break;
    }
    return offsets;
}

QByteArray diagnosisSettingsCommand(DiagnosisSetting button, const DiagnosisOffsets& offsets)
{
    // The new part of the code from the button, the other part from the offsets that hold.
    const DiagnosisOffsets after = diagnosisOffsetsAfter(button, offsets);
    // The 100 V/m button with broadband in force gives 128 + 1 + 12, so "WS141" is sent.
    return "WS" + QByteArray::number(CodeBase + after.range + after.filter);
}

float diagnosisAxisValue(float factor, int replyValue, int rangeOffset)
{
    // With factor 0.5, a reply of 640 gives 320 at offset 0, 32 at offset 1 and 3.2 at offset 3.
    double value = double(factor) * double(replyValue);
    if (rangeOffset == 1)
        value /= 10.0;
    else if (rangeOffset == 3)
        value /= 100.0;
    return float(value);
}

QString diagnosisValueText(float value, NumberFormat numbers)
{
    return numbers.format(double(value), 1) + QStringLiteral(" V/m");
}

} // namespace kavelo
