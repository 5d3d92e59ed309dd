// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "findings/assessment.h"
#include "findings/statistics.h"

#include <QColor>
#include <QString>

#include <vector>

namespace kavelo {

// How the windows and the report show an assessment's bands.

// The bounds between the bands: the value and the colour of the band that begins above it.
struct BandBound {
    double value = 0.0;
    QColor colour;
};
std::vector<BandBound> bandBounds(const Assessment& assessment);

// Returns the upper bounds of the bands, the last one infinite.
std::vector<double> upperBounds(const Assessment& assessment);

// Returns a light shade of a band's colour behind black text, as the grid's value table is
// tinted.
QColor bandTint(const QColor& colour);

// Returns black or white, whichever reads better on `background`.
QColor textColourOn(const QColor& background);

// One row of the band table of the statistics: the band's name and colour, how much of the
// measurement lies in it (time or points), and its share of the readings.
struct BandRow {
    QString name;
    QColor colour;
    QString amount;
    QString share;
};

// Returns the rows for `counts` readings per band (countsUpTo) and `overflow` readings apart, each
// reading standing for `secondsEach` seconds (a recording: "1:02:03" of time) or, with 0, for
// one point (a grid: the number of points). The overflow row comes last, and only when there is
// overflow.
std::vector<BandRow> bandRows(const Assessment& assessment, const std::vector<int>& counts, int overflow,
                              int secondsEach, Language language, NumberFormat numbers, const QString& overflowName);

// Returns "h:mm:ss" of a number of seconds.
QString durationText(qint64 seconds);

} // namespace kavelo
