// SPDX-License-Identifier: GPL-3.0-or-later
#include "../support/picturehash.h"
#include "common/settingsinforce.h"
#include "griddata/fieldmap.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace kavelo;
using namespace Qt::StringLiterals;

namespace {

using Values = std::array<float, 9>;

// Puts nine values on the nine grid points. values[k] goes to point k + 1, in the column-by-column
// order that gridPoints checks.
GridPointTable pointsWith(const Values& values)
{
    GridPointTable points = gridPointCoordinates();
    for (std::size_t k = 0; k < 9; ++k)
        points[k].value = values[k];
    return points;
}

// A picture of the map's size in one known colour. The fill is needed because a new QImage holds
// undefined pixels, and 1, 2, 3 lets a test recognise pixels the map did not paint.
QImage blank()
{
    QImage image(MapWidth, MapHeight, QImage::Format_RGB32);
    image.fill(qRgb(1, 2, 3));
    return image;
}

// Takes v by value, since findCol writes the clamped value back into its argument.
QColor colourOf(const ColourScale& scale, float v)
{
    return QColor(rgbOf(scale.findCol(v)));
}

} // namespace

// Checks the field map from its parts to the finished picture. Grid points, rounding,
// interpolation and the reading of texts are tested alone; the painting tests then put values on
// the points, paint over a prepared picture and look at the pixels. The fast painter is held to
// two references: paintFieldMapPerPixel, which must give the same picture, and stored
// fingerprints, which would also notice a change made to both painters alike.
class TestFieldMap : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void gridPoints();
    void roundsHalvesToEven();
    void bilinear_data();
    void bilinear();
    void missingPoints_data();
    void missingPoints();
    void valueOfText_data();
    void valueOfText();
    void allValuesEqual();
    void overflowCornerTendsToFullScale();
    void fastWalkEqualsPerPixelWalk_data();
    void fastWalkEqualsPerPixelWalk();
    void mapsStayPixelForPixel_data();
    void mapsStayPixelForPixel();
};

// The points run down each column and then on to the next one to the right, so index 2 is bottom
// left and index 6 top right. Columns are 299.25 pixels apart, rows 133.
void TestFieldMap::gridPoints()
{
    const GridPointTable p = gridPointCoordinates();
    QCOMPARE(p[0].x, 33.25f);
    QCOMPARE(p[0].y, 33.25f);
    QCOMPARE(p[4].x, 332.5f);
    QCOMPARE(p[4].y, 166.25f);
    QCOMPARE(p[8].x, 631.75f);
    QCOMPARE(p[8].y, 299.25f);
    QCOMPARE(p[2].x, 33.25f); // point 3: left column, bottom row
    QCOMPARE(p[6].y, 33.25f); // point 7: right column, top row
}

void TestFieldMap::roundsHalvesToEven()
{
    QCOMPARE(roundEven(166.25f), 166);
    // A tie goes to the even neighbour: 332.5 gives 332 while 333.5 gives 334. Rounding halves up
    // would give 333 for the first and move the middle column of points by a pixel.
    QCOMPARE(roundEven(332.5f), 332);
    QCOMPARE(roundEven(333.5f), 334);
    QCOMPARE(roundEven(33.25f), 33);
    QCOMPARE(roundEven(631.75f), 632);
}

void TestFieldMap::bilinear_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<float>("expected");
    // Upper-left cell, values 10, 20, 30, 40 at points 1, 2, 4, 5.
    QTest::newRow("centre") << 182.875f << 99.75f << 25.0f;
    QTest::newRow("top-left corner, point 1") << 33.25f << 33.25f << 10.0f;
    QTest::newRow("bottom-left corner, point 2") << 33.25f << 166.25f << 20.0f;
    QTest::newRow("top-right corner, point 4") << 332.5f << 33.25f << 30.0f;
    QTest::newRow("bottom-right corner, point 5") << 332.5f << 166.25f << 40.0f;
    // On the left edge the right-hand points have no weight, which leaves the mean of 10 and 20.
    QTest::newRow("middle of the left edge") << 33.25f << 99.75f << 15.0f;
}

void TestFieldMap::bilinear()
{
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(float, expected);
    // The result comes back through this argument. It starts at -1, which no row expects, so a
    // call that writes nothing fails.
    float result = -1;
    // bottom-left point 2, top-left point 1, bottom-right point 5, top-right point 4
    bilinearInterpolation(result, x, y, 20, 33.25f, 166.25f, 10, 33.25f, 33.25f, 40, 332.5f, 166.25f, 30, 332.5f,
                          33.25f);
    QCOMPARE(result, expected);
}

void TestFieldMap::missingPoints_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("list");
    QTest::newRow("complete") << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"} << QString();
    QTest::newRow("point 5") << QStringList{"1", "2", "3", "4", "", "6", "7", "8", "9"} << QStringLiteral("5");
    // "OVERFL" at point 5 is a reading and is not listed. The numbers in the list count from 1.
    QTest::newRow("points 3 and 8") << QStringList{"1", "2", "", "4", "OVERFL", "6", "7", "", "9"}
                                    << QStringLiteral("3, 8");
    QTest::newRow("none measured") << QStringList(9, QString()) << QStringLiteral("1, 2, 3, 4, 5, 6, 7, 8, 9");
    // Blanks only are not a reading (a hand-edited file); nor is a text that is no number.
    QTest::newRow("point 9 blank") << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", " "} << QStringLiteral("9");
    QTest::newRow("points 2 and 6 no number")
        << QStringList{"1", "1e3", "3", "4", "5", "+4", "7", "8", "9"} << QStringLiteral("2, 6");
}

void TestFieldMap::missingPoints()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, list);
    std::array<QString, 9> row;
    // The copy has no bounds check, so a row must not hold more than nine texts.
    std::copy(texts.begin(), texts.end(), row.begin());
    QCOMPARE(missingPointList(row), list);
}

void TestFieldMap::valueOfText_data()
{
    // The map reads a text as the statistics, the CSV and the report do, in either decimal
    // setting: a number as the value table writes it, or nothing.
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("value");
    QTest::newRow("comma") << "12,5" << 12.5f;
    QTest::newRow("point") << "12.5" << 12.5f;
    // An overflow takes the full scale handed to gridValueOf, here 100.
    QTest::newRow("overflow: full scale") << "OVERFL" << 100.0f;
    QTest::newRow("empty") << "" << 0.0f;
    QTest::newRow("no number") << "abc" << 0.0f;
    QTest::newRow("leading blanks") << "  7" << 7.0f;
    QTest::newRow("exponent: not read") << "1e3" << 0.0f;
    QTest::newRow("plus sign: not read") << "+4" << 0.0f;
    QTest::newRow("separator without decimals: not read") << "5." << 0.0f;
    // The whole text has to be a number; a number followed by other characters gives 0, not 12.
    QTest::newRow("leading number only: not read") << "12abc" << 0.0f;
}

void TestFieldMap::valueOfText()
{
    QFETCH(QString, text);
    QFETCH(float, value);
    // Texts that cannot be read give 0, the same value as an empty text, so the map alone does not
    // tell them apart. missingPointList does that from the texts.
    QCOMPARE(gridValueOf(text, 100), value);
}

// With 85 at each point the interpolation has nothing to vary, so the test shows which pixels are
// painted at all.
void TestFieldMap::allValuesEqual()
{
    ColourScale scale;
    QVERIFY(scale.setScale(0, NumberFormat::decimalComma()));
    QImage image = blank();
    paintFieldMap(image, pointsWith({85, 85, 85, 85, 85, 85, 85, 85, 85}), scale);
    const QColor c = colourOf(scale, 85);
    const QColor lowest = colourOf(scale, 0);
    QCOMPARE(c, QColor(254, 213, 4));
    for (int y = 0; y < MapHeight; ++y) {
        for (int x = 0; x < MapWidth; ++x) {
            const QColor got(image.pixel(x, y));
            // The outer points round to columns 33 and 632 and to rows 33 and 299. Column 33 is
            // painted and column 632 is not; of the rows, both 33 and 299 are left out.
            const bool painted = x >= 33 && x <= 631 && y >= 34 && y <= 298;
            // Column 33 is expected in the colour of the value 0, the lowest one, although the
            // points hold 85. The columns after it take the interpolated colour.
            const QColor want = !painted ? QColor(1, 2, 3) : x == 33 ? lowest : c;
            // Compares by hand so that a failure names the first differing pixel with both
            // colours.
            if (got != want)
                QFAIL(qPrintable(
                    QStringLiteral("pixel %1, %2 is %3, not %4").arg(x).arg(y).arg(got.name(), want.name())));
        }
    }
}

void TestFieldMap::overflowCornerTendsToFullScale()
{
    // "OVERFL" at point 9 counts with the full scale of 1000 V/m: black in the corner.
    ColourScale scale;
    QVERIFY(scale.setScale(0, NumberFormat::decimalComma()));
    const float full = gridValueOf(QStringLiteral("OVERFL"), 1000);
    QImage image = blank();
    paintFieldMap(image, pointsWith({10, 10, 10, 10, 10, 10, 10, 10, full}), scale);
    // The last painted pixel lies just short of point 9 at 631.75, 299.25, so its value stays a
    // little under 1000. That is why some blue is allowed below.
    const QColor corner(image.pixel(631, 298));
    QCOMPARE(corner.red(), 0);
    QCOMPARE(corner.green(), 0);
    QVERIFY2(corner.blue() < 20, qPrintable(corner.name()));
    // This pixel lies in the upper-left cell, whose corners are points 1, 2, 4 and 5, all at 10,
    // so the overflow cannot reach it.
    QCOMPARE(QColor(image.pixel(100, 60)), QColor(255, 255, 255)); // far from it: 10 V/m
}

void TestFieldMap::fastWalkEqualsPerPixelWalk_data()
{
    QTest::addColumn<int>("range");
    QTest::addColumn<Values>("values");
    QTest::newRow("equal") << 0 << Values{85, 85, 85, 85, 85, 85, 85, 85, 85};
    // 5 and 5000 lie outside the scale of 10 to 1000, so clamping takes part in the comparison.
    QTest::newRow("rising") << 0 << Values{5, 50, 500, 20, 200, 1000, 40, 400, 5000};
    QTest::newRow("10 V/m") << 2 << Values{0.05f, 0.3f, 9.9f, 1.2f, 0.7f, 4.4f, 2, 7, 10};
    QTest::newRow("100 V/m, uneven") << 1 << Values{7.5f, 1, 99.9f, 3.3f, 50, 12, 0, 70, 23.2f};
    // Values on the breakpoints themselves and just beside them, where a segment ends.
    QTest::newRow("on the breakpoints") << 0 << Values{10, 20, 40, 70, 100, 200, 400, 700, 1000};
    QTest::newRow("beside the breakpoints")
        << 1 << Values{0.999f, 2.001f, 3.999f, 7.001f, 9.999f, 20.001f, 39.999f, 70.001f, 99.999f};
    // setScale refuses -1, so both painters work with the scale as it was constructed.
    QTest::newRow("no range taken yet") << -1 << Values{5, 50, 500, 20, 200, 1000, 40, 400, 5000};
    // A fixed seed keeps the random rows the same from run to run.
    QRandomGenerator random(5);
    for (int n = 0; n < 6; ++n) {
        Values v{};
        for (float& x : v)
            x = float(random.bounded(1200.0) / std::pow(10.0, n % 3));
        QTest::addRow("random %d", n) << n % 3 << v;
    }
}

void TestFieldMap::fastWalkEqualsPerPixelWalk()
{
    QFETCH(int, range);
    QFETCH(Values, values);
    ColourScale scale;
    QCOMPARE(scale.setScale(range, NumberFormat::decimalComma()), range >= 0);
    QImage fast = blank();
    QImage perPixel = blank();
    paintFieldMap(fast, pointsWith(values), scale);
    paintFieldMapPerPixel(perPixel, pointsWith(values), scale);
    // Compares the whole pictures, so a pixel painted by only one of the two walks fails as well.
    QCOMPARE(fast, perPixel);
}

// Whole maps pinned by their fingerprints, on a picture painted beforehand (the pixels the map
// leaves must stay): points not measured (0), all points equal, one point measured only, each
// range, values beyond the scale and no range taken yet. A faster map must give these pixels.
void TestFieldMap::mapsStayPixelForPixel_data()
{
    QTest::addColumn<int>("range");
    QTest::addColumn<Values>("values");
    QTest::addColumn<QString>("hash");
    QTest::newRow("1000 V/m, points 3 and 8 not measured")
        << 0 << Values{120, 35, 0, 410, 990, 60, 18, 0, 700} << u"fd8cd40f9a45180b"_s;
    QTest::newRow("100 V/m, min = max") << 1 << Values{42, 42, 42, 42, 42, 42, 42, 42, 42} << u"a402623ad6d85b6a"_s;
    QTest::newRow("10 V/m, only point 5 measured")
        << 2 << Values{0, 0, 0, 0, 6.5f, 0, 0, 0, 0} << u"c12ee58fd4667af1"_s;
    // 1000 is what gridValueOf gives for "OVERFL" in this range.
    QTest::newRow("1000 V/m, only point 9 measured, overflow")
        << 0 << Values{0, 0, 0, 0, 0, 0, 0, 0, 1000} << u"24b8ab4dcbf8d60d"_s;
    QTest::newRow("1000 V/m, the bench's values")
        << 0 << Values{12, 55, 230, 80, 410, 990, 35, 160, 700} << u"0a070da49fc67452"_s;
    // Values as far out as 1e30 and -1e30 show that the interpolation happens before the colour is
    // clamped to the scale.
    QTest::newRow("100 V/m, beyond the scale both ways")
        << 1 << Values{-5, 0.5f, 250, 1e30f, 99.99f, 1, 7, 70, -1e30f} << u"f4d93122f4a47084"_s;
    QTest::newRow("no range taken yet") << -1 << Values{5, 50, 500, 20, 200, 1000, 40, 400, 5000}
                                        << u"3ec7bfb656c16396"_s;
}

void TestFieldMap::mapsStayPixelForPixel()
{
    QFETCH(int, range);
    QFETCH(Values, values);
    QFETCH(QString, hash);
    ColourScale scale;
    // Expects false for range -1 and goes on, since the map is painted in that case too.
    QCOMPARE(scale.setScale(range, NumberFormat::decimalComma()), range >= 0);
    QImage picture = blank();
    // A pattern under the map: every pixel the map does not paint must keep its own colour.
    for (int y = 0; y < MapHeight; ++y)
        for (int x = 0; x < MapWidth; ++x)
            picture.setPixel(x, y, qRgb(x % 251, y % 241, (x * y) % 239));
    paintFieldMap(picture, pointsWith(values), scale);
    // The fingerprint covers the pattern around the map too, so changing the pattern or the
    // picture size means new hashes for all rows.
    QCOMPARE(pictureHash(picture), hash);
}

QTEST_GUILESS_MAIN(TestFieldMap)
#include "tst_fieldmap.moc"
