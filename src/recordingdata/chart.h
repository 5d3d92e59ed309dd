// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/numberformat.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLine>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <optional>
#include <utility>
#include <vector>

class QPainter;

namespace kavelo {

// The time chart without widgets: the chart and curve records, the moving
// average, the chart's geometry and labels, the segment test, and the drawing into a painter.

// One curve of the chart. Points are numbered 1 to pointCount; the arrays hold indices 1 to
// the chart span (index 0 is unused), so point numbers are indices.
struct CurveRecord {
    int shown = 1; // 1 shown, 0 hidden
    int lineWidth = 2; // pixels, 1 to 4
    QColor colour;
    int pointCount = 0;
    std::vector<float> times; // seconds since the start of the chart page
    std::vector<float> values; // V/m
};

// A thin line across the chart at a value, such as the bound between two assessment bands.
struct ChartBandLine {
    float value = 0.0f;
    QColor colour;
    bool operator==(const ChartBandLine&) const = default;
};

// A thin vertical line at a time of the chart, with the number of the marker set then.
struct ChartMarkerLine {
    float time = 0.0f; // seconds, as the curves' times
    int number = 0;
    bool operator==(const ChartMarkerLine&) const = default;
};

struct ChartRecord {
    QColor axisColour{0, 0, 0};
    float xMin = 0.0f;
    float xMax = 0.0f;
    int xDivisions = 12;
    float yMin = 0.0f;
    float yMax = 0.0f;
    int yDivisions = 15;
    QString xTitle;
    QString title;
    std::array<CurveRecord, 4> curves; // X, Y, Z, resultant
    // Drawn over the grid where they lie inside the y range; none unless an assessment is chosen.
    std::vector<ChartBandLine> bandLines;
    // Drawn over the curves where they lie inside the x range.
    std::vector<ChartMarkerLine> markerLines;
    // How the time and value labels write their numbers.
    NumberFormat numbers;

    // Makes room for points 1 to `span` for every curve, counts 0; x range 0 .. span.
    void allocate(int span);
    int span() const { return int(curves[0].times.size()) - 1; }
};

// Returns the colours of the quantities, curves 1 to 4: X green, Y orange, Z red, resultant dark
// blue.
const std::array<QColor, 4>& curveColours();

// The chart's colours by background mode: 0 light ("hell"), 1 dark ("dunkel").
struct ChartColours {
    QColor foreground;
    QColor background;
    QColor axis;
};
ChartColours backgroundColours(int mode);

// Fills the record for a range value (1000, 100, 10) as layOutChart does: 12 and 15
// divisions, titles, y from 0 to 1.5 times the range. The x range is left as it is.
void setChartRange(ChartRecord& chart, int rangeValue);

// Returns the moving average drawn for point j of curve i (1 to 4): the mean of the last n
// values up to j, n = the smallest of `averaging`, the point count and j; summed as 32-bit
// floats.
float smoothedValue(const ChartRecord& chart, int curve, int j, int averaging);

// Computes smoothedValue of every point of curve i at once, out[1] to out[pointCount] (out[0]
// unused): the same sums in the same order, eight points side by side.
void smoothedValues(const ChartRecord& chart, int curve, int averaging, std::vector<float>& out);

// Returns the segment test of drawChart step 8: only the first time against the x range, the
// first value against the top, the second value against the bottom. Inline: it runs for every
// point.
inline bool segmentDrawn(const ChartRecord& chart, float ta, float p, float q)
{
    return chart.xMin <= ta && ta <= chart.xMax && p <= chart.yMax && q >= chart.yMin;
}

// Returns the decimals of the label pattern chosen by an axis maximum: "0.0000" below 0.01,
// "0.000" from 0.01, "0.00" from 0.1, "0.0" from 1, "0" from 10.
int labelDecimals(float maximum);

// A text of the chart: where it goes, in twips of the picture.
struct ChartText {
    enum class Anchor { Left, Centre, Right };
    QString text;
    double x = 0; // left edge, centre or right edge by `anchor`
    double y = 0; // top
    Anchor anchor = Anchor::Left;
};

// The chart's geometry in twips for a picture of `pixels` (15 twips per pixel).
struct ChartGeometry {
    static constexpr double Left = 800;
    static constexpr double Top = 400;
    double width = 0; // twips
    double height = 0;
    double W = 0; // plot width: width - 1200
    double H = 0; // plot height: height - 1000

    explicit ChartGeometry(QSize pixels);
    double x(const ChartRecord& c, double t) const;
    double y(const ChartRecord& c, double v) const;
};

// Returns the time labels under the vertical grid lines where the minute is whole, centred on
// the line by their measured width.
std::vector<ChartText> timeLabels(const ChartRecord& chart, const ChartGeometry& g);
// Returns the value labels left of the horizontal grid lines, right-aligned 50 twips before
// the grid.
std::vector<ChartText> valueLabels(const ChartRecord& chart, const ChartGeometry& g);
// Returns the x-axis title centred under the grid, and the chart title.
std::vector<ChartText> titleTexts(const ChartRecord& chart, const ChartGeometry& g);

// Returns the chart's text font: "MS Sans Serif", 8.25 point.
QFont chartFont();

// How drawChart draws the curves: every segment, or one vertical line per pixel column for a
// run of segments that lie on that column (the same picture, far fewer lines).
enum class CurveDrawing { EverySegment, ByPixelColumn };

// Clears the picture of `pixels` in the background colour and draws grid, labels, titles and,
// unless `withoutCurves` (while the first values are awaited), the shown curves with more than one point.
void drawChart(QPainter& painter, QSize pixels, const ChartRecord& chart, const ChartColours& colours,
               bool withoutCurves, int averaging, CurveDrawing drawing = CurveDrawing::ByPixelColumn);

// Working memory of the curve drawing, kept between redraws.
struct ChartBuffers {
    std::vector<QLine> lines;
    std::vector<QRect> runs;
};

// A chart picture kept up to date a second at a time: when only points were added since the
// last update, it redraws just the columns they reach (grid, labels and every curve there, in
// the order drawChart draws them), so the picture is the one drawChart gives, at a small part
// of the cost. Anything else that changed redraws the whole picture.
class ChartCanvas {
public:
    // Brings `image` (made `pixels` in size if it is not) up to date; returns the part that
    // changed, empty when nothing did.
    // At a `scale` above 1 the image holds that many more pixels each way (its device pixel
    // ratio), so the chart's lines and texts are drawn sharp at the larger size; `pixels` and the
    // changed part stay in the chart's own coordinates.
    QRect update(QImage& image, QSize pixels, const ChartRecord& chart, const ChartColours& colours, bool withoutCurves,
                 int averaging, double scale = 1.0);
    // Makes the next update draw the whole picture.
    void invalidate() { m_valid = false; }

private:
    struct Frame {
        QSize pixels;
        std::array<QColor, 4> colours;
        std::array<float, 4> ranges{};
        std::array<int, 2> divisions{};
        QString xTitle;
        QString title;
        bool withoutCurves = false;
        int averaging = 1;
        NumberFormat numbers;
        struct Curve {
            int shown = 0;
            int lineWidth = 0;
            QColor colour;
            bool operator==(const Curve&) const = default;
        };
        std::array<Curve, 4> curves;
        std::vector<ChartBandLine> bandLines;
        std::vector<ChartMarkerLine> markerLines;
        bool operator==(const Frame&) const = default;
    };
    // What was drawn of a curve: its count and first and last point, and whether its times rise.
    struct DrawnCurve {
        int count = 0;
        std::pair<float, float> first;
        std::pair<float, float> last;
        bool rising = false;
    };

    static Frame frameOf(QSize pixels, const ChartRecord& chart, const ChartColours& colours, bool withoutCurves,
                         int averaging);
    // Returns the columns the added points reach (empty when none is drawn), or std::nullopt
    // when more than points were added.
    std::optional<QRect> addedArea(QSize pixels, const ChartRecord& chart);
    // Returns, for each curve, the first segment that reaches into `area`.
    std::array<int, 4> firstSegments(QSize pixels, const ChartRecord& chart, const QRect& area) const;
    void remember(const ChartRecord& chart);

    bool m_valid = false;
    Frame m_frame;
    std::array<DrawnCurve, 4> m_drawn;
    ChartBuffers m_buffers;
};

} // namespace kavelo
