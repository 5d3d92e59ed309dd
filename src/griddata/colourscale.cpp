// SPDX-License-Identifier: GPL-3.0-or-later
#include "griddata/colourscale.h"

#include "common/numberformat.h"

#include <algorithm>
#include <cmath>

namespace kavelo {

const ColourStopTables ColourStops{
    {255, 47, 0, 255, 253, 255, 255, 0, 0},
    {255, 240, 255, 255, 172, 0, 0, 0, 0},
    {255, 255, 0, 0, 9, 0, 255, 255, 0},
};

void table9(float& x, const Table9& X, const Table9& Y, float& result)
{
    // A value that is no number takes the lowest breakpoint, so no colour is made of it.
    if (!(x >= X[0]))
        x = X[0];
    if (x > X[8])
        x = X[8];
    std::size_t i = 1;
    while (x > X[i]) {
        ++i;
        if (i > 8) {
            i = 8;
            break;
        }
    }
    const double span = double(X[i]) - double(X[i - 1]);
    // Breakpoints still 0 (no range taken yet) make a segment without width.
    const float q = span != 0.0 ? float((double(x) - double(X[i - 1])) / span) : 0.0f;
    result = float((double(Y[i]) - double(Y[i - 1])) * double(q) + double(Y[i - 1]));
}

std::int32_t packedColour(int red, int green, int blue)
{
    return red + 256 * green + 65536 * blue;
}

QRgb rgbOf(std::int32_t colour)
{
    return qRgb(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff);
}

std::optional<Table9> breakpointsOfRange(int rangeIndex)
{
    switch (rangeIndex) {
    case 0: return Table9{10, 20, 40, 70, 100, 200, 400, 700, 1000};
    case 1: return Table9{1, 2, 4, 7, 10, 20, 40, 70, 100};
    case 2: return Table9{0.1f, 0.2f, 0.4f, 0.7f, 1, 2, 4, 7, 10};
    default: return std::nullopt;
    }
}

std::optional<std::array<QString, 5>> legendTextsOfRange(int rangeIndex, NumberFormat numbers)
{
    const auto whole = [numbers](int v) { return numbers.format(v, 0); };
    switch (rangeIndex) {
    case 0:
        return std::array<QString, 5>{QStringLiteral("<") + whole(10), whole(40), whole(100), whole(400), whole(1000)};
    case 1: return std::array<QString, 5>{QStringLiteral("<") + whole(1), whole(4), whole(10), whole(40), whole(100)};
    case 2:
        return std::array<QString, 5>{QStringLiteral("<") + numbers.format(0.1, 1), numbers.format(0.4, 1), whole(1),
                                      whole(4), whole(10)};
    default: return std::nullopt;
    }
}

bool ColourScale::setScale(int rangeIndex, NumberFormat numbers)
{
    const auto breakpoints = breakpointsOfRange(rangeIndex);
    const auto texts = legendTextsOfRange(rangeIndex, numbers);
    if (!breakpoints || !texts)
        return false;
    ColourBreakpoints = *breakpoints;
    legendTexts = *texts;
    return true;
}

std::int32_t ColourScale::findCol(float& value) const
{
    float red = 0, green = 0, blue = 0;
    table9(value, ColourBreakpoints, ColourStops.red, red);
    table9(value, ColourBreakpoints, ColourStops.green, green);
    table9(value, ColourBreakpoints, ColourStops.blue, blue);
    return packedColour(int(std::floor(red)), int(std::floor(green)), int(std::floor(blue)));
}

void ColourScale::pixelsOf(const float* values, QRgb* out, int count) const
{
    const Table9& X = ColourBreakpoints;
    if (!std::is_sorted(X.begin(), X.end())) {
        // The segment hint below needs rising breakpoints; any others take the full search.
        for (int k = 0; k < count; ++k)
            out[k] = pixelOf(values[k]);
        return;
    }
    // Per segment i (1 to 8): its start, its width (0 for none) and each channel's start and
    // rise, widened as pixelOf widens them.
    struct Segment {
        double from, span, red, dRed, green, dGreen, blue, dBlue;
    };
    std::array<Segment, 9> segments{};
    for (std::size_t i = 1; i < 9; ++i) {
        const auto rise = [&](const Table9& Y) { return double(Y[i]) - double(Y[i - 1]); };
        segments[i] = {double(X[i - 1]),
                       double(X[i]) - double(X[i - 1]),
                       double(ColourStops.red[i - 1]),
                       rise(ColourStops.red),
                       double(ColourStops.green[i - 1]),
                       rise(ColourStops.green),
                       double(ColourStops.blue[i - 1]),
                       rise(ColourStops.blue)};
    }
    const float lowest = X[0];
    const float highest = X[8];
    const auto held = [&](float value) {
        if (!(value >= lowest))
            value = lowest;
        if (value > highest)
            value = highest;
        return value;
    };
    std::size_t i = 1;
    int k = 0;
    while (k < count) {
        const float value = held(values[k]);
        // pixelOf's segment is the first i (1 to 8) with value <= X[i], or 8: the last one is
        // still it when the value lies above its lower end and no earlier one takes it.
        const auto inSegment = [&](float v) { return (i == 1 || v > X[i - 1]) && (i == 8 || v <= X[i]); };
        if (!inSegment(value)) {
            i = 1;
            while (i < 8 && value > X[i])
                ++i;
        }
        // The values that follow in the same segment (on a row of the map, most of a cell's)
        // are coloured together, several side by side.
        int end = k + 1;
        while (end < count && inSegment(held(values[end])))
            ++end;
        const Segment s = segments[i];
        if (s.span == 0.0) {
            std::fill(out + k, out + end, qRgb(int(float(s.red)), int(float(s.green)), int(float(s.blue))));
        } else {
#pragma omp simd
            for (int m = k; m < end; ++m) {
                const double q = double(float((double(held(values[m])) - s.from) / s.span));
                out[m] = qRgb(int(float(s.dRed * q + s.red)), int(float(s.dGreen * q + s.green)),
                              int(float(s.dBlue * q + s.blue)));
            }
        }
        k = end;
    }
}

QImage legendStrip()
{
    constexpr int Width = 663;
    constexpr int Height = 17;
    QImage strip(Width, Height, QImage::Format_RGB32);
    auto* first = reinterpret_cast<QRgb*>(strip.scanLine(0));
    for (int px = 0; px < Width; ++px) {
        // The stops sit at 0, 1/8, ..., 1 of the strip's width.
        const double t = double(px) / (Width - 1) * 8.0;
        const auto i = std::min<std::size_t>(std::size_t(t), 7);
        const double f = t - double(i);
        const auto blend = [&](const Table9& c) { return int(std::lround(c[i] + (c[i + 1] - c[i]) * f)); };
        first[px] = qRgb(blend(ColourStops.red), blend(ColourStops.green), blend(ColourStops.blue));
    }
    for (int row = 1; row < Height; ++row)
        std::copy_n(first, Width, reinterpret_cast<QRgb*>(strip.scanLine(row)));
    return strip;
}

} // namespace kavelo
