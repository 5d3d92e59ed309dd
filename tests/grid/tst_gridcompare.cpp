// SPDX-License-Identifier: GPL-3.0-or-later
// Two grid measurements compared point by point, before and after a change.
#include "../support/testtexts.h"
#include "common/settingsinforce.h"
#include "common/texttable.h"
#include "griddata/gridcompare.h"
#include "platform/textid.h"

#include <QtTest>

using namespace kavelo;
using namespace Qt::StringLiterals;

namespace {

GridFileContent fixture(const char* name)
{
    auto read = readGridFile(QStringLiteral(KAVELO_TEST_DATA "/") + QLatin1String(name), NumberFormat::decimalPoint());
    if (const auto* error = std::get_if<QString>(&read))
        qFatal("%s", qPrintable(*error));
    return std::get<GridFileContent>(read);
}

// The texts of the report's text blocks, one after the other.
QStringList textBlocks(const ReportDocument& doc)
{
    QStringList texts;
    for (const ReportBlock& b : doc.blocks)
        if (b.kind == ReportBlock::Kind::Text)
            texts << b.text;
    return texts;
}

} // namespace

class TestGridCompare : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { testTexts().activateDesignTexts(); }

    // before.dat (100 V/m) against after.dat (1000 V/m): compared in V/m as the files hold them.
    // A point with no number on one side (not measured, OVERFL) has no change; a point at 0
    // before has a difference but no ratio.
    void changePerPoint_data()
    {
        QTest::addColumn<int>("point");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<double>("difference");
        QTest::addColumn<double>("ratio"); // -1: none
        QTest::newRow("1 halved") << 1 << true << -1.6 << 0.5;
        QTest::newRow("2 overflow after") << 2 << false << 0.0 << -1.0;
        QTest::newRow("3 down") << 3 << true << -36.0 << 12.5 / 48.5;
        QTest::newRow("4 not measured before") << 4 << false << 0.0 << -1.0;
        QTest::newRow("5 the same") << 5 << true << 0.0 << 1.0;
        QTest::newRow("6 up") << 6 << true << 3.0 << 15.3 / 12.3;
        QTest::newRow("7 from zero") << 7 << true << 0.4 << -1.0;
        QTest::newRow("8 a quarter") << 8 << true << -1.2 << 0.25;
        QTest::newRow("9 down the most") << 9 << true << -50.0 << 7.9 / 57.9;
    }
    void changePerPoint()
    {
        QFETCH(int, point);
        QFETCH(bool, changed);
        QFETCH(double, difference);
        QFETCH(double, ratio);
        const GridComparison c = compareGrids(fixture("before.dat"), fixture("after.dat"));
        const GridPointChange& p = c.points[std::size_t(point - 1)];
        QCOMPARE(bool(p.change), changed);
        if (!changed)
            return;
        QVERIFY2(qAbs(p.change->difference - difference) < 1e-9, qPrintable(QString::number(p.change->difference)));
        QCOMPARE(bool(p.change->ratio), ratio >= 0);
        if (ratio >= 0)
            QVERIFY(qAbs(*p.change->ratio - ratio) < 1e-9);
    }

    void largestReduction()
    {
        const GridComparison c = compareGrids(fixture("before.dat"), fixture("after.dat"));
        QCOMPARE(c.largestReduction, std::optional<std::size_t>(8));
        // Compared the other way round nothing went down at point 9; the largest drop is point 6's.
        QCOMPARE(compareGrids(fixture("after.dat"), fixture("before.dat")).largestReduction,
                 std::optional<std::size_t>(5));
        // A grid against itself: no point went down.
        QVERIFY(!compareGrids(fixture("before.dat"), fixture("before.dat")).largestReduction);
    }

    // The page: the table per point as the files write the values, the change where there is
    // one, the largest reduction, and the notices of the different ranges and filters.
    void reportPage()
    {
        const ReportDocument doc = gridComparisonReport(
            fixture("before.dat"), u"/x/before.dat"_s, fixture("after.dat"), u"/x/after.dat"_s, Language::German,
            NumberFormat::decimalPoint(), QDateTime(QDate(2026, 12, 17), QTime(22, 0)));
        const ReportTable* table = nullptr;
        for (const ReportBlock& b : doc.blocks)
            if (b.kind == ReportBlock::Kind::Table)
                table = &b.table;
        QVERIFY(table);
        QCOMPARE(table->rows.size(), 9);
        QCOMPARE(table->rows[0], (QStringList{u"1"_s, u"3.2"_s, u"1.6"_s, u"-1.60"_s, u"0.50"_s}));
        QCOMPARE(table->rows[1], (QStringList{u"2"_s, u"6.8"_s, u"OVERFL"_s}));
        QCOMPARE(table->rows[5], (QStringList{u"6"_s, u"12.3"_s, u"15.3"_s, u"+3.00"_s, u"1.24"_s}));
        QCOMPARE(table->rows[6], (QStringList{u"7"_s, u"0.00"_s, u"0.4"_s, u"+0.40"_s, QString()}));
        QCOMPARE(table->rows[8], (QStringList{u"9"_s, u"57.9"_s, u"7.9"_s, u"-50.00"_s, u"0.14"_s}));
        const QStringList texts = textBlocks(doc);
        QVERIFY2(texts.contains(u"Größte Abnahme: Punkt 9, um 50.00 V/m"_s), qPrintable(texts.join(u'|')));
        QVERIFY(texts.join(u'|').contains(u"Messbereiche unterscheiden sich (vorher 100 V/m, nachher 1000 V/m)"_s));
        QVERIFY(texts.join(u'|').contains(u"Filter unterscheiden sich: vorher f < 30 Hz, nachher f < 70 Hz"_s));
        // Point 4 was not measured before: no maps, and the page says why, for that side only.
        const auto hasMaps = [](const ReportDocument& d) {
            return std::any_of(d.blocks.begin(), d.blocks.end(),
                               [](const ReportBlock& b) { return b.kind == ReportBlock::Kind::Picture; });
        };
        QVERIFY(!hasMaps(doc));
        QVERIFY(texts.contains(u"vorher: Ohne Farbkarte, denn es fehlen noch die Messpunkte: 4"_s));
        QVERIFY(!texts.join(u'|').contains(u"nachher: Ohne"_s));
        // Every point measured or overflowed on both sides: both maps side by side.
        QVERIFY(hasMaps(gridComparisonReport(fixture("after.dat"), u"a.dat"_s, fixture("after.dat"), u"b.dat"_s,
                                             Language::German, NumberFormat::decimalPoint(), QDateTime())));
        QCOMPARE(doc.footer.contains(u"before.dat \u2192 after.dat"_s), true);
    }
};

QTEST_MAIN(TestGridCompare)
#include "tst_gridcompare.moc"
