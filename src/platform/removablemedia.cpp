// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/removablemedia.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace kavelo {

// Finds a folder to start in when the user looks for a removable disk: one function lists the
// places for the platform, the other picks the first that exists.
QStringList removableMediaCandidates()
{
#ifdef Q_OS_WIN
    // The drives the system calls removable (a floppy, a USB stick, a card reader), A: first.
    QStringList drives;
    const DWORD present = GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        // Bit 0 of the mask stands for A:, bit 3 for D:, and a clear bit means no such drive.
        if (!(present & (DWORD(1) << i)))
            continue;
        const QString root = QStringLiteral("%1:/").arg(QChar(u'A' + i));
        // GetDriveTypeW wants the root with its trailing backslash, as in A:\.
        const QString native = QDir::toNativeSeparators(root);
        if (GetDriveTypeW(reinterpret_cast<const wchar_t*>(native.utf16())) == DRIVE_REMOVABLE)
            drives << root;
    }
    return drives;
#else
    const QString user = qEnvironmentVariable("USER");
    QStringList folders;
    if (!user.isEmpty())
        folders << QStringLiteral("/run/media/") + user << QStringLiteral("/media/") + user;
    folders << QStringLiteral("/media");
    return folders;
#endif
}

QString removableMediaFolder(const QStringList& candidates, const QString& fallback)
{
    // The order of the list decides, so /media comes up only when neither per-user folder exists.
    for (const QString& folder : candidates)
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    return fallback;
}

} // namespace kavelo
