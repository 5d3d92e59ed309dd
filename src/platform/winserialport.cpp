// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/winserialport.h"

#include <QWinEventNotifier>

#include <utility>

namespace kavelo {

namespace {

using namespace std::chrono_literals;

QString systemReason()
{
    return qt_error_string(int(GetLastError()));
}

// A read of characters the system already holds (ClearCommError counted them), which it ends
// at once. (The documented "return at once" of MAXDWORD, 0, 0 waits for a character under Wine.)
constexpr COMMTIMEOUTS HeldRead{0, 0, 50, 0, 0};
// A read that waits for the first character and returns once the line pauses after it: what
// has come, as it comes. (The documented "return what has come" of MAXDWORD, MAXDWORD and a
// constant ends at once under Wine, empty.)
constexpr COMMTIMEOUTS WatchRead{1, 0, 0, 0, 0};
// A watched read never ends empty but on a line hung up, where the system returns at once and
// the event loop would spin: so many in a row close the port.
constexpr int HungUpEmptyReads = 3;

} // namespace

WinSerialPort::WinSerialPort(QObject* parent)
    : QObject(parent)
{
    m_read.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_write.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_notifier = new QWinEventNotifier(m_read.hEvent, this);
    connect(m_notifier, &QWinEventNotifier::activated, this, &WinSerialPort::onReadDone);
}

WinSerialPort::~WinSerialPort()
{
    close();
    delete m_notifier;
    CloseHandle(m_read.hEvent);
    CloseHandle(m_write.hEvent);
}

void WinSerialPort::setError(QSerialPort::SerialPortError error, const QString& reason)
{
    m_error = error;
    m_errorString = reason;
}

bool WinSerialPort::open(QIODevice::OpenMode mode)
{
    Q_UNUSED(mode); // the probe's port is always read and written
    close();
    setError(QSerialPort::NoError, QString());
    // COM10 and above are reached only through the device namespace; every name works there.
    const QString device = QStringLiteral("\\\\.\\") + m_name;
    m_port = CreateFileW(reinterpret_cast<const wchar_t*>(device.utf16()), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                         OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (m_port == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        const QString why = systemReason();
        setError(code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION ? QSerialPort::PermissionError
                 : code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? QSerialPort::DeviceNotFoundError
                                                                                : QSerialPort::OpenError,
                 why);
        return false;
    }
    DCB line{};
    line.DCBlength = sizeof line;
    bool ok = GetCommState(m_port, &line);
    line.BaudRate = CBR_2400;
    line.ByteSize = 8;
    line.Parity = NOPARITY;
    line.StopBits = ONESTOPBIT;
    line.fBinary = TRUE;
    line.fParity = FALSE;
    line.fOutxCtsFlow = FALSE;
    line.fOutxDsrFlow = FALSE;
    line.fDsrSensitivity = FALSE;
    line.fDtrControl = DTR_CONTROL_ENABLE;
    line.fRtsControl = RTS_CONTROL_ENABLE;
    line.fOutX = FALSE;
    line.fInX = FALSE;
    line.fErrorChar = FALSE;
    line.fNull = FALSE;
    line.fAbortOnError = FALSE;
    m_timeoutsKnown = false;
    m_quickEmptyReads = 0;
    ok = ok && SetCommState(m_port, &line) && setTimeouts(HeldRead);
    if (!ok) {
        const QString why = systemReason();
        close();
        setError(QSerialPort::UnsupportedOperationError, why);
        return false;
    }
    m_input = m_name == m_leftoverPort ? std::exchange(m_leftover, QByteArray()) : QByteArray();
    m_leftover.clear();
    return true;
}

void WinSerialPort::close()
{
    if (m_port == INVALID_HANDLE_VALUE)
        return;
    endRead(true);
    m_mode = Mode::Idle;
    CloseHandle(m_port);
    m_port = INVALID_HANDLE_VALUE;
    // A read takes characters out of the system, where unread ones would have waited for the
    // next opener: they wait here for the same port instead.
    m_leftover = std::exchange(m_input, QByteArray());
    m_leftoverPort = m_name;
}

bool WinSerialPort::clear(QSerialPort::Directions directions)
{
    if (!isOpen())
        return false;
    DWORD flags = 0;
    if (directions & QSerialPort::Input) {
        flags |= PURGE_RXCLEAR;
        m_input.clear();
        m_leftover.clear();
    }
    if (directions & QSerialPort::Output)
        flags |= PURGE_TXCLEAR;
    return PurgeComm(m_port, flags);
}

bool WinSerialPort::setTimeouts(const COMMTIMEOUTS& timeouts)
{
    if (m_timeoutsKnown && timeouts.ReadIntervalTimeout == m_timeouts.ReadIntervalTimeout
        && timeouts.ReadTotalTimeoutMultiplier == m_timeouts.ReadTotalTimeoutMultiplier
        && timeouts.ReadTotalTimeoutConstant == m_timeouts.ReadTotalTimeoutConstant)
        return true;
    COMMTIMEOUTS copy = timeouts;
    m_timeoutsKnown = SetCommTimeouts(m_port, &copy);
    m_timeouts = timeouts;
    return m_timeoutsKnown;
}

bool WinSerialPort::startRead(DWORD chars, const COMMTIMEOUTS& timeouts)
{
    if (!setTimeouts(timeouts))
        return false;
    ResetEvent(m_read.hEvent);
    m_pending = true;
    if (ReadFile(m_port, m_chunk, qMin<DWORD>(chars, DWORD(sizeof m_chunk)), nullptr, &m_read))
        return true; // done at once: the event is set, and the notifier takes it
    if (GetLastError() == ERROR_IO_PENDING)
        return true;
    m_pending = false;
    return false;
}

bool WinSerialPort::endRead(bool cancel)
{
    if (!m_pending)
        return true;
    if (cancel)
        CancelIoEx(m_port, &m_read);
    DWORD n = 0;
    // The buffer stays the system's until the read has ended.
    const bool ok = GetOverlappedResult(m_port, &m_read, &n, TRUE);
    const DWORD code = ok ? ERROR_SUCCESS : GetLastError();
    m_pending = false;
    ResetEvent(m_read.hEvent);
    if (n > 0)
        m_input.append(m_chunk, qsizetype(n));
    return ok || code == ERROR_OPERATION_ABORTED || code == ERROR_TIMEOUT;
}

bool WinSerialPort::armWatch()
{
    m_mode = Mode::Watching;
    const qint64 room = m_bufferLimit - m_input.size();
    if (room <= 0)
        return true; // read on once the buffer has been taken
    return startRead(DWORD(room), WatchRead);
}

void WinSerialPort::watch()
{
    if (!isOpen() || m_mode == Mode::Watching)
        return;
    unwatch();
    if (!armWatch()) {
        fail(systemReason());
        return;
    }
    // What the ended read had gathered is reported as if it had come now.
    if (!m_input.isEmpty())
        QMetaObject::invokeMethod(this, &WinSerialPort::readyRead, Qt::QueuedConnection);
}

void WinSerialPort::readReply(int chars, std::chrono::steady_clock::time_point moment)
{
    if (!isOpen())
        return;
    unwatch();
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(moment - std::chrono::steady_clock::now());
    // A moment already past still reads once, waiting as little as the system can.
    const COMMTIMEOUTS timeouts{0, 0, DWORD(qMax<qint64>(1, left.count())), 0, 0};
    m_mode = Mode::Reply;
    if (!startRead(DWORD(qMax(1, chars)), timeouts))
        fail(systemReason());
}

void WinSerialPort::unwatch()
{
    if (!isOpen())
        return;
    const bool ok = endRead(true);
    m_mode = Mode::Idle;
    if (!ok)
        fail(systemReason());
}

void WinSerialPort::onReadDone()
{
    if (!isOpen() || !m_pending)
        return; // a read ended by endRead, its event already taken
    DWORD n = 0;
    // Wine ends a read at its total time-out with a failure, Windows with success.
    if (!GetOverlappedResult(m_port, &m_read, &n, FALSE) && GetLastError() != ERROR_TIMEOUT) {
        if (GetLastError() == ERROR_IO_INCOMPLETE)
            return;
        m_pending = false;
        fail(systemReason());
        return;
    }
    m_pending = false;
    ResetEvent(m_read.hEvent);
    if (n > 0)
        m_input.append(m_chunk, qsizetype(n));
    if (m_mode == Mode::Reply) {
        m_mode = Mode::Idle;
        Q_EMIT replyRead();
        return;
    }
    if (m_mode != Mode::Watching)
        return;
    if (!armWatch()) {
        fail(systemReason());
        return;
    }
    if (n > 0) {
        m_quickEmptyReads = 0;
        Q_EMIT readyRead();
    } else if (++m_quickEmptyReads >= HungUpEmptyReads) {
        SetLastError(ERROR_DEVICE_NOT_CONNECTED);
        fail(systemReason());
    }
}

QByteArray WinSerialPort::readWaiting()
{
    if (!isOpen())
        return readAll();
    const Mode mode = m_mode;
    if (!endRead(true)) {
        fail(systemReason());
        return readAll();
    }
    m_mode = Mode::Idle;
    // What the system holds, as long as there is room for it.
    while (m_input.size() < m_bufferLimit) {
        DWORD errors = 0;
        COMSTAT state{};
        if (!ClearCommError(m_port, &errors, &state)) {
            fail(systemReason());
            return readAll();
        }
        if (state.cbInQue == 0)
            break;
        const qsizetype before = m_input.size();
        if (!startRead(qMin<DWORD>(state.cbInQue, DWORD(m_bufferLimit - before)), HeldRead) || !endRead(false)) {
            fail(systemReason());
            return readAll();
        }
        if (m_input.size() == before)
            break;
    }
    QByteArray data = readAll();
    if (mode == Mode::Watching && !armWatch())
        fail(systemReason());
    return data;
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
    QByteArray data = std::exchange(m_input, QByteArray());
    // A full buffer had stopped the watched reads.
    if (isOpen() && m_mode == Mode::Watching && !m_pending && !armWatch())
        fail(systemReason());
    return data;
}

void WinSerialPort::fail(const QString& reason)
{
    if (!isOpen())
        return;
    // Reported while still open, as QSerialPort does: whoever hears it closes the port, or it
    // is closed here.
    endRead(true);
    m_mode = Mode::Idle;
    setError(QSerialPort::ResourceError, reason);
    Q_EMIT errorOccurred(QSerialPort::ResourceError);
    close();
}

bool writeNow(WinSerialPort& port, const QByteArray& data)
{
    return port.write(data);
}

QByteArray takeBuffered(WinSerialPort& port)
{
    return port.readAll();
}

QByteArray takeWaitingInput(WinSerialPort& port)
{
    return port.readWaiting();
}

} // namespace kavelo
