// SPDX-License-Identifier: GPL-3.0-or-later
// Redraw time of the recording chart for a full 12-hour page: four curves of 43,200 points,
// averaging 10, line width 2, at the chart picture's size in the window (759 x 637 pixels).
// Reports the median and the fastest of the redraws drawn by pixel column (as the window draws) and, for
// comparison, drawing every segment; then the window's redraw a second later, when one point has
// been added to each curve of a nearly full page (the columns it reaches are redrawn).
//
// Usage: bench_chart [redraws] [full]   (default 50). Run with QT_QPA_PLATFORM=offscreen. With
// "full" only the window's full redraws are run (for a profiler: perf, callgrind).
#include "benchstats.h"
#include "recordingdata/chart.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <cstdio>
#include <ctime>

using namespace kavelo;

namespace {

struct Times {
    double median;
    double fastest;
    double cpuMedian = 0; // this thread's CPU time: on a loaded machine steadier than the wall time
};

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

Times redrawMs(const ChartRecord& chart, QSize size, CurveDrawing drawing, int redraws)
{
    QImage image(size, QImage::Format_RGB32);
    std::vector<double> ms;
    std::vector<double> cpu;
    for (int i = 0; i < redraws; ++i) {
        QElapsedTimer t;
        const double c0 = threadCpuMs();
        t.start();
        QPainter p(&image);
        drawChart(p, size, chart, backgroundColours(0), false, 10, drawing);
        p.end();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        cpu.push_back(threadCpuMs() - c0);
    }
    return {median(ms), *std::min_element(ms.begin(), ms.end()), median(cpu)};
}

// The canvas redraw of one added second, over the last `redraws` seconds of the page.
Times addedSecondMs(ChartRecord chart, QSize size, int redraws)
{
    const int span = chart.span();
    const int start = span - redraws;
    for (CurveRecord& c : chart.curves)
        c.pointCount = start;
    ChartCanvas canvas;
    QImage image;
    canvas.update(image, size, chart, backgroundColours(0), false, 10);
    std::vector<double> ms;
    for (int j = start + 1; j <= span; ++j) {
        for (CurveRecord& c : chart.curves)
            c.pointCount = j;
        QElapsedTimer t;
        t.start();
        canvas.update(image, size, chart, backgroundColours(0), false, 10);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return {median(ms), *std::min_element(ms.begin(), ms.end())};
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int redraws = argc > 1 ? std::max(1, atoi(argv[1])) : 50;
    const int span = 43200;
    ChartRecord chart;
    chart.allocate(span);
    setChartRange(chart, 100);
    QRandomGenerator random(1);
    for (int i = 0; i < 4; ++i) {
        CurveRecord& c = chart.curves[std::size_t(i)];
        c.colour = curveColours()[std::size_t(i)];
        c.lineWidth = 2;
        float v = 20.0f + 25.0f * float(i);
        for (int j = 1; j <= span; ++j) {
            v = std::clamp(v + float(random.bounded(2.0) - 1.0) * 2.0f, 0.0f, 150.0f);
            c.times[std::size_t(j)] = float(j);
            c.values[std::size_t(j)] = v;
        }
        c.pointCount = span;
    }
    const QSize size(759, 637);
    const Times decimated = redrawMs(chart, size, CurveDrawing::ByPixelColumn, redraws);
    if (argc > 2 && QByteArray(argv[2]) == "full") {
        std::printf("full redraw: %.2f ms median, %.2f ms fastest, %.2f ms CPU median of %d\n", decimated.median,
                    decimated.fastest, decimated.cpuMedian, redraws);
        return 0;
    }
    const Times every = redrawMs(chart, size, CurveDrawing::EverySegment, std::max(1, redraws / 5));
    std::printf("chart redraw, 12-hour page (4 x 43200 points, averaging 10, width 2, %dx%d px)\n", size.width(),
                size.height());
    std::printf("  by pixel column: %.2f ms median, %.2f ms fastest, %.2f ms CPU median of %d\n", decimated.median,
                decimated.fastest, decimated.cpuMedian, redraws);
    std::printf("  every segment:   %.2f ms median, %.2f ms fastest of %d\n", every.median, every.fastest,
                std::max(1, redraws / 5));
    const Times added = addedSecondMs(chart, size, std::min(redraws * 4, span - 1));
    std::printf("  a second added:  %.3f ms median, %.3f ms fastest of %d (the window's redraw)\n", added.median,
                added.fastest, std::min(redraws * 4, span - 1));
    return 0;
}
