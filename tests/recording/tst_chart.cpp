// SPDX-License-Identifier: GPL-3.0-or-later
// The time chart without a window: labels and their places, the moving average, the segment
// test, background modes, and drawing by pixel column against drawing every segment.
#include "../support/picturehash.h"
#include "../support/testtexts.h"
#include "common/programtexts.h"
#include "common/settingsinforce.h"
#include "common/texttable.h"
#include "recordingdata/chart.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

using namespace kavelo;
using namespace Qt::StringLiterals;

namespace {

// The chart picture at the window's size: 11380 x 9560 twips.
const QSize PictureSize(759, 637);

// Starts a page without points. allocate must come before the first addPoint, which writes
// straight into the arrays. The record takes its texts when it is made, so the language active at
// this call decides them.
ChartRecord chart(int span, int rangeValue)
{
    ChartRecord c;
    c.allocate(span);
    setChartRange(c, rangeValue);
    for (std::size_t i = 0; i < 4; ++i)
        c.curves[i].colour = curveColours()[i];
    return c;
}

// Curves and points are both numbered from 1: the count goes up before the write, so slot 0 of the
// arrays holds no point. Nothing is checked here; the caller keeps within the span given to
// chart().
void addPoint(ChartRecord& c, int curve, float t, float v)
{
    CurveRecord& r = c.curves[std::size_t(curve - 1)];
    ++r.pointCount;
    r.times[std::size_t(r.pointCount)] = t;
    r.values[std::size_t(r.pointCount)] = v;
}

QImage draw(const ChartRecord& c, int mode = 0, bool withoutCurves = false, int averaging = 1,
            CurveDrawing drawing = CurveDrawing::ByPixelColumn)
{
    QImage image(PictureSize, QImage::Format_RGB32);
    // Magenta marks pixels that nothing has painted; backgroundModes counts it to prove that
    // drawChart covers the whole picture.
    image.fill(Qt::magenta);
    QPainter p(&image);
    drawChart(p, PictureSize, c, backgroundColours(mode), withoutCurves, averaging, drawing);
    return image;
}

// Counts exact matches only, so a pixel blended with its background does not count. A null
// rectangle, the default, stands for the whole image.
int countColour(const QImage& image, QColor colour, QRect area = {})
{
    if (area.isNull())
        area = image.rect();
    int n = 0;
    // QRect::bottom() and right() name the last row and column inside the rectangle, hence <= in
    // both loops.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += image.pixelColor(x, y) == colour ? 1 : 0;
    return n;
}

// A recording for the pinned pictures: `points` seconds of four curves on a page of `span`
// seconds, drawn from one seed. Curve i has line width widths[i]. The kinds of data:
enum class Data {
    Walk, // slow random walks with now and then a jump
    Gaps, // seconds missing (time jumps) and stretches not measured (0 V/m); curve Y hidden
    Extremes, // values far beyond the range, infinite and not a number, on the bounds exactly
};

// The pinned hashes rest on this data. A change to the seed, the number or order of the draws, or
// a constant below gives other curves and makes the hashes of pictures with curves useless.
ChartRecord pinnedChart(int span, int points, int rangeValue, Data data, const std::array<int, 4>& widths)
{
    ChartRecord c = chart(span, rangeValue);
    QRandomGenerator random(29);
    // The same bound as the record's yMax, so values above it lie over the top of the grid.
    const float top = 1.5f * float(rangeValue);
    const std::array<float, 10> extremes{-1e30f,
                                         1e30f,
                                         std::numeric_limits<float>::infinity(),
                                         -std::numeric_limits<float>::infinity(),
                                         std::nanf(""),
                                         top,
                                         0.0f,
                                         top * 1.0001f,
                                         1e-30f,
                                         -top};
    for (int i = 1; i <= 4; ++i) {
        CurveRecord& r = c.curves[std::size_t(i - 1)];
        r.lineWidth = widths[std::size_t(i - 1)];
        // The curves start at 15, 30, 45 and 60 percent of the top, which keeps them apart at
        // first: 22.5, 45, 67.5 and 90 for a range of 100.
        float v = top * 0.15f * float(i);
        float t = 0.0f;
        for (int j = 1; j <= points; ++j) {
            t += 1.0f;
            // A step is at most 1 percent of the top, but 20 percent in the first 20 of every 3000
            // points. Clamping lets the walk rise a tenth above the grid and never below 0.
            v = std::clamp(v + float(random.bounded(2.0) - 1.0) * top * (j % 3000 < 20 ? 0.2f : 0.01f), 0.0f,
                           top * 1.1f);
            // The special cases change this copy and not v. The walk goes on from its own last
            // value, so an infinite or not-a-number point does not spoil the ones after it.
            float value = v;
            if (data == Data::Gaps) {
                // The gaps grow: one minute at point 4000, two at 8000, and so on. Later points
                // stay shifted by the sum of all gaps before them.
                if (j % 4000 == 0)
                    t += float(60 * (j / 4000)); // a gap of minutes
                if (j % 5000 < 300)
                    value = 0.0f; // not measured
            } else if (data == Data::Extremes && j % 1999 == 7 * i) {
                // Curve i is hit at 7 * i seconds into each block of 1999, so no two curves are
                // hit at the same second. The index moves on by one per block: curve 1 takes entry
                // 1 at point 7 and entry 2 at point 2006. Over 12 hours each curve meets all ten
                // values.
                value = extremes[std::size_t(j / 1999 + i) % extremes.size()];
            }
            // With gaps the time runs ahead of the count. On a 12-hour page point 40000 would lie
            // at 40000 + 3300 = 43300 s, past the 43200 s of the page, so the curve ends with
            // point 39999.
            if (t > float(span))
                break;
            addPoint(c, i, t, value);
        }
    }
    if (data == Data::Gaps)
        c.curves[1].shown = 0;
    return c;
}

QStringList textsOf(const std::vector<ChartText>& labels)
{
    QStringList out;
    for (const ChartText& l : labels)
        out << l.text;
    return out;
}

} // namespace

// QFETCH and addColumn pass Data through QVariant, which needs the type declared. The macro
// specialises a Qt template and so must stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Data)

class TestChart : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bandLinesInsideTheYRange()
    {
        // Range 100 V/m: y from 0 to 150; the bound at 200 lies outside and is not drawn.
        ChartRecord c = chart(120, 100);
        const QColor band(200, 16, 46);
        // Without band lines the colour occurs nowhere, so every match counted later comes from a
        // band line.
        QCOMPARE(countColour(draw(c), band), 0);
        c.bandLines = {{5.0f, band}, {50.0f, band}, {200.0f, band}};
        const QImage image = draw(c);
        const ChartGeometry g(PictureSize);
        int rows = 0;
        for (int y = 0; y < image.height(); ++y)
            rows += countColour(image, band, QRect(0, y, image.width(), 1)) > 100 ? 1 : 0;
        // More than 100 matches make a row count as a line. Exactly two such rows mean that each
        // line inside the range is one row thick and that the bound at 200 left none.
        QCOMPARE(rows, 2);
        // The geometry works in twips, 15 to a pixel. For 50 of 150 the line lies at 400 + 8555 *
        // 2 / 3 = 6103.3 twips, so in row 407; the three rows searched allow for rounding by one.
        const int y50 = int(std::lround(g.y(c, 50.0) / 15.0));
        QVERIFY(countColour(image, band, QRect(0, y50 - 1, image.width(), 3)) > 100);
        // Redrawn a second at a time, the canvas gives the same picture.
        ChartCanvas canvas;
        QImage kept;
        canvas.update(kept, PictureSize, c, backgroundColours(0), false, 1);
        // The two points form the first segment of curve 4. Whatever the canvas repaints for it
        // must bring back the band lines crossing there.
        addPoint(c, 4, 1.0f, 20.0f);
        addPoint(c, 4, 2.0f, 30.0f);
        canvas.update(kept, PictureSize, c, backgroundColours(0), false, 1);
        QCOMPARE(kept, draw(c));
    }

    void timeLabels_data()
    {
        QTest::addColumn<int>("span");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<int>>("lines");
        // Twelve sections divide the axis whatever the span. Two minutes make 10 s a section, so a
        // full minute falls on every sixth line.
        QTest::newRow("2 min") << 120 << QStringList{"0", "1", "2"} << QList<int>{0, 6, 12};
        QTest::newRow("6 min") << 360 << QStringList{"0", "1", "2", "3", "4", "5", "6"}
                               << QList<int>{0, 2, 4, 6, 8, 10, 12};
        QTest::newRow("12 h") << 43200 << QStringList{"0",   "60",  "120", "180", "240", "300", "360",
                                                      "420", "480", "540", "600", "660", "720"}
                              << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    }
    void timeLabels()
    {
        QFETCH(int, span);
        QFETCH(QStringList, texts);
        QFETCH(QList<int>, lines);
        const ChartRecord c = chart(span, 1000);
        const ChartGeometry g(PictureSize);
        const std::vector<ChartText> labels = kavelo::timeLabels(c, g);
        QCOMPARE(textsOf(labels), texts);
        for (std::size_t i = 0; i < labels.size(); ++i) {
            QCOMPARE(labels[i].anchor, ChartText::Anchor::Centre); // centred under its grid line
            QCOMPARE(labels[i].x, ChartGeometry::Left + g.W * lines[int(i)] / 12);
            QCOMPARE(labels[i].y, g.H * 1.005 + ChartGeometry::Top);
        }
    }

    // The ticks of the time axis are minutes (above); its title says so in every language, in
    // the window (the active language) and in a report (the report's language).
    void timeAxisTitleHasTheUnitOfItsTicks_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::newRow("DE") << int(Language::German) << u"Zeit [min] =>"_s;
        QTest::newRow("EN") << int(Language::English) << u"Time [min] =>"_s;
        QTest::newRow("FR") << int(Language::French) << u"Temps [min] =>"_s;
        QTest::newRow("IT") << int(Language::Italian) << u"Tempo [min] =>"_s;
        QTest::newRow("SP") << int(Language::Spanish) << u"Tiempo [min] =>"_s;
    }
    void timeAxisTitleHasTheUnitOfItsTicks()
    {
        QFETCH(int, language);
        QFETCH(QString, title);
        const auto lang = Language(language);
        QVERIFY(!testTexts().loadLanguageFile(lang, FileLocations(QStringLiteral(KAVELO_DATA_DIR))));
        testTexts().activateLanguage(lang);
        // The record has to be made between the two activations. The design texts are put back
        // before the first comparison, because a failing QCOMPARE leaves the function at once and
        // the shared texts would keep this language for later tests.
        const ChartRecord c = chart(43200, 1000);
        testTexts().activateDesignTexts();
        QCOMPARE(c.xTitle, title);
        QVERIFY(c.title.contains(u"[min]"_s));
        // Reads the title by language instead of through the active one, since both ways must give
        // the same words.
        QCOMPARE(testTexts().languageTexts(lang)[std::size_t(TextId::ChartTimeAxis)], title);
    }

    void valueLabels_data()
    {
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("commaFlag");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("last");
        QTest::newRow("1000 V/m") << 1000 << 0 << "0"
                                  << "100"
                                  << "1500";
        QTest::newRow("100 V/m") << 100 << 0 << "0"
                                 << "10"
                                 << "150";
        QTest::newRow("10 V/m") << 10 << 0 << "0"
                                << "1"
                                << "15";
        QTest::newRow("10 V/m, decimal point") << 10 << 1 << "0"
                                               << "1"
                                               << "15";
    }
    void valueLabels()
    {
        QFETCH(int, range);
        QFETCH(int, commaFlag);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, last);
        ChartRecord c = chart(120, range);
        c.numbers = NumberFormat::withDecimalComma(commaFlag == 0);
        QCOMPARE(c.yMax, 1.5f * float(range));
        const ChartGeometry g(PictureSize);
        const std::vector<ChartText> labels = kavelo::valueLabels(c, g);
        // Sixteen labels mark fifteen steps of a tenth of the range, from 0 up to 1.5 times the
        // range: 0, 10, 20 to 150 for 100 V/m.
        QCOMPARE(labels.size(), std::size_t(16));
        QCOMPARE(labels.front().text, first);
        QCOMPARE(labels[1].text, second);
        QCOMPARE(labels.back().text, last);
        QCOMPARE(labels.back().anchor, ChartText::Anchor::Right);
        QCOMPARE(labels.back().x, ChartGeometry::Left - 50);
        // The labels run from the bottom line to the top one, so back() is the highest value. Each
        // of the two checked here sits 100 twips above its line.
        QCOMPARE(labels.back().y, ChartGeometry::Top - 100); // the top line
        QCOMPARE(labels.front().y, ChartGeometry::Top + g.H - 100);
    }

    void labelPatterns_data()
    {
        QTest::addColumn<float>("maximum");
        QTest::addColumn<int>("decimals");
        QTest::newRow("0.005") << 0.005f << 4;
        // A maximum exactly on a power of ten takes the fewer decimals. 0.01f is slightly less
        // than the double 0.01, so a comparison made in double would put this row on the wrong
        // side.
        QTest::newRow("0.01") << 0.01f << 3;
        QTest::newRow("0.1") << 0.1f << 2;
        QTest::newRow("1") << 1.0f << 1;
        QTest::newRow("9.99") << 9.99f << 1;
        QTest::newRow("10") << 10.0f << 0;
        QTest::newRow("1500") << 1500.0f << 0;
    }
    void labelPatterns()
    {
        QFETCH(float, maximum);
        QFETCH(int, decimals);
        QCOMPARE(labelDecimals(maximum), decimals);
    }

    void geometry()
    {
        const ChartGeometry g(PictureSize);
        // 759 pixels of 15 twips make 11385, not the 11380 of the window: the size comes from
        // whole pixels.
        QCOMPARE(g.width, 11385.0);
        QCOMPARE(g.W, 11385.0 - 1200);
        QCOMPARE(g.H, 9555.0 - 1000);
        const ChartRecord c = chart(120, 100);
        QCOMPARE(g.x(c, 0), 800.0);
        QCOMPARE(g.x(c, 120), 800 + g.W);
        // Values grow upwards while y grows downwards, so 0 lies at the bottom of the grid and
        // yMax at its top, 400 twips below the picture's edge.
        QCOMPARE(g.y(c, 0), 400 + g.H);
        QCOMPARE(g.y(c, 150), 400.0);
        const std::vector<ChartText> titles = titleTexts(c, g);
        // No language is activated here. The German words are the design texts, which the language
        // tests must therefore put back.
        QCOMPARE(titles[0].text, u"Zeit [min] =>"_s);
        QCOMPARE(titles[0].y, 400 + g.H + 280);
        QCOMPARE(titles[1].text, u"Elektrische Feldstärke in [V/m] über der Zeit in [min]"_s);
        QCOMPARE(titles[1].x, g.width / 2 - 1700);
        QCOMPARE(titles[1].y, 50.0);
    }

    void smoothedValue()
    {
        ChartRecord c = chart(120, 100);
        for (int j = 1; j <= 30; ++j)
            addPoint(c, 2, float(j), float(j * j));
        auto mean = [](int from, int to) {
            float sum = 0;
            for (int k = from; k <= to; ++k)
                sum += float(k * k);
            return sum / float(to - from + 1);
        };
        QCOMPARE(kavelo::smoothedValue(c, 2, 1, 10), 1.0f);
        QCOMPARE(kavelo::smoothedValue(c, 2, 3, 10), mean(1, 3));
        // A full window holds the point itself and the nine before it: points 16 to 25 give 4285 /
        // 10 = 428.5. Near the start it shrinks to the points there are, so point 3 averages 1, 4
        // and 9.
        QCOMPARE(kavelo::smoothedValue(c, 2, 25, 10), mean(16, 25));
        QCOMPARE(kavelo::smoothedValue(c, 2, 25, 1), 625.0f);
        QCOMPARE(kavelo::smoothedValue(c, 2, 25, 5), mean(21, 25));
        // The point count limits the window too.
        c.curves[1].pointCount = 4;
        // The window is the smallest of averaging, point number and point count, here 4 of 10, 25
        // and 4. It still ends at point 25: (484 + 529 + 576 + 625) / 4 = 553.5.
        QCOMPARE(kavelo::smoothedValue(c, 2, 25, 10), mean(22, 25));
        // From the averaging taken over last.
        c.curves[1].pointCount = 30;
        kavelo::SettingsInForce settings;
        // The counts must be filled before selectedAveragingCount() looks one up; index 2 has to
        // give 10 for the mean below.
        settings.fillAveragingCounts();
        settings.taken.averagingIndex = 2;
        QCOMPARE(kavelo::smoothedValue(c, 2, 25, settings.selectedAveragingCount()), mean(16, 25));
    }

    void smoothedValuesAtOnceAreTheSame_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("averaging");
        QTest::newRow("43200, 10") << 43200 << 10;
        QTest::newRow("43200, 5") << 43200 << 5;
        QTest::newRow("43200, 1") << 43200 << 1;
        // The short rows cover the start of a curve. With 13 points the window of 10 is full only
        // for the last four; with 7 it never fills.
        QTest::newRow("13, 10") << 13 << 10;
        QTest::newRow("7, 10") << 7 << 10;
        QTest::newRow("2, 5") << 2 << 5;
    }
    void smoothedValuesAtOnceAreTheSame()
    {
        QFETCH(int, count);
        QFETCH(int, averaging);
        ChartRecord c = chart(43200, 100);
        QRandomGenerator random(3);
        for (int j = 1; j <= count; ++j)
            addPoint(c, 1, float(j), float(random.bounded(150.0)));
        std::vector<float> all;
        smoothedValues(c, 1, averaging, all);
        QCOMPARE(all.size(), std::size_t(count) + 1);
        for (int j = 1; j <= count; ++j)
            if (all[std::size_t(j)] != kavelo::smoothedValue(c, 1, j, averaging))
                QFAIL(qPrintable(u"point %1: %2 against %3"_s.arg(j)
                                     .arg(all[std::size_t(j)])
                                     .arg(kavelo::smoothedValue(c, 1, j, averaging))));
    }

    void segmentTest_data()
    {
        QTest::addColumn<float>("ta");
        QTest::addColumn<float>("p");
        QTest::addColumn<float>("q");
        QTest::addColumn<bool>("drawn");
        // The test is lopsided: a segment goes by its first time against the end of the page, its
        // first value against the top and its second value against the bottom. Swapping p and q
        // changes the answer, and a time exactly on the bound, such as 120, still passes.
        QTest::newRow("inside") << 10.f << 50.f << 60.f << true;
        QTest::newRow("first value above the top") << 10.f << 151.f << 60.f << false;
        QTest::newRow("starts inside, ends above the top") << 10.f << 140.f << 400.f << true;
        QTest::newRow("second value below the bottom") << 10.f << 50.f << -1.f << false;
        QTest::newRow("first value below the bottom") << 10.f << -5.f << 20.f << true;
        QTest::newRow("first time after the x range") << 121.f << 50.f << 60.f << false;
        QTest::newRow("second time after the x range") << 120.f << 50.f << 60.f << true;
    }
    void segmentTest()
    {
        QFETCH(float, ta);
        QFETCH(float, p);
        QFETCH(float, q);
        QFETCH(bool, drawn);
        const ChartRecord c = chart(120, 100);
        QCOMPARE(segmentDrawn(c, ta, p, q), drawn);
    }

    void segmentAboveTheGridIsDrawnWhole()
    {
        ChartRecord c = chart(120, 100);
        addPoint(c, 3, 10, 140); // inside
        addPoint(c, 3, 11, 300); // far above the top of the grid
        const QImage image = draw(c);
        const QColor red(255, 0, 0);
        // The grid starts at 400 twips, about row 27, so red in the first 20 rows can only come
        // from a segment drawn beyond the grid without clipping.
        QVERIFY(countColour(image, red, QRect(0, 0, PictureSize.width(), 20)) > 0); // above the grid's top
        // The same segment with its first value above the top is not drawn at all.
        ChartRecord d = chart(120, 100);
        addPoint(d, 3, 10, 300);
        addPoint(d, 3, 11, 140);
        QCOMPARE(countColour(draw(d), red), 0);
    }

    void nothingForOnePointOrAHiddenCurveOrWhileStarting()
    {
        ChartRecord c = chart(120, 100);
        addPoint(c, 1, 10, 50);
        const QColor green(0, 255, 0);
        // A curve is drawn as segments between neighbouring points, so a single point leaves no
        // mark.
        QCOMPARE(countColour(draw(c), green), 0);
        addPoint(c, 1, 11, 60);
        QVERIFY(countColour(draw(c), green) > 0);
        QCOMPARE(countColour(draw(c, 0, true), green), 0); // the first values awaited
        c.curves[0].shown = 0;
        QCOMPARE(countColour(draw(c), green), 0);
    }

    void backgroundModes()
    {
        ChartRecord c = chart(120, 100);
        addPoint(c, 4, 10, 50);
        addPoint(c, 4, 60, 50);
        // The axis colour is kept in the record and is not taken from the colours passed to
        // drawChart. Both have to be switched together.
        c.axisColour = backgroundColours(1).axis;
        const QImage dark = draw(c, 1);
        QCOMPARE(dark.pixelColor(2, 2), QColor(120, 115, 108));
        // The grid's left edge lies at 800 twips, and 800 / 15 = 53.3 puts it in pixel column 53.
        // Row 300 is well inside the grid's height.
        QCOMPARE(dark.pixelColor(53, 300), QColor(255, 255, 255)); // the left grid line
        QVERIFY(countColour(dark, QColor(0, 0, 128)) > 0); // the curve keeps its colour
        c.axisColour = backgroundColours(0).axis;
        const QImage light = draw(c, 0);
        QCOMPARE(light.pixelColor(2, 2), QColor(255, 255, 255));
        QCOMPARE(light.pixelColor(53, 300), QColor(0, 0, 0));
        QCOMPARE(countColour(light, Qt::magenta), 0); // the whole picture is painted
    }

    void byPixelColumnDrawsTheSamePicture_data()
    {
        QTest::addColumn<int>("span");
        QTest::addColumn<int>("lineWidth");
        QTest::addColumn<int>("averaging");
        // The grid is 10185 / 15 = 679 pixels wide. Twelve hours put about 64 points on one
        // column, 30 minutes two or three and 2 minutes fewer than one, so the rows cover drawing
        // with and without points to merge.
        QTest::newRow("12 h, width 1") << 43200 << 1 << 1;
        QTest::newRow("12 h, width 2, averaging 10") << 43200 << 2 << 10;
        QTest::newRow("12 h, width 3, averaging 5") << 43200 << 3 << 5;
        QTest::newRow("12 h, width 4") << 43200 << 4 << 1;
        QTest::newRow("30 min, width 2") << 1800 << 2 << 1;
        QTest::newRow("2 min, width 4") << 120 << 4 << 10;
    }
    void byPixelColumnDrawsTheSamePicture()
    {
        QFETCH(int, span);
        QFETCH(int, lineWidth);
        QFETCH(int, averaging);
        ChartRecord c = chart(span, 100);
        QRandomGenerator random(7);
        for (int i = 1; i <= 4; ++i) {
            c.curves[std::size_t(i - 1)].lineWidth = lineWidth;
            float v = 20.0f * float(i);
            for (int j = 1; j <= span; ++j) {
                // Nothing clamps this walk. Steps of up to 60 in the first 50 of every 5000 points
                // carry it out of the grid's 0 to 150 on either side.
                v += float(random.bounded(2.0) - 1.0) * (j % 5000 < 50 ? 60.0f : 3.0f);
                // Excursions above the top and below the bottom exercise the segment test.
                addPoint(c, i, float(j), v);
            }
        }
        const QImage decimated = draw(c, 0, false, averaging, CurveDrawing::ByPixelColumn);
        const QImage every = draw(c, 0, false, averaging, CurveDrawing::EverySegment);
        // Two pictures without any curve would be equal as well; this makes sure that curve 4 is
        // really there.
        QVERIFY(countColour(every, QColor(0, 0, 128)) > 100);
        QCOMPARE(decimated, every);
    }

    // Whole pictures pinned by their fingerprints, drawn by drawChart and by the canvas the
    // window uses (also at twice the pixels): 12-hour pages full and at their end, gaps and
    // stretches not measured, values beyond every bound, each range, both backgrounds, the
    // texts in German and English. A faster drawing must give these very pixels. The texts
    // need the font the prints were made with.
    void picturesStayPixelForPixel_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("span");
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("range");
        QTest::addColumn<Data>("data");
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<int>("averaging");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("withoutCurves");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QString>("hash");
        const int de = int(Language::German);
        const int en = int(Language::English);
        const QList<int> two{2, 2, 2, 2};
        QTest::newRow("12 h full, DE, averaging 10")
            << de << 43200 << 43200 << 100 << Data::Walk << two << 10 << 0 << false << 1.0 << u"709150dd7e936b7f"_s;
        QTest::newRow("12 h full, EN, averaging 10")
            << en << 43200 << 43200 << 100 << Data::Walk << two << 10 << 0 << false << 1.0 << u"b342ca5e1e0b1b8a"_s;
        QTest::newRow("12 h full, EN, 1000 V/m, widths 1 to 4, averaging 5")
            << en << 43200 << 43200 << 1000 << Data::Walk << QList<int>{1, 2, 3, 4} << 5 << 0 << false << 1.0
            << u"a6d14958f94353bd"_s;
        QTest::newRow("12 h, the page at the end, DE, dark")
            << de << 43200 << 31234 << 100 << Data::Walk << two << 1 << 1 << false << 1.0 << u"9665afe21eba9c74"_s;
        // The width of 4 belongs to curve 2, which Data::Gaps hides, so widths 1, 2 and 3 are what
        // shows.
        QTest::newRow("12 h, gaps and not measured, DE, averaging 10")
            << de << 43200 << 43200 << 10 << Data::Gaps << QList<int>{1, 4, 2, 3} << 10 << 0 << false << 1.0
            << u"7323fc44aee70278"_s;
        QTest::newRow("12 h, extremes, EN, 1000 V/m")
            << en << 43200 << 43200 << 1000 << Data::Extremes << QList<int>{4, 3, 2, 1} << 1 << 0 << false << 1.0
            << u"0a2d806d7aedb8e0"_s;
        QTest::newRow("12 h, extremes, DE, averaging 5, dark")
            << de << 43200 << 43200 << 100 << Data::Extremes << two << 5 << 1 << false << 1.0 << u"c67b80fe8ea134a5"_s;
        // Only the background, grid and texts enter this hash, so it tells a change in those from
        // a change in the curves.
        QTest::newRow("12 h, without curves, EN")
            << en << 43200 << 43200 << 100 << Data::Walk << two << 10 << 0 << true << 1.0 << u"0695e506469ae5da"_s;
        QTest::newRow("2 min, width 4, averaging 10, EN")
            << en << 120 << 120 << 1000 << Data::Walk << QList<int>{4, 4, 4, 4} << 10 << 0 << false << 1.0
            << u"734e3f771b31d4e0"_s;
        QTest::newRow("12 h full, DE, twice the pixels")
            << de << 43200 << 43200 << 100 << Data::Walk << two << 10 << 0 << false << 2.0 << u"6435555d9ab76fec"_s;
        // The first gap in time would come at point 4000, so these 1700 points have none; the
        // first 299 are 0 as not measured.
        QTest::newRow("30 min, EN, dark, one and a half the pixels")
            << en << 1800 << 1700 << 10 << Data::Gaps << two << 1 << 1 << false << 1.5 << u"105ec65c24a52620"_s;
    }
    void picturesStayPixelForPixel()
    {
        QFETCH(int, language);
        QFETCH(int, span);
        QFETCH(int, points);
        QFETCH(int, range);
        QFETCH(Data, data);
        QFETCH(QList<int>, widths);
        QFETCH(int, averaging);
        QFETCH(int, mode);
        QFETCH(bool, withoutCurves);
        QFETCH(double, scale);
        QFETCH(QString, hash);
        // Another font gives other glyph pixels and thus another hash for every row, although the
        // drawing itself is unchanged.
        if (QFontInfo(chartFont()).family() != u"Liberation Sans"_s)
            QSKIP("The prints were made with Liberation Sans, the chart's font here");
        const auto lang = Language(language);
        QVERIFY(!testTexts().loadLanguageFile(lang, FileLocations(QStringLiteral(KAVELO_DATA_DIR))));
        testTexts().activateLanguage(lang);
        // Made while the language is active, so that the record holds its texts; the design texts
        // return before anything can fail.
        ChartRecord c = pinnedChart(span, points, range, data, {widths[0], widths[1], widths[2], widths[3]});
        testTexts().activateDesignTexts();
        c.axisColour = backgroundColours(mode).axis;
        // Both lines lie inside the grid, at 0.4 and 1.0 times the range below a top of 1.5, so
        // the curves with gaps cross a chart that has band lines.
        if (data == Data::Gaps)
            c.bandLines = {{float(range) * 0.4f, QColor(200, 16, 46)}, {float(range), QColor(0, 128, 255)}};
        const ChartColours colours = backgroundColours(mode);
        QImage picture;
        // draw() has no scale, so the enlarged rows take their picture from a canvas.
        if (scale == 1.0) {
            picture = draw(c, mode, withoutCurves, averaging);
        } else {
            ChartCanvas canvas;
            canvas.update(picture, PictureSize, c, colours, withoutCurves, averaging, scale);
        }
        // The canvas draws the same picture (at the window's own size).
        ChartCanvas canvas;
        QImage kept;
        canvas.update(kept, PictureSize, c, colours, withoutCurves, averaging);
        QCOMPARE(kept, draw(c, mode, withoutCurves, averaging));
        // Comes after the comparison of both ways of drawing. If only this check fails in a row of
        // scale 1, both still agree and the picture itself has changed.
        QCOMPARE(pictureHash(picture), hash);
    }

    // The window redraws through a canvas that only draws the columns new points reach; after
    // every second its picture must be the one a full redraw gives, also where curves cross,
    // run above the grid, or pile up many points on one pixel column.
    void canvasKeepsThePictureOfAFullRedraw_data()
    {
        QTest::addColumn<int>("span");
        QTest::addColumn<int>("filled"); // points there before the canvas draws a second at a time
        QTest::addColumn<int>("lineWidth");
        QTest::addColumn<int>("averaging");
        QTest::newRow("2 min, width 4, averaging 10") << 120 << 0 << 4 << 10;
        QTest::newRow("10 min, width 1") << 600 << 0 << 1 << 1;
        // Starting with 42900 points leaves 300 seconds to step through. Each step draws and
        // compares a full picture, which would take far too long for the whole page.
        QTest::newRow("12 h near its end, width 2, averaging 10") << 43200 << 42900 << 2 << 10;
        QTest::newRow("12 h near its end, width 3, averaging 5") << 43200 << 42950 << 3 << 5;
    }
    void canvasKeepsThePictureOfAFullRedraw()
    {
        QFETCH(int, span);
        QFETCH(int, filled);
        QFETCH(int, lineWidth);
        QFETCH(int, averaging);
        ChartRecord c = chart(span, 100);
        QRandomGenerator random(11);
        std::array<float, 4> v{40, 60, 80, 100};
        auto addSecond = [&](int j) {
            for (int i = 1; i <= 4; ++i) {
                // A reference, so the walk of each curve goes on from its last value in the next
                // second.
                float& x = v[std::size_t(i - 1)];
                // Steps large enough to cross each other and leave the grid now and then.
                x += float(random.bounded(2.0) - 1.0) * (j % 97 < 5 ? 80.0f : 6.0f);
                addPoint(c, i, float(j), x);
            }
        };
        for (int i = 0; i < 4; ++i)
            c.curves[std::size_t(i)].lineWidth = lineWidth;
        for (int j = 1; j <= filled; ++j)
            addSecond(j);
        ChartCanvas canvas;
        QImage image;
        const ChartColours colours = backgroundColours(0);
        // update() returns the area it painted: everything for a new image, and an empty rectangle
        // if nothing was added since the last call.
        QCOMPARE(canvas.update(image, PictureSize, c, colours, false, averaging), QRect(QPoint(0, 0), PictureSize));
        QCOMPARE(canvas.update(image, PictureSize, c, colours, false, averaging), QRect()); // nothing new
        int partial = 0;
        for (int j = filled + 1; j <= span; ++j) {
            addSecond(j);
            // The next update then has two new points per curve to catch up on. The last second is
            // never skipped, so the finished page is compared too.
            if (j % 7 == 3 && j < span)
                continue; // two seconds between redraws now and then
            // Falls on second 6 of the 2-minute row and second 30 of the 10-minute row. Neither is
            // a second skipped above, or the curve would never be switched off.
            if (j == filled + span / 20)
                c.curves[1].shown = 0; // a curve switched off redraws everything
            const QRect changed = canvas.update(image, PictureSize, c, colours, false, averaging);
            // Narrower than 189 of the 759 columns counts as partial. Without this count a canvas
            // that redrew everything each time would pass as well.
            if (changed.width() < PictureSize.width() / 4)
                ++partial;
            QCOMPARE(image, draw(c, 0, false, averaging));
        }
        QVERIFY(partial > (span - filled) / 2); // the redraws were partial ones
    }

    void canvasRedrawsAllWhenMoreThanPointsChanged()
    {
        ChartRecord c = chart(120, 100);
        for (int j = 1; j <= 60; ++j)
            for (int i = 1; i <= 4; ++i)
                addPoint(c, i, float(j), float(20 * i + j % 9));
        ChartCanvas canvas;
        QImage image;
        canvas.update(image, PictureSize, c, backgroundColours(0), false, 1);
        const QRect whole(QPoint(0, 0), PictureSize);
        // A new page with as many points, a new range, the other background, the stop.
        ChartRecord page = chart(120, 100);
        for (int j = 1; j <= 61; ++j)
            for (int i = 1; i <= 4; ++i)
                addPoint(page, i, float(j), float(30 * i));
        // 61 points against the 60 drawn before look like one more second if only the count is
        // compared. The canvas has to notice that the points already drawn are different ones.
        QCOMPARE(canvas.update(image, PictureSize, page, backgroundColours(0), false, 1), whole);
        QCOMPARE(image, draw(page));
        setChartRange(page, 10);
        QCOMPARE(canvas.update(image, PictureSize, page, backgroundColours(0), false, 1), whole);
        // The record's axis colour changes along with the colours passed in, as a switch of the
        // background needs both.
        page.axisColour = backgroundColours(1).axis;
        QCOMPARE(canvas.update(image, PictureSize, page, backgroundColours(1), false, 1), whole);
        QCOMPARE(image, draw(page, 1));
        QCOMPARE(canvas.update(image, PictureSize, page, backgroundColours(1), true, 1), whole);
        QCOMPARE(image, draw(page, 1, true));
        // Points whose times fall back are drawn in full, not by columns.
        addPoint(page, 4, 5, 50);
        // The other curves are only counted up to the same 62 points; their slot 62 keeps what
        // allocate left there. It lies within the 120 seconds of the page.
        page.curves[0].pointCount = page.curves[1].pointCount = page.curves[2].pointCount = 62;
        QCOMPARE(canvas.update(image, PictureSize, page, backgroundColours(1), false, 1), whole);
        QCOMPARE(image, draw(page, 1));
    }
};

// Painting text needs fonts and so a GUI application object, which QTEST_MAIN creates; the guiless
// variant would not do here.
QTEST_MAIN(TestChart)
#include "tst_chart.moc"
