// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "measurement/measurementcycle.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <optional>

namespace kavelo {

// One axis in the relative display: its share of the resultant's square as a percentage text
// and as a bar width.
struct AxisShare {
    QString percentText; // "36,00 %" in the user's number format; empty when E is 0
    int barWidth = 0; // in the unit of fullWidth
};

// Returns the shares of X, Y, Z in this order: A² / E² of each axis; the three bars together
// are as long as the resultant's bar (fullWidth). With E = 0 there is no share to show: empty
// texts, no bars.
std::array<AxisShare, 3> relativeShares(const CycleReading& reading, int fullWidth, NumberFormat numbers);

// Returns "100,00 %" or "100.00 %": the resultant's own share.
QString fullSharePercentText(NumberFormat numbers);

// Returns a value label's text: the range's number pattern ("0", "0.0", "0.00" for the range
// index 0, 1, 2) in `numbers` and " V/m".
QString fieldValueText(double value, int rangeIndex, NumberFormat numbers);

// What a value label says instead of a value when its axis overflowed.
inline const QString OverflowText = QStringLiteral("OVERFLOW");
// The same in the recording window's narrower value boxes.
inline const QString RecordingOverflowText = QStringLiteral("OVERFL");

// Returns a value of the grid's value table: the range's number pattern in `numbers`, without
// unit.
QString gridValueText(float value, int rangeIndex, NumberFormat numbers);

// What the grid's value table says instead of a value when an axis overflowed.
inline const QString GridOverflowText = QStringLiteral("OVERFL");

// Returns the whole seconds from the start of a run to now, also across midnight.
qint64 elapsedRunSeconds(const QDateTime& start, const QDateTime& now);

} // namespace kavelo
