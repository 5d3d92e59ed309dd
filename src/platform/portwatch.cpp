// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/portwatch.h"

#include <QSerialPort>
#include <QSocketNotifier>

#ifdef Q_OS_LINUX
#include <sys/epoll.h>
#include <sys/timerfd.h>
#include <unistd.h>
#endif

namespace kavelo {

namespace {

#ifdef Q_OS_LINUX
constexpr std::uint64_t PortTag = 1;
constexpr std::uint64_t TimerTag = 2;
#endif

// QSerialPort watches its descriptor with a read notifier of its own, a child of the port.
QSocketNotifier* ownReadNotifier(QSerialPort& port)
{
    const qintptr fd = port.handle();
    for (QSocketNotifier* n : port.findChildren<QSocketNotifier*>(Qt::FindDirectChildrenOnly))
        if (n->type() == QSocketNotifier::Read && n->socket() == fd)
            return n;
    return nullptr;
}

} // namespace

PortWatch::PortWatch(QSerialPort* port)
    : QObject(port)
    , m_port(port)
{
#ifdef Q_OS_LINUX
    m_set = ::epoll_create1(EPOLL_CLOEXEC);
    m_timer = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    epoll_event timerEvent{};
    timerEvent.events = EPOLLIN;
    timerEvent.data.u64 = TimerTag;
    if (m_set < 0 || m_timer < 0 || ::epoll_ctl(m_set, EPOLL_CTL_ADD, m_timer, &timerEvent) != 0) {
        if (m_timer >= 0)
            ::close(m_timer);
        if (m_set >= 0)
            ::close(m_set);
        m_set = m_timer = -1;
        return;
    }
    m_setNotifier = new QSocketNotifier(m_set, QSocketNotifier::Read, this);
    connect(m_setNotifier, &QSocketNotifier::activated, this, &PortWatch::onEvents);
#endif
}

PortWatch::~PortWatch()
{
#ifdef Q_OS_LINUX
    delete m_setNotifier;
    if (m_timer >= 0)
        ::close(m_timer);
    if (m_set >= 0)
        ::close(m_set);
#endif
}

bool PortWatch::attach()
{
    detach();
#ifdef Q_OS_LINUX
    if (m_set < 0 || !m_port->isOpen())
        return false;
    QSocketNotifier* own = ownReadNotifier(*m_port);
    if (!own)
        return false;
    m_fd = int(m_port->handle());
    epoll_event portEvent{};
    portEvent.events = EPOLLIN;
    portEvent.data.u64 = PortTag;
    if (::epoll_ctl(m_set, EPOLL_CTL_ADD, m_fd, &portEvent) != 0) {
        m_fd = -1;
        return false;
    }
    m_portNotifier = own;
    own->setEnabled(false);
    m_attached = true;
    m_watched = true;
    return true;
#else
    return false;
#endif
}

void PortWatch::detach()
{
    if (!m_attached)
        return;
    watch();
#ifdef Q_OS_LINUX
    ::epoll_ctl(m_set, EPOLL_CTL_DEL, m_fd, nullptr);
#endif
    m_fd = -1;
    m_attached = false;
    if (m_portNotifier && m_port->isOpen())
        m_portNotifier->setEnabled(true);
    m_portNotifier.clear();
}

bool PortWatch::watchPort(bool watched)
{
#ifdef Q_OS_LINUX
    // Left in the set but asking for nothing, the port wakes nobody.
    epoll_event portEvent{};
    portEvent.events = watched ? std::uint32_t(EPOLLIN) : 0U;
    portEvent.data.u64 = PortTag;
    return ::epoll_ctl(m_set, EPOLL_CTL_MOD, m_fd, &portEvent) == 0;
#else
    Q_UNUSED(watched);
    return false;
#endif
}

bool PortWatch::sleepUntil(std::chrono::steady_clock::time_point moment)
{
#ifdef Q_OS_LINUX
    static_assert(std::chrono::steady_clock::is_steady); // CLOCK_MONOTONIC here
    if (!m_attached)
        return false;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(moment.time_since_epoch()).count();
    itimerspec when{};
    when.it_value.tv_sec = time_t(ns / 1'000'000'000);
    when.it_value.tv_nsec = long(ns % 1'000'000'000);
    if (when.it_value.tv_sec == 0 && when.it_value.tv_nsec == 0)
        when.it_value.tv_nsec = 1; // zero would disarm the timer
    if (::timerfd_settime(m_timer, TFD_TIMER_ABSTIME, &when, nullptr) != 0)
        return false;
    if (m_watched && !watchPort(false))
        return false;
    m_watched = false;
    m_asleep = true;
    m_moment = moment;
    return true;
#else
    Q_UNUSED(moment);
    return false;
#endif
}

void PortWatch::watch()
{
    if (!m_attached)
        return;
#ifdef Q_OS_LINUX
    if (m_asleep) {
        const itimerspec off{};
        ::timerfd_settime(m_timer, 0, &off, nullptr);
    }
    if (!m_watched)
        m_watched = watchPort(true);
#endif
    m_asleep = false;
}

void PortWatch::handBack()
{
    // The port's own notifier, on again, sees the failure at the event loop's next pass, and
    // the port reports it (errorOccurred).
    detach();
}

void PortWatch::onEvents()
{
#ifdef Q_OS_LINUX
    // Asleep, the port asks for nothing: once the moment has passed it is the timer that woke
    // the set, and asking the set again would only say so. A port that fails meanwhile still
    // wakes the set, before the moment or again after it, and is found then.
    bool timerFired = m_asleep && std::chrono::steady_clock::now() >= m_moment;
    epoll_event events[2];
    const int n = timerFired ? 0 : ::epoll_wait(m_set, events, 2, 0);
    bool input = false;
    bool failed = false;
    for (int i = 0; i < n; ++i) {
        if (events[i].data.u64 == TimerTag) {
            timerFired = true;
        } else if (m_attached) {
            input = true;
            failed = (events[i].events & (EPOLLHUP | EPOLLERR)) != 0;
        }
    }
    // QSerialPort turns its notifier on again when its own buffer is read.
    if (m_portNotifier && m_portNotifier->isEnabled())
        m_portNotifier->setEnabled(false);
    if (timerFired && m_asleep) {
        m_asleep = false;
        Q_EMIT due();
    } else if (input) {
        Q_EMIT inputWaiting();
    }
    // Setting the timer again (the next sleep, usually made from `due`) clears its expiry; one
    // not set again is read, or the set would report it for ever.
    if (timerFired && !m_asleep) {
        std::uint64_t expirations = 0;
        [[maybe_unused]] const ssize_t taken = ::read(m_timer, &expirations, sizeof expirations);
    }
    if (failed && m_attached)
        handBack();
#endif
}

} // namespace kavelo
