// SPDX-License-Identifier: GPL-3.0-or-later
#include "calibration/factors.h"
#include "common/settingsinforce.h"
#include "platform/serialdevicemap.h"
#include "probe/commands.h"
#include "probe/demo.h"
#include "probe/measuringprobe.h"
#include "probe/protocol.h"

#include <QTest>

using namespace kavelo;

namespace {

// Hands out a fixed sequence, so the order of the draws is visible in the results.
class FixedSource : public UniformSource {
public:
    explicit FixedSource(QList<double> values)
        : m_values(std::move(values))
    {
    }
    // Each call uses up one value and nothing wraps around, so the list must hold at least as many
    // numbers as the code under test draws.
    double next() override { return m_values.at(m_index++); }

private:
    QList<double> m_values;
    qsizetype m_index = 0;
};

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data fills the table whose rows feed
// the slot named without that suffix. Readers, drifts and random sources are built inside the
// slots, so no test depends on another.
class TestProtocol : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void digitsValue_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("fits");
        QTest::newRow("plain") << QByteArray("512?") << 512 << true;
        QTest::newRow("status between marks") << QByteArray("?131?") << 131 << true;
        // The digits are strung together and the rest is skipped, so a sign or a decimal point
        // leaves no trace: "4.5?" gives 45, not 4 or 5.
        QTest::newRow("minus dropped") << QByteArray("-12?") << 12 << true;
        QTest::newRow("point dropped") << QByteArray("4.5?") << 45 << true;
        QTest::newRow("only terminator") << QByteArray("?") << 0 << true;
        QTest::newRow("letters and blanks") << QByteArray("U= 4 8 0 V?") << 480 << true;
        QTest::newRow("leading zeros") << QByteArray("0007?") << 7 << true;
        QTest::newRow("largest") << QByteArray("2147483647?") << 2147483647 << true;
        // One more than the largest 32-bit int gives no value at all. The 0 in this row serves the
        // second check, where ReplyReader turns the same case into 0.
        QTest::newRow("one too large") << QByteArray("2147483648?") << 0 << false;
        QTest::newRow("very long") << QByteArray(40, '9') << 0 << false;
    }
    void digitsValue()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, value);
        QFETCH(bool, fits);
        // The namespace is written out because inside this class the plain name means the test
        // slot, which hides the free function.
        const auto v = kavelo::digitsValue(reply);
        QCOMPARE(v.has_value(), fits);
        if (fits)
            QCOMPARE(*v, value);
        ReplyReader reader;
        reader.feed(reply);
        QCOMPARE(reader.value(), value); // a number too large reads as 0
    }

    void replyReaderEndsWithTheChunkThatHoldsTheTerminator()
    {
        ReplyReader r;
        QVERIFY(!r.feed("5"));
        QVERIFY(!r.feed("12"));
        QVERIFY(r.feed("?3"));
        QCOMPARE(r.text(), QByteArray("512?3"));
        QCOMPARE(r.value(), 5123); // characters after "?" in the same chunk count too

        ReplyReader first;
        QVERIFY(first.feed("?"));
        QCOMPARE(first.value(), 0);
    }

    // A device that streams without a "?" (a wrong device, a wrong baud rate) fills no memory.
    void replyReaderKeepsAtMostTheInputBuffer()
    {
        ReplyReader r;
        for (int i = 0; i < 100; ++i)
            QVERIFY(!r.feed(QByteArray(50, '7')));
        // 5000 sevens have gone in by now. The terminator must still be noticed, or a reader whose
        // text can grow no further would never finish. The digits kept exceed an int, hence the 0
        // below.
        QVERIFY(r.feed("1?"));
        QCOMPARE(r.text().size(), ReplyReader::MaxReplyBytes);
        QCOMPARE(r.value(), 0);
    }

    void portNumberOf_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("number"); // -1: not a port
        QTest::newRow("COM3") << "COM3" << 3;
        QTest::newRow("COM12") << "COM12" << 12;
        QTest::newRow("COM201") << "COM201" << 201;
        QTest::newRow("Demo") << "Demo" << -1;
        QTest::newRow("COM alone") << "COM" << -1;
        QTest::newRow("trailing text") << "COM3x" << -1;
    }
    void portNumberOf()
    {
        QFETCH(QString, entry);
        QFETCH(int, number);
        // An entry that is no port comes back as an empty optional; value_or maps it to the -1 of
        // the table, so one int column covers both outcomes.
        QCOMPARE(kavelo::portNumberOf(entry).value_or(-1), number);
    }

    void settingsCodeTable()
    {
        // The codes follow 128 + 4 * f plus 0, 1 or 3 for r = 0, 1, 2. For r = 2, f = 3 that is
        // 128 + 12 + 3 = 143; an offset of 2 does not occur, so 128 + 4 * f + r would be wrong in
        // the last row.
        const int expected[3][4] = {{128, 132, 136, 140}, {129, 133, 137, 141}, {131, 135, 139, 143}};
        for (int r = 0; r < 3; ++r)
            for (int f = 0; f < 4; ++f)
                QCOMPARE(settingsCode(r, f).value_or(-1), expected[r][f]);
        QVERIFY(!settingsCode(3, 0));
        QVERIFY(!settingsCode(0, 4));
        QVERIFY(!settingsCode(-1, 0));
        // The measurement cycle compares exactly these codes, in this order.
        QCOMPARE(SettingsCodeTable.size(), size_t(12));
        QCOMPARE(QByteArray("WS") + QByteArray::number(*settingsCode(2, 3)), QByteArray("WS143"));
        QCOMPARE(QByteArray("WS") + QByteArray::number(*settingsCode(1, 0)), QByteArray("WS129"));
    }

    void batteryText_data()
    {
        QTest::addColumn<int>("commaFlag");
        QTest::addColumn<float>("factor");
        QTest::addColumn<int>("raw");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("warning");
        QTest::addColumn<QString>("volts");
        QTest::newRow("4.86 comma") << 0 << 0.01f << 486 << "Ubat=4,86 V" << false << "4,86";
        QTest::newRow("4.86 point") << 1 << 0.01f << 486 << "Ubat=4.86 V" << false << "4.86";
        // 4498 * 0.001 is 4.498, rounded to 4,50 in the text. It must not warn, while 4.49 below
        // must, so the warning never stands beside a shown 4,50.
        QTest::newRow("4.498 shows 4,50, no warning") << 0 << 0.001f << 4498 << "Ubat=4,50 V" << false << "4,50";
        QTest::newRow("4.498 shows 4.50, no warning") << 1 << 0.001f << 4498 << "Ubat=4.50 V" << false << "4.50";
        QTest::newRow("4.49 comma warns") << 0 << 0.01f << 449 << "Ubat=4,49 V" << true << "4,49";
        QTest::newRow("4.49 point warns") << 1 << 0.01f << 449 << "Ubat=4.49 V" << true << "4.49";
        QTest::newRow("failed read") << 0 << 0.01f << 0 << "Ubat=0,00 V" << true << "0,00";
    }
    void batteryText()
    {
        QFETCH(int, commaFlag);
        QFETCH(float, factor);
        QFETCH(int, raw);
        QFETCH(QString, text);
        QFETCH(bool, warning);
        QFETCH(QString, volts);
        const BatteryReading b = batteryReadingOf(raw, factor, NumberFormat::withDecimalComma(commaFlag == 0));
        QCOMPARE(b.text, text);
        QCOMPARE(b.warning, warning);
        QCOMPARE(b.volts, volts);
    }

    void demoCommandsGiveNoValueAndSendNothing()
    {
        DemoProbe demo; // has no port: nothing can reach one
        int calls = 0;
        // The results start out filled, so an empty optional at the end proves that the callback
        // stored one.
        std::optional<int> status = 1;
        std::optional<BatteryReading> battery = BatteryReading{};
        demo.readStatus(nullptr, [&](std::optional<int> v) {
            status = v;
            ++calls;
        });
        demo.readBattery(0.01f, NumberFormat::decimalComma(), nullptr, [&](std::optional<BatteryReading> v) {
            battery = v;
            ++calls;
        });
        std::optional<int> axis = 1;
        demo.readAxis(nullptr, Axis::Y, [&](std::optional<int> v) {
            axis = v;
            ++calls;
        });
        demo.sendMeasureSettings(nullptr, 1, 0, [&] { ++calls; });
        // No event loop runs before this check, so the callbacks must have run before their calls
        // returned. They hold references to locals of this function and must not run later.
        QCOMPARE(calls, 4);
        QVERIFY(!status);
        QVERIFY(!battery);
        QVERIFY(!axis);
    }

    void demoFirstReadingBounds()
    {
        // With factors 1 and range 1000 the first reading of a window lies in
        // X [0, 550], Y [0, 440], Z [0, 55].
        UniformSource random(12345);
        // The source runs on from window to window while the drift starts afresh. With a drift d
        // within 0.05, |1 - |d + 0.5|| is at most 0.55, which gives 550 for X, 0.8 of that for Y
        // and 0.1 of it for Z.
        for (int window = 0; window < 500; ++window) {
            DemoDrift drift;
            const AxisTriple v = demoReading(1000, {1.0f, 1.0f, 1.0f}, drift, random);
            QVERIFY(v.x >= 0.0f && v.x <= 550.0f);
            QVERIFY(v.y >= 0.0f && v.y <= 440.0f);
            QVERIFY(v.z >= 0.0f && v.z <= 55.0f);
            QVERIFY(qAbs(drift.dX) <= 0.05f && qAbs(drift.dY) <= 0.05f && qAbs(drift.dZ) <= 0.05f);
        }
    }

    void demoDrawsDriftsFirstThenOneScalePerAxis()
    {
        // r1..r3 move the drifts, r4..r6 scale X, Y, Z.
        FixedSource random({0.1, 0.9, 0.5, 0.5, 0.25, 0.8});
        DemoDrift drift;
        const AxisTriple v = demoReading(1000, {1.0f, 2.0f, 1.0f}, drift, random);
        // The expected drifts fit (r - 0.5) * 0.1: a draw of 0.1 gives -0.04, 0.9 gives 0.04 and
        // 0.5 gives 0.
        QCOMPARE(drift.dX, -0.04f);
        QCOMPARE(drift.dY, 0.04f);
        QCOMPARE(drift.dZ, 0.0f);
        QVERIFY(qAbs(v.x - 270.0f) < 1e-3f); // |1 - |-0.04 + 0.5|| * 1000 * 1 * 0.5
        QVERIFY(qAbs(v.y - 184.0f) < 1e-3f); // 0.46 * 1000 * 2 * 0.8 * 0.25
        QVERIFY(qAbs(v.z - 40.0f) < 1e-3f); // 0.5 * 1000 * 1 * 0.1 * 0.8
    }

    void demoIsReplayableFromItsSeed()
    {
        // Each side has its own source and drift. The drift carries over through the 20 readings,
        // so one extra draw on either side would part the sequences.
        UniformSource a(7), b(7);
        DemoDrift da, db;
        for (int i = 0; i < 20; ++i) {
            const AxisTriple va = demoReading(100, {1.0f, 2.0f, 3.0f}, da, a);
            const AxisTriple vb = demoReading(100, {1.0f, 2.0f, 3.0f}, db, b);
            QCOMPARE(va.x, vb.x);
            QCOMPARE(va.z, vb.z);
        }
        QCOMPARE(da.dY, db.dY);
    }
};

QTEST_GUILESS_MAIN(TestProtocol)
#include "tst_protocol.moc"
