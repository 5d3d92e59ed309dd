// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>

#include <algorithm>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

// The middle value of a benchmark's runs (the upper middle for an even count); 0 for none.
inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// What this process has used so far: CPU time in seconds, and how often it gave up the CPU
// (waiting for input: voluntary) or had it taken away (involuntary).
struct CpuUse {
    double user = 0;
    double system = 0;
    long voluntarySwitches = 0;
    long involuntarySwitches = 0;
};

inline CpuUse cpuUseNow()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return {double(u.ru_utime.tv_sec) + double(u.ru_utime.tv_usec) / 1e6,
            double(u.ru_stime.tv_sec) + double(u.ru_stime.tv_usec) / 1e6, u.ru_nvcsw, u.ru_nivcsw};
}

// The CPU time this process has used so far, user and system, in seconds.
inline double cpuSeconds()
{
    const CpuUse u = cpuUseNow();
    return u.user + u.system;
}

// How often this process's threads, all of them, have gone to sleep waiting (voluntary
// context switches, from /proc): each of their wake-ups follows one. Threads that have ended
// no longer count. -1 where /proc cannot tell.
inline long processWakeUps()
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    long total = -1;
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(tasks.filePath(task + QStringLiteral("/status")));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:"))
                total = qMax(0L, total) + line.mid(24).trimmed().toLong();
    }
    return total;
}

// This process's resident memory in MB (0 where /proc cannot tell).
inline double residentMB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

#ifdef KAVELO_PROBE_SIM
// A program directory `dir` with the shipped language and factor files, and the simulated probe
// (`sim`, paced at 2400 baud, X 512, Y 300, Z 40) bound to COM7 there. The probe's device, or
// empty when it could not be made.
inline QString programDirWithPacedProbe(const QString& dir, QProcess& sim)
{
    const QDir data(QCoreApplication::applicationDirPath());
    for (const QString& name : data.entryList({QStringLiteral("KAVELO.*"), QStringLiteral("*.KFA")}, QDir::Files))
        QFile::copy(data.filePath(name), QDir(dir).filePath(name));
    sim.setProgram(QStringLiteral(KAVELO_PROBE_SIM));
    sim.setArguments({QStringLiteral("--pace"), QStringLiteral("--quiet"), QStringLiteral("--x"), QStringLiteral("512"),
                      QStringLiteral("--y"), QStringLiteral("300"), QStringLiteral("--z"), QStringLiteral("40")});
    sim.start();
    if (!sim.waitForStarted() || !sim.waitForReadyRead(5000))
        return {};
    QString device = QString::fromUtf8(sim.readLine()).trimmed();
    QFile bindings(QDir(dir).filePath(QStringLiteral("serialports.cfg")));
    if (!bindings.open(QIODevice::WriteOnly) || bindings.write(("COM7 " + device + "\n").toUtf8()) < 0)
        return {};
    return device;
}
#endif
