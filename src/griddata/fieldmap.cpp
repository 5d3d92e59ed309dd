// SPDX-License-Identifier: GPL-3.0-or-later
#include "griddata/fieldmap.h"

#include "griddata/gridfile.h"
#include "platform/vectorstate.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kavelo {

namespace {

// A cell by its corner points (indices into the point table): bottom-left, top-left,
// bottom-right, top-right. Upper left, upper right, lower left, lower right.
struct Cell {
    std::size_t bl, tl, br, tr;
};
constexpr std::array<Cell, 4> Cells{{{1, 0, 4, 3}, {4, 3, 7, 6}, {2, 1, 5, 4}, {5, 4, 8, 7}}};

bool inside(const GridPointTable& p, const Cell& c, float x, float y)
{
    return p[c.tl].x < x && x < p[c.tr].x && p[c.tl].y < y && y < p[c.bl].y;
}

float interpolate(const GridPointTable& p, const Cell& c, float x, float y)
{
    float v = 0;
    bilinearInterpolation(v, x, y, p[c.bl].value, p[c.bl].x, p[c.bl].y, p[c.tl].value, p[c.tl].x, p[c.tl].y,
                          p[c.br].value, p[c.br].x, p[c.br].y, p[c.tr].value, p[c.tr].x, p[c.tr].y);
    return v;
}

// The two row runs of a column: from the row under the top points to the middle row, then
// from the middle row to the row above the bottom points (the middle row twice).
struct RowRuns {
    float firstFrom, firstTo, secondFrom, secondTo;
};
RowRuns rowRunsOf(const GridPointTable& p)
{
    return {float(roundEven(p[0].y) + 1), float(roundEven(p[1].y)), float(roundEven(p[1].y)),
            float(roundEven(p[2].y) - 1)};
}

} // namespace

GridPointTable gridPointCoordinates()
{
    const float s = GridUnitX;
    const float t = GridUnitY;
    const float xs[] = {s * 10.0f, s * 100.0f, s * 190.0f};
    const float ys[] = {t * 10.0f, t * 50.0f, t * 90.0f};
    GridPointTable points{};
    for (std::size_t k = 0; k < 9; ++k) {
        points[k].x = xs[k / 3];
        points[k].y = ys[k % 3];
    }
    return points;
}

int roundEven(float v)
{
    return int(std::nearbyint(v));
}

void bilinearInterpolation(float& result, float x, float y, float Q1, float x1, float y1, float Q2, float /*x2*/,
                           float y2, float Q3, float x3, float /*y3*/, float Q4, float /*x4*/, float /*y4*/)
{
    const float m = float((double(x3) - double(x)) / (double(x3) - double(x1)));
    const float o = float((double(y2) - double(y)) / (double(y2) - double(y1)));
    const float om = 1.0f - m;
    const float oo = 1.0f - o;
    result = float(double(oo) * m * Q2 + double(o) * m * Q1 + double(o) * om * Q3 + double(om) * oo * Q4);
}

QString missingPointList(const std::array<QString, 9>& resultantTexts)
{
    QStringList list;
    for (std::size_t k = 0; k < 9; ++k)
        if (!gridTextValueOf(resultantTexts[k]).measured())
            list << QString::number(k + 1);
    return list.join(QStringLiteral(", "));
}

float gridValueOf(const QString& text, int fullScale)
{
    const GridTextValue v = gridTextValueOf(text);
    if (v.overflow)
        return float(fullScale);
    return float(v.value.value_or(0.0));
}

void paintFieldMapPerPixel(QImage& image, const GridPointTable& points, const ColourScale& scale)
{
    const RowRuns runs = rowRunsOf(points);
    float v = 0.0f;
    const auto paint = [&](float x, float y) {
        for (const Cell& cell : Cells)
            if (inside(points, cell, x, y))
                v = interpolate(points, cell, x, y);
        const std::int32_t colour = scale.findCol(v);
        image.setPixel(roundEven(x), roundEven(y), rgbOf(colour));
    };
    for (float x = points[0].x; x <= points[6].x; x += 1.0f) {
        for (float y = runs.firstFrom; y <= runs.firstTo; y += 1.0f)
            paint(x, y);
        for (float y = runs.secondFrom; y <= runs.secondTo; y += 1.0f)
            paint(x, y);
    }
}

void paintFieldMap(QImage& image, const GridPointTable& points, const ColourScale& scale)
{
    // The same walk with the loops turned inside out: row by row, straight into the picture's
    // lines. A cell's x factor depends on the column only and its y factor on the row only, so
    // both are taken once; the products and roundings are those of bilinearInterpolation, so
    // every pixel gets the colour the per-pixel walk gives it. Within a cell the values of a
    // row are worked out first (several side by side) and then coloured together.
    const RowRuns runs = rowRunsOf(points);

    // Neighbouring columns of one band make a run: -1 on or outside the grid lines, 0 the left
    // cells, 1 the right ones.
    struct ColumnRun {
        int band = -1;
        int firstPixel = 0;
        int count = 0;
        std::vector<double> m, om; // the float factors of its columns, widened once
    };
    std::vector<ColumnRun> columnRuns;
    for (float x = points[0].x; x <= points[6].x; x += 1.0f) {
        const int pixel = roundEven(x);
        if (pixel < 0 || pixel >= image.width())
            continue;
        int band = -1;
        float m = 0.0f;
        for (int b = 0; b < 2; ++b) {
            const float x1 = points[std::size_t(b) * 3].x;
            const float x3 = points[std::size_t(b) * 3 + 3].x;
            if (x1 < x && x < x3) {
                band = b;
                m = float((double(x3) - double(x)) / (double(x3) - double(x1)));
            }
        }
        if (columnRuns.empty() || columnRuns.back().band != band
            || columnRuns.back().firstPixel + columnRuns.back().count != pixel) {
            columnRuns.emplace_back();
            columnRuns.back().band = band;
            columnRuns.back().firstPixel = pixel;
        }
        ColumnRun& run = columnRuns.back();
        ++run.count;
        run.m.push_back(m);
        run.om.push_back(1.0f - m);
    }
    std::size_t longest = 0;
    for (const ColumnRun& run : columnRuns)
        longest = std::max(longest, std::size_t(run.count));

    // The lowest colour, for pixels in no cell: the carried value starts at 0 and is clamped.
    float start = 0.0f;
    const QRgb lowest = rgbOf(scale.findCol(start));

    // Rows are written through one detached pointer, so that two threads can share the picture.
    uchar* const bits = image.bits();
    const qsizetype bytesPerLine = image.bytesPerLine();
    const int height = image.height();
    const auto paintRow = [&](float y, std::vector<float>& values) {
        const int row = roundEven(y);
        if (row < 0 || row >= height)
            return;
        int band = -1;
        float o = 0.0f;
        for (int b = 0; b < 2; ++b) {
            const float y2 = points[std::size_t(b)].y; // top of the cell
            const float y1 = points[std::size_t(b) + 1].y; // bottom of the cell
            if (y2 < y && y < y1) {
                band = b;
                o = float((double(y2) - double(y)) / (double(y2) - double(y1)));
            }
        }
        const double od = o;
        const double oo = 1.0f - o;
        auto* line = reinterpret_cast<QRgb*>(bits + bytesPerLine * row);
        QRgb carried = lowest;
        for (const ColumnRun& run : columnRuns) {
            QRgb* out = line + run.firstPixel;
            if (band < 0 || run.band < 0) {
                std::fill(out, out + run.count, carried);
                continue;
            }
            const std::size_t tl = std::size_t(run.band) * 3 + std::size_t(band);
            const double Q2 = points[tl].value; // top-left
            const double Q1 = points[tl + 1].value; // bottom-left
            const double Q4 = points[tl + 3].value; // top-right
            const double Q3 = points[tl + 4].value; // bottom-right
            const double* m = run.m.data();
            const double* om = run.om.data();
            float* v = values.data();
#pragma omp simd
            for (int k = 0; k < run.count; ++k)
                v[k] = float(oo * m[k] * Q2 + od * m[k] * Q1 + od * om[k] * Q3 + om[k] * oo * Q4);
            scale.pixelsOf(v, out, run.count);
            carried = out[run.count - 1];
        }
    };
    std::vector<float> rows;
    for (float y = runs.firstFrom; y <= runs.firstTo; y += 1.0f)
        rows.push_back(y);
    for (float y = runs.secondFrom + 1.0f; y <= runs.secondTo; y += 1.0f)
        rows.push_back(y);
    const auto paintRows = [&](std::size_t from, std::size_t to) {
        // Painting before (on this thread) may have left the vector registers in a state that
        // slows the loops of the rows.
        clearUpperVectorState();
        std::vector<float> values(longest);
        for (std::size_t r = from; r < to; ++r)
            paintRow(rows[r], values);
    };
    // Each row stands alone, so the lower half goes to a pool thread when one is free: on two
    // or more cores the map takes about half the time. Without one, all rows are painted here.
    const std::size_t half = rows.size() / 2;
    QSemaphore lowerHalfDone;
    if (QThread::idealThreadCount() > 1 && rows.size() >= 16 && QThreadPool::globalInstance()->tryStart([&] {
            paintRows(half, rows.size());
            lowerHalfDone.release();
        })) {
        paintRows(0, half);
        lowerHalfDone.acquire();
    } else {
        paintRows(0, rows.size());
    }
}

} // namespace kavelo
