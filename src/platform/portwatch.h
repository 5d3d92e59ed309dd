// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

#include <chrono>

#ifdef Q_OS_WIN
#include "platform/winportwatch.h"
#else

class QSerialPort;
class QSocketNotifier;

namespace kavelo {

// Watches an open serial port for input in place of QSerialPort's own read notifier, and can
// leave the port unwatched until a given moment. A process that watches a terminal is woken by
// the system for every character that arrives, even when it asked to hear only of several at
// once; unwatched, the characters wait in the system and the process sleeps through them.
//
// Linux only: the port and a timer descriptor are watched through one epoll set that the event
// loop watches once, so leaving the port unwatched and watching it again changes nothing in the
// event loop (whose own changes cost a pass of it each), and the timer keeps to the microsecond
// where the event loop's keep to the millisecond. Elsewhere attach() returns false and the port
// reports its input as usual.
class PortWatch : public QObject {
    Q_OBJECT
public:
    explicit PortWatch(QSerialPort* port);
    ~PortWatch() override;

    // Takes over watching the port, which has just been opened. False where it cannot: the port
    // then reports input itself (readyRead).
    bool attach();
    // Hands the port back before it closes: it reports itself again when it is opened next.
    void detach();
    bool attached() const { return m_attached; }

    // Leaves the port unwatched until `moment`: nothing of it is reported until then; then
    // `due` is emitted, and the port stays unwatched until watch() or the next sleep. False
    // when not attached (nothing changes then).
    bool sleepUntil(std::chrono::steady_clock::time_point moment);
    // Watches the port (again), and ends a sleep without `due`.
    void watch();
    bool asleep() const { return m_asleep; }
    bool watched() const { return m_watched; }

Q_SIGNALS:
    // Emitted when input is waiting in the port, or the port has failed (the read will show
    // which).
    void inputWaiting();
    void due();

private:
    void onEvents();
    bool watchPort(bool watched);
    // Lets a port that has failed report the failure itself, through its own notifier.
    void handBack();

    QSerialPort* m_port;
    int m_set = -1; // epoll descriptor
    int m_timer = -1;
    int m_fd = -1; // the port's descriptor while attached
    QSocketNotifier* m_setNotifier = nullptr;
    QPointer<QSocketNotifier> m_portNotifier; // the port's own, kept off while attached
    bool m_attached = false;
    bool m_asleep = false; // the timer is set
    std::chrono::steady_clock::time_point m_moment; // when it fires
    bool m_watched = false; // the port is reported
};

} // namespace kavelo

#endif
