// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "griddata/colourscale.h"

#include <QImage>
#include <QString>

#include <array>

namespace kavelo {

// The nine grid points, numbered column by column (top to bottom, left to right), in pixels of
// the map picture. Index 0 is point 1.
struct GridPoint {
    float x = 0.0f;
    float y = 0.0f;
    float value = 0.0f;
};
using GridPointTable = std::array<GridPoint, 9>;

// One grid unit in map pixels: the grid spans 200 units across and 100 down on 665 x 332.5.
inline constexpr float GridUnitX = 665.0f / 200.0f;
inline constexpr float GridUnitY = (665.0f / 2.0f) / 100.0f;

// Returns the pixel coordinates of the nine points, values 0.
GridPointTable gridPointCoordinates();

// Rounds to the nearest whole number, halves to the even neighbour.
int roundEven(float v);

// Interpolates bilinearly in one cell from its corners bottom-left (Q1), top-left (Q2),
// bottom-right (Q3) and top-right (Q4). Only x1, y1, y2 and x3 span the cell.
void bilinearInterpolation(float& result, float x, float y, float Q1, float x1, float y1, float Q2, float x2, float y2,
                           float Q3, float x3, float y3, float Q4, float x4, float y4);

// Returns the completeness list of the resultant row: the points not measured (a text that holds
// neither a number nor the overflow text, see gridTextValueOf), in point order, as "3, 8".
// Empty when all nine points are measured.
QString missingPointList(const std::array<QString, 9>& resultantTexts);

// Returns the map value of one value-table text (read by gridTextValueOf, with a decimal comma or
// point): its number, the range's full scale for the overflow text, 0 for a point not measured.
float gridValueOf(const QString& text, int fullScale);

// Size of the map picture in pixels (10000 x 5000 twips).
inline constexpr int MapWidth = 667;
inline constexpr int MapHeight = 333;

// Paints the interpolated map of the points' values into `image` (at least MapWidth x
// MapHeight, 32-bit): columns x = 33.25, 34.25, ... up to the right points, the rows between
// the top and bottom points, each pixel from the cell that holds it strictly, the first
// column (on the left grid line) in the lowest colour of the scale. Other pixels stay as
// they are.
void paintFieldMap(QImage& image, const GridPointTable& points, const ColourScale& scale);

// Paints the same map, pixel by pixel as the walk is written out (one interpolation and one colour
// lookup per pixel, set one by one): the reference for paintFieldMap.
void paintFieldMapPerPixel(QImage& image, const GridPointTable& points, const ColourScale& scale);

} // namespace kavelo
