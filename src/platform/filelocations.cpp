// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/filelocations.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <utility>

#ifndef KAVELO_INSTALLED_DATA_FROM_BIN
#define KAVELO_INSTALLED_DATA_FROM_BIN "../share/kavelo"
#endif

namespace kavelo {

namespace {

// Whether a file can be made in `dir`, found by making one: permission bits say nothing of a
// read-only mount, an access list or a Windows folder under Program Files.
bool canWriteIn(const QString& dir)
{
    if (!QFileInfo(dir).isDir())
        return false;
    QTemporaryFile probe(QDir(dir).filePath(QStringLiteral(".kavelo-write-XXXXXX")));
    return probe.open();
}

#ifdef Q_OS_WIN
// Whether `dir` lies in one of Windows' program folders (C:\Program Files and its 32-bit
// twin), where the setup program installs for every user. An administrator, or every program
// under Wine, could write there; the files are still the installed ones.
bool inProgramFolder(const QString& dir)
{
    const QString path = QDir::cleanPath(QFileInfo(dir).absoluteFilePath()) + u'/';
    for (const char* name : {"ProgramFiles", "ProgramW6432", "ProgramFiles(x86)"}) {
        const QString folder = qEnvironmentVariable(name);
        if (!folder.isEmpty()
            && path.startsWith(QDir::cleanPath(QDir::fromNativeSeparators(folder)) + u'/', Qt::CaseInsensitive))
            return true;
    }
    return false;
}
#endif

} // namespace

FileLocations::FileLocations(const QString& programDir)
    : m_dataDir(programDir)
    , m_userDir(programDir)
{
}

FileLocations::FileLocations(QString dataDir, QString userDir)
    : m_dataDir(std::move(dataDir))
    , m_userDir(std::move(userDir))
{
}

QString FileLocations::installedDataFromBin()
{
    return QStringLiteral(KAVELO_INSTALLED_DATA_FROM_BIN);
}

QString FileLocations::userDataDir()
{
#ifdef Q_OS_WIN
    // The roaming application data (%APPDATA%), where Windows programs keep what a user made;
    // Qt's data folder there would be the machine's local one.
    if (const QString roaming = qEnvironmentVariable("APPDATA"); !roaming.isEmpty())
        return QDir(QDir::fromNativeSeparators(roaming)).filePath(QStringLiteral("kavelo"));
#endif
    // Not AppDataLocation itself: that takes the executable's name, and kavelo-probe must find
    // the files of kavelo. On Linux this is the same folder AppDataLocation gives the program.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("kavelo"));
}

FileLocations FileLocations::forExecutable(const QString& executableDir, const QString& userFolder)
{
    const QDir bin(executableDir);
    if (bin.dirName() == QLatin1String("bin")) {
        const QString installed = QDir::cleanPath(bin.filePath(installedDataFromBin()));
        if (QFileInfo(installed).isDir())
            return {installed, userFolder};
    }
#ifdef Q_OS_WIN
    if (inProgramFolder(executableDir))
        return {executableDir, userFolder};
#endif
    if (canWriteIn(executableDir))
        return FileLocations(executableDir);
    return {executableDir, userFolder};
}

QStringList FileLocations::manualFolders() const
{
    // Installed, the shipped files lie in <prefix>/share/kavelo and the documents in
    // <prefix>/share/doc/kavelo; a portable folder holds them in its doc/.
    const QDir data(m_dataDir);
    return {QDir::cleanPath(data.filePath(QStringLiteral("doc"))),
            QDir::cleanPath(data.filePath(QStringLiteral("../doc/kavelo")))};
}

QString FileLocations::manual(const QString& languageCode) const
{
    const QStringList folders = manualFolders();
    for (const QString& code : {languageCode, QStringLiteral("en"), QStringLiteral("de")}) {
        for (const QString& folder : folders) {
            QString file = QDir(folder).filePath(QStringLiteral("manual-%1.html").arg(code));
            if (!code.isEmpty() && QFileInfo(file).isFile())
                return file;
        }
    }
    return {};
}

QString FileLocations::shipped(const QString& name) const
{
    return QDir(m_dataDir).filePath(name);
}

QString FileLocations::readable(const QString& name) const
{
    if (separate()) {
        QString own = QDir(m_userDir).filePath(name);
        if (QFileInfo::exists(own))
            return own;
    }
    return shipped(name);
}

QString FileLocations::writable(const QString& name) const
{
    // A folder that cannot be made is left to the writer, which names the file and the reason.
    if (separate())
        QDir().mkpath(m_userDir);
    return QDir(m_userDir).filePath(name);
}

} // namespace kavelo
