// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QObject>
#include <QSerialPort>
#include <QString>

#include <chrono>

#include <qt_windows.h>

class QWinEventNotifier;

namespace kavelo {

// A serial port on Windows by plain overlapped I/O, for where QSerialPort reads nothing: it
// waits for input with WaitCommEvent on an I/O completion port, and Wine delivers no such
// completion. At most one overlapped ReadFile is pending, its event watched by the event loop
// (QWinEventNotifier); the port's time-outs (SetCommTimeouts) decide when it completes:
//  - watched, a read completes as soon as characters have come, and readyRead is emitted;
//  - reading a reply of known length, one read waits for that many characters or a moment,
//    whichever comes first, and replyRead is emitted: one wake-up per reply, as the system's
//    wait for n characters gives on Linux;
//  - otherwise no read is pending, and characters wait in the system.
// It offers the part of QSerialPort's surface the probe's link uses; the line is the probe's,
// 2400 baud, 8N1, no flow control, set when the port opens.
class WinSerialPort : public QObject {
    Q_OBJECT
public:
    explicit WinSerialPort(QObject* parent = nullptr);
    ~WinSerialPort() override;

    void setPortName(const QString& name) { m_name = name; }
    QString portName() const { return m_name; }
    // The most input kept unread; reading the system pauses while that much waits.
    void setReadBufferSize(qint64 size) { m_bufferLimit = qMax<qint64>(1, size); }

    // Opens the port named by setPortName ("COM7") and sets the line; false with error() and
    // errorString() saying why. The port is then unwatched.
    bool open(QIODevice::OpenMode mode);
    void close();
    bool isOpen() const { return m_port != INVALID_HANDLE_VALUE; }
    QSerialPort::SerialPortError error() const { return m_error; }
    QString errorString() const { return m_errorString; }

    // Throws away what waits in the system (and, for input, here).
    bool clear(QSerialPort::Directions directions = QSerialPort::AllDirections);

    // Sends `data` whole before returning; false (and errorOccurred) when the system refused it.
    bool write(const QByteArray& data);
    qint64 bytesToWrite() const { return 0; }

    qint64 bytesAvailable() const { return m_input.size(); }
    // Returns and forgets what has been read from the system so far.
    QByteArray readAll();
    // Returns what has been read so far and what waits in the system, without waiting.
    QByteArray readWaiting();

    // Reads characters as they come (readyRead).
    void watch();
    // Reads the next `chars` characters in one read that ends once they have come or at
    // `moment`, then emits replyRead; readyRead is not emitted for them.
    void readReply(int chars, std::chrono::steady_clock::time_point moment);
    // Ends the read pending, keeping what it read.
    void unwatch();
    bool watched() const { return m_mode == Mode::Watching; }

Q_SIGNALS:
    void readyRead();
    void replyRead();
    // ResourceError when the port failed (a device pulled out); it is closed then. The
    // port's errorString() says why.
    void errorOccurred(QSerialPort::SerialPortError error);

private:
    enum class Mode { Idle, Watching, Reply };

    // Starts a read of at most `chars` under the given time-outs; false when the system refused.
    bool startRead(DWORD chars, const COMMTIMEOUTS& timeouts);
    // Waits for the pending read to end (cancelled first when `cancel`) and keeps what it read.
    bool endRead(bool cancel);
    bool setTimeouts(const COMMTIMEOUTS& timeouts);
    void onReadDone();
    bool armWatch();
    void fail(const QString& reason);
    void setError(QSerialPort::SerialPortError error, const QString& reason);

    QString m_name;
    HANDLE m_port = INVALID_HANDLE_VALUE;
    OVERLAPPED m_read{};
    OVERLAPPED m_write{};
    char m_chunk[1024] = {};
    bool m_pending = false;
    int m_quickEmptyReads = 0; // watched reads in a row that ended empty
    Mode m_mode = Mode::Idle;
    COMMTIMEOUTS m_timeouts{};
    bool m_timeoutsKnown = false;
    qint64 m_bufferLimit = 1024;
    QByteArray m_input;
    QByteArray m_leftover; // read from m_leftoverPort and not taken before it closed
    QString m_leftoverPort;
    QSerialPort::SerialPortError m_error = QSerialPort::NoError;
    QString m_errorString;
    QWinEventNotifier* m_notifier = nullptr;
};

// The link's ways with a port (platform/serialwrite.h), for this one.
bool writeNow(WinSerialPort& port, const QByteArray& data);
QByteArray takeBuffered(WinSerialPort& port);
QByteArray takeWaitingInput(WinSerialPort& port);

} // namespace kavelo
