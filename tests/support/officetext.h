// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QUrl>

// Returns the path of `file` converted by LibreOffice, as a person's office suite reads it:
// `format` is "pdf", "html" or "txt:Text (encoded):UTF8"; the result lies in `outDir`. LibreOffice
// keeps its own profile in `outDir`, so that tests running side by side do not share one. Empty
// without LibreOffice (libreoffice-writer-nogui) or when it did not convert the file.
inline QString officeConverted(const QString& file, const QString& format, const QString& outDir)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        return {};
    QProcess p;
    p.start(soffice, {QStringLiteral("-env:UserInstallation=")
                          + QUrl::fromLocalFile(QDir(outDir).filePath(QStringLiteral("office-profile"))).toString(),
                      QStringLiteral("--headless"), QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"),
                      outDir, file});
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    const QString suffix = format.section(QLatin1Char(':'), 0, 0);
    const QString out = QDir(outDir).filePath(QFileInfo(file).completeBaseName() + QLatin1Char('.') + suffix);
    return QFileInfo::exists(out) ? out : QString();
}

// Returns true when LibreOffice is there to read the files.
inline bool officeInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty();
}
