#include "probe/probelink.h"

#include "platform/serialwrite.h"

#include <QFileInfo>
#include <QSerialPort>

#include <utility>

namespace kavelo {

ProbeLink::ProbeLink(QObject* parent)
    : QObject(parent)
    , m_port(new QSerialPort(this))
{
    m_drainTimer.setTimerType(Qt::PreciseTimer);
    m_replyTimer.setSingleShot(true);
    connect(&m_replyTimer, &QTimer::timeout, this, &ProbeLink::onTimeout);
    m_drainTimer.setSingleShot(true);
    m_reconnectTimer.setInterval(m_limits.reconnectIntervalMs);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &ProbeLink::tryReconnect);
    connect(&m_drainTimer, &QTimer::timeout, this, &ProbeLink::onDrainTimeout);
    connect(m_port, &QSerialPort::readyRead, this, &ProbeLink::onReadyRead);
    connect(m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) { onPortError(int(e)); });
}

ProbeLink::~ProbeLink()
{
    // Nobody is called back while the link goes away.
    m_queue.clear();
    m_job.reset();
    m_pendingReply.reset();
    m_inFlight = false;
    m_draining = false;
}

void ProbeLink::setLimits(const Limits& limits)
{
    m_limits = limits;
    m_reconnectTimer.setInterval(limits.reconnectIntervalMs);
}

bool ProbeLink::open(const QString& devicePath, QString* error)
{
    close();
    return openDevice(devicePath, error);
}

bool ProbeLink::openDevice(const QString& devicePath, QString* error)
{
    // What another device owed will never come on this one.
    if (m_draining && devicePath != m_owedDevice)
        endDrain();
    if (devicePath != m_devicePath)
        m_timeoutsInRow = 0;
    m_devicePath = devicePath;
    m_port->setPortName(devicePath);
    m_port->setReadBufferSize(1024);
    m_openRefused = false;
    if (!m_port->open(QIODevice::ReadWrite)) {
        m_openRefused = m_port->error() == QSerialPort::PermissionError;
        if (error)
            *error = m_port->errorString();
        return false;
    }
    const bool configured = m_port->setBaudRate(QSerialPort::Baud2400) && m_port->setDataBits(QSerialPort::Data8)
                            && m_port->setParity(QSerialPort::NoParity) && m_port->setStopBits(QSerialPort::OneStop)
                            && m_port->setFlowControl(QSerialPort::NoFlowControl);
    if (!configured) {
        if (error)
            *error = m_port->errorString();
        m_port->close();
        return false;
    }
    if (!m_draining) {
        // Left over from before this session. Another program may have left the probe in the
        // middle of a reply, and the rest of it would answer our first command: that waits
        // until the line has been quiet for a while or the reply has ended. A reply still
        // owed from our own session arrives by the drain already under way.
        m_port->clear(QSerialPort::Input);
        m_owedDevice = devicePath;
        startDrain(m_limits.quietGraceMs);
    }
    return true;
}

void ProbeLink::close()
{
    // Whoever closes the port decides what comes next: a lost port is no longer waited for.
    m_reconnectTimer.stop();
    m_lostPath.clear();
    closePort();
}

void ProbeLink::closePort()
{
    if (m_inFlight && m_port->isOpen()) {
        // The probe still answers the command on the wire, and the answer may reach the port
        // once it is open again: it is owed for the rest of its limit.
        m_owedDevice = m_devicePath;
        startDrain(int(qMax<qint64>(0, m_replyTimer.remainingTime())) + m_limits.quietGraceMs);
    }
    if (m_port->isOpen())
        m_port->close();
    if (m_inFlight)
        finish(ProbeReply::Outcome::Failed);
}

bool ProbeLink::isOpen() const
{
    return m_port->isOpen();
}

void ProbeLink::run(QObject* context, QList<ProbeStep> steps, std::function<void()> done, int timeoutMs)
{
    auto job = std::make_unique<Job>();
    job->context = context;
    job->guarded = context != nullptr;
    job->steps = std::move(steps);
    job->done = std::move(done);
    job->timeoutMs = timeoutMs > 0 ? timeoutMs : m_limits.replyTimeoutMs;
    m_queue.push_back(std::move(job));
    pump();
}

bool ProbeLink::busy() const
{
    return m_job || !m_queue.empty();
}

void ProbeLink::pump()
{
    // Every handler and every `done` runs from this loop, one after another. A handler that
    // queues work, closes the port or ends a cycle only changes state here; the loop picks it
    // up after the handler has returned, so no callback ever runs inside another.
    if (m_pumping)
        return;
    m_pumping = true;
    for (;;) {
        if (m_pendingReply) {
            ProbeReply reply = std::move(*m_pendingReply);
            m_pendingReply.reset();
            // Each step answers once: its handler is taken, not copied with what it captured.
            const auto handler = std::move(m_job->steps[m_job->next].onReply);
            ++m_job->next;
            if (m_job->alive() && handler)
                handler(reply);
            continue;
        }
        if (m_inFlight)
            break;
        if (!m_job) {
            if (m_queue.empty())
                break;
            m_job = std::move(m_queue.front());
            m_queue.pop_front();
        }
        if (!m_job->alive()) {
            m_job.reset();
            continue;
        }
        if (m_job->next >= m_job->steps.size()) {
            const auto done = std::move(m_job->done);
            m_job.reset();
            if (done)
                done();
            continue;
        }
        if (!m_port->isOpen()) {
            m_reader = ReplyReader();
            complete(ProbeReply::Outcome::Failed);
            continue;
        }
        if (m_draining)
            break; // the drain's end pumps again
        send(m_job->steps.at(m_job->next));
    }
    m_pumping = false;
}

void ProbeLink::send(const ProbeStep& step)
{
    // Nothing is owed now, so whatever waits in the port answers no command of ours.
    discardStale(TakeWaitingInput(*m_port));
    m_reader = ReplyReader();
    m_inFlight = true;
    if (!WriteNow(*m_port, step.command + '\r')) {
        finish(ProbeReply::Outcome::Failed);
        return;
    }
    if (!m_inFlight)
        return; // the write failed and closed the port
    Q_EMIT commandSent(step.command);
    // A coarse timer costs the event loop less, but may run 5 % long: once the probe has
    // missed a limit it may be silent, and 17 limits a cycle must not grow by 5 % each.
    m_replyTimer.setTimerType(m_timeoutsInRow > 0 ? Qt::PreciseTimer : Qt::CoarseTimer);
    m_replyTimer.start(m_job->timeoutMs);
}

void ProbeLink::onReadyRead()
{
    if (!m_port->isOpen())
        return;
    const QByteArray chunk = TakeBuffered(*m_port);
    if (chunk.isEmpty())
        return;
    if (!m_inFlight) {
        discardStale(chunk);
        return;
    }
    Q_EMIT chunkReceived(chunk);
    const bool complete = m_reader.feed(chunk);
    bool endsEarly = false;
    if (m_job && m_job->alive()) {
        const ProbeStep& step = m_job->steps.at(m_job->next);
        const auto onChunk = step.onChunk;
        const auto ends = step.endsEarly;
        if (onChunk) {
            onChunk(chunk);
            if (!m_inFlight)
                return; // the handler closed the port
        }
        endsEarly = !complete && ends && ends(chunk);
    }
    if (complete) {
        finish(ProbeReply::Outcome::Complete);
    } else if (endsEarly) {
        // The probe is still answering: the rest of this reply must not answer the next command.
        m_owedDevice = m_devicePath;
        startDrain(m_limits.lateReplyGraceMs);
        finish(ProbeReply::Outcome::TimedOut);
    }
}

void ProbeLink::onTimeout()
{
    if (!m_inFlight)
        return;
    // The reply is late, not lost: hold the next command back until it has come. A probe that
    // keeps missing its limit is silent, and the short wait keeps its cycles quick.
    ++m_timeoutsInRow;
    m_owedDevice = m_devicePath;
    startDrain(m_timeoutsInRow == 1 ? m_limits.lateReplyGraceMs : m_limits.quietGraceMs);
    Q_EMIT replyTimedOut(m_job ? m_job->steps.at(m_job->next).command : QByteArray());
    finish(ProbeReply::Outcome::TimedOut);
}

void ProbeLink::onPortError(int error)
{
    switch (QSerialPort::SerialPortError(error)) {
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
    case QSerialPort::ResourceError: break;
    default: return;
    }
    // A port that reports read errors keeps reporting them; close it at the first one.
    if (!m_port->isOpen())
        return;
    const QString reason = m_port->errorString();
    m_port->close();
    // The device is gone and owes nothing any more.
    endDrain();
    m_timeoutsInRow = 0;
    // A loose cable should cost seconds, not the rest of a recording: look for the device
    // until it is back, unless someone closes or opens a port in the meantime.
    m_lostPath = m_devicePath;
    m_reconnectTimer.start();
    // Told before the transaction in flight ends, so its caller already knows why it failed.
    Q_EMIT portLost(reason);
    closePort();
    // Work held back for the line to be quiet fails now, at once.
    pump();
}

void ProbeLink::tryReconnect()
{
    if (m_lostPath.isEmpty() || m_port->isOpen()) {
        m_reconnectTimer.stop();
        return;
    }
    // An adapter that is not plugged in has no device node; trying to open it would only fail.
    if (!QFileInfo::exists(m_lostPath))
        return;
    if (!openDevice(m_lostPath, nullptr))
        return;
    m_reconnectTimer.stop();
    m_lostPath.clear();
    Q_EMIT portRestored();
    pump();
}

void ProbeLink::finish(ProbeReply::Outcome outcome)
{
    if (!m_inFlight)
        return;
    m_replyTimer.stop();
    complete(outcome);
    pump();
}

void ProbeLink::startDrain(int ms)
{
    m_draining = true;
    m_drainCap = QDeadlineTimer(ms + m_limits.replyTimeoutMs);
    m_drainTimer.start(ms);
}

void ProbeLink::endDrain()
{
    m_draining = false;
    m_drainTimer.stop();
    m_owedDevice.clear();
}

void ProbeLink::onDrainTimeout()
{
    endDrain();
    pump();
}

void ProbeLink::discardStale(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    ++m_resynchronisations;
    m_staleSinceLastReply = true;
    bool owedReplyEnded = false;
    if (m_draining) {
        if (bytes.contains('?')) {
            // The owed reply has ended; the probe answers the next command next.
            endDrain();
            owedReplyEnded = true;
        } else if (m_drainTimer.remainingTime() < m_limits.quietGraceMs) {
            // More of it is coming: wait until the line is quiet, but not for ever.
            m_drainTimer.start(int(qMin<qint64>(m_limits.quietGraceMs, m_drainCap.remainingTime())));
        }
    }
    Q_EMIT staleInputDiscarded(bytes);
    if (owedReplyEnded)
        pump();
}

void ProbeLink::complete(ProbeReply::Outcome outcome)
{
    m_inFlight = false;
    if (outcome == ProbeReply::Outcome::Complete)
        m_timeoutsInRow = 0;
    ProbeReply reply;
    reply.resynchronised = std::exchange(m_staleSinceLastReply, false);
    reply.outcome = outcome;
    reply.text = m_reader.text();
    reply.value = outcome == ProbeReply::Outcome::Complete ? m_reader.value() : 0;
    m_pendingReply = std::move(reply);
}

} // namespace kavelo
