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
#ifdef Q_OS_WIN
#include <QRandomGenerator>

#include <io.h>
#include <qt_windows.h>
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

#ifdef Q_OS_WIN
struct FileIdentity {
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;
};

// The volume's serial number and the file's index on it, which Windows keeps for every name of
// a file (hard links included); std::nullopt when the file cannot be opened.
std::optional<FileIdentity> fileIdentity(const QString& path)
{
    const QString native = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    // No access asked, only the attributes: a file another program holds open is still found.
    HANDLE file = CreateFileW(reinterpret_cast<const wchar_t*>(native.utf16()), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(file, &info) != 0;
    CloseHandle(file);
    if (!known)
        return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}
#endif

} // namespace

bool isSameFile(const QString& path, const QString& other)
{
#ifdef Q_OS_WIN
    // Windows' file names ignore case.
    if (resolvedPath(path).compare(resolvedPath(other), Qt::CaseInsensitive) == 0)
        return true;
    const std::optional<FileIdentity> a = fileIdentity(path);
    const std::optional<FileIdentity> b = fileIdentity(other);
    if (a && b)
        return a->volume == b->volume && a->indexHigh == b->indexHigh && a->indexLow == b->indexLow;
#else
    if (resolvedPath(path) == resolvedPath(other))
        return true;
#endif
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
#ifdef Q_OS_WIN
    // Windows renames over a file in one step only by MoveFileEx; write-through returns once
    // the rename is on the disk, and the bytes are flushed before it, so a power cut leaves
    // the old file or the new one whole.
    const QFileInfo info(path);
    // Not QTemporaryFile: on Windows it keeps its file open after close(), which refuses the
    // rename.
    QFile file;
    for (int attempt = 0; attempt < 100 && !file.isOpen(); ++attempt) {
        file.setFileName(
            info.absoluteDir().filePath(QStringLiteral("%1.%2")
                                            .arg(info.fileName())
                                            .arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'))));
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered) && !file.exists())
            break;
    }
    if (!file.isOpen())
        return file.errorString();
    const auto fail = [&file](QString why) {
        file.close();
        file.remove();
        return std::optional<QString>(std::move(why));
    };
    if (auto why = writeAll(file, bytes))
        return fail(*why);
    if (!FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()))))
        return fail(qt_error_string(int(GetLastError())));
    file.close();
    const QString from = QDir::toNativeSeparators(file.fileName());
    const QString to = QDir::toNativeSeparators(info.absoluteFilePath());
    if (!MoveFileExW(reinterpret_cast<const wchar_t*>(from.utf16()), reinterpret_cast<const wchar_t*>(to.utf16()),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return fail(qt_error_string(int(GetLastError())));
    return std::nullopt;
#else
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
#endif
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
