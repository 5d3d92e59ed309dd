// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Second names for a file or a folder, as each system gives them. QFile::link makes a Windows
// shortcut (.lnk), which the system does not follow: a file written to it is a file of its own.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#ifdef Q_OS_WIN
#include <cstring>
#include <qt_windows.h>
#include <winioctl.h>
#else
#include <unistd.h>
#endif

// Gives `file` a second name, `link`, as the system's hard links do: both name one file.
inline bool hardLink(const QString& file, const QString& link)
{
#ifdef Q_OS_WIN
    const QString from = QDir::toNativeSeparators(link);
    const QString to = QDir::toNativeSeparators(file);
    return CreateHardLinkW(reinterpret_cast<const wchar_t*>(from.utf16()), reinterpret_cast<const wchar_t*>(to.utf16()),
                           nullptr)
           != 0;
#else
    return ::link(QFile::encodeName(file).constData(), QFile::encodeName(link).constData()) == 0;
#endif
}

// Gives the file `file` a second name, `link`, the way a user of the system can without
// privileges: a symbolic link on Linux; on Windows a hard link, its symbolic links needing an
// administrator or the developer mode.
inline bool linkFile(const QString& file, const QString& link)
{
#ifdef Q_OS_WIN
    return hardLink(file, link);
#else
    return QFile::link(file, link);
#endif
}

#ifdef Q_OS_WIN
// Makes the empty folder `link` a junction to `folder` (a mount point), which Windows lets any
// user make.
inline bool makeJunction(const QString& folder, const QString& link)
{
    if (!QDir().mkdir(link))
        return false;
    const QString native = QDir::toNativeSeparators(link);
    HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t*>(native.utf16()), GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        QDir().rmdir(link);
        return false;
    }
    // The reparse data of a mount point: its tag, the lengths, the target as the system names it
    // ("\??\C:\..."), and an empty name to print, each ending in a null.
    const QString target = QStringLiteral("\\??\\") + QDir::toNativeSeparators(QFileInfo(folder).absoluteFilePath());
    const auto targetBytes = WORD(target.size() * 2);
    QByteArray data(int(8 + 8 + targetBytes + 2 + 2), '\0');
    auto put16 = [&data](int at, WORD value) { std::memcpy(data.data() + at, &value, 2); };
    const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
    std::memcpy(data.data(), &tag, 4);
    put16(4, WORD(data.size() - 8));
    put16(8, 0); // the target's offset
    put16(10, targetBytes); // and length
    put16(12, WORD(targetBytes + 2)); // the printed name's offset
    put16(14, 0); // and length
    std::memcpy(data.data() + 16, target.utf16(), targetBytes);
    DWORD returned = 0;
    const bool made = DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, data.data(), DWORD(data.size()), nullptr, 0,
                                      &returned, nullptr)
                      != 0;
    CloseHandle(handle);
    if (!made)
        QDir().rmdir(link);
    return made;
}
#endif

// Gives the folder `folder` a second name, `link`, a symbolic link (on Windows one a user may
// make without privileges, else a junction); false when the system made none that leads there.
// Wine 8.0 answers a symbolic link with success but makes none, and refuses junctions.
inline bool linkFolder(const QString& folder, const QString& link)
{
#ifdef Q_OS_WIN
    const QString from = QDir::toNativeSeparators(link);
    const QString to = QDir::toNativeSeparators(QFileInfo(folder).absoluteFilePath());
    constexpr DWORD WithoutPrivileges = 0x2; // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
    if (!CreateSymbolicLinkW(reinterpret_cast<const wchar_t*>(from.utf16()),
                             reinterpret_cast<const wchar_t*>(to.utf16()),
                             SYMBOLIC_LINK_FLAG_DIRECTORY | WithoutPrivileges)
        || !QFileInfo(link).isDir())
        makeJunction(folder, link);
#else
    QFile::link(folder, link);
#endif
    // It leads there when the folder's entries are seen through it.
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    return QFileInfo(link).isDir()
           && QDir(link).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden) == entries;
}

// In a test function: makes `link` a second name of `folder` (linkFolder). Where Windows made
// none, the rest of the test is skipped; on Linux a link not made fails the test.
#ifdef Q_OS_WIN
#define LINK_FOLDER_OR_SKIP(folder, link)                                                                              \
    do {                                                                                                               \
        if (!linkFolder(folder, link))                                                                                 \
            QSKIP("This Windows made no link to a folder (Wine 8.0 makes none)");                                      \
    } while (false)
#else
#define LINK_FOLDER_OR_SKIP(folder, link) QVERIFY(linkFolder(folder, link))
#endif
