#pragma once

#include "probe/protocol.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QSerialPort;

namespace kavelo {

struct ProbeReply {
    enum class Outcome {
        Complete, // a "?" arrived
        TimedOut, // nothing or no "?" within the time limit
        Failed,   // port closed or broken
    };
    Outcome outcome = Outcome::Failed;
    QByteArray text; // everything read for this reply, as received
    int value = 0;   // the reply's number; 0 unless the reply is complete
};

// One transaction: a command (sent with a carriage return) and what to do with its reply.
struct ProbeStep {
    QByteArray command;
    std::function<void(const ProbeReply&)> onReply;
    // Each piece of the reply as the port delivers it, before the reply is complete (traces).
    std::function<void(const QByteArray& chunk)> onChunk = {};
};

// Owns the probe's serial port (2400 baud, 8 data bits, no parity, 1 stop bit, no flow control)
// and runs transactions one at a time, never blocking the event loop: a command goes out, its
// reply is collected from readyRead up to the "?" or the time limit, and only then does the
// next command go out. Work comes in jobs, sequences of transactions that stay together on the
// wire, so each reply answers its own command.
//
// A job carries a context object. When the context is destroyed the job is dropped: a reply
// still on the wire is read to its end but nobody is called with it.
class ProbeLink : public QObject {
    Q_OBJECT
public:
    // About 1 s: a short reply at 2400 baud takes some 30 ms, so only a silent probe waits this long.
    static constexpr int ReplyTimeoutMs = 1000;

    explicit ProbeLink(QObject* parent = nullptr);
    ~ProbeLink() override;

    // Opens the device with the probe's line settings. On failure returns false with the reason.
    bool open(const QString& devicePath, QString* error = nullptr);
    // Closes the port; a transaction in flight ends as failed, the rest of its job fails at once.
    void close();
    bool isOpen() const;

    // Queues a job. `done` runs after the last step's reply. Steps run with a port that is not
    // open fail at once with the value 0.
    void run(QObject* context, QList<ProbeStep> steps, std::function<void()> done = {},
             int timeoutMs = ReplyTimeoutMs);

    // A job is on the wire or waiting.
    bool busy() const;

Q_SIGNALS:
    void commandSent(const QByteArray& command);
    void chunkReceived(const QByteArray& chunk);
    void replyTimedOut(const QByteArray& command);
    // The port broke (device unplugged, read or write error) and has been closed.
    void portLost(const QString& reason);

private:
    struct Job {
        QPointer<QObject> context;
        bool guarded = false;
        QList<ProbeStep> steps;
        std::function<void()> done;
        int timeoutMs = ReplyTimeoutMs;
        qsizetype next = 0;
        bool alive() const { return !guarded || !context.isNull(); }
    };

    void pump();
    void send(const ProbeStep& step);
    void onReadyRead();
    void onTimeout();
    void onPortError(int error);
    // Ends the transaction in flight and lets the loop deliver its reply.
    void finish(ProbeReply::Outcome outcome);
    // Records the reply of the current step for delivery.
    void complete(ProbeReply::Outcome outcome);

    QSerialPort* m_port;
    QTimer m_replyTimer;
    std::deque<std::unique_ptr<Job>> m_queue;
    std::unique_ptr<Job> m_job;
    ReplyReader m_reader;
    std::optional<ProbeReply> m_pendingReply;
    bool m_inFlight = false;
    bool m_pumping = false;
    bool m_discardBeforeNext = false;
};

} // namespace kavelo
