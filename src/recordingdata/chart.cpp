// SPDX-License-Identifier: GPL-3.0-or-later
#include "recordingdata/chart.h"

#include "common/numberformat.h"
#include "common/programtexts.h"
#include "common/texttable.h"
#include "drawing/fonts.h"
#include "platform/twips.h"
#include "platform/vectorstate.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegion>

#include <climits>
#include <cmath>

#if defined(__x86_64__) || defined(_M_X64)
#include <immintrin.h>
#endif

namespace kavelo {

using namespace Qt::StringLiterals;

void ChartRecord::allocate(int span)
{
    const std::size_t n = std::size_t(std::max(span, 0)) + 1;
    for (CurveRecord& c : curves) {
        c.times.assign(n, 0.0f);
        c.values.assign(n, 0.0f);
        c.pointCount = 0;
    }
    xMin = 0.0f;
    xMax = float(span);
}

const std::array<QColor, 4>& curveColours()
{
    static const std::array<QColor, 4> colours{QColor(0, 255, 0), QColor(255, 128, 0), QColor(255, 0, 0),
                                               QColor(0, 0, 128)};
    return colours;
}

ChartColours backgroundColours(int mode)
{
    if (mode == 1)
        return {QColor(255, 255, 255), QColor(120, 115, 108), QColor(255, 255, 255)};
    return {QColor(0, 0, 0), QColor(255, 255, 255), QColor(0, 0, 0)};
}

void setChartRange(ChartRecord& chart, int rangeValue)
{
    chart.xDivisions = 12;
    chart.yDivisions = 15;
    chart.xTitle = textOrDesign(TextId::ChartTimeAxis);
    chart.yMin = 0.0f;
    chart.yMax = 1.5f * float(rangeValue);
    chart.title = textOrDesign(TextId::ChartTitle);
}

float smoothedValue(const ChartRecord& chart, int curve, int j, int averaging)
{
    const CurveRecord& c = chart.curves[std::size_t(curve - 1)];
    const int n = std::min({averaging, c.pointCount, j});
    if (n <= 1)
        return c.values[std::size_t(j)];
    float sum = 0.0f;
    for (int k = j - n + 1; k <= j; ++k)
        sum += c.values[std::size_t(k)];
    return sum / float(n);
}

int labelDecimals(float maximum)
{
    if (maximum < 0.01f)
        return 4;
    if (maximum < 0.1f)
        return 3;
    if (maximum < 1.0f)
        return 2;
    if (maximum < 10.0f)
        return 1;
    return 0;
}

ChartGeometry::ChartGeometry(QSize pixels)
    : width(double(pixels.width()) * TwipsPerPixel)
    , height(double(pixels.height()) * TwipsPerPixel)
    , W(width - 1200)
    , H(height - 1000)
{
}

double ChartGeometry::x(const ChartRecord& c, double t) const
{
    return Left + (t - double(c.xMin)) * W / double(c.xMax - c.xMin);
}

double ChartGeometry::y(const ChartRecord& c, double v) const
{
    return Top + H - H * (v - double(c.yMin)) / double(c.yMax - c.yMin);
}

std::vector<ChartText> timeLabels(const ChartRecord& chart, const ChartGeometry& g)
{
    std::vector<ChartText> out;
    const int divisions = chart.xDivisions == 0 ? 10 : chart.xDivisions;
    const int decimals = labelDecimals(chart.xMax);
    for (int i = 0; i <= divisions; ++i) {
        const double t = double(chart.xMin) + double(chart.xMax - chart.xMin) * i / divisions;
        const double m = t / 60.0;
        if (m != std::floor(m))
            continue;
        out.push_back({chart.numbers.format(m, decimals), ChartGeometry::Left + g.W * i / divisions,
                       g.H * 1.005 + ChartGeometry::Top, ChartText::Anchor::Centre});
    }
    return out;
}

std::vector<ChartText> valueLabels(const ChartRecord& chart, const ChartGeometry& g)
{
    std::vector<ChartText> out;
    const int divisions = chart.yDivisions == 0 ? 10 : chart.yDivisions;
    const int decimals = labelDecimals(chart.yMax);
    for (int i = 0; i <= divisions; ++i) {
        const double v = double(chart.yMin) + double(chart.yMax - chart.yMin) * i / divisions;
        out.push_back({chart.numbers.format(v, decimals), ChartGeometry::Left - 50,
                       ChartGeometry::Top + g.H - g.H * i / divisions - 100, ChartText::Anchor::Right});
    }
    return out;
}

std::vector<ChartText> titleTexts(const ChartRecord& chart, const ChartGeometry& g)
{
    return {{chart.xTitle, ChartGeometry::Left + g.W / 2, ChartGeometry::Top + g.H + 280, ChartText::Anchor::Centre},
            {chart.title, g.width / 2 - 1700, ChartGeometry::Top - 350, ChartText::Anchor::Left}};
}

QFont chartFont()
{
    QFont font = sansFont(8.25);
    // Hinted vertically only, as Debian's fontconfig hints by default: the chart, and the
    // picture of it in a report, are then the same pixels on Linux and Windows, whose font
    // engines would otherwise hint each its own way.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

namespace {

int toPixel(double twips)
{
    return int(std::lround(twips / TwipsPerPixel));
}

// Texts whose box lies outside `area` are left out: a partial redraw only touches its area.
void drawTexts(QPainter& painter, const std::vector<ChartText>& texts, const QRect& area)
{
    const QFontMetricsF metrics(painter.font());
    for (const ChartText& t : texts) {
        const double w = metrics.horizontalAdvance(t.text);
        double left = t.x / TwipsPerPixel;
        if (t.anchor == ChartText::Anchor::Centre)
            left -= w / 2;
        else if (t.anchor == ChartText::Anchor::Right)
            left -= w;
        const double top = t.y / TwipsPerPixel;
        // A glyph may reach a pixel or two beyond its advance.
        if (!QRectF(left - 3, top - 3, w + 6, metrics.height() + 6).intersects(QRectF(area)))
            continue;
        painter.drawText(QPointF(left, top + metrics.ascent()), t.text);
    }
}

} // namespace

namespace {

// smoothedValue of points `from` to `to` of a curve into out[0] onwards: the same sums in the
// same order, eight points side by side.
void smoothedRange(const CurveRecord& c, int averaging, int from, int to, float* out)
{
    const float* v = c.values.data();
    const int n = std::min(averaging, c.pointCount);
    if (n <= 1) {
        std::copy(v + from, v + to + 1, out);
        return;
    }
    int j = from;
    // The first points average over fewer values.
    for (; j < n && j <= to; ++j) {
        float sum = 0.0f;
        for (int k = 1; k <= j; ++k)
            sum += v[k];
        out[j - from] = j <= 1 ? v[j] : sum / float(j);
    }
    // Eight points at a time, each with its own sum over the window in order.
    const float divisor = float(n);
    for (; j + 7 <= to; j += 8) {
        float acc[8] = {};
        for (int k = 0; k < n; ++k) {
            const float* src = v + j - n + 1 + k;
            for (int l = 0; l < 8; ++l)
                acc[l] += src[l];
        }
        for (int l = 0; l < 8; ++l)
            out[j - from + l] = acc[l] / divisor;
    }
    for (; j <= to; ++j) {
        float sum = 0.0f;
        for (int k = j - n + 1; k <= j; ++k)
            sum += v[k];
        out[j - from] = sum / divisor;
    }
}

} // namespace

void smoothedValues(const ChartRecord& chart, int curve, int averaging, std::vector<float>& out)
{
    const CurveRecord& c = chart.curves[std::size_t(curve - 1)];
    const int count = c.pointCount;
    // Every element is written; only a growing vector needs new room.
    out.resize(std::size_t(count) + 1);
    out[0] = 0.0f;
    if (count >= 1)
        smoothedRange(c, averaging, 1, count, out.data() + 1);
}

namespace {

// To the nearest pixel, halves to even as lrint rounds. Far outside the picture a coordinate is
// held at a bound that still lies outside it, so it fits an int. On x86-64 the conversion is the
// one lrint makes (a value that is no number gives 0 here as there), without the library call.
inline int nearestPixel(double pixels)
{
    constexpr double Bound = 30000.0;
    const double held = std::clamp(pixels, -Bound, Bound);
#if defined(__x86_64__) || defined(_M_X64)
    return int(_mm_cvtsd_si64(_mm_set_sd(held)));
#else
    return int(std::lrint(held));
#endif
}

// Pixel = twips / 15, rounded to the nearest: the chart's scale in pixels.
struct PixelScale {
    double xScale;
    double xOffset;
    double yScale;
    double yOffset;

    PixelScale(const ChartRecord& chart, const ChartGeometry& g)
        : xScale(g.W / double(chart.xMax - chart.xMin) / TwipsPerPixel)
        , xOffset((ChartGeometry::Left - double(chart.xMin) * g.W / double(chart.xMax - chart.xMin)) / TwipsPerPixel)
        , yScale(-g.H / double(chart.yMax - chart.yMin) / TwipsPerPixel)
        , yOffset((ChartGeometry::Top + g.H + double(chart.yMin) * g.H / double(chart.yMax - chart.yMin))
                  / TwipsPerPixel)
    {
    }
    int x(float t) const { return nearestPixel(double(t) * xScale + xOffset); }
    int y(float v) const { return nearestPixel(double(v) * yScale + yOffset); }

    // x() of `count` times into xs, y() of as many values into ys.
    void pixelsOf(const float* times, const float* values, int count, int* xs, int* ys) const
    {
        int j = 0;
#if defined(__x86_64__) || defined(_M_X64)
        // Two at a time: the same products, sums and bounds, and the packed conversion rounds
        // as the single one does. Only a value that is no number comes out otherwise (the
        // lower bound, not 0), and such a point is never drawn: the segment test fails for it.
        const __m128d bound = _mm_set1_pd(30000.0);
        const __m128d lowest = _mm_set1_pd(-30000.0);
        const auto nearest = [&](const float* v, double scale, double offset) {
            // Two floats as one unaligned 64-bit load: `v` is only as aligned as a float.
            const __m128d d = _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(v))));
            const __m128d p = _mm_add_pd(_mm_mul_pd(d, _mm_set1_pd(scale)), _mm_set1_pd(offset));
            return _mm_cvtpd_epi32(_mm_min_pd(_mm_max_pd(p, lowest), bound));
        };
        for (; j + 1 < count; j += 2) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(xs + j), nearest(times + j, xScale, xOffset));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(ys + j), nearest(values + j, yScale, yOffset));
        }
#endif
        for (; j < count; ++j) {
            xs[j] = x(times[j]);
            ys[j] = y(values[j]);
        }
    }
};

// Solid rectangles of an opaque colour. Where the painter would only copy the colour into the
// rectangles' pixels (a 32-bit picture, no transformation, plain painting, at most a clip
// rectangle) they are written straight into the picture's lines: a fillRect each costs far
// more than the few pixels it sets.
void fillRects(QPainter& painter, const std::vector<QRect>& rects, const QColor& colour)
{
    QPaintDevice* device = painter.device();
    auto* image = device != nullptr && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
    const bool plain =
        image != nullptr
        && (image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32_Premultiplied)
        && painter.deviceTransform().type() == QTransform::TxNone && painter.opacity() == 1.0
        && painter.compositionMode() == QPainter::CompositionMode_SourceOver && colour.alpha() == 255;
    QRect bounds = plain ? image->rect() : QRect();
    if (plain && painter.hasClipping()) {
        const QRegion clip = painter.clipRegion();
        if (clip.rectCount() == 1)
            bounds &= clip.boundingRect();
        else
            bounds = QRect();
    }
    if (bounds.isEmpty()) {
        for (const QRect& r : rects)
            painter.fillRect(r, colour);
        return;
    }
    const QRgb pixel = colour.rgb() | 0xff000000u;
    uchar* const bits = image->bits();
    const qsizetype bytesPerLine = image->bytesPerLine();
    for (const QRect& r : rects) {
        const QRect inside = r & bounds;
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(bits + bytesPerLine * y);
            std::fill(line + inside.left(), line + inside.right() + 1, pixel);
        }
    }
}

// The curve's segments from point `from` on, in pixels. By pixel column, a run of segments
// that each start and end in one column (and follow each other) is one vertical line from its
// top to its bottom: with aliased lines that covers the same pixels as drawing each of them
// (the chart's test compares the two pictures). Each point is turned into pixels once, as the
// walk reaches it.
void drawCurve(QPainter& painter, const ChartRecord& chart, const PixelScale& scale, int curve, int averaging,
               CurveDrawing drawing, int from, ChartBuffers& b)
{
    const CurveRecord& c = chart.curves[std::size_t(curve - 1)];
    const int count = c.pointCount;
    from = std::max(from, 1);
    // The painting before left the vector registers in a state that slows the loops below.
    clearUpperVectorState();
    const float* times = c.times.data();
    b.lines.clear();
    b.runs.clear();
    // The run open in a column: `pending` holds only while the segments that make it follow
    // each other, so the next segment's start is the last one's end, inside the run.
    bool pending = false;
    int column = 0;
    int top = 0;
    int bottom = 0;
    // An aliased vertical line of width w at whole pixels covers exactly this rectangle, which
    // is far cheaper to fill than a wide line is to stroke.
    const int w = std::max(1, c.lineWidth);
    auto flush = [&] {
        if (pending)
            b.runs.emplace_back(column - w / 2, top - w / 2, w, bottom - top + w);
        pending = false;
    };
    const bool everySegment = drawing == CurveDrawing::EverySegment;
    // A block of points at a time, smoothed and turned into pixels while it is in the cache:
    // a page's curve read once, nothing of its size written.
    constexpr int Block = 256;
    std::array<float, Block + 1> smoothed;
    std::array<int, Block + 1> xs;
    std::array<int, Block + 1> ys;
    for (int first = from; first < count; first += Block) {
        const int last = std::min(first + Block, count); // the block's segments end at its last point
        smoothedRange(c, averaging, first, last, smoothed.data());
        scale.pixelsOf(times + first, smoothed.data(), last - first + 1, xs.data(), ys.data());
        for (int k = 0; k < last - first; ++k) {
            if (!segmentDrawn(chart, times[first + k], smoothed[std::size_t(k)], smoothed[std::size_t(k) + 1])) {
                flush();
                continue;
            }
            const int ax = xs[std::size_t(k)];
            const int ex = xs[std::size_t(k) + 1];
            const int ey = ys[std::size_t(k) + 1];
            if (everySegment || ax != ex) {
                flush();
                b.lines.emplace_back(ax, ys[std::size_t(k)], ex, ey);
            } else if (pending) {
                top = std::min(top, ey);
                bottom = std::max(bottom, ey);
            } else {
                pending = true;
                column = ax;
                top = std::min(ys[std::size_t(k)], ey);
                bottom = std::max(ys[std::size_t(k)], ey);
            }
        }
    }
    flush();
    painter.drawLines(b.lines.data(), int(b.lines.size()));
    fillRects(painter, b.runs, c.colour);
}

bool curvesDrawable(const ChartRecord& chart, bool withoutCurves)
{
    return !withoutCurves && chart.xMax > chart.xMin && chart.yMax > chart.yMin;
}

bool curveDrawn(const CurveRecord& c)
{
    return c.shown == 1 && c.pointCount > 1;
}

// The markers' lines over the curves, each with its number beside its top end.
void drawMarkerLines(QPainter& painter, const ChartRecord& chart, const ChartGeometry& g, const QRect& area)
{
    const QColor colour(160, 0, 160);
    std::vector<ChartText> numbers;
    for (const ChartMarkerLine& m : chart.markerLines) {
        if (!(m.time >= chart.xMin && m.time <= chart.xMax))
            continue;
        const double x = g.x(chart, double(m.time));
        const int px = toPixel(x);
        painter.setPen(QPen(colour, 1));
        painter.drawLine(px, toPixel(ChartGeometry::Top), px, toPixel(ChartGeometry::Top + g.H));
        numbers.push_back({QString::number(m.number), x + 40, ChartGeometry::Top + 20, ChartText::Anchor::Left});
    }
    painter.setFont(chartFont());
    painter.setPen(colour);
    drawTexts(painter, numbers, area);
}

// Everything of the chart inside `area`; curve i from its point from[i] on (the segments
// before it lie outside the area).
void drawChartArea(QPainter& painter, QSize pixels, const ChartRecord& chart, const ChartColours& colours,
                   bool withoutCurves, int averaging, CurveDrawing drawing, const QRect& area,
                   const std::array<int, 4>& from, ChartBuffers& buffers)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QRect whole(QPoint(0, 0), pixels);
    if (!area.contains(whole))
        painter.setClipRect(area);
    painter.fillRect(area & whole, colours.background);
    const ChartGeometry g(pixels);
    const int xDivisions = chart.xDivisions == 0 ? 10 : chart.xDivisions;
    const int yDivisions = chart.yDivisions == 0 ? 10 : chart.yDivisions;

    painter.setPen(QPen(chart.axisColour, 1));
    const int left = toPixel(ChartGeometry::Left);
    const int right = toPixel(ChartGeometry::Left + g.W);
    const int top = toPixel(ChartGeometry::Top);
    const int bottom = toPixel(ChartGeometry::Top + g.H);
    for (int i = 0; i <= yDivisions; ++i) {
        const int y = toPixel(ChartGeometry::Top + g.H * i / yDivisions);
        painter.drawLine(left, y, right, y);
    }
    for (int i = 0; i <= xDivisions; ++i) {
        const int x = toPixel(ChartGeometry::Left + g.W * i / xDivisions);
        painter.drawLine(x, top, x, bottom);
    }
    for (const ChartBandLine& band : chart.bandLines) {
        if (!(band.value > chart.yMin && band.value < chart.yMax))
            continue;
        const int y = toPixel(g.y(chart, double(band.value)));
        painter.setPen(QPen(band.colour, 1, Qt::DashLine));
        painter.drawLine(left, y, right, y);
    }

    painter.setFont(chartFont());
    painter.setPen(colours.foreground);
    drawTexts(painter, timeLabels(chart, g), area);
    drawTexts(painter, valueLabels(chart, g), area);
    drawTexts(painter, titleTexts(chart, g), area);

    if (curvesDrawable(chart, withoutCurves)) {
        const PixelScale scale(chart, g);
        for (int i = 1; i <= 4; ++i) {
            const CurveRecord& c = chart.curves[std::size_t(i - 1)];
            if (!curveDrawn(c) || from[std::size_t(i - 1)] >= c.pointCount)
                continue;
            painter.setPen(QPen(c.colour, c.lineWidth, Qt::SolidLine, Qt::SquareCap));
            drawCurve(painter, chart, scale, i, averaging, drawing, from[std::size_t(i - 1)], buffers);
        }
    }
    drawMarkerLines(painter, chart, g, area);
    painter.restore();
}

bool timesRise(const CurveRecord& c, int from, int to)
{
    for (int j = std::max(from, 2); j <= to; ++j)
        if (!(c.times[std::size_t(j)] >= c.times[std::size_t(j - 1)]))
            return false;
    return true;
}

} // namespace

void drawChart(QPainter& painter, QSize pixels, const ChartRecord& chart, const ChartColours& colours,
               bool withoutCurves, int averaging, CurveDrawing drawing)
{
    // Kept from one redraw to the next, as a canvas keeps its own: a page's buffers are large,
    // and fresh ones cost the system's zeroed pages every time.
    thread_local ChartBuffers buffers;
    drawChartArea(painter, pixels, chart, colours, withoutCurves, averaging, drawing, QRect(QPoint(0, 0), pixels),
                  {1, 1, 1, 1}, buffers);
}

ChartCanvas::Frame ChartCanvas::frameOf(QSize pixels, const ChartRecord& chart, const ChartColours& colours,
                                        bool withoutCurves, int averaging)
{
    Frame f;
    f.pixels = pixels;
    f.colours = {colours.foreground, colours.background, colours.axis, chart.axisColour};
    f.ranges = {chart.xMin, chart.xMax, chart.yMin, chart.yMax};
    f.divisions = {chart.xDivisions, chart.yDivisions};
    f.xTitle = chart.xTitle;
    f.title = chart.title;
    f.withoutCurves = withoutCurves;
    f.averaging = averaging;
    f.numbers = chart.numbers;
    for (std::size_t i = 0; i < 4; ++i) {
        const CurveRecord& c = chart.curves[i];
        f.curves[i] = {c.shown, c.lineWidth, c.colour};
    }
    f.bandLines = chart.bandLines;
    f.markerLines = chart.markerLines;
    return f;
}

void ChartCanvas::remember(const ChartRecord& chart)
{
    for (std::size_t i = 0; i < 4; ++i) {
        const CurveRecord& c = chart.curves[i];
        DrawnCurve& d = m_drawn[i];
        d.count = c.pointCount;
        d.first = c.pointCount > 0 ? std::pair(c.times[1], c.values[1]) : std::pair(0.0f, 0.0f);
        d.last = c.pointCount > 0 ? std::pair(c.times[std::size_t(c.pointCount)], c.values[std::size_t(c.pointCount)])
                                  : std::pair(0.0f, 0.0f);
    }
}

QRect ChartCanvas::update(QImage& image, QSize pixels, const ChartRecord& chart, const ChartColours& colours,
                          bool withoutCurves, int averaging, double scale)
{
    const QRect whole(QPoint(0, 0), pixels);
    const QSize held(int(std::lround(pixels.width() * scale)), int(std::lround(pixels.height() * scale)));
    if (image.size() != held || image.devicePixelRatio() != scale) {
        image = QImage(held, QImage::Format_RGB32);
        image.setDevicePixelRatio(scale);
        m_valid = false;
    }
    const Frame frame = frameOf(pixels, chart, colours, withoutCurves, averaging);
    const std::optional<QRect> area = m_valid && frame == m_frame ? addedArea(pixels, chart) : std::nullopt;
    if (area && area->isEmpty())
        return {};
    std::array<int, 4> from{1, 1, 1, 1};
    QRect changed = whole;
    if (area) {
        changed = *area;
        from = firstSegments(pixels, chart, changed);
    } else {
        for (std::size_t i = 0; i < 4; ++i)
            m_drawn[i].rising = timesRise(chart.curves[i], 1, chart.curves[i].pointCount);
    }
    // A painter draws at an image's pixel ratio only when it is above 1: drawn smaller, the chart
    // is scaled here.
    const bool smaller = scale < 1.0;
    if (smaller)
        image.setDevicePixelRatio(1.0);
    QPainter painter(&image);
    if (smaller)
        painter.scale(scale, scale);
    drawChartArea(painter, pixels, chart, colours, withoutCurves, averaging, CurveDrawing::ByPixelColumn, changed, from,
                  m_buffers);
    painter.end();
    if (smaller)
        image.setDevicePixelRatio(scale);
    m_frame = frame;
    m_valid = true;
    remember(chart);
    return changed;
}

std::optional<QRect> ChartCanvas::addedArea(QSize pixels, const ChartRecord& chart)
{
    if (!curvesDrawable(chart, m_frame.withoutCurves)) {
        // Only the points changed, and they are not drawn.
        for (std::size_t i = 0; i < 4; ++i)
            if (chart.curves[i].pointCount != m_drawn[i].count)
                return std::nullopt;
        return QRect();
    }
    const PixelScale scale(chart, ChartGeometry(pixels));
    int left = INT_MAX;
    int right = INT_MIN;
    for (std::size_t i = 0; i < 4; ++i) {
        const CurveRecord& c = chart.curves[i];
        DrawnCurve& d = m_drawn[i];
        const int count = c.pointCount;
        if (count < d.count || !d.rising)
            return std::nullopt;
        if (d.count > 0
            && (std::pair(c.times[1], c.values[1]) != d.first
                || std::pair(c.times[std::size_t(d.count)], c.values[std::size_t(d.count)]) != d.last))
            return std::nullopt; // not the points drawn: a new page or another recording
        if (count == d.count)
            continue;
        if (!timesRise(c, d.count, count)) {
            d.rising = false;
            return std::nullopt;
        }
        if (c.shown != 1 || count < 2)
            continue;
        const int first = std::max(d.count, 1);
        const int m = c.lineWidth + 2; // line caps and runs reach half a width beyond a point
        left = std::min(left, scale.x(c.times[std::size_t(first)]) - m);
        right = std::max(right, scale.x(c.times[std::size_t(count)]) + m);
    }
    if (left > right)
        return QRect(); // new points, none of them drawn
    return QRect(QPoint(left, 0), QPoint(right, pixels.height() - 1)) & QRect(QPoint(0, 0), pixels);
}

std::array<int, 4> ChartCanvas::firstSegments(QSize pixels, const ChartRecord& chart, const QRect& area) const
{
    const PixelScale scale(chart, ChartGeometry(pixels));
    std::array<int, 4> from{};
    for (std::size_t i = 0; i < 4; ++i) {
        const CurveRecord& c = chart.curves[i];
        // Times rise, so the segments that reach into the area are the last ones.
        const int m = c.lineWidth + 2;
        int j = c.pointCount;
        while (j > 1 && scale.x(c.times[std::size_t(j)]) + m >= area.left())
            --j;
        from[i] = j;
    }
    return from;
}

} // namespace kavelo
