// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/inputfile.h"

#include "platform/groundtexts.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kavelo {

namespace {

// Loads a whole file into memory, or gives a text that says why it was refused. On Unix the checks
// and the reading share one open descriptor; elsewhere the path is examined first and then opened
// through QFile. Each refusal goes through one helper, which stores the reason only when the
// caller gave a place for it. An empty file is a success with no bytes, so callers must test the
// optional and not the size of the data.
std::optional<QByteArray> refuse(QString* why, const QString& reason)
{
    if (why)
        *why = reason;
    return std::nullopt;
}

QString tooLarge(qint64 maxBytes)
{
    return groundText(TextId::FileTooLarge).arg(maxBytes);
}

} // namespace

std::optional<QByteArray> readInputFile(const QString& path, QString* why, qint64 maxBytes)
{
#ifdef Q_OS_UNIX
    // Opened without blocking and checked on the open descriptor, so nothing can swap a FIFO in
    // between the check and the read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return refuse(why, groundText(TextId::CannotOpenReason).arg(QString::fromLocal8Bit(std::strerror(errno))));
    // Closes the descriptor on each return below. A refusal's text is built before this runs, so
    // close() cannot disturb the errno it reports.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st { };
    if (::fstat(fd, &st) != 0)
        return refuse(why, groundText(TextId::CannotReadReason).arg(QString::fromLocal8Bit(std::strerror(errno))));
    if (S_ISDIR(st.st_mode))
        return refuse(why, groundText(TextId::IsAFolder));
    if (!S_ISREG(st.st_mode))
        return refuse(why, groundText(TextId::NotRegularFile));
    // Spares reading a file already known to be too large; the loop below still counts, since the
    // size is only a snapshot.
    if (st.st_size > maxBytes)
        return refuse(why, tooLarge(maxBytes));
    QByteArray data;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return refuse(why, groundText(TextId::CannotReadReason).arg(QString::fromLocal8Bit(std::strerror(errno))));
        if (n == 0)
            break;
        // The size may have grown since fstat.
        if (data.size() + n > maxBytes)
            return refuse(why, tooLarge(maxBytes));
        data.append(buffer, n);
    }
    return data;
#else
    const QFileInfo info(path);
    if (!info.exists())
        return refuse(why, groundText(TextId::NoSuchFile));
    if (info.isDir())
        return refuse(why, groundText(TextId::IsAFolder));
    if (!info.isFile())
        return refuse(why, groundText(TextId::NotRegularFile));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(why, groundText(TextId::CannotOpenReason).arg(file.errorString()));
    // One byte more than allowed is requested so that an oversized file shows itself: with a limit
    // of 10, a 10-byte file gives 10 and passes, a 12-byte file gives 11 and is refused.
    QByteArray data = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return refuse(why, groundText(TextId::CannotReadReason).arg(file.errorString()));
    if (data.size() > maxBytes)
        return refuse(why, tooLarge(maxBytes));
    return data;
#endif
}

} // namespace kavelo
