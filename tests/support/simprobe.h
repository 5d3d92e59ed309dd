// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Runs the simulated probe on a pseudo-terminal for a test and talks to its control input.

#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>
#include <QTest>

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
#ifndef KAVELO_PROBE_SIM
        // The simulator serves a pseudo-terminal, which a Windows build has not.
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
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }

    // Ends the simulator abruptly, as a probe that is unplugged.
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(3000);
    }

    QString devicePath() const
    {
        return m_devicePath;
    }

    // Sends one control line and waits until the simulator confirms it.
    bool control(const QString& line)
    {
        m_process.write((line + QLatin1Char('\n')).toUtf8());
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
        while (m_process.canReadLine())
            take(QString::fromUtf8(m_process.readLine()).chopped(1));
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
            while (m_process.canReadLine()) {
                QString line = QString::fromUtf8(m_process.readLine()).chopped(1);
                if (line.startsWith(QLatin1String("CMD")))
                    take(line);
                else
                    return line;
            }
            m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        }
        return {};
    }

    QProcess m_process;
    QString m_devicePath;
    QStringList m_commands;
};
