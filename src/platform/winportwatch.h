// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Included by platform/portwatch.h on Windows.

#include <QObject>

#include <chrono>

namespace kavelo {

class WinSerialPort;

// The Windows port watch, with the Linux one's surface (platform/portwatch.h): leaving the port
// unwatched until a moment is one read of the reply's length that the system ends when the
// reply has come or the moment has passed (WinSerialPort::readReply), so a reply costs one
// wake-up. Watched, the port reports its input itself (readyRead); inputWaiting is not emitted.
class PortWatch : public QObject {
    Q_OBJECT
public:
    explicit PortWatch(WinSerialPort* port);

    bool attach();
    void detach();
    bool attached() const { return m_attached; }

    // Reads the next `chars` characters, or what has come of them by `moment`, then emits due.
    bool sleepUntil(std::chrono::steady_clock::time_point moment, int chars);
    void watch();
    bool asleep() const { return m_asleep; }
    bool watched() const { return m_watched; }

Q_SIGNALS:
    void inputWaiting();
    void due();

private:
    void onReplyRead();

    WinSerialPort* m_port;
    bool m_attached = false;
    bool m_asleep = false;
    bool m_watched = false;
};

} // namespace kavelo
