// SPDX-License-Identifier: GPL-3.0-or-later
// The probe link against the simulated probe on a pseudo-terminal, through the real serial port code.
#include "../support/probetime.h"
#include "../support/splitsuite.h"
#include "../support/wakeups.h"

#include "common/settingsinforce.h"
#include "platform/serialdevicemap.h"
#include "probe/commands.h"
#include "probe/portselection.h"
#include "probe/probelink.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <memory>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

using namespace kavelo;

namespace {

// Runs one job and waits for it; the replies in order.
QList<ProbeReply> runJob(ProbeLink& link, const QList<QByteArray>& commands, QObject* context = nullptr,
                         int timeoutMs = 0)
{
    QList<ProbeReply> replies;
    QList<ProbeStep> steps;
    for (const QByteArray& c : commands)
        steps.append({c, [&replies](const ProbeReply& r) { replies.append(r); }});
    bool done = false;
    // A job that does not finish here is dropped with this, and never calls into the lists.
    QObject waiting;
    QObject* const owner = context ? context : &waiting;
    link.run(
        owner, steps, [&done] { done = true; }, timeoutMs);
    // Longer than a silent probe's cycle at the probe's own limits (17 of them and the waits
    // after them, some 20 s) takes in a slow, instrumented build.
    if (!QTest::qWaitFor([&] { return done; }, 60000))
        qWarning("job did not finish");
    return replies;
}

// The measurement cycle's commands, with the simulated probe's answers to them below.
const QList<QByteArray> CycleCommands{"MX", "MY", "MZ", "RS", "MB", "RS", "RS", "RS", "RS",
                                      "RS", "RS", "RS", "RS", "RS", "RS", "RS", "RS"};
const QStringList SimValues{"x 500", "y 120", "z 30", "battery 486", "status 129"};

int ownValue(const QByteArray& command)
{
    static const QHash<QByteArray, int> values{{"MX", 500}, {"MY", 120}, {"MZ", 30}, {"MB", 486}, {"RS", 129}};
    return values.value(command);
}

QList<int> valuesOf(const QList<ProbeReply>& replies)
{
    QList<int> values;
    for (const ProbeReply& r : replies)
        values << r.value;
    return values;
}

QList<int> ownValues(int cycles)
{
    QList<int> values;
    for (int i = 0; i < cycles; ++i)
        for (const QByteArray& c : CycleCommands)
            values << ownValue(c);
    return values;
}

QList<ProbeReply> runCycles(ProbeLink& link, int cycles)
{
    QList<ProbeReply> replies;
    for (int i = 0; i < cycles; ++i)
        replies += runJob(link, CycleCommands);
    return replies;
}

bool runsUnderWine()
{
#ifdef Q_OS_WIN
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
#else
    return false;
#endif
}

bool isDemo(const ProbeChoice& probes)
{
    return dynamic_cast<const DemoProbe*>(probes.current()) != nullptr;
}

} // namespace

class TestProbeLink : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_link = std::make_unique<ProbeLink>();
        m_link->setLimits(shortLimits());
        QVERIFY(m_sim.start());
        QVERIFY(m_link->open(m_sim.devicePath()));
    }
    void cleanup()
    {
        m_link.reset();
        m_sim.stop();
    }

    void replyForms_data()
    {
        QTest::addColumn<QStringList>("controls");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("axis") << QStringList{"x 500"} << QByteArray("MX") << QByteArray("500?") << 500;
        QTest::newRow("overflow tops at 1023")
            << QStringList{"y 5000"} << QByteArray("MY") << QByteArray("1023?") << 1023;
        QTest::newRow("characters before the digits")
            << QStringList{"prefix U=", "battery 486"} << QByteArray("MB") << QByteArray("U=486?") << 486;
        QTest::newRow("chunks 5, 12, ?") << QStringList{"script 5|12|?"} << QByteArray("MZ") << QByteArray("512?")
                                         << 512;
        QTest::newRow("one character a chunk")
            << QStringList{"chunk 1", "gap 5", "status 143"} << QByteArray("RS") << QByteArray("143?") << 143;
        // The port keeps 1024 characters; a full buffer stops its reading until it is taken.
        QTest::newRow("more than the port holds, read to its end")
            << QStringList{"garbage long"} << QByteArray("MX") << QByteArray(ReplyReader::MaxReplyBytes, '7') << 0;
    }
    void replyForms()
    {
        QFETCH(QStringList, controls);
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, text);
        QFETCH(int, value);
        for (const QString& c : controls)
            QVERIFY(m_sim.control(c));
        const auto replies = runJob(*m_link, {command});
        QCOMPARE(replies.size(), 1);
        QCOMPARE(replies[0].outcome, ProbeReply::Outcome::Complete);
        QCOMPARE(replies[0].text, text);
        QCOMPARE(replies[0].value, value);
    }

    // A reply that comes after its limit reads 0 for its own command and is thrown away; every
    // later command of the cycle, and of the cycles after it, reads its own value. The probe is
    // paced like the 2400 baud wire and the next command goes out as soon as the link lets it.
    // At the probe's own limits and wire: a row's margin is the 5 % a coarse reply timer may be
    // off and a few characters' wire time, which the tests' shorter time would cut to a few
    // milliseconds (this suite's ctest entries run it apart from the rest).
    void lateReplyNeverAnswersALaterCommand_data()
    {
        QTest::addColumn<int>("late"); // index of the late command in the cycle
        QTest::addColumn<QString>("pieces");
        QTest::addColumn<int>("gapMs");
        const int limit = ProbeLink::ReplyTimeoutMs;
        QTest::newRow("MX 50 ms after its limit") << 0 << "|500?" << limit + 50;
        QTest::newRow("MZ 100 ms after") << 2 << "|30?" << limit + 100;
        QTest::newRow("MB 300 ms after") << 4 << "|486?" << limit + 300;
        QTest::newRow("RS 900 ms after") << 3 << "|129?" << limit + 900;
        QTest::newRow("MX begun in time, ended 100 ms after") << 0 << "5|00?" << limit + 100;
        QTest::newRow("last RS 300 ms after, next cycle waits") << 16 << "1|29?" << limit + 300;
    }
    void lateReplyNeverAnswersALaterCommand()
    {
        QFETCH(int, late);
        QFETCH(QString, pieces);
        QFETCH(int, gapMs);
        m_link->setLimits({});
        for (const QString& c : SimValues)
            QVERIFY(m_sim.control(c));
        QVERIFY(m_sim.control("pace on"));
        QVERIFY(m_sim.control(QStringLiteral("gap %1").arg(gapMs)));
        for (int i = 0; i < late; ++i)
            QVERIFY(m_sim.control(QStringLiteral("script %1?").arg(ownValue(CycleCommands[i]))));
        QVERIFY(m_sim.control("script " + pieces));
        QSignalSpy stale(m_link.get(), &ProbeLink::staleInputDiscarded);

        const QList<ProbeReply> replies = runCycles(*m_link, 11);
        QList<int> expected = ownValues(11);
        expected[late] = 0;
        QCOMPARE(valuesOf(replies), expected);
        QCOMPARE(replies[late].outcome, ProbeReply::Outcome::TimedOut);
        QVERIFY(!stale.isEmpty());
        QCOMPARE(stale.constLast().first().toByteArray().right(1), QByteArray("?"));
        QVERIFY2(replies[late + 1].resynchronised, "the transaction after the late reply says it resynchronised");
        QVERIFY(m_link->resynchronisations() > 0);
        QCOMPARE(m_sim.commands().size(), 11 * CycleCommands.size());
    }

    // A reply seconds late, while the link goes on sending: the probe takes the commands sent
    // meanwhile and answers them after it, in order, in one burst. Every value is then its own
    // command's or 0, also when the program is slow to take what came (a handler that holds the
    // loop after each time-out, as an instrumented build or a loaded machine does), and once the
    // burst is through every command reads its own again. At the probe's own limits and wire.
    void replySecondsLateNeverAnswersALaterCommand_data()
    {
        QTest::addColumn<int>("late"); // index of the late command in the first cycle
        QTest::addColumn<int>("lateMs"); // after its command
        QTest::addColumn<int>("slowMs"); // the loop held after each time-out
        QTest::addColumn<int>("idleMs"); // the line idle before, after a reply (a grid's click)
        QTest::newRow("MZ 4 s late") << 2 << 4000 << 0 << 0;
        QTest::newRow("MX 4 s late, slow program") << 0 << 4000 << 400 << 0;
        QTest::newRow("RS 2.5 s late, slow program") << 3 << 2500 << 900 << 0;
        QTest::newRow("MB 5 s late") << 4 << 5000 << 0 << 0;
        QTest::newRow("MX 4 s late after the line was idle") << 0 << 4000 << 0 << ProbeLink::OwedReplyLifetimeMs + 500;
    }
    void replySecondsLateNeverAnswersALaterCommand()
    {
        QFETCH(int, late);
        QFETCH(int, lateMs);
        QFETCH(int, slowMs);
        QFETCH(int, idleMs);
        m_link->setLimits({});
        for (const QString& c : SimValues)
            QVERIFY(m_sim.control(c));
        QVERIFY(m_sim.control("pace on"));
        if (idleMs > 0) {
            QCOMPARE(valuesOf(runJob(*m_link, {"MB"})), QList<int>{486});
            QTest::qWait(idleMs);
        }
        QVERIFY(m_sim.control(QStringLiteral("gap %1").arg(lateMs)));
        for (int i = 0; i < late; ++i)
            QVERIFY(m_sim.control(QStringLiteral("script %1?").arg(ownValue(CycleCommands[i]))));
        QVERIFY(m_sim.control(QStringLiteral("script |%1?").arg(ownValue(CycleCommands[late]))));
        const auto holdsTheLoop = connect(m_link.get(), &ProbeLink::replyTimedOut, [slowMs](const QByteArray&) {
            if (slowMs > 0)
                QThread::msleep(ulong(slowMs));
        });

        const QList<ProbeReply> replies = runCycles(*m_link, 4);
        disconnect(holdsTheLoop);
        const QList<int> own = ownValues(4);
        QCOMPARE(replies.size(), own.size());
        int zeros = 0;
        for (qsizetype i = 0; i < replies.size(); ++i) {
            const int value = replies[i].value;
            QVERIFY2(value == own[i] || value == 0,
                     qPrintable(QStringLiteral("%1 read %2, its own is %3")
                                    .arg(QString::fromLatin1(CycleCommands[i % CycleCommands.size()]))
                                    .arg(value)
                                    .arg(own[i])));
            zeros += value == 0 ? 1 : 0;
        }
        QCOMPARE(replies[late].value, 0);
        // Only the commands sent while the probe was held up go without their values.
        QVERIFY2(zeros <= 1 + lateMs / ProbeLink::ReplyTimeoutMs, qPrintable(QString::number(zeros)));
        QCOMPARE(valuesOf(replies.mid(2 * CycleCommands.size())), ownValues(2));
        QCOMPARE(m_link->owedReplies(), 0);
    }

    // A command the probe never answers (it did not hear it) leaves the link counting a reply
    // that never comes: the probe's next answers then pay for it. Still no value is another
    // command's, and after a quiet line has shown the count wrong every command reads its own.
    void replyNeverSentCostsValuesNotTheirOwners()
    {
        for (const QString& c : SimValues)
            QVERIFY(m_sim.control(c));
        QVERIFY(paceAtTestSpeed(m_sim));
        QVERIFY(m_sim.control("script 500?"));
        QVERIFY(m_sim.control("script")); // MY is heard, never answered
        QElapsedTimer clock;
        clock.start();
        QList<ProbeReply> replies;
        while (replies.size() < 40 * CycleCommands.size()) {
            replies += runJob(*m_link, CycleCommands);
            if (valuesOf(replies.mid(replies.size() - CycleCommands.size())) == ownValues(1))
                break;
        }
        const QList<int> own = ownValues(int(replies.size() / CycleCommands.size()));
        for (qsizetype i = 0; i < replies.size(); ++i)
            QVERIFY2(replies[i].value == own[i] || replies[i].value == 0, qPrintable(QString::number(i)));
        QCOMPARE(replies[1].value, 0);
        QCOMPARE(valuesOf(replies.mid(replies.size() - CycleCommands.size())), ownValues(1));
        // Within a quiet line's wait and a few limits, not never.
        QVERIFY(clock.elapsed() < m_link->limits().owedReplyLifetimeMs + 20 * m_link->limits().replyTimeoutMs);
        QCOMPARE(valuesOf(runCycles(*m_link, 2)), ownValues(2));
    }

    // Digits after a reply's "?" answer no command: the next read gets its own reply.
    void secondReplyToOneCommandIsThrownAway()
    {
        QVERIFY(m_sim.control("script ?|512?"));
        QVERIFY(m_sim.control("gap 40"));
        const auto replies = runJob(*m_link, {"MX"});
        QCOMPARE(replies[0].value, 0);
        QCOMPARE(replies[0].outcome, ProbeReply::Outcome::Complete);
        QSignalSpy stale(m_link.get(), &ProbeLink::staleInputDiscarded);
        QVERIFY(stale.wait(1000)); // "512?" comes while no command waits
        const auto next = runJob(*m_link, {"RS"});
        QCOMPARE(next[0].value, 129);
        QVERIFY(next[0].resynchronised);
    }

    // A reply nobody asked for, between two cycles, right before the next command goes out.
    void unsolicitedReplyBetweenCycles()
    {
        for (const QString& c : SimValues)
            QVERIFY(m_sim.control(c));
        QVERIFY(paceAtTestSpeed(m_sim));
        bool sent = false;
        m_link->run(nullptr, {{"MX", [&](const ProbeReply&) {
                                   // Written to the port before the next cycle's first command.
                                   sent = m_sim.control("send 777?");
                               }}});
        QList<ProbeReply> replies = runCycles(*m_link, 3);
        QVERIFY(sent);
        QCOMPARE(valuesOf(replies), ownValues(3));
        QVERIFY(m_link->resynchronisations() > 0);
    }

    // Stop and start while a cycle is on the wire: the port closes and opens again at once, the
    // reply owed from before the close reaches the reopened port and is not taken. The moments
    // are those of the probe's wire, run at the tests' speed.
    void reopenWhileAReplyIsOnTheWire_data()
    {
        QTest::addColumn<int>("offsetMs");
        for (int ms : {5, 12, 20, 30, 50, 100, 200, 400})
            QTest::addRow("%d ms into the cycle", ms) << scaled(ms);
    }
    void reopenWhileAReplyIsOnTheWire()
    {
        QFETCH(int, offsetMs);
        for (const QString& c : SimValues)
            QVERIFY(m_sim.control(c));
        QVERIFY(paceAtTestSpeed(m_sim));
        auto* window = new QObject; // the stopped window: its job is dropped with it
        m_link->run(window, cycleStepsInto(nullptr));
        QTest::qWait(offsetMs);
        delete window;
        QVERIFY(m_link->open(m_sim.devicePath()));
        QCOMPARE(valuesOf(runCycles(*m_link, 10)), ownValues(10));
    }

    // The same, with time between the stop and the start and a late reply in flight.
    void reopenAfterALateReplyWasCutOff()
    {
        for (const QString& c : SimValues)
            QVERIFY(m_sim.control(c));
        QVERIFY(paceAtTestSpeed(m_sim));
        QVERIFY(m_sim.control(QStringLiteral("gap %1").arg(scaled(600))));
        QVERIFY(m_sim.control("script 5|00?"));
        m_link->run(nullptr, {{"MX", {}}});
        QTest::qWait(scaled(100));
        m_link->close();
        QTest::qWait(scaled(100));
        QVERIFY(m_link->open(m_sim.devicePath()));
        QCOMPARE(valuesOf(runCycles(*m_link, 2)), ownValues(2));
    }

    // Another program sent a command and let go of the port before its reply was through (a
    // probe tool stopped in the middle of a run). The rest of that reply comes after the port
    // is opened here, one slow piece after another, and answers none of our commands.
    void portTakenOverInTheMiddleOfAReply()
    {
        for (const QString& c : SimValues)
            QVERIFY(m_sim.control(c));
        QVERIFY(m_sim.control("chunk 1"));
        // Pieces well inside the quiet grace, so that the line is not quiet between them.
        QVERIFY(m_sim.control(QStringLiteral("gap %1").arg(m_link->limits().quietGraceMs * 2 / 5)));
        m_link->close();
        {
            ProbeLink other;
            other.setLimits(shortLimits());
            QVERIFY(other.open(m_sim.devicePath()));
            bool left = false;
            ProbeStep step{"MY", {}};
            step.onChunk = [&](const QByteArray&) {
                other.close();
                left = true;
            };
            other.run(nullptr, {step});
            QVERIFY(QTest::qWaitFor([&] { return left; }, 10000));
        }
        QVERIFY(m_link->open(m_sim.devicePath()));
        QCOMPARE(valuesOf(runJob(*m_link, {"MX", "MZ", "MB", "RS"})), (QList<int>{500, 30, 486, 129}));
    }

    // At the wire's own pace the link sleeps through a reply as long as its command's last one.
    // Replies that then come longer or shorter, or in slow pieces, each still answer their own
    // command, whole.
    void repliesSleptThroughAtTheWirePace_data()
    {
        QTest::addColumn<QStringList>("controls");
        QTest::addColumn<QList<int>>("values"); // of MX, MY, MX, MY after the controls
        QTest::newRow("longer") << QStringList{"x 1000", "y 1023"} << QList<int>{1000, 1023, 1000, 1023};
        QTest::newRow("shorter") << QStringList{"x 5", "y 7"} << QList<int>{5, 7, 5, 7};
        QTest::newRow("one longer, one shorter") << QStringList{"x 5", "y 1000"} << QList<int>{5, 1000, 5, 1000};
        QTest::newRow("characters before the digits") << QStringList{"prefix U="} << QList<int>{500, 120, 500, 120};
        QTest::newRow("slow pieces") << QStringList{"chunk 1", "gap 20"} << QList<int>{500, 120, 500, 120};
        QTest::newRow("a piece late by half a reply")
            << QStringList{"script 5|00?", "gap 15"} << QList<int>{500, 120, 500, 120};
    }
    void repliesSleptThroughAtTheWirePace()
    {
        QFETCH(QStringList, controls);
        QFETCH(QList<int>, values);
        m_link->setLimits({});
        for (const QString& c : SimValues)
            QVERIFY(m_sim.control(c));
        QVERIFY(m_sim.control("pace on"));
        // Replies read as they come first teach the link their lengths and pace.
        QCOMPARE(valuesOf(runJob(*m_link, {"MX", "MY", "MX", "MY", "MX", "MY"})),
                 (QList<int>{500, 120, 500, 120, 500, 120}));
        for (const QString& c : controls)
            QVERIFY(m_sim.control(c));
        const auto replies = runJob(*m_link, {"MX", "MY", "MX", "MY"});
        QCOMPARE(valuesOf(replies), values);
        for (const ProbeReply& r : replies)
            QCOMPARE(r.outcome, ProbeReply::Outcome::Complete);
    }

    // A cycle against a probe at the wire's pace wakes the program about once a reply, where
    // reading each character as it comes would wake it once a character (some 70 a cycle).
    void aCycleAtTheWirePaceWakesAboutOnceAReply()
    {
#ifndef Q_OS_LINUX
        QSKIP("only Linux lets the link leave the port unwatched");
#else
        m_link->close();
        m_sim.stop();
        // Quiet: the probe's log of each command would wake the test as well.
        QVERIFY(m_sim.start({"--quiet", "--pace", "--x", "500", "--y", "120", "--z", "30"}));
        m_link->setLimits({});
        QVERIFY(m_link->open(m_sim.devicePath()));
        const auto runCycle = [&] {
            // Waits in the event loop only: a wait that polls would wake the thread itself.
            QEventLoop loop;
            qsizetype characters = 0;
            const auto counting = connect(m_link.get(), &ProbeLink::chunkReceived,
                                          [&](const QByteArray& chunk) { characters += chunk.size(); });
            QList<ProbeStep> steps;
            for (const QByteArray& c : CycleCommands)
                steps.append({c, [](const ProbeReply&) {}});
            m_link->run(nullptr, steps, [&loop] { loop.quit(); });
            QTimer::singleShot(60000, &loop, &QEventLoop::quit);
            loop.exec();
            disconnect(counting);
            return characters;
        };
        runCycle(); // teaches the link the replies' lengths and pace
        runCycle();
        const long before = threadWakeUps();
        const qsizetype characters = runCycle() + runCycle();
        const long wakeUps = threadWakeUps() - before;
        QVERIFY(characters > 2 * 3 * CycleCommands.size());
        QVERIFY2(wakeUps < 2 * 2 * CycleCommands.size(),
                 qPrintable(QStringLiteral("%1 wake-ups for %2 characters").arg(wakeUps).arg(characters)));
#endif
    }

    // A silent probe keeps its cycle within 20 % above the 17 reply limits it must wait for. At
    // the probe's own limits: the machine's timer latency would weigh four times as much against
    // the tests' short ones (this suite's ctest entries run it apart from the rest).
    void silentProbeCycleStaysNearItsLimits()
    {
        m_link->setLimits({});
        QVERIFY(m_sim.control("silent on"));
        QElapsedTimer clock;
        clock.start();
        const auto replies = runCycles(*m_link, 1);
        const qint64 elapsed = clock.elapsed();
        QCOMPARE(valuesOf(replies), QList<int>(CycleCommands.size(), 0));
        const qint64 bound = CycleCommands.size() * m_link->limits().replyTimeoutMs * 12 / 10;
        QVERIFY2(elapsed <= bound, qPrintable(QStringLiteral("%1 ms > %2 ms").arg(elapsed).arg(bound)));
        // When it speaks again, its first reply counts.
        QVERIFY(m_sim.control("silent off"));
        QCOMPARE(valuesOf(runJob(*m_link, {"MB"})), QList<int>{480});
    }

    void silentProbeGivesZeroAfterTheLimitWhileTheLoopRuns()
    {
        QVERIFY(m_sim.control("silent on"));
        int ticks = 0;
        QTimer ui;
        connect(&ui, &QTimer::timeout, [&ticks] { ++ticks; });
        ui.start(scaled(20));
        QSignalSpy timedOut(m_link.get(), &ProbeLink::replyTimedOut);
        QElapsedTimer clock;
        clock.start();
        const auto replies = runJob(*m_link, {"MX"});
        QVERIFY(clock.elapsed() >= m_link->limits().replyTimeoutMs - scaled(50));
        QCOMPARE(replies[0].outcome, ProbeReply::Outcome::TimedOut);
        QCOMPARE(replies[0].value, 0);
        QCOMPARE(timedOut.size(), 1);
        QVERIFY2(ticks >= 10, "the event loop must keep running while the reply is awaited");
    }

    void measureSettingsKeepEveryReplyWithItsCommand()
    {
        QVERIFY(m_sim.control("x 321"));
        bool sent = false;
        sendMeasureSettings(*m_link, nullptr, 2, 3, [&sent] { sent = true; });
        QVERIFY(QTest::qWaitFor([&] { return sent; }, 5000));
        const auto replies = runJob(*m_link, {"MX", "RS"});
        QCOMPARE(replies[0].value, 321);
        QCOMPARE(replies[1].value, 143);
        QTRY_COMPARE(m_sim.commands(), (QStringList{"WS143", "RS", "RS", "MX", "RS"}));
    }

    void jobOfAVanishedCallerIsDropped()
    {
        QVERIFY(paceAtTestSpeed(m_sim));
        auto* caller = new QObject;
        bool called = false;
        bool doneCalled = false;
        QSignalSpy sent(m_link.get(), &ProbeLink::commandSent);
        m_link->run(caller,
                    {{"MX", [&called](const ProbeReply&) { called = true; }},
                     {"MY", [&called](const ProbeReply&) { called = true; }}},
                    [&doneCalled] { doneCalled = true; });
        QVERIFY(sent.size() == 1 || sent.wait(1000)); // MX is on the wire, its reply is not
        delete caller;
        // The next caller gets its own reply, not the one that was still on its way.
        const auto replies = runJob(*m_link, {"RS"});
        QCOMPARE(replies[0].value, 129);
        QVERIFY(!called);
        QVERIFY(!doneCalled);
        QTRY_COMPARE(m_sim.commands(), (QStringList{"MX", "RS"}));
    }

    void callbacksNeverRunInsideEachOther()
    {
        // Handlers that queue work or close the port must not have the rest of the job, its
        // end, or the new job run before they return.
        QStringList events;
        int depth = 0;
        auto step = [&](const char* command, std::function<void()> extra = {}) {
            return ProbeStep{command, [&, name = QString::fromLatin1(command), extra](const ProbeReply&) {
                                 QCOMPARE(depth, 0);
                                 ++depth;
                                 events << name;
                                 if (extra)
                                     extra();
                                 --depth;
                             }};
        };
        bool allDone = false;
        auto queueSecond = [&] {
            m_link->run(nullptr, {step("MB")}, [&] {
                events << "second done";
                allDone = true;
            });
        };
        // MX's reply arrives from the port; its handler closes the port (so everything after it
        // fails at once) and queues a second job.
        m_link->run(nullptr,
                    {step("MX",
                          [&] {
                              m_link->close();
                              queueSecond();
                          }),
                     step("MY"), step("MZ")},
                    [&] { events << "first done"; });
        QVERIFY(QTest::qWaitFor([&] { return allDone; }, 5000));
        QCOMPARE(events, (QStringList{"MX", "MY", "MZ", "first done", "MB", "second done"}));
    }

    void unpluggedProbeEndsTheTransactionAndIsReportedOnce()
    {
        QVERIFY(m_sim.control("silent on"));
        QSignalSpy lost(m_link.get(), &ProbeLink::portLost);
        QList<ProbeReply> replies;
        bool done = false;
        m_link->run(nullptr,
                    {{"MX", [&](const ProbeReply& r) { replies.append(r); }},
                     {"MY", [&](const ProbeReply& r) { replies.append(r); }}},
                    [&done] { done = true; });
        QTest::qWait(50);
        m_sim.kill();
        QVERIFY(QTest::qWaitFor([&] { return done; }, m_link->limits().replyTimeoutMs * 3));
        QTest::qWait(200);
        QCOMPARE(replies.size(), 2);
        for (const ProbeReply& r : replies)
            QCOMPARE(r.value, 0);
        QCOMPARE(lost.size(), 1);
        QVERIFY(!m_link->isOpen());
        // Later work fails at once instead of waiting for the time limit.
        QElapsedTimer clock;
        clock.start();
        const auto later = runJob(*m_link, {"MZ"});
        QCOMPARE(later[0].outcome, ProbeReply::Outcome::Failed);
        QVERIFY(clock.elapsed() < m_link->limits().replyTimeoutMs);
    }

    // A lost device is looked for until it is back, and opened again by itself; a close by the
    // program (another port, demo mode) ends the search.
    void lostDeviceIsOpenedAgainUntilTheProgramClosesThePort()
    {
#ifdef Q_OS_WIN
        // A COM port comes back under its own name; the simulator is asked to take it again.
        const QString path = m_sim.devicePath();
        const QStringList again{QStringLiteral("--com-number"), path.mid(3)};
        const auto plugIn = [&] { return m_sim.start(again) && m_sim.devicePath() == path; };
        const auto unplugged = [] { return true; };
#else
        // A link of one's own naming stands for the device node that comes and goes.
        QTemporaryDir dir;
        const QString path = dir.filePath("probe");
        QVERIFY(QFile::link(m_sim.devicePath(), path));
        const auto plugIn = [&] { return m_sim.start() && QFile::link(m_sim.devicePath(), path); };
        const auto unplugged = [&] { return QFile::remove(path); };
#endif
        QVERIFY(m_link->open(path));
        QSignalSpy lost(m_link.get(), &ProbeLink::portLost);
        QSignalSpy restored(m_link.get(), &ProbeLink::portRestored);
        for (int round = 0; round < 2; ++round) {
            m_sim.kill();
            runJob(*m_link, {"MX"});
            QTRY_COMPARE(lost.size(), round + 1);
            QVERIFY(unplugged());
            if (round == 1)
                m_link->close();
            QVERIFY(plugIn());
            if (round == 0) {
                QVERIFY(restored.wait(3 * m_link->limits().reconnectIntervalMs));
                QVERIFY(m_link->isOpen());
                QCOMPARE(valuesOf(runJob(*m_link, {"RS"})), QList<int>{129});
            } else {
                QTest::qWait(2 * m_link->limits().reconnectIntervalMs + scaled(200));
                QVERIFY(!m_link->isOpen());
                QCOMPARE(restored.size(), 1);
            }
        }
    }

    void absentOrBusyPortFailsCleanly()
    {
        QString error;
        ProbeLink other;
        // Windows keeps a COM port to its first opener; Wine, which has no such lock, does not.
        if (!runsUnderWine()) {
            QVERIFY2(!other.open(m_sim.devicePath(), &error), "a port in use by another link is busy");
            QVERIFY(!error.isEmpty());
            error.clear();
        }
        m_link->close();
        QVERIFY(!m_link->open(QStringLiteral("/dev/kavelo-no-such-port"), &error));
        QVERIFY(!error.isEmpty());
        const auto replies = runJob(*m_link, {"MX", "MB"});
        QCOMPARE(replies.size(), 2);
        QCOMPARE(replies[0].outcome, ProbeReply::Outcome::Failed);
        QCOMPARE(replies[1].value, 0);
    }

    void initMessungFollowsThePortBox()
    {
        const SerialDeviceMap devices(
            {{"COM0", "COM7", m_sim.devicePath()}, {"COM1", "COM8", "/dev/kavelo-no-such-port"}});
        ProbeChoice probes(*m_link);
        QVERIFY(!isDemo(probes));
        PortOpenResult r = probes.openMeasuringPort(0, "Demo", devices);
        QVERIFY(isDemo(probes));
        QVERIFY(!m_link->isOpen());
        QVERIFY(r.error.isEmpty());

        r = probes.openMeasuringPort(1, "COM7", devices);
        QVERIFY(!isDemo(probes));
        QVERIFY(r.opened);
        QCOMPARE(runJob(*m_link, {"RS"})[0].value, 129);

        r = probes.openMeasuringPort(2, "COM8", devices);
        QVERIFY(!r.opened);
        QVERIFY(r.error.contains("COM8"));
        QVERIFY(!isDemo(probes));

        r = probes.openMeasuringPort(3, "COM9", devices);
        QVERIFY(!r.opened);
        QVERIFY(!r.error.isEmpty());

        SettingsInForce settings;
        initMeasureSettings(probes, 0, settings);
        QVERIFY(isDemo(probes));
        QCOMPARE(settings.taken.averagingCounts, (std::array<int, 3>{1, 5, 10}));
    }

private:
    static QList<ProbeStep> cycleStepsInto(QList<ProbeReply>* replies)
    {
        QList<ProbeStep> steps;
        for (const QByteArray& c : CycleCommands)
            steps.append({c, [replies](const ProbeReply& r) {
                              if (replies)
                                  replies->append(r);
                          }});
        return steps;
    }

    SimProbe m_sim;
    // A link a test: one that counted replies owed by the previous test's probe would wait for
    // them from the next one, whose device may get the same name.
    std::unique_ptr<ProbeLink> m_link;
};

KAVELO_SPLIT_GUILESS_MAIN(TestProbeLink)
#include "tst_probelink.moc"
