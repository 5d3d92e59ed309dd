// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "probe/protocol.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QSerialPort;

namespace kavelo {

class PortWatch;
class WinSerialPort;

// Wine lets QSerialPort read nothing; Windows has a port of its own (platform/winserialport.h).
#ifdef Q_OS_WIN
using ProbePort = WinSerialPort;
#else
using ProbePort = QSerialPort;
#endif

struct ProbeReply {
    enum class Outcome {
        Complete, // a "?" arrived
        TimedOut, // nothing or no "?" within the time limit
        Failed, // port closed or broken
    };
    Outcome outcome = Outcome::Failed;
    QByteArray text; // everything read for this reply, as received
    int value = 0; // the reply's number; 0 unless the reply is complete
    // Stale input (the rest of a late reply, a reply owed from before a close, characters
    // nobody asked for) was thrown away since the previous transaction ended.
    bool resynchronised = false;
};

// One transaction: a command (sent with a carriage return) and what to do with its reply.
struct ProbeStep {
    QByteArray command;
    std::function<void(const ProbeReply&)> onReply;
    // Each piece of the reply as the port delivers it, before the reply is complete (traces).
    std::function<void(const QByteArray& chunk)> onChunk = {};
    // Ends the read before the "?" when it returns true for a piece just received; the reply
    // then counts as timed out, and the rest of it is owed like a late reply's.
    std::function<bool(const QByteArray& chunk)> endsEarly = {};
};

// Owns the probe's serial port (2400 baud, 8 data bits, no parity, 1 stop bit, no flow control)
// and runs transactions one at a time, never blocking the event loop: a command goes out, its
// reply is collected from readyRead up to the "?" or the time limit, and only then does the
// next command go out. Work comes in jobs, sequences of transactions that stay together on the
// wire, so each reply answers its own command.
//
// A job carries a context object. When the context is destroyed the job is dropped: a reply
// still on the wire is read to its end but nobody is called with it.
//
// The probe answers every command once and in order, and a late answer is still an answer.
// So a reply is never taken from input that answers an earlier command:
//  - every command whose transaction ended without its "?" (a time-out, a port closed under
//    it) owes a reply. The owed replies are counted, and each "?" that comes pays the oldest:
//    a reply is taken only from what follows the last one owed, however late they come and
//    however slowly the program reads them;
//  - after a time-out the next command waits until what is owed has come, or for a grace
//    period (LateReplyGraceMs after the first time-out in a row, QuietGraceMs after further
//    ones, so a silent probe stays nearly as fast); characters that keep coming extend the
//    wait a little, up to a cap. A command sent after the grace still leaves the owed replies
//    owed;
//  - what is owed is forgotten once the line has been quiet for OwedReplyLifetimeMs: a probe
//    silent that long (switched off, or not hearing the commands) will not answer them. A
//    transaction whose input paid owed replies and which then timed out shows a count the probe
//    does not share (it lost a command): the next command waits until the owed replies have
//    come or the line has been quiet that long;
//  - a port closed while a reply is on the wire owes that reply: when the same device is opened
//    again, the next command waits for it the same way, until the rest of its limit has passed;
//  - characters that come while no command waits for its reply are thrown away, and so is
//    whatever is waiting in the port when a command goes out;
//  - a port just opened may still carry the rest of a reply to another program: the first
//    command waits until the line has been quiet for the quiet grace, or that reply has ended.
// Each time input is thrown away, staleInputDiscarded reports it and the next reply is marked.
//
// A probe answers at the wire's pace, a character every 4 ms, and a process that watches the
// port is woken for each one. Where the platform allows it (PortWatch), the link sleeps through
// a reply as long as its command's last complete one, until it should have ended, and reads it
// whole: one wake-up per reply. A reply not complete by then is read on as it comes. Replies that
// are traced piece by piece, and probes that answer faster than the wire, are read as they come.
class ProbeLink : public QObject {
    Q_OBJECT
public:
    // About 1 s: a short reply at 2400 baud takes some 30 ms, so only a silent probe waits this long.
    static constexpr int ReplyTimeoutMs = 1000;
    // How long the next command waits for the rest of a reply after its first time-out in a row.
    static constexpr int LateReplyGraceMs = 1000;
    // The wait after further time-outs in a row, and the quiet that ends a wait once late
    // characters have started to come.
    static constexpr int QuietGraceMs = 100;
    // How often the device of a lost port is looked for again.
    static constexpr int ReconnectIntervalMs = 1000;
    // The reply limit of a probe that may just be waking up (the connection test, the
    // diagnosis panel): longer than the measuring reads'.
    static constexpr int WakeUpReplyTimeoutMs = 2000;
    // How long a quiet line keeps replies owed: a probe may answer seconds late, but one quiet
    // for this long has not heard the commands (or was switched off) and owes nothing.
    static constexpr int OwedReplyLifetimeMs = 6000;

    // The times a link works with. The program keeps the probe's; tests shorten them all alike
    // to run the same exchanges in a fraction of the time.
    struct Limits {
        int replyTimeoutMs = ReplyTimeoutMs;
        int lateReplyGraceMs = LateReplyGraceMs;
        int quietGraceMs = QuietGraceMs;
        int reconnectIntervalMs = ReconnectIntervalMs;
        int wakeUpReplyTimeoutMs = WakeUpReplyTimeoutMs;
        int owedReplyLifetimeMs = OwedReplyLifetimeMs;

        // Returns every time `factor` times shorter (at least 1 ms).
        Limits dividedBy(int factor) const
        {
            const auto divided = [factor](int ms) { return factor > 1 ? qMax(1, ms / factor) : ms; };
            return {divided(replyTimeoutMs),      divided(lateReplyGraceMs),     divided(quietGraceMs),
                    divided(reconnectIntervalMs), divided(wakeUpReplyTimeoutMs), divided(owedReplyLifetimeMs)};
        }
    };

    explicit ProbeLink(QObject* parent = nullptr);
    ~ProbeLink() override;

    // Takes effect from the next transaction on (a search for a lost device at once).
    void setLimits(const Limits& limits);
    const Limits& limits() const { return m_limits; }

    // Opens the device with the probe's line settings. On failure returns false with the reason.
    bool open(const QString& devicePath, QString* error = nullptr);
    // True when the last open failed because the system refused access to the device (its
    // permissions, or another program's lock on it).
    bool openRefused() const { return m_openRefused; }
    // Closes the port; a transaction in flight ends as failed, the rest of its job fails at once.
    // A lost port is no longer looked for.
    void close();
    bool isOpen() const;

    // Queues a job. `done` runs after the last step's reply, each of which waits up to
    // `timeoutMs` (0: the link's reply limit). Steps run with a port that is not open fail at
    // once with the value 0.
    void run(QObject* context, QList<ProbeStep> steps, std::function<void()> done = {}, int timeoutMs = 0);

    // True while a job is on the wire or waiting.
    bool busy() const;

    // Returns how many times stale input has been thrown away since the link was made.
    int resynchronisations() const { return m_resynchronisations; }
    // Returns the replies the probe still owes for commands whose transactions ended without them.
    int owedReplies() const { return m_owedReplies; }

Q_SIGNALS:
    void commandSent(const QByteArray& command);
    void chunkReceived(const QByteArray& chunk);
    void replyTimedOut(const QByteArray& command);
    // Emitted when the port broke (device unplugged, read or write error) and has been closed.
    // The link then tries its device again every reconnect interval until it opens, or until
    // close() or open() is called; steps run meanwhile fail at once.
    void portLost(const QString& reason);
    // Emitted when the device of a lost port has been opened again by itself.
    void portRestored();
    // Emitted when input that answers no command waiting for it was thrown away (see above).
    void staleInputDiscarded(const QByteArray& bytes);

private:
    struct Job {
        QPointer<QObject> context;
        bool guarded = false;
        QList<ProbeStep> steps;
        std::function<void()> done;
        int timeoutMs = 0;
        qsizetype next = 0;
        bool alive() const { return !guarded || !context.isNull(); }
    };

    void pump();
    void send(const ProbeStep& step);
    void onReadyRead();
    void onWatchedInput();
    // Reads a reply slept through, which should be complete now.
    void onReplyDue();
    // Feeds input to the transaction in flight, or throws it away. `afterSleep`: gathered while
    // the link slept; what follows the reply's "?" then came after the reply and is stale.
    void takeInput(QByteArray chunk, bool afterSleep);
    // Sleeps through the reply of the command just sent, where it knows how long it will be.
    void sleepThroughReply(const ProbeStep& step);
    // Learns from a reply just complete how long its command's next one will be, and when.
    void learnFromReply(const QByteArray& command);
    void onTimeout();
    void onPortError(int error);
    bool openDevice(const QString& devicePath, QString* error);
    // Closes the port without deciding about a lost one.
    void closePort();
    void tryReconnect();
    // Holds the next command back until the owed replies have ended or `ms` have passed.
    // `untilQuiet`: the wait is restarted by every character, and its end forgets what is owed.
    void startDrain(int ms, bool untilQuiet = false);
    // Counts the reply of the transaction in flight as owed: it ended without its "?".
    void owe();
    // Forgets the owed replies of a line quiet for the owed replies' lifetime.
    void forgetOwedOfAQuietLine();
    void endDrain();
    void onDrainTimeout();
    // Throws input away; each "?" in it pays an owed reply, if any.
    void discardStale(const QByteArray& bytes);
    // Takes off the front of `chunk`, which came for the transaction in flight, what answers
    // commands before it, and throws it away.
    void payOwedFrom(QByteArray& chunk);
    // Ends the transaction in flight and lets the loop deliver its reply.
    void finish(ProbeReply::Outcome outcome);
    // Records the reply of the current step for delivery.
    void complete(ProbeReply::Outcome outcome);

    ProbePort* m_port;
    PortWatch* m_watch;
    Limits m_limits;
    bool m_openRefused = false;
    QTimer m_replyTimer;
    QTimer m_drainTimer;
    QTimer m_reconnectTimer;
    QString m_lostPath; // the device of a lost port, looked for until it is back
    QDeadlineTimer m_drainCap;
    QString m_devicePath;
    QString m_owedDevice; // the device that owes the reply being drained
    std::deque<std::unique_ptr<Job>> m_queue;
    std::unique_ptr<Job> m_job;
    ReplyReader m_reader;
    std::optional<ProbeReply> m_pendingReply;
    bool m_inFlight = false;
    bool m_pumping = false;
    bool m_draining = false;
    bool m_staleSinceLastReply = false;
    int m_timeoutsInRow = 0;
    int m_owedReplies = 0;
    bool m_paidInTransaction = false; // input of the transaction in flight paid owed replies
    bool m_waitForQuiet = false; // the drain lasts until the line has been quiet long
    std::chrono::steady_clock::time_point m_lastInputAt; // when characters last came
    std::chrono::steady_clock::time_point m_owedSince; // the oldest command owed went out
    int m_resynchronisations = 0;

    // Sleeping through replies. What is learnt holds for the probe that answered; it is
    // forgotten when a port is opened.
    QHash<QByteArray, int> m_replyLengths; // the length of each command's last complete reply
    std::chrono::steady_clock::time_point m_sentAt; // when the command in flight went out
    std::chrono::steady_clock::time_point m_replyDue; // when the reply slept through should be there
    std::chrono::steady_clock::time_point m_emptiedAt; // the port was last read empty after a sleep
    std::chrono::nanoseconds m_replyLatency{0}; // how late after the wire's time replies come
    quint64 m_commandsSent = 0;
    int m_commandChars = 0; // of the command in flight, with its carriage return
    int m_expectedChars = 0; // of the reply slept through
    int m_wireBoundReplies = 0; // replies read as they came, none sooner than the wire allows
    bool m_fasterThanWire = false;
    bool m_slept = false; // the link slept through the reply in flight
    bool m_sleptAgain = false; // through the rest of a reply that had begun when it was due
    bool m_readAtDue = false; // the reply in flight was read when it was due
};

} // namespace kavelo
