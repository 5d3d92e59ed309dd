// SPDX-License-Identifier: GPL-3.0-or-later
// One measurement cycle against the simulated probe paced at 2400 baud.
//
// Reports, per cycle and as the median over the runs:
//  - wall time of the cycle as a ratio to the wire time of its characters (commands with their
//    carriage returns plus replies, 10 bits each at 2400 baud);
//  - CPU time of this process (user + system) as a share of the cycle's wall time, and how often
//    the process woke up (voluntary context switches of all its threads, from /proc: one per
//    wait) and was put aside for another (involuntary ones: a busy machine). Each wake-up costs far more CPU
//    time on a loaded machine, so the share follows the load; compare runs made side by side.
//
// Then the wall time of cycles against a silent probe, as a ratio to the 17 reply limits that
// such a cycle must wait for.
//
// Usage: bench_cycle [cycles [silent-cycles]]   (default 20 and 2)
#include "../tests/support/simprobe.h"
#include "benchstats.h"

#include "calibration/factors.h"
#include "common/settingsinforce.h"
#include "measurement/measurementcycle.h"
#include "probe/commands.h"
#include "probe/measuringprobe.h"
#include "probe/probelink.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

using namespace kavelo;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int cycles = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    const int silentCycles = argc > 2 ? std::max(0, atoi(argv[2])) : 2;
    constexpr double secondsPerChar = 10.0 / 2400.0;

    SimProbe sim;
    if (!sim.start({"--pace", "--quiet", "--x", "512", "--y", "87", "--z", "1023", "--battery", "486"})) {
        std::fprintf(stderr, "bench_cycle: the simulated probe did not start\n");
        return 1;
    }
    ProbeLink link;
    QString error;
    if (!link.open(sim.devicePath(), &error)) {
        std::fprintf(stderr, "bench_cycle: %s\n", qPrintable(error));
        return 1;
    }
    Calibration calibration;
    calibration.rangeFactors.fill(1.0f);
    calibration.filterFactors.fill(1.0f);
    calibration.batteryFactor = 0.01f;

    qint64 chars = 0;
    int chunks = 0; // each chunk is one wake-up of the event loop for the port
    QObject::connect(&link, &ProbeLink::commandSent, [&chars](const QByteArray& c) { chars += c.size() + 1; });
    QObject::connect(&link, &ProbeLink::chunkReceived, [&](const QByteArray& c) {
        chars += c.size();
        ++chunks;
    });

    bool settled = false;
    sendMeasureSettings(link, nullptr, 1, 0, [&settled] { settled = true; });
    if (!QTest::qWaitFor([&] { return settled; }, 10000)) {
        std::fprintf(stderr, "bench_cycle: the probe did not take the settings\n");
        return 1;
    }

    SerialProbe probe(link);
    MeasurementCycle cycle(
        &probe, calibration, NumberFormat::decimalComma(), [] { return selectionFor(1, 0); }, StatusTextStyle::Display);
    std::vector<double> wallRatios, cpuShares, wakeUps;
    std::printf("cycle  chars  chunks  wire ms  wall ms  wall/wire  user ms  sys ms  cpu share  wake-ups  preempted\n");
    for (int i = 0; i < cycles; ++i) {
        chars = 0;
        chunks = 0;
        bool done = false;
        const auto c = QObject::connect(&cycle, &MeasurementCycle::finished, [&done] { done = true; });
        QElapsedTimer wall;
        // The count of wake-ups reads /proc: it stays outside the CPU time measured.
        const long wake0 = processWakeUps();
        const CpuUse cpu0 = cpuUseNow();
        wall.start();
        cycle.tick();
        // Wait in the event loop the way the program does, without polling.
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double wallS = double(wall.nsecsElapsed()) / 1e9;
        const CpuUse cpu1 = cpuUseNow();
        const long woke = processWakeUps() - wake0;
        const double userS = cpu1.user - cpu0.user;
        const double sysS = cpu1.system - cpu0.system;
        const double cpuS = userS + sysS;
        QObject::disconnect(c);
        const double wireS = double(chars) * secondsPerChar;
        wallRatios.push_back(wallS / wireS);
        cpuShares.push_back(cpuS / wallS);
        wakeUps.push_back(double(woke));
        std::printf("%5d  %5lld  %6d  %7.1f  %7.1f  %9.4f  %7.2f  %6.2f  %8.3f%%  %8ld  %9ld\n", i + 1, chars, chunks,
                    wireS * 1e3, wallS * 1e3, wallS / wireS, userS * 1e3, sysS * 1e3, 100.0 * cpuS / wallS, woke,
                    cpu1.involuntarySwitches - cpu0.involuntarySwitches);
    }
    std::printf("median over %d cycles: wall/wire %.4f (goal <= 1.01), CPU share %.3f%% (goal <= 0.25%%), "
                "%.0f wake-ups (goal <= 20); best: %.4f, %.3f%%\n",
                cycles, median(wallRatios), 100.0 * median(cpuShares), median(wakeUps),
                *std::min_element(wallRatios.begin(), wallRatios.end()),
                100.0 * *std::min_element(cpuShares.begin(), cpuShares.end()));

    // A silent probe: every command waits for its limit, and the link for stale input after it.
    if (!sim.control(QStringLiteral("silent on"))) {
        std::fprintf(stderr, "bench_cycle: the simulated probe did not go silent\n");
        return 1;
    }
    const double limitsS = 17.0 * ProbeLink::ReplyTimeoutMs / 1000.0;
    for (int i = 0; i < silentCycles; ++i) {
        bool done = false;
        const auto c = QObject::connect(&cycle, &MeasurementCycle::finished, [&done] { done = true; });
        QElapsedTimer wall;
        wall.start();
        cycle.tick();
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QObject::disconnect(c);
        const double wallS = double(wall.nsecsElapsed()) / 1e9;
        std::printf("silent probe, cycle %d: %.3f s = %.4f x 17 reply limits (goal <= 1.2)\n", i + 1, wallS,
                    wallS / limitsS);
    }
    return 0;
}
