// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calibration/factorfile.h"
#include "common/numberformat.h"

#include <QChar>
#include <QString>

#include <optional>

// The rules of the calibration editor's boxes, apart from the window.
namespace kavelo {

// Returns a factor as a box shows it: at most 7 significant digits, trailing zeros dropped,
// with the separator of `numbers` (1.0 gives "1", 0.25 gives "0,25" with a decimal comma).
QString factorBoxText(float value, NumberFormat numbers);

// Filters the keys of the factor boxes: returns what a typed character puts into a box that
// holds `boxText`, or std::nullopt when the key is dropped. Backspace and Enter pass; so do the
// digits; a point or comma becomes the separator of `numbers` and is dropped when the text
// already has one.
// A control character (Tab, Delete, Escape) is no typed character but a key with a task of its
// own in every box: it passes untouched.
std::optional<QChar> filterFactorKey(QChar typed, const QString& boxText, NumberFormat numbers);

// True when the notice that the factors are the demo set shows: only for the exact serial
// number "DEMO".
bool showsDemoNotice(const QString& serial);

// True when a factor box of `now` holds another factor than in `before`: another number, or
// another text where either is no number in `numbers`. The serial number, date and battery
// boxes cannot be edited and are not compared.
bool factorBoxesDiffer(const FactorBoxTexts& now, const FactorBoxTexts& before, NumberFormat numbers);

// The factor box a factor file line belongs to.
struct FactorBoxRef {
    bool filter = false; // false: txtMessBereichsKalF, true: txtMessFilterKalF
    int index = 0;
};
std::optional<FactorBoxRef> factorBoxOfLine(int line);

} // namespace kavelo
