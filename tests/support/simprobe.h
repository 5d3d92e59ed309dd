// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Runs the simulated probe on a pseudo-terminal for a test and talks to its control input.

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTest>

#ifdef Q_OS_WIN
#include <QFile>
#include <QFileInfo>

#include <qt_windows.h>

#include <string>
#include <utility>
#endif

class SimProbe {
public:
    SimProbe() = default;
    SimProbe(const SimProbe&) = delete;
    SimProbe& operator=(const SimProbe&) = delete;
    ~SimProbe() { stop(); }

    // Starts the simulator; false when it does not come up with its device path.
    bool start(const QStringList& args = {})
    {
        m_commands.clear();
#if defined(Q_OS_WIN)
        return startOnWindows(args);
#elif !defined(KAVELO_PROBE_SIM)
        Q_UNUSED(args);
        return false;
#else
        m_process.setProgram(QStringLiteral(KAVELO_PROBE_SIM));
        m_process.setArguments(args);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start();
        if (!m_process.waitForStarted(5000))
            return false;
        m_devicePath = nextLine(5000);
        return m_devicePath.startsWith(QLatin1Char('/'));
#endif
    }

    void stop()
    {
#ifdef Q_OS_WIN
        endOnWindows();
        // The name is free again for other suites' simulators.
        if (!m_reservation.isEmpty())
            QFile::remove(std::exchange(m_reservation, QString()));
#else
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
#endif
    }

    // Ends the simulator abruptly, as a probe that is unplugged.
    void kill()
    {
#ifdef Q_OS_WIN
        // Its pseudo-terminal closes as it quits, as when it is killed.
        endOnWindows();
#else
        m_process.kill();
        m_process.waitForFinished(3000);
#endif
    }

    QString devicePath() const
    {
        return m_devicePath;
    }

    // A name for the probe's device that stays while the probe is unplugged and plugged in
    // again: on Linux a link at `linkPath` (made here), on Windows its COM port, whose name the
    // system keeps for the device. Empty when the link cannot be made.
    QString bind(const QString& linkPath)
    {
#ifdef Q_OS_WIN
        Q_UNUSED(linkPath);
        return m_devicePath;
#else
        QFile::remove(linkPath);
        return QFile::link(m_devicePath, linkPath) ? linkPath : QString();
#endif
    }

    // Starts the simulator as the probe plugged in again under `name`, from another's bind().
    bool startUnder(const QString& name, const QStringList& args = {})
    {
#ifdef Q_OS_WIN
        return start(args + QStringList{QStringLiteral("--com-number"), name.mid(3)}) && m_devicePath == name;
#else
        return start(args) && QFile::remove(name) && QFile::link(m_devicePath, name);
#endif
    }

    // Sends one control line and waits until the simulator confirms it.
    bool control(const QString& line)
    {
        send((line + QLatin1Char('\n')).toUtf8());
        const QString expected = QStringLiteral("OK ") + line;
        QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired()) {
            const QString l = nextLine(int(deadline.remainingTime()));
            if (l == expected)
                return true;
            if (l.startsWith(QLatin1String("ERR")))
                return false;
        }
        return false;
    }

    // Returns the commands the simulator has received so far, in order (without the carriage
    // return).
    QStringList commands()
    {
        collect();
        return m_commands;
    }
    void clearCommands()
    {
        collect();
        m_commands.clear();
    }

private:
    void collect()
    {
        while (canReadLine())
            take(readLine());
    }

    void take(const QString& line)
    {
        if (line.startsWith(QLatin1String("CMD ")))
            m_commands.append(line.mid(4));
        else if (line == QLatin1String("CMD"))
            m_commands.append(QString());
    }

    // Returns the next non-command line; command lines met on the way are recorded.
    QString nextLine(int timeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            while (canReadLine()) {
                QString line = readLine();
                if (line.startsWith(QLatin1String("CMD")))
                    take(line);
                else
                    return line;
            }
            waitForOutput(int(qMax<qint64>(1, deadline.remainingTime())));
        }
        return {};
    }

#ifdef Q_OS_WIN
    // Under Wine the simulator is the Linux program (KAVELO_PROBE_SIM_HOST), which Wine starts as
    // it starts any Unix program, but with no pipe of ours: it reads its control lines from a
    // FIFO and writes its log to a file, both under KAVELO_SIM_CHANNELS, reached here by the
    // Z: drive. It links its pseudo-terminal into the prefix's devices (KAVELO_COM_LINKS) as a
    // COM port of its own, names it first, and removes it as it ends.
    static QString onZ(const QString& unixPath)
    {
        return QStringLiteral("Z:") + unixPath;
    }

    static QString shellQuoted(QString word)
    {
        return QLatin1Char('\'') + word.replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
    }

    bool startOnWindows(const QStringList& args)
    {
        const QString program = qEnvironmentVariable("KAVELO_PROBE_SIM_HOST");
        const QString links = qEnvironmentVariable("KAVELO_COM_LINKS");
        const QString channels = qEnvironmentVariable("KAVELO_SIM_CHANNELS");
        if (program.isEmpty() || links.isEmpty() || channels.isEmpty())
            return false;
        static int started = 0;
        m_channel = QStringLiteral("%1/sim-%2-%3").arg(channels).arg(GetCurrentProcessId()).arg(++started);
        m_links = links;
        // The process id, for scripts/windows.sh to end a simulator whose suite was killed.
        QString script = QStringLiteral("rm -f %1 && mkfifo %1 && echo $$ >%2 && exec %3")
                             .arg(shellQuoted(m_channel + QStringLiteral(".in")),
                                  shellQuoted(m_channel + QStringLiteral(".pid")), shellQuoted(program));
        for (const QString& a : args)
            script += QLatin1Char(' ') + shellQuoted(a);
        script += QStringLiteral(" --com-link %1 --com-reserved %2 <>%3 >%4")
                      .arg(shellQuoted(links), shellQuoted(channels), shellQuoted(m_channel + QStringLiteral(".in")),
                           shellQuoted(m_channel + QStringLiteral(".out")));
        std::wstring command = (QStringLiteral("Z:\\bin\\sh -c \"") + script + QLatin1Char('"')).toStdWString();
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
            return false;
        // Wine gives a Unix program no process handle, and leaves its thread handle undefined:
        // closing it could close a handle of ours.
        if (process.hProcess) {
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        }
        m_output.clear();
        m_read = 0;
        m_devicePath = nextLine(5000);
        if (!m_devicePath.startsWith(QLatin1String("COM"))) {
            endOnWindows();
            return false;
        }
        // Kept from other suites' simulators while this one is unplugged (kill), so that the
        // probe plugged in again gets its name back (startUnder).
        m_reservation = onZ(channels + QStringLiteral("/%1.reserved").arg(m_devicePath.toLower()));
        QFile(m_reservation).open(QIODevice::WriteOnly);
        const QString control = onZ(m_channel + QStringLiteral(".in"));
        m_toSim = CreateFileW(reinterpret_cast<const wchar_t*>(control.utf16()), GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
        return m_toSim != INVALID_HANDLE_VALUE;
    }

    void endOnWindows()
    {
        if (m_channel.isEmpty())
            return;
        if (m_toSim != INVALID_HANDLE_VALUE) {
            send("quit\n");
            CloseHandle(m_toSim);
            m_toSim = INVALID_HANDLE_VALUE;
        }
        // Until its COM port is gone: the simulator has then ended.
        if (m_devicePath.startsWith(QLatin1String("COM"))) {
            const QString link = onZ(m_links + QStringLiteral("/") + m_devicePath.toLower());
            QDeadlineTimer deadline(3000);
            while (QFileInfo::exists(link) && !deadline.hasExpired())
                Sleep(5);
        }
        QFile::remove(onZ(m_channel + QStringLiteral(".in")));
        QFile::remove(onZ(m_channel + QStringLiteral(".out")));
        QFile::remove(onZ(m_channel + QStringLiteral(".pid")));
        m_channel.clear();
        m_output.clear();
    }

    void send(const QByteArray& data)
    {
        DWORD written = 0;
        if (m_toSim != INVALID_HANDLE_VALUE)
            WriteFile(m_toSim, data.constData(), DWORD(data.size()), &written, nullptr);
    }

    // Reads what the simulator has logged, waiting up to `timeoutMs` for something new.
    void waitForOutput(int timeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        QFile log(onZ(m_channel + QStringLiteral(".out")));
        for (;;) {
            if (log.isOpen() || log.open(QIODevice::ReadOnly)) {
                log.seek(m_read);
                const QByteArray chunk = log.readAll();
                if (!chunk.isEmpty()) {
                    m_read += chunk.size();
                    m_output += chunk;
                    return;
                }
            }
            if (deadline.hasExpired())
                return;
            Sleep(2);
        }
    }

    bool canReadLine()
    {
        if (!m_output.contains('\n'))
            waitForOutput(0);
        return m_output.contains('\n');
    }

    QString readLine()
    {
        const qsizetype end = m_output.indexOf('\n');
        const QString line = QString::fromUtf8(m_output.left(end));
        m_output.remove(0, end + 1);
        return line;
    }

    QString m_channel; // the FIFO and the log, without their endings
    QString m_reservation; // of the COM name
    QString m_links;
    HANDLE m_toSim = INVALID_HANDLE_VALUE;
    QByteArray m_output;
    qint64 m_read = 0; // of the log
#else
    void send(const QByteArray& data)
    {
        m_process.write(data);
    }
    void waitForOutput(int timeoutMs)
    {
        m_process.waitForReadyRead(timeoutMs);
    }
    bool canReadLine()
    {
        return m_process.canReadLine();
    }
    QString readLine()
    {
        return QString::fromUtf8(m_process.readLine()).chopped(1);
    }

    QProcess m_process;
#endif
    QString m_devicePath;
    QStringList m_commands;
};
