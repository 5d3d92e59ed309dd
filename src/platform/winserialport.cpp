// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/winserialport.h"

#include <QWinEventNotifier>

#include <utility>

namespace kavelo {

namespace {

QString systemReason()
{
    return qt_error_string(int(GetLastError()));
}

} // namespace

WinSerialPort::WinSerialPort(QObject* parent)
    : QObject(parent)
{
    m_read.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_write.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

WinSerialPort::~WinSerialPort()
{
    close();
    CloseHandle(m_read.hEvent);
    CloseHandle(m_write.hEvent);
}

bool WinSerialPort::isOpen() const
{
    return m_port != INVALID_HANDLE_VALUE;
}

std::optional<QString> WinSerialPort::open(const QString& portName)
{
    close();
    // COM10 and above are reached only through the device namespace; every name works there.
    const QString device = QStringLiteral("\\\\.\\") + portName;
    m_port = CreateFileW(reinterpret_cast<const wchar_t*>(device.utf16()), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                         OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (m_port == INVALID_HANDLE_VALUE)
        return systemReason();
    DCB line{};
    line.DCBlength = sizeof line;
    if (!GetCommState(m_port, &line)) {
        const QString why = systemReason();
        close();
        return why;
    }
    line.BaudRate = CBR_2400;
    line.ByteSize = 8;
    line.Parity = NOPARITY;
    line.StopBits = ONESTOPBIT;
    line.fBinary = TRUE;
    line.fParity = FALSE;
    line.fOutxCtsFlow = FALSE;
    line.fOutxDsrFlow = FALSE;
    line.fDtrControl = DTR_CONTROL_ENABLE;
    line.fRtsControl = RTS_CONTROL_ENABLE;
    line.fOutX = FALSE;
    line.fInX = FALSE;
    // A read waits for the first character, then returns once the line has paused for two
    // characters' time (8 ms at 2400 baud, a little more) or the buffer is full: the
    // Windows way of reading a reply as it comes.
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = 20;
    if (!SetCommState(m_port, &line) || !SetCommTimeouts(m_port, &timeouts)
        || !PurgeComm(m_port, PURGE_RXCLEAR | PURGE_TXCLEAR)) {
        const QString why = systemReason();
        close();
        return why;
    }
    m_notifier = new QWinEventNotifier(m_read.hEvent, this);
    connect(m_notifier, &QWinEventNotifier::activated, this, &WinSerialPort::onReadDone);
    if (!startRead()) {
        const QString why = systemReason();
        close();
        return why;
    }
    return std::nullopt;
}

void WinSerialPort::close()
{
    if (m_port == INVALID_HANDLE_VALUE)
        return;
    delete m_notifier;
    m_notifier = nullptr;
    CancelIo(m_port);
    DWORD ignored = 0;
    GetOverlappedResult(m_port, &m_read, &ignored, TRUE); // the buffer stays ours until then
    CloseHandle(m_port);
    m_port = INVALID_HANDLE_VALUE;
    m_input.clear();
}

bool WinSerialPort::startRead()
{
    ResetEvent(m_read.hEvent);
    if (ReadFile(m_port, m_chunk, sizeof m_chunk, nullptr, &m_read))
        return true; // done at once: the event is set and the notifier takes it
    return GetLastError() == ERROR_IO_PENDING;
}

void WinSerialPort::onReadDone()
{
    if (!isOpen())
        return;
    DWORD n = 0;
    if (!GetOverlappedResult(m_port, &m_read, &n, FALSE)) {
        fail(systemReason());
        return;
    }
    if (n > 0)
        m_input.append(m_chunk, qsizetype(n));
    if (!startRead()) {
        fail(systemReason());
        return;
    }
    if (n > 0)
        Q_EMIT readyRead();
}

bool WinSerialPort::write(const QByteArray& data)
{
    if (!isOpen())
        return false;
    ResetEvent(m_write.hEvent);
    DWORD n = 0;
    // The probe's commands are a few characters: waiting for the write costs a few
    // milliseconds on the wire.
    if (!WriteFile(m_port, data.constData(), DWORD(data.size()), nullptr, &m_write)
        && GetLastError() != ERROR_IO_PENDING) {
        fail(systemReason());
        return false;
    }
    if (!GetOverlappedResult(m_port, &m_write, &n, TRUE) || n != DWORD(data.size())) {
        fail(systemReason());
        return false;
    }
    return true;
}

QByteArray WinSerialPort::readAll()
{
    return std::exchange(m_input, QByteArray());
}

void WinSerialPort::fail(const QString& reason)
{
    close();
    Q_EMIT errorOccurred(reason);
}

} // namespace kavelo
