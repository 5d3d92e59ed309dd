// SPDX-License-Identifier: GPL-3.0-or-later
#include "../support/testtexts.h"
#include "calibration/factors.h"
#include "common/texttable.h"

#include <QtTest>

#include <cfloat>

using namespace kavelo;

// Checks three things: the product of range and filter factor for each axis, the refusal of
// factors too large for a float, and the replacement of a decimal comma. Each test has a _data
// partner whose rows it fetches by column name. The tests share one calibration object; init
// refills it before every row, so a row may overwrite factors without touching the next. The
// language is loaded once beforehand, because the overflow rows compare the wording of the
// messages.
class TestFactors : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void axisFactors_data();
    void axisFactors();
    void broadbandIgnoresFilterTable_data();
    void broadbandIgnoresFilterTable();
    void overflow_data();
    void overflow();
    void commaToPoint_data();
    void commaToPoint();

private:
    Calibration m_calibration;
};

// loadLanguageFile gives back something that tests true on failure, hence the negation. The file
// must be loaded before its language is activated; without it the English fragments in
// overflow_data would not be found.
void TestFactors::initTestCase()
{
    // The reasons as the English program gives them.
    QVERIFY(!testTexts().loadLanguageFile(Language::English, FileLocations(QStringLiteral(KAVELO_DATA_DIR))));
    testTexts().activateLanguage(Language::English);
}

void TestFactors::init()
{
    // Distinct factors per axis and column, so a wrong index shows in the products.
    m_calibration.rangeFactors = {1.1f, 2.0f, 3.0f, 1.2f, 2.5f, 3.5f, 1.3f, 0.5f, 4.0f};
    // Both tables hold three columns per axis, X first, so an element lies at 3 * axis + column. Y
    // with filter 2 is element 5, 0.95.
    m_calibration.filterFactors = {0.9f, 0.8f, 0.7f, 1.1f, 1.05f, 0.95f, 2.0f, 0.5f, 0.25f};
    // No row expects -1, so a call that leaves the old factors in place fails the comparison, also
    // in the rows that expect zero.
    m_calibration.axisFactors = {-1.0f, -1.0f, -1.0f};
}

void TestFactors::axisFactors_data()
{
    QTest::addColumn<int>("range");
    QTest::addColumn<int>("filter");
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<float>("z");

    // X is 1.1 * 0.9 = 0.99, Y is 1.2 * 1.1 = 1.32 and Z is 1.3 * 2.0 = 2.6.
    QTest::newRow("1000 V/m, f < 30 Hz") << 0 << 0 << 0.99f << 1.32f << 2.6f;
    QTest::newRow("100 V/m, f < 70 Hz") << 1 << 1 << 1.6f << 2.625f << 0.25f;
    QTest::newRow("10 V/m, f > 2 kHz") << 2 << 2 << 2.1f << 3.325f << 1.0f;
    // Filter 3 is broadband and has no column in the filter table, so the range factors stand
    // alone.
    QTest::newRow("1000 V/m, broadband") << 0 << 3 << 1.1f << 1.2f << 1.3f;
    // An index outside the tables sets all three factors to zero and is not reported as an error.
    // Range 3 is refused even with broadband, where no filter factor is looked up.
    QTest::newRow("range -1") << -1 << 0 << 0.0f << 0.0f << 0.0f;
    QTest::newRow("range 3") << 3 << 3 << 0.0f << 0.0f << 0.0f;
    QTest::newRow("filter -1") << 1 << -1 << 0.0f << 0.0f << 0.0f;
    QTest::newRow("filter 4") << 2 << 4 << 0.0f << 0.0f << 0.0f;
}

void TestFactors::axisFactors()
{
    QFETCH(int, range);
    QFETCH(int, filter);
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(float, z);

    QVERIFY(!m_calibration.computeAxisFactors(range, filter));
    // QCOMPARE allows floats a small relative difference, so a product need not match its decimal
    // literal to the last bit. An expected zero must still be exactly zero.
    QCOMPARE(m_calibration.axisFactors.x, x);
    QCOMPARE(m_calibration.axisFactors.y, y);
    QCOMPARE(m_calibration.axisFactors.z, z);
}

void TestFactors::broadbandIgnoresFilterTable_data()
{
    QTest::addColumn<int>("range");
    QTest::newRow("1000 V/m") << 0;
    QTest::newRow("100 V/m") << 1;
    QTest::newRow("10 V/m") << 2;
}

void TestFactors::broadbandIgnoresFilterTable()
{
    QFETCH(int, range);
    // Were any filter factor still multiplied in, the result would be infinite or of the order of
    // FLT_MAX and could not equal the plain range factor.
    m_calibration.filterFactors.fill(FLT_MAX);

    QVERIFY(!m_calibration.computeAxisFactors(range, 3));
    QCOMPARE(m_calibration.axisFactors.x, m_calibration.rangeFactors[static_cast<std::size_t>(range)]);
    QCOMPARE(m_calibration.axisFactors.y, m_calibration.rangeFactors[static_cast<std::size_t>(3 + range)]);
    QCOMPARE(m_calibration.axisFactors.z, m_calibration.rangeFactors[static_cast<std::size_t>(6 + range)]);
}

void TestFactors::overflow_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<float>("rangeZ");
    QTest::addColumn<float>("filterZ");
    // The reading that must still convert to a finite value. With 0.0 the row tests the product of
    // the factors alone.
    QTest::addColumn<double>("largestInput");
    QTest::addColumn<QString>("fault"); // empty: the factors are taken

    // The product 1e38 stays below FLT_MAX, about 3.4e38; the next row's 1e40 does not.
    QTest::newRow("1e19 * 1e19 fits") << 0 << 1e19f << 1e19f << 0.0 << "";
    QTest::newRow("1e30 * 1e10") << 0 << 1e30f << 1e10f << 0.0
                                 << "the Z factor of Aktuelle_Faktoren.KFA, lines 24 and 27, is too large: "
                                    "the product of range and filter factor exceeds the number range";
    // The size counts and not the sign: -1e40 is as far out of range as 1e40.
    QTest::newRow("-1e30 * 1e10") << 0 << -1e30f << 1e10f << 0.0 << "lines 24 and 27";
    QTest::newRow("FLT_MAX * 1.5") << 0 << FLT_MAX << 1.5f << 0.0 << "lines 24 and 27";
    QTest::newRow("3e38 broadband, 1023 does not convert")
        << 3 << 3e38f << 1.0f << 1023.0
        << "the Z factor of Aktuelle_Faktoren.KFA, line 24, is too large: "
           "the largest reading does not convert to a finite field strength";
    // 3e35 * 1023 is about 3.07e38 and still below FLT_MAX, whereas the 3e38 of the row before
    // gives about 3.07e41.
    QTest::newRow("3e35 broadband, 1023 converts") << 3 << 3e35f << 1.0f << 1023.0 << "";
    QTest::newRow("3e35 * 1e3, 1023 does not convert") << 0 << 3e35f << 1e3f << 1023.0 << "lines 24 and 27";
}

void TestFactors::overflow()
{
    QFETCH(int, filter);
    QFETCH(float, rangeZ);
    QFETCH(float, filterZ);
    QFETCH(double, largestInput);
    QFETCH(QString, fault);
    QVERIFY(!m_calibration.computeAxisFactors(1, filter)); // factors of another selection in place
    // Element 6 is Z in column 0 of either table, which is what the call with range 0 reads. With
    // filter 3 the filter element is set but not used.
    m_calibration.rangeFactors[6] = rangeZ;
    m_calibration.filterFactors[6] = filterZ;

    const auto result = m_calibration.computeAxisFactors(0, filter, largestInput);
    if (fault.isEmpty()) {
        // The message is asked for only when there is a result, since an empty one has none to
        // give.
        QVERIFY2(!result, qPrintable(result ? result->message() : QString()));
        QCOMPARE(m_calibration.axisFactors.z, rangeZ * (filter == 3 ? 1.0f : filterZ));
    } else {
        QVERIFY(result);
        QVERIFY2(result->message().contains(fault), qPrintable(result->message()));
        // Nothing is left to convert with, least of all the other selection's factors.
        QCOMPARE(m_calibration.axisFactors.x, 0.0f);
        QCOMPARE(m_calibration.axisFactors.y, 0.0f);
        QCOMPARE(m_calibration.axisFactors.z, 0.0f);
    }
}

void TestFactors::commaToPoint_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("only the first comma") << "1,2,3"
                                          << "1.2,3";
    QTest::newRow("one comma") << "0,9877"
                               << "0.9877";
    QTest::newRow("leading comma") << ",5"
                                   << ".5";
    QTest::newRow("point stays") << "1.5"
                                 << "1.5";
    QTest::newRow("no separator") << "15"
                                  << "15";
    QTest::newRow("empty") << ""
                           << "";
}

void TestFactors::commaToPoint()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The namespace is needed: inside the class the bare name would find this slot instead of the
    // function under test.
    QCOMPARE(kavelo::commaToPoint(text), expected);
}

QTEST_GUILESS_MAIN(TestFactors)
#include "tst_factors.moc"
