// SPDX-License-Identifier: GPL-3.0-or-later
#include "probe/probelink.h"

#include "platform/portwatch.h"
#include "platform/serialwrite.h"

#include <QFileInfo>
#include <QSerialPort>

#ifdef Q_OS_WIN
#include "platform/winserialport.h"
#endif

#include <algorithm>
#include <utility>

namespace kavelo {

namespace {

using namespace std::chrono_literals;

// One character at 2400 baud: a start bit, 8 data bits, a stop bit.
constexpr std::chrono::nanoseconds CharacterTime = 10 * 1'000'000'000ns / 2400;
// Replies read as they came, each no sooner than the wire allows, before the link sleeps
// through any: a simulated probe may answer at once.
constexpr int WireBoundRepliesNeeded = 3;
// The longest latency learnt: a probe slower than this is read as it answers.
constexpr std::chrono::nanoseconds LatencyCap = 1ms;

} // namespace

ProbeLink::ProbeLink(QObject* parent)
    : QObject(parent)
    , m_port(new ProbePort(this))
    , m_watch(new PortWatch(m_port))
{
    connect(m_watch, &PortWatch::inputWaiting, this, &ProbeLink::onWatchedInput);
    connect(m_watch, &PortWatch::due, this, &ProbeLink::onReplyDue);
    m_drainTimer.setTimerType(Qt::PreciseTimer);
    m_replyTimer.setSingleShot(true);
    connect(&m_replyTimer, &QTimer::timeout, this, &ProbeLink::onTimeout);
    m_drainTimer.setSingleShot(true);
    m_reconnectTimer.setInterval(m_limits.reconnectIntervalMs);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &ProbeLink::tryReconnect);
    connect(&m_drainTimer, &QTimer::timeout, this, &ProbeLink::onDrainTimeout);
    connect(m_port, &ProbePort::readyRead, this, &ProbeLink::onReadyRead);
    connect(m_port, &ProbePort::errorOccurred, this, [this](QSerialPort::SerialPortError e) { onPortError(int(e)); });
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
    if (devicePath != m_owedDevice) {
        if (m_draining)
            endDrain();
        m_owedReplies = 0;
    }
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
#ifdef Q_OS_WIN
    // The Windows port sets the probe's line as it opens.
    const bool configured = true;
#else
    const bool configured = m_port->setBaudRate(QSerialPort::Baud2400) && m_port->setDataBits(QSerialPort::Data8)
                            && m_port->setParity(QSerialPort::NoParity) && m_port->setStopBits(QSerialPort::OneStop)
                            && m_port->setFlowControl(QSerialPort::NoFlowControl);
#endif
    if (!configured) {
        if (error)
            *error = m_port->errorString();
        m_port->close();
        return false;
    }
    // What was learnt holds for the probe that answered, which may not be the one found now.
    m_replyLengths.clear();
    m_wireBoundReplies = 0;
    m_fasterThanWire = false;
    m_watch->attach();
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
        // once it is open again: it is owed, and the next command waits for it for the rest of
        // its limit.
        owe();
        startDrain(int(qMax<qint64>(0, m_replyTimer.remainingTime())) + m_limits.quietGraceMs);
    }
    m_watch->detach();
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
    // Between transactions every character counts: stale input, the end of an owed reply, a
    // device that goes away.
    if (!m_inFlight)
        m_watch->watch();
    m_pumping = false;
}

void ProbeLink::send(const ProbeStep& step)
{
    // Nothing is owed now, so whatever waits in the port answers no command of ours. A port
    // read empty a moment ago after sleeping through a reply, as it is when that reply has just
    // been read whole, holds nothing new but a character that was on the wire already then, which
    // may as well come just after the command: reading the driver again would only say so.
    const auto sinceEmptied = std::chrono::steady_clock::now() - m_emptiedAt;
    discardStale(sinceEmptied < CharacterTime / 4 ? takeBuffered(*m_port) : takeWaitingInput(*m_port));
    forgetOwedOfAQuietLine();
    m_reader = ReplyReader();
    m_inFlight = true;
    m_paidInTransaction = false;
    ++m_commandsSent;
    m_slept = false;
    m_sleptAgain = false;
    m_readAtDue = false;
    m_commandChars = int(step.command.size()) + 1;
    m_sentAt = std::chrono::steady_clock::now();
    if (!writeNow(*m_port, step.command + '\r')) {
        finish(ProbeReply::Outcome::Failed);
        return;
    }
    if (!m_inFlight)
        return; // the write failed and closed the port
    sleepThroughReply(step);
    Q_EMIT commandSent(step.command);
    // A coarse timer costs the event loop less, but may run 5 % long: once the probe has
    // missed a limit it may be silent, and 17 limits a cycle must not grow by 5 % each.
    m_replyTimer.setTimerType(m_timeoutsInRow > 0 ? Qt::PreciseTimer : Qt::CoarseTimer);
    m_replyTimer.start(m_job->timeoutMs);
}

void ProbeLink::sleepThroughReply(const ProbeStep& step)
{
    const int expected = m_replyLengths.value(step.command, 0);
    // Traced replies are shown as they come; owed replies come when the probe gets to them.
    if (expected == 0 || step.onChunk || step.endsEarly || m_fasterThanWire || m_owedReplies > 0
        || m_wireBoundReplies < WireBoundRepliesNeeded) {
        m_watch->watch();
        return;
    }
    m_expectedChars = expected;
    m_replyDue = m_sentAt + CharacterTime * (m_commandChars + expected) + m_replyLatency;
#ifdef Q_OS_WIN
    m_slept = m_watch->sleepUntil(m_replyDue, expected);
#else
    m_slept = m_watch->sleepUntil(m_replyDue);
#endif
    if (!m_slept)
        m_watch->watch();
}

void ProbeLink::learnFromReply(const QByteArray& command)
{
    const auto now = std::chrono::steady_clock::now();
    const QByteArray& text = m_reader.text();
    // Only a reply that ends with its one "?" tells the length of the next.
    if (text.endsWith('?') && text.count('?') == 1) {
        if (m_replyLengths.size() >= 64 && !m_replyLengths.contains(command))
            m_replyLengths.clear(); // a few commands exist; this bounds a caller that invents them
        m_replyLengths.insert(command, int(text.size()));
    } else {
        m_replyLengths.remove(command);
    }
    const auto wireEnd = m_sentAt + CharacterTime * (m_commandChars + text.size());
    if (!m_slept) {
        // A reply complete well before the wire could carry it comes from a probe that is not
        // bound to the wire: sleeping would only slow it down.
        if (now < wireEnd - CharacterTime)
            m_fasterThanWire = true;
        else
            ++m_wireBoundReplies;
        return;
    }
    if (int(text.size()) != m_expectedChars)
        return; // late or early for its length, not for the probe's latency
    // The link wakes when a reply should be complete: at the wire's time plus a latency that
    // follows how late replies come. Waking too soon costs one wake-up more, too late the
    // cycle's time: a reply after the wake-up raises the latency a step, one in time lowers it
    // a tenth of that, so that about one reply in ten comes after it. Raised by how late a reply
    // came, one slow reply would hold every later one back by as much.
    if (m_readAtDue && !m_sleptAgain) {
        m_replyLatency -= std::max<std::chrono::nanoseconds>(5us, m_replyLatency / 64);
        m_replyLatency = std::max<std::chrono::nanoseconds>(0ns, m_replyLatency);
    } else {
        m_replyLatency = std::min(LatencyCap, m_replyLatency + 50us);
    }
}

void ProbeLink::onReadyRead()
{
    if (!m_port->isOpen())
        return;
    takeInput(takeBuffered(*m_port), false);
}

void ProbeLink::onWatchedInput()
{
    if (!m_port->isOpen())
        return;
    takeInput(takeWaitingInput(*m_port), false);
}

void ProbeLink::onReplyDue()
{
    if (!m_inFlight || !m_port->isOpen())
        return;
    const quint64 transaction = m_commandsSent;
    m_readAtDue = true;
    QByteArray input = takeWaitingInput(*m_port);
    m_emptiedAt = std::chrono::steady_clock::now();
    takeInput(std::move(input), true);
    m_readAtDue = false;
    if (m_commandsSent != transaction)
        return; // the reply was complete, and the next command is out
    // The reply has begun and more than its last character is still on the wire: sleep through
    // that too, once, rather than wake for each of them. A last character that only comes a
    // little late is read as it comes, which costs the same one wake-up and none of the wait.
    const int received = int(m_reader.text().size());
    if (m_inFlight && !m_sleptAgain && received > 0 && received < m_expectedChars - 1) {
        m_sleptAgain = true;
#ifdef Q_OS_WIN
        if (m_watch->sleepUntil(std::chrono::steady_clock::now() + CharacterTime * (m_expectedChars - received)
                                    + m_replyLatency,
                                m_expectedChars - received))
            return;
#else
        if (m_watch->sleepUntil(std::chrono::steady_clock::now() + CharacterTime * (m_expectedChars - received)
                                + m_replyLatency))
            return;
#endif
    }
    // The rest, if any, as it comes.
    if (m_inFlight)
        m_watch->watch();
}

void ProbeLink::takeInput(QByteArray chunk, bool afterSleep)
{
    if (chunk.isEmpty())
        return;
    if (!m_inFlight) {
        discardStale(chunk);
        return;
    }
    m_lastInputAt = std::chrono::steady_clock::now();
    payOwedFrom(chunk);
    if (chunk.isEmpty())
        return;
    // Read one at a time, characters after the reply's "?" would have come once the reply had
    // ended, and would have been thrown away as such.
    QByteArray after;
    if (afterSleep) {
        const qsizetype end = chunk.indexOf('?');
        if (end >= 0 && end + 1 < chunk.size()) {
            after = chunk.mid(end + 1);
            chunk.truncate(end + 1);
        }
    }
    Q_EMIT chunkReceived(chunk);
    const bool whole = m_reader.feed(chunk);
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
        endsEarly = !whole && ends && ends(chunk);
    }
    if (whole) {
        if (m_job)
            learnFromReply(m_job->steps.at(m_job->next).command);
        m_replyTimer.stop();
        if (m_watch->asleep())
            m_watch->watch();
        complete(ProbeReply::Outcome::Complete);
        discardStale(after);
        pump();
    } else if (endsEarly) {
        // The probe is still answering: the rest of this reply must not answer the next command.
        owe();
        startDrain(m_limits.lateReplyGraceMs);
        finish(ProbeReply::Outcome::TimedOut);
    }
}

void ProbeLink::onTimeout()
{
    if (!m_inFlight)
        return;
    // What came while the link slept has come within the limit.
    if (m_watch->asleep()) {
        m_watch->watch();
        if (m_port->isOpen())
            takeInput(takeWaitingInput(*m_port), true);
        if (!m_inFlight)
            return;
    }
    // The reply is late, not lost: hold the next command back until it has come. A probe that
    // keeps missing its limit is silent, and the short wait keeps its cycles quick.
    ++m_timeoutsInRow;
    owe();
    if (m_paidInTransaction) {
        // The probe answered, yet not this command: either it is still working through what it
        // owes, or it never heard a command counted as owed. Only a quiet line tells which.
        startDrain(m_limits.owedReplyLifetimeMs, true);
    } else {
        startDrain(m_timeoutsInRow == 1 ? m_limits.lateReplyGraceMs : m_limits.quietGraceMs);
    }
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
    m_watch->detach();
    m_port->close();
    // The device is gone and owes nothing any more.
    endDrain();
    m_owedReplies = 0;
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
#ifndef Q_OS_WIN
    // An adapter that is not plugged in has no device node; trying to open it would only fail.
    if (!QFileInfo::exists(m_lostPath))
        return;
#endif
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
    m_watch->watch();
    complete(outcome);
    pump();
}

void ProbeLink::startDrain(int ms, bool untilQuiet)
{
    m_draining = true;
    m_waitForQuiet = untilQuiet;
    m_drainCap = QDeadlineTimer(ms + m_limits.replyTimeoutMs);
    m_drainTimer.start(ms);
}

void ProbeLink::endDrain()
{
    m_draining = false;
    m_waitForQuiet = false;
    m_drainTimer.stop();
}

void ProbeLink::onDrainTimeout()
{
    // A line quiet that long owes nothing (see forgetOwedOfAQuietLine).
    if (m_waitForQuiet)
        m_owedReplies = 0;
    endDrain();
    pump();
}

void ProbeLink::owe()
{
    if (m_owedReplies++ == 0)
        m_owedSince = m_sentAt;
    m_owedDevice = m_devicePath;
}

void ProbeLink::forgetOwedOfAQuietLine()
{
    // Quiet while something was owed: a line idle before (a grid's reading a click) says nothing.
    const auto quietSince = std::max(m_lastInputAt, m_owedSince);
    if (m_owedReplies > 0
        && std::chrono::steady_clock::now() - quietSince >= std::chrono::milliseconds(m_limits.owedReplyLifetimeMs))
        m_owedReplies = 0;
}

void ProbeLink::payOwedFrom(QByteArray& chunk)
{
    if (m_owedReplies == 0)
        return;
    qsizetype end = 0;
    int paid = 0;
    while (paid < m_owedReplies) {
        const qsizetype mark = chunk.indexOf('?', end);
        if (mark < 0)
            break;
        end = mark + 1;
        ++paid;
    }
    // Until the last owed "?" has come, everything answers an earlier command.
    if (paid < m_owedReplies)
        end = chunk.size();
    if (paid > 0)
        m_paidInTransaction = true;
    discardStale(chunk.left(end));
    chunk.remove(0, end);
}

void ProbeLink::discardStale(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    ++m_resynchronisations;
    m_staleSinceLastReply = true;
    m_lastInputAt = std::chrono::steady_clock::now();
    const int marks = int(bytes.count('?'));
    m_owedReplies -= qMin(marks, m_owedReplies);
    bool owedReplyEnded = false;
    if (m_draining) {
        if (marks > 0 && m_owedReplies == 0) {
            // The owed replies have ended; the probe answers the next command next.
            endDrain();
            owedReplyEnded = true;
        } else if (m_waitForQuiet) {
            // The line is not quiet yet.
            m_drainTimer.start(int(qMin<qint64>(m_limits.owedReplyLifetimeMs, m_drainCap.remainingTime())));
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
