// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/settingsinforce.h"
#include "griddata/colourscale.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace kavelo;

// Checks how ColourScale turns a field strength into a colour. setScale picks one of three ranges
// and fills the breakpoints and legend texts; findCol then looks up a value, so setScale has to
// come first. findCol also writes the clamped value back into its argument, which the tests either
// compare or shield with a copy. The strip is a free function and needs no scale.
class TestColourScale : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void findCol_data();
    void findCol();
    void breakpointTakesItsOwnColour();
    void setScaleLabels_data();
    void setScaleLabels();
    void noRangeChangesNothing();
    void legendStrip();
};

void TestColourScale::findCol_data()
{
    QTest::addColumn<int>("range");
    QTest::addColumn<float>("value");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    QTest::addColumn<float>("clamped");
    QTest::newRow("5 at 1000 V/m: white, raised to 10") << 0 << 5.0f << 255 << 255 << 255 << 10.0f;
    QTest::newRow("70 at 1000 V/m: yellow") << 0 << 70.0f << 255 << 255 << 0 << 70.0f;
    // 85 lies half way between the breakpoints 70 and 100, so the colour lies half way from 255,
    // 255, 0 to 253, 172, 9. Green 213.5 and blue 4.5 lose their fractions and become 213 and 4.
    QTest::newRow("85 at 1000 V/m: half way to orange") << 0 << 85.0f << 254 << 213 << 4 << 85.0f;
    QTest::newRow("1000 at 1000 V/m: black") << 0 << 1000.0f << 0 << 0 << 0 << 1000.0f;
    QTest::newRow("5000 at 1000 V/m: black, lowered to 1000") << 0 << 5000.0f << 0 << 0 << 0 << 1000.0f;
    QTest::newRow("7 at 100 V/m: yellow") << 1 << 7.0f << 255 << 255 << 0 << 7.0f;
    // 7.5 is a sixth of the way from 7 to 10. Red comes to 254.67 and is expected as 254, so
    // fractions are cut off, not rounded.
    QTest::newRow("7.5 at 100 V/m") << 1 << 7.5f << 254 << 241 << 1 << 7.5f;
    QTest::newRow("0 at 10 V/m: white, raised to 0.1") << 2 << 0.0f << 255 << 255 << 255 << 0.1f;
    QTest::newRow("negative at 100 V/m") << 1 << -3.0f << 255 << 255 << 255 << 1.0f;
    // Comparisons with NaN are false, so a clamp has to be written such that NaN ends at the
    // lowest breakpoint.
    QTest::newRow("no number: lowest colour")
        << 0 << std::numeric_limits<float>::quiet_NaN() << 255 << 255 << 255 << 10.0f;
    QTest::newRow("infinite: highest colour") << 0 << std::numeric_limits<float>::infinity() << 0 << 0 << 0 << 1000.0f;
}

void TestColourScale::findCol()
{
    QFETCH(int, range);
    QFETCH(float, value);
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    QFETCH(float, clamped);
    ColourScale scale;
    QVERIFY(scale.setScale(range, NumberFormat::decimalComma()));
    // This call changes value, which is why the clamped value can be compared afterwards.
    const std::int32_t colour = scale.findCol(value);
    QCOMPARE(colour, packedColour(red, green, blue));
    // Spells out the packing, with red in the lowest byte: 254, 213, 4 gives 254 + 54528 + 262144
    // = 316926.
    QCOMPARE(colour, red + 256 * green + 65536 * blue);
    QCOMPARE(value, clamped);
}

void TestColourScale::breakpointTakesItsOwnColour()
{
    // A value on a breakpoint uses the segment that ends there, for every range.
    for (int range = 0; range < 3; ++range) {
        ColourScale scale;
        QVERIFY(scale.setScale(range, NumberFormat::decimalComma()));
        for (std::size_t i = 0; i < 9; ++i) {
            // A copy, because findCol may write to its argument and the breakpoints must stay as
            // they are.
            float v = scale.ColourBreakpoints[i];
            const std::int32_t expected =
                packedColour(int(ColourStops.red[i]), int(ColourStops.green[i]), int(ColourStops.blue[i]));
            QCOMPARE(scale.findCol(v), expected);
        }
    }
}

void TestColourScale::setScaleLabels_data()
{
    // The flag is inverted: 0 selects the decimal comma, 1 the point.
    QTest::addColumn<int>("decimalCommaFlag");
    QTest::addColumn<int>("range");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("1000 V/m") << 0 << 0 << QStringList{"<10", "40", "100", "400", "1000"};
    QTest::newRow("100 V/m") << 1 << 1 << QStringList{"<1", "4", "10", "40", "100"};
    // The five texts belong to every second breakpoint: 0.1, 0.4, 1, 4 and 10. The first carries
    // "<" because lower values share its colour.
    QTest::newRow("10 V/m, comma") << 0 << 2 << QStringList{"<0,1", "0,4", "1", "4", "10"};
    QTest::newRow("10 V/m, point") << 1 << 2 << QStringList{"<0.1", "0.4", "1", "4", "10"};
}

void TestColourScale::setScaleLabels()
{
    QFETCH(int, decimalCommaFlag);
    QFETCH(int, range);
    QFETCH(QStringList, texts);
    ColourScale scale;
    QVERIFY(scale.setScale(range, NumberFormat::withDecimalComma(decimalCommaFlag == 0)));
    QCOMPARE(QStringList(scale.legendTexts.begin(), scale.legendTexts.end()), texts);
}

void TestColourScale::noRangeChangesNothing()
{
    ColourScale scale;
    QVERIFY(scale.setScale(1, NumberFormat::decimalComma()));
    const Table9 before = scale.ColourBreakpoints;
    // A refused range returns false and must leave the breakpoints and legend of the range set
    // before, here 100 V/m.
    QVERIFY(!scale.setScale(-1, NumberFormat::decimalComma()));
    QCOMPARE(scale.ColourBreakpoints, before);
    QCOMPARE(scale.legendTexts[4], QStringLiteral("100"));
    QCOMPARE(scale.ColourBreakpoints[0], 1.0f);
    // Range 10 V/m holds the floats nearest to 0.1 ... 0.7.
    QVERIFY(scale.setScale(2, NumberFormat::decimalComma()));
    QCOMPARE(scale.ColourBreakpoints[0], 0.1f);
    QCOMPARE(scale.ColourBreakpoints[3], 0.7f);
}

void TestColourScale::legendStrip()
{
    // The namespace is needed: inside this method the plain name means the test slot itself.
    const QImage strip = kavelo::legendStrip();
    QCOMPARE(strip.size(), QSize(663, 17));
    QCOMPARE(QColor(strip.pixel(0, 0)), QColor(255, 255, 255));
    // Column 331 of 0 to 662 is the exact middle, 331 * 8 / 662 = 4, so it shows stop 4 without
    // any blending.
    QCOMPARE(QColor(strip.pixel(331, 5)), QColor(253, 172, 9)); // the fifth of nine stops, orange
    QCOMPARE(QColor(strip.pixel(662, 16)), QColor(0, 0, 0));
    // The colour depends on the column only, so each further row must equal the first.
    for (int row = 1; row < 17; ++row)
        QCOMPARE(strip.copy(0, row, 663, 1), strip.copy(0, 0, 663, 1));
}

QTEST_GUILESS_MAIN(TestColourScale)
#include "tst_colourscale.moc"
