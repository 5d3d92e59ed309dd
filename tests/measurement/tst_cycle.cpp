// SPDX-License-Identifier: GPL-3.0-or-later
// The measurement cycle: conversions, status texts, and one cycle against the simulated probe.
#include "../support/simprobe.h"

#include "calibration/factors.h"
#include "common/settingsinforce.h"
#include "measurement/measurementcycle.h"
#include "measurement/statustexts.h"
#include "probe/probelink.h"
#include "windowparts/settingsbar.h"

#include <QSignalSpy>
#include <QTest>

using namespace kavelo;

namespace {

// A calibration whose axis factors for every range and broadband are fx, fy, fz.
Calibration factors(float fx, float fy, float fz)
{
    // The nine range factors lie axis by axis, at index 3 * axis + range: X has 0 to 2, Y 3 to 5
    // and Z 6 to 8.
    Calibration calibration;
    for (std::size_t r = 0; r < 3; ++r) {
        calibration.rangeFactors[r] = fx;
        calibration.rangeFactors[3 + r] = fy;
        calibration.rangeFactors[6 + r] = fz;
    }
    calibration.filterFactors.fill(1.0f);
    // With this factor the raw battery value 449 in probeCycleOnTheWire becomes 4.49 V.
    calibration.batteryFactor = 0.01f;
    return calibration;
}

} // namespace

// The cycle runs against a simulated probe behind a ProbeLink, a link that was never opened, and
// the DemoProbe. A test connects its spies and lambdas first, then calls tick, then looks at
// finished and the reading. The connections have to come before tick because a cycle can finish
// inside that call, as the demo cycle does.
class TestCycle : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void conversions_data()
    {
        // Range 0 is 1000 V/m, 1 is 100 V/m and 2 is 10 V/m. rangeScaled keeps the raw value for
        // 0, divides it by 10 for 1 and by 100 for 2.
        QTest::addColumn<int>("range");
        QTest::addColumn<QList<int>>("raw");
        QTest::addColumn<QList<float>>("factors");
        QTest::addColumn<QList<float>>("expected"); // X, Y, Z, E
        QTest::newRow("100 V/m: 500 is 50")
            << 1 << QList<int>{500, 0, 0} << QList<float>{1, 1, 1} << QList<float>{50, 0, 0, 50};
        QTest::newRow("10 V/m: 300, 400 give 3, 4, 5")
            << 2 << QList<int>{300, 400, 0} << QList<float>{1, 1, 1} << QList<float>{3, 4, 0, 5};
        QTest::newRow("1000 V/m: raw as it is")
            << 0 << QList<int>{500, 0, 0} << QList<float>{1, 1, 1} << QList<float>{500, 0, 0, 500};
        // On range 1 a raw 100 is 10 before the factors, which make it 11, 9 and 10. The resultant
        // is the root of 121 + 81 + 100 = 302, about 17.3781.
        QTest::newRow("factors axis by axis")
            << 1 << QList<int>{100, 100, 100} << QList<float>{1.1f, 0.9f, 1.0f} << QList<float>{11, 9, 10, 17.3781f};
    }
    void conversions()
    {
        QFETCH(int, range);
        QFETCH(QList<int>, raw);
        // This local list hides the function factors() inside the slot.
        QFETCH(QList<float>, factors);
        QFETCH(QList<float>, expected);
        float v[3];
        for (int i = 0; i < 3; ++i)
            v[i] = factors[i] * *rangeScaled(raw[i], range);
        for (int i = 0; i < 3; ++i)
            QVERIFY2(qAbs(v[i] - expected[i]) < 1e-4f, qPrintable(QString::number(v[i])));
        // The tolerance is wider here because the expected resultant is rounded to four decimals.
        QVERIFY(qAbs(resultant(v[0], v[1], v[2]) - expected[3]) < 1e-3f);
        // Three ranges exist, so index 3 gives an empty optional. The loop above dereferences the
        // result unchecked and relies on rows with ranges 0 to 2.
        QVERIFY(!rangeScaled(500, 3));
    }

    void statusTexts_data()
    {
        // In the rows with a text the two lowest bits go with the range (0, 1 and 3 for 1000, 100
        // and 10 V/m) and the next two with the filter: 137 is 128 + 8 + 1, so > 2 kHz at 100 V/m.
        // 130 has the low bits 2, which go with no range, and 144 lies beyond 143, the last code
        // with a text.
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("recording");
        QTest::newRow("128") << 128 << "1000 V/m      < 30 Hz"
                             << "1000 V/m\n\r < 30 Hz";
        QTest::newRow("140") << 140 << "1000 V/m      Breitband"
                             << "1000 V/m\n\r Breitband";
        QTest::newRow("129") << 129 << "100 V/m      < 30 Hz"
                             << "100 V/m\n\r < 30 Hz";
        QTest::newRow("137") << 137 << "100 V/m      > 2 kHz"
                             << "100 V/m\n\r > 2 kHz";
        // Whether a blank stands before "10 V/m" depends on the code: 131 has none, 135 and 143
        // have one. The recording style puts LF before CR, in that order.
        QTest::newRow("131 no leading blank") << 131 << "10 V/m      < 30 Hz"
                                              << "10 V/m\n\r < 30 Hz";
        QTest::newRow("135 leading blank") << 135 << " 10 V/m      < 70 Hz"
                                           << " 10 V/m\n\r < 70 Hz";
        QTest::newRow("143") << 143 << " 10 V/m      Breitband"
                             << " 10 V/m\n\r Breitband";
        QTest::newRow("130 is no code") << 130 << ""
                                        << "";
        QTest::newRow("0 from a failed read") << 0 << ""
                                              << "";
        QTest::newRow("144") << 144 << ""
                             << "";
    }
    void statusTexts()
    {
        QFETCH(int, code);
        QFETCH(QString, display);
        QFETCH(QString, recording);
        // A code without a text gives an empty optional, which value_or turns into the empty
        // string of the rows for 130, 0 and 144.
        QCOMPARE(statusCodeText(code, StatusTextStyle::Display).value_or(QString()), display);
        QCOMPARE(statusCodeText(code, StatusTextStyle::Recording).value_or(QString()), recording);
    }

    void conversionsWithTheProbe_data()
    {
        QTest::addColumn<int>("range");
        // The raw values are strings because they are passed to the simulated probe as arguments.
        QTest::addColumn<QStringList>("raw");
        QTest::addColumn<QList<float>>("expected"); // X, Y, Z, E
        QTest::newRow("100 V/m: 500 is 50") << 1 << QStringList{"500", "0", "0"} << QList<float>{50, 0, 0, 50};
        QTest::newRow("10 V/m: 300, 400 give 3, 4, 5")
            << 2 << QStringList{"300", "400", "0"} << QList<float>{3, 4, 0, 5};
    }
    void conversionsWithTheProbe()
    {
        QFETCH(int, range);
        QFETCH(QStringList, raw);
        QFETCH(QList<float>, expected);
        SimProbe sim;
        QVERIFY(sim.start({"--x", raw[0], "--y", raw[1], "--z", raw[2]}));
        ProbeLink link;
        QVERIFY(link.open(sim.devicePath()));
        SerialProbe probe(link);
        Calibration calibration = factors(1.0f, 1.0f, 1.0f);
        MeasurementCycle cycle(
            &probe, calibration, NumberFormat::decimalComma(), [range] { return selectionFor(range, 0); },
            StatusTextStyle::Display);
        QSignalSpy finished(&cycle, &MeasurementCycle::finished);
        QVERIFY(cycle.tick());
        QVERIFY(finished.wait(10000));
        const CycleReading& r = cycle.reading();
        QCOMPARE((QList<float>{r.x, r.y, r.z, r.resultant}), expected);
    }

    void probeCycleOnTheWire()
    {
        SimProbe sim;
        // Status 135 says 10 V/m and < 70 Hz, while the selection below is range 1 and filter 3.
        // The values follow the selection and the status text follows the probe's code: X is 500 /
        // 10 = 50, not 5.
        QVERIFY(sim.start({"--x", "500", "--y", "20", "--z", "1023", "--status", "135", "--battery", "449"}));
        ProbeLink link;
        QVERIFY(link.open(sim.devicePath()));
        SerialProbe probe(link);
        Calibration calibration = factors(1.0f, 2.0f, 1.0f);

        MeasurementCycle cycle(
            &probe, calibration, NumberFormat::decimalComma(), [] { return selectionFor(1, 3); },
            StatusTextStyle::Display);
        QMap<Axis, int> raws;
        std::optional<int> code;
        std::optional<BatteryReading> battery;
        QString status;
        connect(&cycle, &MeasurementCycle::rawAxisRead, [&](Axis axis, int raw) { raws[axis] = raw; });
        connect(&cycle, &MeasurementCycle::statusCodeRead, [&](std::optional<int> c) { code = c; });
        connect(&cycle, &MeasurementCycle::batteryRead, [&](const std::optional<BatteryReading>& b) { battery = b; });
        connect(&cycle, &MeasurementCycle::statusText, [&](const QString& t) { status = t; });
        QSignalSpy finished(&cycle, &MeasurementCycle::finished);

        QVERIFY(cycle.tick());
        QVERIFY2(!cycle.tick(), "a tick during a cycle on the wire is skipped");
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.size(), 1);

        QStringList expected{"MX", "MY", "MZ", "RS", "MB"};
        for (int i = 0; i < 12; ++i)
            expected << "RS";
        // Three axes, status and battery come first, in this order, then twelve more RS.
        // QTRY_COMPARE polls, so commands that reach the simulated probe's list a little late
        // still count.
        QTRY_COMPARE(sim.commands(), expected);

        QCOMPARE(raws, (QMap<Axis, int>{{Axis::X, 500}, {Axis::Y, 20}, {Axis::Z, 1023}}));
        QCOMPARE(code, std::optional<int>(135));
        QVERIFY(battery);
        QCOMPARE(battery->text, "Ubat=4,49 V");
        QVERIFY(battery->warning);
        QCOMPARE(battery->volts, "4,49");
        QCOMPARE(status, " 10 V/m      < 70 Hz");
        QCOMPARE(cycle.reading().x, 50.0f);
        // Raw 20 is 2 on range 1, and the Y factor 2 makes it 4.
        QCOMPARE(cycle.reading().y, 4.0f);
        // QCOMPARE compares floats with a small relative tolerance, so rounding in the last bits
        // of 102.3 does no harm.
        QCOMPARE(cycle.reading().z, 102.3f);
        QCOMPARE(cycle.reading().resultant, resultant(50.0f, 4.0f, 102.3f));
        QCOMPARE(cycle.rawZ(), 1023);

        // The next tick runs a whole new cycle.
        QVERIFY(cycle.tick());
        // wait counts a new signal only, so the finished of the first cycle cannot satisfy it.
        QVERIFY(finished.wait(10000));
    }

    // An unplugged probe: every read fails. The axes count as 0, but a status or battery read
    // without a reply is no reading: no status code, no battery text, no charge warning.
    void failedReadsTellNothingOfStatusOrBattery()
    {
        ProbeLink link; // never opened, as after a lost port
        SerialProbe probe(link);
        Calibration calibration = factors(1.0f, 1.0f, 1.0f);
        MeasurementCycle cycle(
            &probe, calibration, NumberFormat::decimalComma(), [] { return selectionFor(1, 0); },
            StatusTextStyle::Display);
        QMap<Axis, int> raws;
        // The outer optional tells whether the signal came, the inner one whether it carried a
        // value. Assigning an empty std::optional<int> still fills the outer one, so code &&
        // !*code means a signal without a code. A single optional could not tell that from no
        // signal at all.
        std::optional<std::optional<int>> code;
        std::optional<std::optional<BatteryReading>> battery;
        connect(&cycle, &MeasurementCycle::rawAxisRead, [&](Axis axis, int raw) { raws[axis] = raw; });
        connect(&cycle, &MeasurementCycle::statusCodeRead, [&](std::optional<int> c) { code = c; });
        connect(&cycle, &MeasurementCycle::batteryRead, [&](const std::optional<BatteryReading>& b) { battery = b; });
        QSignalSpy status(&cycle, &MeasurementCycle::statusText);
        QSignalSpy finished(&cycle, &MeasurementCycle::finished);
        QVERIFY(cycle.tick());
        // finished may already have come inside tick; wait alone would then look for a second one
        // and time out.
        QVERIFY(finished.size() == 1 || finished.wait(5000));
        QCOMPARE(raws, (QMap<Axis, int>{{Axis::X, 0}, {Axis::Y, 0}, {Axis::Z, 0}}));
        QVERIFY2(code && !*code, "a status read without a reply gives no code");
        QVERIFY2(battery && !*battery, "a battery read without a reply gives no reading");
        // The status text is not sent at all in this case, unlike statusCodeRead and batteryRead,
        // which arrive empty.
        QVERIFY(status.isEmpty());
        QCOMPARE(cycle.reading().resultant, 0.0f);
    }

    void demoCycleLeavesPanelsAndStatusAlone()
    {
        Calibration calibration;
        calibration.axisFactors = {1.0f, 1.0f, 1.0f};
        DemoProbe demo;
        UniformSource random(99);
        demo.setRandomSource(&random);
        MeasurementCycle cycle(
            &demo, calibration, NumberFormat::decimalComma(), [] { return selectionFor(0, 0); },
            StatusTextStyle::Display);
        int panels = 0;
        connect(&cycle, &MeasurementCycle::rawAxisRead, [&panels] { ++panels; });
        connect(&cycle, &MeasurementCycle::statusCodeRead, [&panels] { ++panels; });
        int battery = 0;
        connect(&cycle, &MeasurementCycle::batteryRead, [&battery] { ++battery; });
        QSignalSpy status(&cycle, &MeasurementCycle::statusText);
        QSignalSpy finished(&cycle, &MeasurementCycle::finished);
        QVERIFY(cycle.tick());
        // No wait is needed: the demo cycle has finished by the time tick returns.
        QCOMPARE(finished.size(), 1);
        const CycleReading r = cycle.reading();
        QVERIFY(r.x >= 0.0f && r.x <= 550.0f);
        QVERIFY(r.y >= 0.0f && r.y <= 440.0f);
        QVERIFY(r.z >= 0.0f && r.z <= 55.0f);
        QCOMPARE(r.resultant, resultant(r.x, r.y, r.z));
        QCOMPARE(panels, 0);
        QVERIFY(status.isEmpty());
        QCOMPARE(battery, 0);
    }

    void windowClosedMidCycleIsNotTouched()
    {
        SimProbe sim;
        QVERIFY(sim.start({"--pace"}));
        ProbeLink link;
        QVERIFY(link.open(sim.devicePath()));
        SerialProbe probe(link);
        Calibration calibration = factors(1.0f, 1.0f, 1.0f);
        auto* window = new QObject;
        // The last argument makes the window the cycle's parent, and a QObject deletes its
        // children with itself.
        auto* cycle = new MeasurementCycle(
            &probe, calibration, NumberFormat::decimalComma(), [] { return selectionFor(1, 0); },
            StatusTextStyle::Display, window);
        // The underscore keeps the name apart from signals, which Qt defines as a macro.
        int signals_ = 0;
        connect(cycle, &MeasurementCycle::rawAxisRead, [&signals_] { ++signals_; });
        connect(cycle, &MeasurementCycle::finished, [&signals_] { ++signals_; });
        QSignalSpy sent(&link, &ProbeLink::commandSent);
        QVERIFY(cycle->tick());
        // The window may go only after the first command was sent; deleted earlier, it would not
        // test a cycle that is under way. The size is checked first because the signal can come
        // inside tick.
        QVERIFY(sent.size() == 1 || sent.wait(1000));
        delete window; // takes the cycle with it while MX is on the wire
        // The link outlives the cycle and has to finish the MX exchange without it. From the
        // delete on, the cycle pointer dangles and must not be used.
        QTRY_VERIFY_WITH_TIMEOUT(!link.busy(), 5000);
        QCOMPARE(signals_, 0);
        // MY would follow here if anything of the cycle still ran after the reply to MX.
        QTRY_COMPARE(sim.commands(), QStringList{"MX"});
    }
};

// No widget is created here, so a QCoreApplication is enough; its event loop is what the waits on
// the spies run on.
QTEST_GUILESS_MAIN(TestCycle)
#include "tst_cycle.moc"
