// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/numberformat.h"

#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace kavelo {

// Nine values of a piecewise-linear table, element 0 for the table's index 1.
using Table9 = std::array<float, 9>;

// The map's nine colours, white to black, as red, green and blue (0 to 255).
struct ColourStopTables {
    Table9 red;
    Table9 green;
    Table9 blue;
};
extern const ColourStopTables ColourStops;

// Positions of the legend's 19 ticks in legend pixels (15 twips each): the marks 1, 2, ..., 10,
// 20, ..., 100 of two logarithmic decades over 665 pixels.
inline constexpr std::array<int, 19> LegendTicks{0,   100, 159, 200, 232, 259, 281, 300, 317, 332,
                                                 433, 491, 533, 566, 591, 613, 633, 650, 665};
// The ticks that carry the five value labels (marks 1, 4, 10, 40, 100).
inline constexpr std::array<int, 5> LegendLabelTicks{0, 3, 9, 12, 18};

// Looks x up in X (ascending), piecewise-linear, and gives the Y in `result`. x is first
// clamped into X[1]..X[9] and the caller's variable keeps the clamped value.
void table9(float& x, const Table9& X, const Table9& Y, float& result);

// Returns a colour as red + 256 * green + 65536 * blue.
std::int32_t packedColour(int red, int green, int blue);
QRgb rgbOf(std::int32_t colour);

// Returns the breakpoints of a range index (0 1000 V/m, 1 100 V/m, 2 10 V/m); std::nullopt for
// any other.
std::optional<Table9> breakpointsOfRange(int rangeIndex);
// Returns the texts of the five legend labels of a range index, in `numbers`.
std::optional<std::array<QString, 5>> legendTextsOfRange(int rangeIndex, NumberFormat numbers);

// The colour scale of the grid map: breakpoints that follow the measuring range, and the
// lookup from a field strength to one of the blended colours.
class ColourScale {
public:
    // ColourBreakpoints, 0 until the first setScale with a range.
    Table9 ColourBreakpoints{};
    std::array<QString, 5> legendTexts;

    // Takes the breakpoints and legend texts (in `numbers`) of the range index; false, changing
    // nothing, for an index that is no range.
    bool setScale(int rangeIndex, NumberFormat numbers);

    // Returns the colour of a value. The value is clamped into the breakpoints' span, and the
    // caller's variable keeps the clamped value.
    std::int32_t findCol(float& value) const;

    // Returns findCol's colour of a value as a pixel, with one breakpoint search for the three
    // channels (the lookups of green and blue find the segment that red found).
    QRgb pixelOf(float value) const;
    // Writes pixelOf of `count` values at once into `out`. Neighbouring pixels of the map lie
    // mostly in one segment, so the search starts at the last value's segment, and the numbers
    // of each segment are worked out once.
    void pixelsOf(const float* values, QRgb* out, int count) const;
};

// Inline: the map calls it for every pixel.
inline QRgb ColourScale::pixelOf(float value) const
{
    const Table9& X = ColourBreakpoints;
    if (!(value >= X[0]))
        value = X[0];
    if (value > X[8])
        value = X[8];
    std::size_t i = 1;
    while (i < 8 && value > X[i])
        ++i;
    const double span = double(X[i]) - double(X[i - 1]);
    const double q = span != 0.0 ? double(float((double(value) - double(X[i - 1])) / span)) : 0.0;
    // The channels lie between two stops of 0 to 255, so cutting off the decimals is their
    // integer part (and much cheaper than floor).
    const auto channel = [&](const Table9& Y) {
        return int(float((double(Y[i]) - double(Y[i - 1])) * q + double(Y[i - 1])));
    };
    return qRgb(channel(ColourStops.red), channel(ColourStops.green), channel(ColourStops.blue));
}

// Returns the legend's colour strip: 663 x 17 pixels, the nine colours at equal spacing from
// the left edge to the right edge, blended linearly, every row the same.
QImage legendStrip();

} // namespace kavelo
