// SPDX-License-Identifier: GPL-3.0-or-later
// What one wake-up a reply costs on this machine, before any of our code runs.
//
// A display cycle is 17 transactions, and a process that sleeps through each reply wakes once
// for each of them. This runs the same commands, in turns, three ways against the simulated
// probe paced at 2400 baud, each on a probe of its own:
//  - bare: write the command, set a timer descriptor to when the reply should have ended,
//    block on it, read the reply (four system calls a reply, no event loop): the floor of any
//    program that wakes once a reply;
//  - event loop: the same calls, woken through Qt's event loop (a socket notifier on the timer
//    descriptor) with a reply limit (a QTimer) started and stopped for each command, as the
//    link needs one;
//  - link: the program's own ProbeLink and MeasurementCycle, as bench_cycle measures them.
// The commands and the replies' lengths are taken from a cycle of the link first. Each round runs
// one cycle of each way, so all three meet the same state of the machine; the medians of the
// CPU share (user + system time over the cycle's wall time) are compared.
//
// Usage: bench_wakefloor [rounds]   (default 20)
#include "../tests/support/simprobe.h"
#include "benchstats.h"

#include "calibration/factors.h"
#include "common/settingsinforce.h"
#include "measurement/measurementcycle.h"
#include "probe/measuringprobe.h"
#include "probe/probelink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <cstdio>

#include <fcntl.h>
#include <poll.h>
#include <sys/timerfd.h>
#include <termios.h>
#include <unistd.h>

using namespace kavelo;
using namespace std::chrono_literals;

namespace {

constexpr auto CharacterTime = std::chrono::nanoseconds(10 * 1'000'000'000LL / 2400);
// About what the link learns for the simulated probe.
constexpr auto Latency = 300us;

struct Transaction {
    QByteArray command; // with its carriage return
    int replyLength = 0;
};

// A pseudo-terminal in the probe's raw mode, without Qt.
int openRaw(const QString& device)
{
    const int fd = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios t{};
    if (fd < 0 || ::tcgetattr(fd, &t) != 0)
        return -1;
    ::cfmakeraw(&t);
    ::cfsetspeed(&t, B2400);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    return ::tcsetattr(fd, TCSANOW, &t) == 0 ? fd : -1;
}

void armAt(int timer, std::chrono::steady_clock::time_point moment)
{
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(moment.time_since_epoch()).count();
    itimerspec when{};
    when.it_value.tv_sec = time_t(ns / 1'000'000'000);
    when.it_value.tv_nsec = long(ns % 1'000'000'000);
    ::timerfd_settime(timer, TFD_TIMER_ABSTIME, &when, nullptr);
}

std::chrono::steady_clock::time_point sendAndDue(int port, int timer, const Transaction& t)
{
    [[maybe_unused]] const ssize_t sent = ::write(port, t.command.constData(), size_t(t.command.size()));
    const auto due = std::chrono::steady_clock::now() + CharacterTime * (t.command.size() + t.replyLength) + Latency;
    armAt(timer, due);
    return due;
}

// Reads what has come; true once the reply's "?" is in.
bool readOn(int port, QByteArray& reply)
{
    char buffer[256];
    const ssize_t n = ::read(port, buffer, sizeof buffer);
    if (n > 0)
        reply.append(buffer, n);
    return reply.endsWith('?');
}

void bareCycle(int port, int timer, const QList<Transaction>& cycle)
{
    for (const Transaction& t : cycle) {
        sendAndDue(port, timer, t);
        pollfd due{timer, POLLIN, 0};
        ::poll(&due, 1, 2000);
        QByteArray reply;
        while (!readOn(port, reply)) {
            pollfd more{port, POLLIN, 0};
            if (::poll(&more, 1, 1000) <= 0)
                break;
        }
    }
}

// The same transactions, each wake-up through the event loop.
class LoopCycle : public QObject {
public:
    LoopCycle(int port, int timer, QList<Transaction> cycle)
        : m_port(port)
        , m_timer(timer)
        , m_cycle(std::move(cycle))
        , m_due(timer, QSocketNotifier::Read)
        , m_input(port, QSocketNotifier::Read)
    {
        m_input.setEnabled(false);
        m_limit.setSingleShot(true);
        m_limit.setTimerType(Qt::CoarseTimer);
        connect(&m_due, &QSocketNotifier::activated, this, &LoopCycle::read);
        connect(&m_input, &QSocketNotifier::activated, this, &LoopCycle::read);
        connect(&m_limit, &QTimer::timeout, this, &LoopCycle::next);
    }
    void run()
    {
        m_next = 0;
        m_done = false;
        send();
        while (!m_done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

private:
    void send()
    {
        m_reply.clear();
        sendAndDue(m_port, m_timer, m_cycle.at(m_next));
        m_limit.start(ProbeLink::ReplyTimeoutMs);
    }
    void read()
    {
        if (!readOn(m_port, m_reply)) {
            m_input.setEnabled(true);
            return;
        }
        m_input.setEnabled(false);
        m_limit.stop();
        next();
    }
    void next()
    {
        // The timer descriptor is set again by the next command, or read here at the end.
        if (++m_next < m_cycle.size()) {
            send();
            return;
        }
        std::uint64_t expirations = 0;
        [[maybe_unused]] const ssize_t taken = ::read(m_timer, &expirations, sizeof expirations);
        m_done = true;
    }

    int m_port;
    int m_timer;
    QList<Transaction> m_cycle;
    QSocketNotifier m_due;
    QSocketNotifier m_input;
    QTimer m_limit;
    QByteArray m_reply;
    qsizetype m_next = 0;
    bool m_done = false;
};

// CPU share of one call of `cycle`.
template <typename Cycle> double cpuShare(Cycle&& cycle)
{
    QElapsedTimer wall;
    const double cpu0 = cpuSeconds();
    wall.start();
    cycle();
    const double wallS = double(wall.nsecsElapsed()) / 1e9;
    return (cpuSeconds() - cpu0) / wallS;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    const QStringList probeArgs{"--pace", "--quiet", "--x", "512", "--y", "87", "--z", "1023", "--battery", "486"};
    SimProbe linkProbe;
    SimProbe bareProbe;
    if (!linkProbe.start(probeArgs) || !bareProbe.start(probeArgs)) {
        std::fprintf(stderr, "bench_wakefloor: the simulated probes did not start\n");
        return 1;
    }
    ProbeLink link;
    QString error;
    if (!link.open(linkProbe.devicePath(), &error)) {
        std::fprintf(stderr, "bench_wakefloor: %s\n", qPrintable(error));
        return 1;
    }
    const int port = openRaw(bareProbe.devicePath());
    const int timer = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (port < 0 || timer < 0) {
        std::fprintf(stderr, "bench_wakefloor: the second probe's port did not open\n");
        return 1;
    }
    Calibration calibration;
    calibration.rangeFactors.fill(1.0f);
    calibration.filterFactors.fill(1.0f);

    SerialProbe probe(link);
    MeasurementCycle measurement(
        &probe, calibration, NumberFormat::decimalComma(), [] { return selectionFor(1, 0); }, StatusTextStyle::Display);
    const auto linkCycle = [&] {
        bool done = false;
        const auto c = QObject::connect(&measurement, &MeasurementCycle::finished, [&done] { done = true; });
        measurement.tick();
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QObject::disconnect(c);
    };

    // The commands of a cycle and their replies' lengths, from the link; a few cycles more let
    // it learn the lengths and its latency.
    QList<Transaction> cycle;
    const auto sent = QObject::connect(&link, &ProbeLink::commandSent, [&cycle](const QByteArray& c) {
        cycle.append({c + '\r', 0});
    });
    const auto received = QObject::connect(&link, &ProbeLink::chunkReceived, [&cycle](const QByteArray& c) {
        if (!cycle.isEmpty())
            cycle.last().replyLength += int(c.size());
    });
    linkCycle();
    QObject::disconnect(sent);
    QObject::disconnect(received);
    for (int i = 0; i < 3; ++i)
        linkCycle();
    if (cycle.isEmpty()) {
        std::fprintf(stderr, "bench_wakefloor: the link sent nothing\n");
        return 1;
    }

    LoopCycle loop(port, timer, cycle);
    std::vector<double> bare, event, ours;
    std::printf("%d transactions a cycle\nround  bare      event loop  link\n", int(cycle.size()));
    for (int r = 0; r < rounds; ++r) {
        bare.push_back(cpuShare([&] { bareCycle(port, timer, cycle); }));
        event.push_back(cpuShare([&] { loop.run(); }));
        ours.push_back(cpuShare(linkCycle));
        std::printf("%5d  %.3f%%   %.3f%%      %.3f%%\n", r + 1, 100 * bare.back(), 100 * event.back(),
                    100 * ours.back());
    }
    std::printf("median CPU share over %d rounds: bare %.3f%%, event loop %.3f%%, link %.3f%%\n", rounds,
                100 * median(bare), 100 * median(event), 100 * median(ours));
    ::close(port);
    ::close(timer);
    return 0;
}
