#include "probe/probelink.h"

#include "platform/serialwrite.h"

#include <QSerialPort>

namespace kavelo {

ProbeLink::ProbeLink(QObject* parent) : QObject(parent), m_port(new QSerialPort(this))
{
    m_replyTimer.setSingleShot(true);
    connect(&m_replyTimer, &QTimer::timeout, this, &ProbeLink::onTimeout);
    connect(m_port, &QSerialPort::readyRead, this, &ProbeLink::onReadyRead);
    connect(m_port, &QSerialPort::errorOccurred, this,
            [this](QSerialPort::SerialPortError e) { onPortError(int(e)); });
}

ProbeLink::~ProbeLink()
{
    // Nobody is called back while the link goes away.
    m_queue.clear();
    m_job.reset();
    m_pendingReply.reset();
    m_inFlight = false;
}

bool ProbeLink::open(const QString& devicePath, QString* error)
{
    close();
    m_port->setPortName(devicePath);
    m_port->setReadBufferSize(1024);
    if (!m_port->open(QIODevice::ReadWrite)) {
        if (error)
            *error = m_port->errorString();
        return false;
    }
    const bool configured = m_port->setBaudRate(QSerialPort::Baud2400)
                            && m_port->setDataBits(QSerialPort::Data8)
                            && m_port->setParity(QSerialPort::NoParity)
                            && m_port->setStopBits(QSerialPort::OneStop)
                            && m_port->setFlowControl(QSerialPort::NoFlowControl);
    if (!configured) {
        if (error)
            *error = m_port->errorString();
        m_port->close();
        return false;
    }
    m_discardBeforeNext = false;
    return true;
}

void ProbeLink::close()
{
    if (m_port->isOpen())
        m_port->close();
    if (m_inFlight)
        finish(ProbeReply::Outcome::Failed);
}

bool ProbeLink::isOpen() const
{
    return m_port->isOpen();
}

void ProbeLink::run(QObject* context, QList<ProbeStep> steps, std::function<void()> done,
                    int timeoutMs)
{
    auto job = std::make_unique<Job>();
    job->context = context;
    job->guarded = context != nullptr;
    job->steps = std::move(steps);
    job->done = std::move(done);
    job->timeoutMs = timeoutMs;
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
            const auto handler = m_job->steps.at(m_job->next).onReply;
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
        send(m_job->steps.at(m_job->next));
    }
    m_pumping = false;
}

void ProbeLink::send(const ProbeStep& step)
{
    if (m_discardBeforeNext) {
        // A reply that missed its time limit must not pass for the answer to this command.
        m_port->clear(QSerialPort::Input);
        m_port->readAll();
        m_discardBeforeNext = false;
    }
    m_reader = ReplyReader();
    m_inFlight = true;
    if (!WriteNow(*m_port, step.command + '\r')) {
        finish(ProbeReply::Outcome::Failed);
        return;
    }
    if (!m_inFlight)
        return; // the write failed and closed the port
    Q_EMIT commandSent(step.command);
    m_replyTimer.start(m_job->timeoutMs);
    // Characters that arrived before the command belong to this read.
    if (m_port->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &ProbeLink::onReadyRead, Qt::QueuedConnection);
}

void ProbeLink::onReadyRead()
{
    // Outside a transaction characters stay in the port for the next read.
    if (!m_inFlight || !m_port->isOpen())
        return;
    const QByteArray chunk = m_port->readAll();
    if (chunk.isEmpty())
        return;
    Q_EMIT chunkReceived(chunk);
    const bool complete = m_reader.feed(chunk);
    if (m_job && m_job->alive()) {
        if (const auto onChunk = m_job->steps.at(m_job->next).onChunk) {
            onChunk(chunk);
            if (!m_inFlight)
                return; // the handler closed the port
        }
    }
    if (complete)
        finish(ProbeReply::Outcome::Complete);
}

void ProbeLink::onTimeout()
{
    if (!m_inFlight)
        return;
    m_discardBeforeNext = true;
    Q_EMIT replyTimedOut(m_job ? m_job->steps.at(m_job->next).command : QByteArray());
    finish(ProbeReply::Outcome::TimedOut);
}

void ProbeLink::onPortError(int error)
{
    switch (QSerialPort::SerialPortError(error)) {
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
    case QSerialPort::ResourceError:
        break;
    default:
        return;
    }
    // A port that reports read errors keeps reporting them; close it at the first one.
    if (!m_port->isOpen())
        return;
    const QString reason = m_port->errorString();
    m_port->close();
    // Told before the transaction in flight ends, so its caller already knows why it failed.
    Q_EMIT portLost(reason);
    close();
}

void ProbeLink::finish(ProbeReply::Outcome outcome)
{
    if (!m_inFlight)
        return;
    m_replyTimer.stop();
    complete(outcome);
    pump();
}

void ProbeLink::complete(ProbeReply::Outcome outcome)
{
    m_inFlight = false;
    ProbeReply reply;
    reply.outcome = outcome;
    reply.text = m_reader.text();
    reply.value = outcome == ProbeReply::Outcome::Complete ? m_reader.value() : 0;
    m_pendingReply = std::move(reply);
}

} // namespace kavelo
