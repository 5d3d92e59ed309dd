// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows serial port against the simulated probe on a COM port: scripts/windows.sh maps
// a pseudo-terminal that the probe serves to the port named by KAVELO_TEST_COM and runs this.
#include "platform/winserialport.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace kavelo;
using namespace Qt::StringLiterals;

class TestWinSerialPort : public QObject {
    Q_OBJECT
private:
    QString m_com;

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
        m_com = qEnvironmentVariable("KAVELO_TEST_COM");
        if (m_com.isEmpty())
            QSKIP("no COM port with the simulated probe (scripts/windows.sh --test maps one)");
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
        const std::optional<QString> why = port.open(m_com);
        QVERIFY2(!why, qPrintable(why.value_or(QString())));
        QCOMPARE(transact(port, command), reply);
    }

    // Twenty transactions in a row, each reply read as it comes and none lost or mixed up.
    void transactionsInARow()
    {
        WinSerialPort port;
        QVERIFY(!port.open(m_com));
        QSignalSpy failures(&port, &WinSerialPort::errorOccurred);
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < 20; ++i)
            QCOMPARE(transact(port, i % 2 ? "MX" : "MB"), QByteArray(i % 2 ? "512?" : "480?"));
        QCOMPARE(failures.size(), 0);
        qInfo("20 transactions in %lld ms", qlonglong(clock.elapsed()));
    }
};

QTEST_GUILESS_MAIN(TestWinSerialPort)
#include "tst_winserialport.moc"
