// SPDX-License-Identifier: GPL-3.0-or-later
// The port watch against the simulated probe on a pseudo-terminal: a port left unwatched wakes
// nobody while characters arrive, and is watched again at its moment or when woken.
#include "../support/simprobe.h"
#include "../support/wakeups.h"

#include "platform/portwatch.h"
#include "platform/serialwrite.h"

#include <QSerialPort>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <chrono>

using namespace kavelo;
using namespace std::chrono_literals;

namespace {

// Waits until the port has reported an error (its errorOccurred, watched by `failed`).
bool portReportsAFailure(QSignalSpy& failed)
{
    return QTest::qWaitFor(
        [&] {
            for (const auto& args : failed)
                if (args.at(0).value<QSerialPort::SerialPortError>() != QSerialPort::NoError)
                    return true;
            return false;
        },
        10000);
}

} // namespace

class TestPortWatch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
#ifndef Q_OS_LINUX
        QSKIP("only Linux lets the link leave a port unwatched");
#endif
        QVERIFY(m_sim.start());
        m_port = new QSerialPort;
        m_port->setPortName(m_sim.devicePath());
        QVERIFY(m_port->open(QIODevice::ReadWrite));
        m_watch = new PortWatch(m_port);
        QVERIFY(m_watch->attach());
    }
    void cleanup()
    {
        delete m_port; // and the watch with it
        m_port = nullptr;
        m_watch = nullptr;
        m_sim.stop();
    }

    // A reply of 20 characters at the wire's pace (about 100 ms) arrives while the port is left
    // unwatched: the thread is woken once, when the moment comes, not once a character, and
    // then finds the whole reply waiting. The port stays unwatched until it is asked for.
    void sleepsThroughAReply()
    {
        QVERIFY(m_sim.control("pace on"));
        QVERIFY(m_sim.control("prefix ABCDEFGHIJKLMNOP"));
        QVERIFY(m_sim.control("x 500"));
        QSignalSpy input(m_watch, &PortWatch::inputWaiting);
        QSignalSpy due(m_watch, &PortWatch::due);
        QVERIFY(writeNow(*m_port, "MX\r"));
        const long before = threadWakeUps();
        QVERIFY(m_watch->sleepUntil(std::chrono::steady_clock::now() + 400ms));
        QVERIFY(m_watch->asleep());
        QVERIFY(due.wait(10000));
        const long wakeUps = threadWakeUps() - before;
        QVERIFY(!m_watch->asleep());
        QCOMPARE(input.size(), 0);
        QCOMPARE(takeWaitingInput(*m_port), QByteArray("ABCDEFGHIJKLMNOP500?"));
        QVERIFY(!m_watch->watched());
        // Watched, the port wakes the thread for every character (20 here); a few wake-ups
        // belong to the simulated probe's log of the command.
        QVERIFY2(wakeUps < 10, qPrintable(QString::number(wakeUps)));
    }

    // Input that came while the port was unwatched is reported as soon as it is watched again,
    // and so is later input.
    void wakeReportsWhatCame()
    {
        QSignalSpy input(m_watch, &PortWatch::inputWaiting);
        QSignalSpy due(m_watch, &PortWatch::due);
        QVERIFY(m_watch->sleepUntil(std::chrono::steady_clock::now() + 60s));
        QVERIFY(m_sim.control("send abc"));
        // The simulated probe has written it by the time it acknowledges the control line.
        QTest::qWait(50);
        QCOMPARE(input.size(), 0);
        m_watch->watch();
        QVERIFY(input.wait(5000));
        QCOMPARE(takeWaitingInput(*m_port), QByteArray("abc"));
        QVERIFY(m_sim.control("send 7"));
        QVERIFY(input.wait(5000));
        QCOMPARE(takeWaitingInput(*m_port), QByteArray("7"));
        QCOMPARE(due.size(), 0);
    }

    // A device that goes away while its port is unwatched is told at once, by the port itself,
    // not only when the sleep is over; the port then reports for itself.
    void portThatFailsReportsItselfAtOnce()
    {
        QSignalSpy failed(m_port, &QSerialPort::errorOccurred);
        QVERIFY(m_watch->sleepUntil(std::chrono::steady_clock::now() + 60s));
        QVERIFY(m_sim.control("hangup 0"));
        QVERIFY(writeNow(*m_port, "MX\r"));
        QVERIFY(portReportsAFailure(failed));
        QVERIFY(!m_watch->attached());
    }

    // The device goes away just as the sleep ends, and the event loop finds both at once: the
    // moment is reported, and the failure too, even when the next sleep follows at once (a
    // reply that came whole before the device went).
    void failureThatComesWithTheMomentIsFound()
    {
        QSignalSpy failed(m_port, &QSerialPort::errorOccurred);
        QSignalSpy due(m_watch, &PortWatch::due);
        QVERIFY(m_sim.control("hangup 0"));
        QVERIFY(writeNow(*m_port, "MX\r"));
        QVERIFY(m_watch->sleepUntil(std::chrono::steady_clock::now() + 20ms));
        // Neither is looked at until both are there.
        QThread::msleep(100);
        QVERIFY(due.wait(5000));
        QVERIFY(m_watch->sleepUntil(std::chrono::steady_clock::now() + 60s));
        QVERIFY(portReportsAFailure(failed));
        QVERIFY(!m_watch->attached());
        QCOMPARE(due.size(), 1);
    }

    // A port that is not open cannot be watched; nothing changes.
    void closedPortIsNotTaken()
    {
        m_watch->detach();
        m_port->close();
        QVERIFY(!m_watch->attach());
        QVERIFY(!m_watch->sleepUntil(std::chrono::steady_clock::now() + 1s));
        QVERIFY(!m_watch->asleep());
    }

private:
    SimProbe m_sim;
    QSerialPort* m_port = nullptr;
    PortWatch* m_watch = nullptr;
};

QTEST_GUILESS_MAIN(TestPortWatch)
#include "tst_portwatch.moc"
