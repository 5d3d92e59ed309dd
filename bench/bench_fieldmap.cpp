// SPDX-License-Identifier: GPL-3.0-or-later
// The grid's colour map: all pixels of the map picture interpolated, looked up on the colour
// scale and painted into the persistent picture, as "Grafik" does it.
//
// Reports the median wall and CPU time of one map over the runs, for the walk the window uses (its
// rows shared by two threads where the machine has two cores), for the same walk on one thread,
// and for the per-pixel walk it replaces (one interpolation, three table lookups and one
// setPixel a pixel).
//
// Usage: bench_fieldmap [runs]   (default 200)
#include "benchstats.h"

#include "griddata/fieldmap.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSemaphore>
#include <QThreadPool>

#include <ctime>

#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace kavelo;

namespace {

// The process's CPU time: the map paints half its rows on a pool thread.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Times {
    double wallMs = 0;
    double cpuMs = 0;
};

// Wall time and CPU time (of both threads): on a machine shared with other work the CPU time
// shows what a map costs, the wall time what it took.
template <typename Paint> Times medianMs(int runs, Paint paint)
{
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        const double c0 = cpuMs();
        t.start();
        paint();
        wall.push_back(double(t.nsecsElapsed()) / 1e6);
        cpu.push_back(cpuMs() - c0);
    }
    return {median(wall), median(cpu)};
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;

    ColourScale scale;
    scale.setScale(0, NumberFormat::decimalComma());
    GridPointTable points = gridPointCoordinates();
    const float values[] = {12, 55, 230, 80, 410, 990, 35, 160, 700};
    for (std::size_t k = 0; k < 9; ++k)
        points[k].value = values[k];

    QImage picture(MapWidth, MapHeight, QImage::Format_RGB32);
    const auto map = [&] {
        picture.fill(Qt::white);
        paintFieldMap(picture, points, scale);
    };
    const auto perPixel = [&] {
        picture.fill(Qt::white);
        paintFieldMapPerPixel(picture, points, scale);
    };
    map(); // warm up
    const Times fast = medianMs(runs, map);
    // With no pool thread free the map is painted on the calling thread alone: the pool's one
    // thread waits here meanwhile.
    QThreadPool* pool = QThreadPool::globalInstance();
    const int poolThreads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    QSemaphore started;
    QSemaphore release;
    pool->start([&] {
        started.release();
        release.acquire();
    });
    started.acquire();
    const Times oneThread = medianMs(runs, map);
    release.release();
    pool->waitForDone();
    pool->setMaxThreadCount(poolThreads);
    const Times slow = medianMs(std::max(1, runs / 4), perPixel);
    std::printf("colour map, %d x %d picture, 599 x 265 pixels painted (medians)\n", MapWidth, MapHeight);
    std::printf("  map as the window paints it: %.3f ms wall, %.3f ms CPU (%d maps)\n", fast.wallMs, fast.cpuMs, runs);
    std::printf("  the same on one thread:      %.3f ms wall, %.3f ms CPU (%d maps)\n", oneThread.wallMs,
                oneThread.cpuMs, runs);
    std::printf("  per-pixel walk with setPixel: %.3f ms wall, %.3f ms CPU (%d maps)\n", slow.wallMs, slow.cpuMs,
                std::max(1, runs / 4));
    return 0;
}
