// SPDX-License-Identifier: GPL-3.0-or-later
// What the report of a whole visit costs, as a user makes it on the command line:
//   kavelo-probe report R1 .. R5 G1 G2 --out visit.pdf --title .. --assessment ..
//                --compare R1 R2 --compare G1 G2
// with five 12-hour recordings (43,200 readings at 1 s each) and two grids: the wall time of the
// whole run (reading the files, statistics, the charts of every reading, 10 pages), median of
// the runs, its CPU time, and the peak resident memory of the tool (getrusage of the finished
// child). The machine's load average is printed before and after, since the wall time grows with
// what else runs.
//
// Usage: bench_visit [runs]   (default 3)
#include "benchstats.h"

#include "common/numberformat.h"
#include "griddata/gridfile.h"
#include "recordingdata/recordingfiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <random>

#include <sys/wait.h>

using namespace kavelo;

namespace {

constexpr int Seconds = 12 * 3600;

// A 12-hour recording at 1 s in the 100 V/m range: a slow swell with noise, one decimal.
QByteArray twelveHours(unsigned seed)
{
    RecordingData data;
    data.header = {"15.12.26 20:00:00", "Schlafzimmer", "Bench", "", "100 V/m", "1 sec", "12 std", "10", "f < 30 Hz"};
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, 0.8);
    const QDateTime start(QDate(2026, 12, 15), QTime(20, 0, 0));
    for (int s = 1; s <= Seconds; ++s) {
        RecordingLine line;
        const QDateTime t = start.addSecs(s);
        line.date = t.date();
        line.time = t.time();
        const double base = 6.0 + 4.0 * std::sin(double(s) / 3000.0) * (1.0 + seed * 0.1);
        const double x = std::round((base * 0.6 + noise(random)) * 10) / 10;
        const double y = std::round((base * 0.5 + noise(random)) * 10) / 10;
        const double z = std::round((base * 0.3 + noise(random)) * 10) / 10;
        line.values = {std::round(std::sqrt(x * x + y * y + z * z) * 10) / 10, x, y, z};
        line.decimals = {1, 1, 1, 1};
        data.lines.push_back(line);
    }
    return recordingFileBytes(data, NumberFormat::decimalPoint());
}

QByteArray grid(double scale)
{
    GridFileContent g;
    g.note = {"16.12.26 21:00:00", "Kinderzimmer", "Bench", ""};
    g.rangeText = "100 V/m";
    g.filterText = "f < 30 Hz";
    for (std::size_t k = 0; k < 9; ++k) {
        const QString v = QString::number((1.0 + double(k) * 3.1) * scale, 'f', 2);
        g.points[k] = {v, v, "0.00", "0.00"};
    }
    return gridFileBytes(g);
}

QString loadAverage()
{
    QFile f("/proc/loadavg");
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(' ', 0, 2) : QString("?");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    QTemporaryDir dir;
    QStringList files;
    for (unsigned i = 1; i <= 5; ++i) {
        files << dir.filePath(QString("night%1.dat").arg(i));
        QFile f(files.last());
        if (!f.open(QIODevice::WriteOnly) || f.write(twelveHours(i)) < 0)
            return 1;
    }
    for (const double scale : {1.0, 0.4}) {
        files << dir.filePath(QString("grid%1.dat").arg(files.size() - 4));
        QFile f(files.last());
        if (!f.open(QIODevice::WriteOnly) || f.write(grid(scale)) < 0)
            return 1;
    }
    const QStringList args = QStringList{"report"} + files
                             + QStringList{"--out",
                                           dir.filePath("visit.pdf"),
                                           "--overwrite",
                                           "--title",
                                           "Bench",
                                           "--assessment",
                                           "Schlafplatz (Vorsorge)",
                                           "--compare",
                                           files[0],
                                           files[1],
                                           "--compare",
                                           files[5],
                                           files[6]};
    std::printf("load average before: %s\n", qPrintable(loadAverage()));
    std::vector<double> ms;
    std::vector<double> cpuMs;
    long peakKb = 0;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        const pid_t child = fork();
        if (child == 0) {
            QList<QByteArray> raw{QByteArray(KAVELO_PROBE_TOOL)};
            for (const QString& a : args)
                raw << a.toLocal8Bit();
            std::vector<char*> argvChild;
            for (QByteArray& a : raw)
                argvChild.push_back(a.data());
            argvChild.push_back(nullptr);
            execv(argvChild[0], argvChild.data());
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "kavelo-probe report failed (status %d)\n", status);
            return 1;
        }
        peakKb = std::max(peakKb, usage.ru_maxrss);
        cpuMs.push_back(double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
                        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
    }
    QFile pdf(dir.filePath("visit.pdf"));
    std::printf("visit report of 5 recordings of 12 h (43,200 readings each) and 2 grids, 2 comparisons: %lld bytes\n",
                pdf.size());
    std::printf("wall time, median of %d runs: %.0f ms (goal: under 2000 ms)\n", runs, median(ms));
    // On a loaded machine the wall time is mostly waiting for a core; the CPU time is what the
    // run itself takes, close to its wall time on an idle machine (the tool uses one thread).
    std::printf("CPU time (user + system) of kavelo-probe, median: %.0f ms\n", median(cpuMs));
    std::printf("peak resident memory of kavelo-probe: %.1f MB (goal: under 200 MB)\n", double(peakKb) / 1024.0);
    std::printf("load average after: %s\n", qPrintable(loadAverage()));
    return 0;
}
