// SPDX-License-Identifier: GPL-3.0-or-later
// Shared state, the settings bar and port discovery.
#include "common/numberformat.h"
#include "common/portdiscovery.h"
#include "common/settingsinforce.h"
#include "measurement/measureselection.h"
#include "platform/serialdevicemap.h"
#include "windowparts/settingsbar.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QWidget>

using namespace kavelo;

// Checks number parsing, the settings bar and the serial port list, from which the bar's port box
// is filled. The bar tests build a bar on a fresh SettingsInForce, change boxes or the measurement
// mode, and then look at the shared settings, the enabled boxes or the emitted signal. The port
// tests need no window: binding text is parsed to entries, the entries form a device map, and the
// enumeration reads the port names from that map.
class TestSettingsInForce : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void numberFormatOfLocale_data()
    {
        QTest::addColumn<QString>("locale");
        // 0 stands for a decimal comma and 1 for a point, hence the comparison with 0 where the
        // flag is turned into a bool.
        QTest::addColumn<int>("flag");
        QTest::newRow("German writes a comma") << "de_DE" << 0;
        QTest::newRow("English writes a point") << "en_US" << 1;
        QTest::newRow("French writes a comma") << "fr_FR" << 0;
        QTest::newRow("C writes a point") << "C" << 1;
    }
    void numberFormatOfLocale()
    {
        QFETCH(QString, locale);
        QFETCH(int, flag);
        QCOMPARE(NumberFormat::fromLocale(QLocale(locale)), NumberFormat::withDecimalComma(flag == 0));
    }

    void userNumbers_data()
    {
        QTest::addColumn<int>("commaFlag");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value"); // NaN: not a number
        // NaN marks the rows whose text must be refused. It never equals itself, so the test asks
        // qIsNaN instead of comparing.
        const double bad = qQNaN();
        // Blanks around the number are ignored, but only the separator in force is accepted: the
        // next row refuses 1.25 instead of guessing at its meaning.
        QTest::newRow("comma setting") << 0 << " 1,25 " << 1.25;
        QTest::newRow("point refused in comma setting") << 0 << "1.25" << bad;
        QTest::newRow("point setting") << 1 << "0.5" << 0.5;
        QTest::newRow("comma refused in point setting") << 1 << "0,5" << bad;
        QTest::newRow("empty") << 1 << "  " << bad;
        QTest::newRow("letters") << 1 << "1a" << bad;
    }
    void userNumbers()
    {
        QFETCH(int, commaFlag);
        QFETCH(QString, text);
        QFETCH(double, value);
        const auto v = NumberFormat::withDecimalComma(commaFlag == 0).parse(text);
        QCOMPARE(v.has_value(), !qIsNaN(value));
        if (v)
            QCOMPARE(*v, value);
    }

    void leadingNumbers()
    {
        // Leading blanks are skipped and reading stops after the digits, so the unit does no harm.
        // A text without a number at its start, such as Demo, gives 0.
        QCOMPARE(leadingNumber("  100 V/m"), 100);
        QCOMPARE(leadingNumber("    10 V/m"), 10);
        QCOMPARE(leadingNumber("1000 V/m"), 1000);
        QCOMPARE(leadingNumber("  4 sec"), 4);
        QCOMPARE(leadingNumber("Demo"), 0);
    }

    void settingsBarEntriesAndStartingIndices()
    {
        QWidget owner;
        SettingsInForce settings;
        SettingsBar bar(settings, &owner);
        auto entries = [](QComboBox* box) {
            QStringList l;
            for (int i = 0; i < box->count(); ++i)
                l << box->itemText(i);
            return l;
        };
        // The padding blanks are part of the entries, so code that looks up or compares an entry's
        // text must include them.
        QCOMPARE(entries(bar.rangeBox()), (QStringList{"1000 V/m", "  100 V/m", "    10 V/m"}));
        QCOMPARE(entries(bar.filterBox()), (QStringList{"f < 30 Hz", "f < 70 Hz", "f > 2 kHz", "Breitband"}));
        QCOMPARE(entries(bar.averagingBox()), (QStringList{"  1 ", "  5", "10"}));
        QCOMPARE(entries(bar.intervalBox()), (QStringList{"  1 sec", "  2 sec", "  4 sec", "10 sec"}));
        QCOMPARE(entries(bar.durationBox()).size(), 10);
        QCOMPARE(bar.durationBox()->itemText(7), "  6 std");
        QCOMPARE(bar.rangeBox()->currentIndex(), 1);
        // The port box can be found from the owner by its object name, so renaming the object
        // breaks such lookups.
        QCOMPARE(owner.findChild<QComboBox*>("cmbMessTyp"), bar.portBox());

        bar.setPorts({"COM1", "COM5"});
        // setPorts keeps Demo in front, so the first real port has index 1.
        QCOMPARE(entries(bar.portBox()), (QStringList{"Demo", "COM1", "COM5"}));

        bar.rangeBox()->setCurrentIndex(2);
        bar.filterBox()->setCurrentIndex(3);
        const MeasureSelection s = bar.selection();
        // rangeValue is the number in the entry, 10 for "    10 V/m", and not its index 2.
        // selectionFor gets the same value below from the indices alone, without a bar.
        QCOMPARE(s.rangeValue, 10);
        QCOMPARE(s.filterIndex, 3);
        QCOMPARE(selectionFor(2, 3).rangeValue, 10);
    }

    void takeOverSettings()
    {
        QWidget owner;
        SettingsInForce settings;
        SettingsBar bar(settings, &owner);
        // The mode decides whether takeOverSettings asks for the recording window: mode 4 leaves
        // the counter at 0, mode 3 raises it to 1.
        settings.measurementMode = 4;
        bar.durationBox()->setCurrentIndex(7); // "  6 std"
        bar.intervalBox()->setCurrentIndex(2);
        bar.averagingBox()->setCurrentIndex(1);
        bar.filterBox()->setCurrentIndex(2);
        int shown = 0;
        // The bar and the lambda live in one thread, so the signal is delivered directly and the
        // counter is up to date as soon as takeOverSettings returns.
        connect(&bar, &SettingsBar::showRecordingWindow, [&shown] { ++shown; });
        bar.takeOverSettings();
        // The entry "  6 std" counts hours: 6 * 60 = 360 minutes, and 360 * 60 = 21600 seconds.
        QCOMPARE(settings.selectedMinutes, 360);
        QCOMPARE(settings.selectedSeconds, 21600);
        QCOMPARE(settings.taken.durationIndex, 7);
        QCOMPARE(settings.taken.intervalIndex, 2);
        QCOMPARE(settings.taken.averagingIndex, 1);
        QCOMPARE(settings.taken.filterIndex, 2);
        // The range box was not touched, so this is its starting index, taken over along with the
        // changed ones.
        QCOMPARE(settings.taken.rangeIndex, 1);
        QCOMPARE(shown, 0);
        settings.measurementMode = 3;
        bar.takeOverSettings();
        QCOMPARE(shown, 1);
    }

    void lockAndUnlock()
    {
        QWidget owner;
        SettingsInForce settings;
        SettingsBar bar(settings, &owner);
        // The filter comes before averaging here, unlike in the settings file; the list of bools
        // below relies on this order.
        const QList<QComboBox*> all{bar.portBox(),      bar.rangeBox(),    bar.filterBox(),
                                    bar.averagingBox(), bar.intervalBox(), bar.durationBox()};
        bar.lockSettingsBar();
        for (QComboBox* box : all)
            QVERIFY(!box->isEnabled());
        // In mode 4 unlocking frees only port, range and filter. Averaging, interval and duration
        // stay locked until an unlock in mode 3.
        settings.measurementMode = 4;
        bar.unlockSettingsBar();
        QCOMPARE((QList<bool>{all[0]->isEnabled(), all[1]->isEnabled(), all[2]->isEnabled(), all[3]->isEnabled(),
                              all[4]->isEnabled(), all[5]->isEnabled()}),
                 (QList<bool>{true, true, true, false, false, false}));
        settings.measurementMode = 3;
        bar.unlockSettingsBar();
        for (QComboBox* box : all)
            QVERIFY(box->isEnabled());
    }

    void enumerationOrderAndLimits()
    {
        // Value names as the device map stores them; lookups ignore case.
        const SerialDeviceMap map({{"\\Device\\VCP0", "COM5", "/dev/ttyUSB0"},
                                   {"\\Device\\Serial0", "COM1", "/dev/ttyS0"},
                                   {"\\Device\\Serial33", "COM34", "/dev/ttyS33"},
                                   {"COM0", "COM7", "/dev/pts/4"},
                                   {"\\device\\ProlificSerial2", "COM5", "/dev/ttyACM2"}});
        // The order follows the value names looked for, not the order of the map: Serial0 comes
        // first although VCP0 is entered before it. Serial33 lies past the last number tried, so
        // COM34 is missing. A port name found under two value names is listed twice.
        QCOMPARE(enumerateSerialPorts(map), (QStringList{"COM1", "COM7", "COM5", "COM5"}));
        QCOMPARE(enumerateSerialPorts(SerialDeviceMap()), QStringList{});

        // A marker to show that a failed read leaves the caller's string alone, first with an
        // unknown key and then with a known key that lacks the value.
        QString result = "kept";
        QVERIFY(!registryReadValue(map, RegistryRoot::LocalMachine, "HARDWARE\\DEVICEMAP\\OTHER", "\\device\\serial0",
                                   result));
        QVERIFY(!registryReadValue(map, RegistryRoot::LocalMachine, SerialCommKeyPath, "\\device\\serial1", result));
        QCOMPARE(result, "kept");
        QVERIFY(registryReadValue(map, RegistryRoot::LocalMachine, "hardware\\devicemap\\serialcomm",
                                  "\\DEVICE\\SERIAL0", result));
        QCOMPARE(result, "COM1");
        // The argument is the number in the port name, so 7 asks for COM7. A port that is not in
        // the map gives an empty path.
        QCOMPARE(map.devicePathOf(7), "/dev/pts/4");
        QCOMPARE(map.devicePathOf(2), "");
    }

    void serialPortsFile()
    {
        QStringList warnings;
        const auto bindings = SerialDeviceMap::parseBindings("# my adapters\n"
                                                             "COM7 /dev/pts/4\r\n"
                                                             "\n"
                                                             "com9   /dev/serial/by-id/usb-Probe Adapter-if00\n"
                                                             "LPT1 /dev/lp0\n"
                                                             "COM3\n"
                                                             "COM7 /dev/pts/5\n",
                                                             "serialports.cfg", &warnings);
        // Of seven lines two bindings remain: the comment and the blank line are skipped, LPT1 and
        // the COM3 without a path are refused, and the second COM7 replaces the first.
        QCOMPARE(bindings.size(), 2);
        // Port names are brought to upper case. COM9 stands first because the later COM7 line
        // takes its place at the end, not where the replaced one stood.
        QCOMPARE(bindings[0].portName, "COM9");
        // Only the first gap separates name and path; a blank further on belongs to the path.
        QCOMPARE(bindings[0].devicePath, "/dev/serial/by-id/usb-Probe Adapter-if00");
        QCOMPARE(bindings[1].portName, "COM7");
        QCOMPARE(bindings[1].devicePath, "/dev/pts/5"); // the later line wins
        // Value names are numbered by final position, so COM9 gets COM0 although another binding
        // was read before it.
        QCOMPARE(bindings[0].valueName, "COM0");
        QCOMPARE(warnings.size(), 2);
        // Comment and blank lines count too, so the number in a warning is the one an editor
        // shows. The repeated COM7 causes no warning.
        QVERIFY(warnings[0].contains("Zeile 5"));
        QVERIFY(warnings[1].contains("Zeile 6"));

        // A lone CR ends a line as LF and CR LF do.
        warnings.clear();
        const auto crOnly = SerialDeviceMap::parseBindings("COM7 /dev/pts/4\rCOM8 /dev/pts/5\r\nCOM9 /dev/pts/6",
                                                           "serialports.cfg", &warnings);
        QCOMPARE(crOnly.size(), 3);
        QCOMPARE(crOnly[0].devicePath, "/dev/pts/4");
        QCOMPARE(crOnly[2].portName, "COM9");
        QVERIFY(warnings.isEmpty());
    }

    // The port box lists bindings up to the enumeration's 33 value names; each one beyond is
    // named with its line, never dropped silently.
    void bindingsBeyondTheEnumerationAreNamed()
    {
        QString text;
        for (int n = 1; n <= 35; ++n)
            text += QStringLiteral("COM%1 /dev/pts/%1\n").arg(n);
        QStringList warnings;
        const SerialDeviceMap map(SerialDeviceMap::parseBindings(text, "serialports.cfg", &warnings));
        const QStringList ports = enumerateSerialPorts(map);
        QCOMPARE(ports.size(), 33);
        QCOMPARE(ports.last(), "COM33");
        QCOMPARE(map.entries().size(), 33); // what is not listed cannot be opened either
        QCOMPARE(warnings.size(), 2);
        QVERIFY2(warnings[0].contains("Zeile 34") && warnings[0].contains("COM34"), qPrintable(warnings[0]));
        QVERIFY2(warnings[1].contains("Zeile 35") && warnings[1].contains("COM35"), qPrintable(warnings[1]));
    }
};

// The settings bar is made of widgets, which need the application object that this macro creates
// before the tests run.
QTEST_MAIN(TestSettingsInForce)
#include "tst_settingsinforce.moc"
