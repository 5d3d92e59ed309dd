// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <optional>

#include <qt_windows.h>

class QWinEventNotifier;

namespace kavelo {

// A serial port on Windows by plain overlapped I/O, for where QSerialPort reads nothing: it
// waits for input with WaitCommEvent on an I/O completion port, and Wine delivers no such
// completion. Here one overlapped ReadFile is always pending, its event watched by the event
// loop (QWinEventNotifier), and the port's time-outs make it complete as soon as characters
// have come. The line is 2400 baud, 8N1, as the probe's.
class WinSerialPort : public QObject {
    Q_OBJECT
public:
    explicit WinSerialPort(QObject* parent = nullptr);
    ~WinSerialPort() override;

    // Opens "COMn" and sets the line; the system's reason when it could not.
    std::optional<QString> open(const QString& portName);
    void close();
    bool isOpen() const;

    // Sends `data` whole; false (and errorOccurred) when the system refused it.
    bool write(const QByteArray& data);
    qint64 bytesAvailable() const { return m_input.size(); }
    // Returns and forgets what has come so far.
    QByteArray readAll();

Q_SIGNALS:
    void readyRead();
    // Emitted when the port failed (a device pulled out); it is closed then.
    void errorOccurred(const QString& reason);

private:
    bool startRead();
    void onReadDone();
    void fail(const QString& reason);

    HANDLE m_port = INVALID_HANDLE_VALUE;
    OVERLAPPED m_read{};
    OVERLAPPED m_write{};
    char m_chunk[256] = {};
    QByteArray m_input;
    QWinEventNotifier* m_notifier = nullptr;
};

} // namespace kavelo
