// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows serial port against the simulated probe on a COM port of the Wine prefix
// (scripts/windows.sh --test): replies read as they come, and a reply of known length read in
// one wake-up.
#include "../support/simprobe.h"

#include "platform/serialdevicemap.h"
#include "platform/winserialport.h"

#include <QTemporaryDir>

#include <QElapsedTimer>
#include <QtTest>

using namespace kavelo;
using namespace Qt::StringLiterals;

class TestWinSerialPort : public QObject {
    Q_OBJECT
private:
    SimProbe m_sim;

    // Sends `command` with its CR and returns the reply up to its "?"; empty when none came
    // within a second.
    static QByteArray transact(WinSerialPort& port, const QByteArray& command)
    {
        QByteArray reply;
        if (!port.write(command + '\r'))
            return {};
        [[maybe_unused]] const bool complete = QTest::qWaitFor(
            [&] {
                reply += port.readAll();
                return reply.contains('?');
            },
            1000);
        return reply;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!m_sim.start({u"--pace"_s, u"--x"_s, u"512"_s, u"--quiet"_s}))
            QSKIP("no simulated probe on a COM port (scripts/windows.sh --test provides one)");
    }

    static bool open(WinSerialPort& port, const QString& name)
    {
        port.setPortName(name);
        if (!port.open(QIODevice::ReadWrite))
            return false;
        port.watch();
        return true;
    }

    void repliesToEachCommand_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("X axis") << QByteArray("MX") << QByteArray("512?");
        QTest::newRow("battery") << QByteArray("MB") << QByteArray("480?");
        QTest::newRow("settings") << QByteArray("RS") << QByteArray("129?");
        QTest::newRow("unknown command") << QByteArray("QQ") << QByteArray("?");
    }
    void repliesToEachCommand()
    {
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, reply);
        WinSerialPort port;
        QVERIFY2(open(port, m_sim.devicePath()), qPrintable(port.errorString()));
        QCOMPARE(transact(port, command), reply);
    }

    // Twenty transactions in a row, each reply read as it comes and none lost or mixed up.
    void transactionsInARow()
    {
        WinSerialPort port;
        QVERIFY(open(port, m_sim.devicePath()));
        QSignalSpy failures(&port, &WinSerialPort::errorOccurred);
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < 20; ++i)
            QCOMPARE(transact(port, i % 2 ? "MX" : "MB"), QByteArray(i % 2 ? "512?" : "480?"));
        QCOMPARE(failures.size(), 0);
        qInfo("20 transactions in %lld ms", qlonglong(clock.elapsed()));
    }

    // A reply of known length is read whole in one read, which ends as soon as it has come:
    // well before a generous moment, and with no readyRead on the way.
    void replyOfKnownLengthInOneRead()
    {
        WinSerialPort port;
        port.setPortName(m_sim.devicePath());
        QVERIFY(port.open(QIODevice::ReadWrite));
        QSignalSpy pieces(&port, &WinSerialPort::readyRead);
        QSignalSpy replies(&port, &WinSerialPort::replyRead);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(port.write("MX\r"));
        port.readReply(4, std::chrono::steady_clock::now() + std::chrono::seconds(2));
        QVERIFY(replies.wait(3000));
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(port.readAll(), QByteArray("512?"));
        QCOMPARE(pieces.size(), 0);
        // A reply shorter than expected ends the read at the moment, with what has come.
        QVERIFY(port.write("QQ\r"));
        clock.restart();
        port.readReply(4, std::chrono::steady_clock::now() + std::chrono::milliseconds(300));
        QVERIFY(replies.wait(3000));
        QVERIFY2(clock.elapsed() >= 250, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(port.readAll(), QByteArray("?"));
    }

    // The port box lists the COM ports the system's serial device map names, and a binding of
    // serialports.cfg beside them.
    void systemMapNamesTheRegistrysPorts()
    {
        QStringList registered;
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_QUERY_VALUE, &key)
            == ERROR_SUCCESS) {
            for (DWORD i = 0;; ++i) {
                wchar_t name[256];
                DWORD nameLength = 256;
                wchar_t data[256] = {};
                DWORD dataSize = sizeof data - sizeof(wchar_t);
                if (RegEnumValueW(key, i, name, &nameLength, nullptr, nullptr, reinterpret_cast<BYTE*>(data), &dataSize)
                    != ERROR_SUCCESS)
                    break;
                registered << QString::fromWCharArray(data);
            }
            RegCloseKey(key);
        }
        QTemporaryDir dir;
        QFile cfg(dir.filePath(u"serialports.cfg"_s));
        QVERIFY(cfg.open(QIODevice::WriteOnly));
        cfg.write("COM77 " + m_sim.devicePath().toUtf8() + "\r\n");
        cfg.close();
        QStringList warnings;
        const SerialDeviceMap map = SerialDeviceMap::system(dir.path(), &warnings);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
        QStringList listed;
        for (const SerialDeviceMap::Entry& e : map.entries())
            listed << e.portName;
        for (const QString& port : std::as_const(registered))
            QVERIFY2(listed.contains(port), qPrintable(port));
        QCOMPARE(map.devicePathOf(77), m_sim.devicePath());
        QCOMPARE(listed.size(), registered.size() + 1);
    }

    // The probe unplugged: the port reports a failure instead of spinning or hanging.
    void unpluggedProbeFailsThePort()
    {
        WinSerialPort port;
        QVERIFY(open(port, m_sim.devicePath()));
        QSignalSpy failures(&port, &WinSerialPort::errorOccurred);
        m_sim.kill();
        QVERIFY(failures.wait(5000));
        QVERIFY(!port.isOpen());
    }
};

QTEST_GUILESS_MAIN(TestWinSerialPort)
#include "tst_winserialport.moc"
