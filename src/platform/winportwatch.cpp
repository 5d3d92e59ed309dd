// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/portwatch.h"

#include "platform/winserialport.h"

namespace kavelo {

PortWatch::PortWatch(WinSerialPort* port)
    : QObject(port)
    , m_port(port)
{
    connect(m_port, &WinSerialPort::replyRead, this, &PortWatch::onReplyRead);
}

bool PortWatch::attach()
{
    m_attached = m_port->isOpen();
    m_asleep = false;
    m_watched = false;
    return m_attached;
}

void PortWatch::detach()
{
    if (m_attached)
        m_port->unwatch();
    m_attached = false;
    m_asleep = false;
    m_watched = false;
}

bool PortWatch::sleepUntil(std::chrono::steady_clock::time_point moment, int chars)
{
    if (!m_attached)
        return false;
    m_asleep = true;
    m_watched = false;
    m_port->readReply(chars, moment);
    // A read that cannot start makes the port emit its error and close before readReply() returns,
    // so isOpen() tells whether the wait began.
    return m_port->isOpen();
}

void PortWatch::watch()
{
    if (!m_attached)
        return;
    m_asleep = false;
    m_watched = true;
    // The port itself first ends a reply read still pending.
    m_port->watch();
}

void PortWatch::onReplyRead()
{
    if (!m_asleep)
        return;
    // Cleared before the signal, so a slot that calls sleepUntil() again keeps the m_asleep it
    // sets.
    m_asleep = false;
    Q_EMIT due();
}

} // namespace kavelo
