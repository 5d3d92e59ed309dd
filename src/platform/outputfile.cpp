// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/outputfile.h"

#include "platform/groundtexts.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace kavelo {

namespace {

// The path with every link resolved; for a file not there yet, its folder's resolved path and
// its name.
QString resolvedPath(const QString& path)
{
    const QFileInfo info(path);
    if (QString canonical = info.canonicalFilePath(); !canonical.isEmpty())
        return canonical;
    const QString folder = info.absoluteDir().canonicalPath();
    if (folder.isEmpty())
        return QDir::cleanPath(info.absoluteFilePath());
    return QDir(folder).filePath(info.fileName());
}

} // namespace

bool isSameFile(const QString& path, const QString& other)
{
    if (resolvedPath(path) == resolvedPath(other))
        return true;
#ifdef Q_OS_UNIX
    struct stat a { };
    struct stat b { };
    if (::stat(QFile::encodeName(path).constData(), &a) == 0 && ::stat(QFile::encodeName(other).constData(), &b) == 0)
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
#endif
    return false;
}

std::optional<QString> sourceWouldBeReplaced(const QString& path, const QString& source)
{
    if (!isSameFile(path, source))
        return std::nullopt;
    return groundText(TextId::SameFile).arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(source));
}

std::optional<QString> writeAll(QFileDevice& file, QByteArrayView bytes)
{
    qint64 written = file.write(bytes.data(), bytes.size());
    // Qt reports a short write without its cause; a write of the rest either goes on or fails
    // with it.
    while (written >= 0 && written < bytes.size()) {
        const qint64 more = file.write(bytes.data() + written, bytes.size() - written);
        if (more <= 0)
            break;
        written += more;
    }
    if (written == bytes.size())
        return std::nullopt;
    return file.errorString();
}

std::optional<QString> replaceFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    // Unbuffered, so that a full disk fails the write itself. A buffered write fails only when
    // commit() flushes the buffer, and that failure went unnoticed: the file was renamed into
    // place empty, over the older one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    if (auto why = writeAll(file, bytes)) {
        file.cancelWriting();
        return why;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

QString withDefaultSuffix(const QString& path, const QString& suffix)
{
    if (path.isEmpty() || suffix.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + suffix;
}

QString safeFileName(const QString& name)
{
    QString safe;
    for (const QChar c : name)
        safe += c.category() == QChar::Other_Control || QStringLiteral("\\/:*?\"<>|").contains(c) ? QChar(u' ') : c;
    safe = safe.simplified();
    while (!safe.isEmpty() && (safe.endsWith(QLatin1Char('.')) || safe.startsWith(QLatin1Char('.'))))
        safe = (safe.endsWith(QLatin1Char('.')) ? safe.chopped(1) : safe.mid(1)).trimmed();
    return safe;
}

QString filterSuffix(const QString& filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    return pattern.match(filter).captured(1).toLower();
}

} // namespace kavelo
