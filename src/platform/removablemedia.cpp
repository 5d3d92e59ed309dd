// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/removablemedia.h"

#include <QDir>
#include <QFileInfo>

namespace kavelo {

QStringList removableMediaCandidates()
{
#ifdef Q_OS_WIN
    return {QStringLiteral("A:/")};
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
    for (const QString& folder : candidates)
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    return fallback;
}

} // namespace kavelo
