// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/serialwrite.h"

#include <QSerialPort>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <unistd.h>
#endif

namespace kavelo {

bool writeNow(QSerialPort& port, const QByteArray& data)
{
    qsizetype done = 0;
#ifdef Q_OS_UNIX
    // Only while nothing is waiting in QSerialPort's own buffer, so the order of bytes holds.
    if (port.bytesToWrite() == 0) {
        const int fd = int(port.handle());
        while (fd >= 0 && done < data.size()) {
            const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
            if (n > 0)
                done += n;
            else if (n < 0 && errno == EINTR)
                continue;
            else
                break; // EAGAIN or an error: QSerialPort takes over and reports errors itself
        }
    }
#endif
    if (done == data.size())
        return true;
    if (port.write(data.constData() + done, data.size() - done) < 0)
        return false;
    port.flush();
    return true;
}

} // namespace kavelo

namespace kavelo {

QByteArray takeBuffered(QSerialPort& port)
{
    QByteArray data;
    const qint64 buffered = port.bytesAvailable();
    if (buffered <= 0)
        return data;
    data.resize(buffered);
    // Emptying the buffer lets QSerialPort resume reading the driver when a full buffer had
    // stopped it, as readAll() does.
    data.resize(qMax<qint64>(0, port.read(data.data(), buffered)));
    return data;
}

QByteArray takeWaitingInput(QSerialPort& port)
{
    QByteArray data = takeBuffered(port);
#ifdef Q_OS_UNIX
    // QSerialPort keeps its descriptor non-blocking, so this ends with EAGAIN once it is empty.
    const int fd = int(port.handle());
    char buffer[256];
    while (fd >= 0) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            data.append(buffer, n);
            if (size_t(n) < sizeof buffer)
                break; // that was all: a further read would only say so
        } else if (n < 0 && errno == EINTR)
            continue;
        else
            break;
    }
#else
    port.clear(QSerialPort::Input);
#endif
    return data;
}

} // namespace kavelo
