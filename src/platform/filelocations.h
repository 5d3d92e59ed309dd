// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace kavelo {

// Where the program's files live. Every file the program reads or writes by a fixed name
// (language, factor, settings and port files, the log file, the folders of saved
// measurements) is found through this class; nothing else puts such paths together.
//
// The shipped files (what the build or the package puts beside or below the program) lie in
// the data folder. Everything the program writes goes to the user folder. Two layouts:
//  - portable: the executable's own folder holds the shipped files, and while it can be
//    written it is the user folder too (a build folder, a copy on a stick, a Windows
//    installation folder the user owns);
//  - installed: the executable lies in <prefix>/bin and the shipped files in
//    <prefix>/share/kavelo. The installed files belong to the package and are never written,
//    whoever runs the program, root included.
// When the executable's folder cannot be written, or the program is installed, the user
// folder is the user's data folder for the program (on Linux $XDG_DATA_HOME/kavelo, by
// default ~/.local/share/kavelo, on Windows %APPDATA%\kavelo). A file is read from the user folder when it is there and
// from the data folder otherwise.
class FileLocations {
public:
    FileLocations() = default;
    // Makes the locations of a program that keeps every file in `programDir`: the build
    // folder, a portable copy, a test's folder.
    // NOLINTNEXTLINE(google-explicit-constructor): a folder is the plain, portable case
    FileLocations(const QString& programDir);
    FileLocations(QString dataDir, QString userDir);

    // Returns the layout of a program whose executable lies in `executableDir`; `userFolder`
    // is the folder the program writes to when it cannot write beside itself.
    static FileLocations forExecutable(const QString& executableDir, const QString& userFolder = userDataDir());
    // Returns the user's data folder for the program: QStandardPaths' data folder and
    // "kavelo", on Windows %APPDATA%\kavelo. Every executable of the program (window,
    // command-line tool) shares it, whatever its name.
    static QString userDataDir();
    // Returns the shipped files' folder, relative to the executable's, in an installed layout.
    static QString installedDataFromBin();

    const QString& dataDir() const { return m_dataDir; }
    const QString& userDir() const { return m_userDir; }
    // True when the user folder is not the data folder.
    bool separate() const { return m_dataDir != m_userDir; }

    // Returns the path of a shipped file, read only: language files, the maker's original
    // factors.
    QString shipped(const QString& name) const;
    // Returns the path to read a file from that the user may have a copy of: the user's own
    // when it exists, else the shipped one.
    QString readable(const QString& name) const;
    // Returns the path of a file or folder to write, in the user folder. The user folder is
    // made when missing, so a writer only has to create its own file.
    QString writable(const QString& name) const;

    // Returns the path of the user manual, "manual-<code>.html" (code "de", "en", "fr", "es",
    // "it"): in the chosen language, else English, else German; empty when none is there. It
    // lies in doc/ beside the shipped files (portable) or in <prefix>/share/doc/kavelo
    // (installed).
    QString manual(const QString& languageCode) const;
    // Returns the folders manual() looks in, in its order, so that the user can be shown where
    // it looked.
    QStringList manualFolders() const;

private:
    QString m_dataDir;
    QString m_userDir;
};

} // namespace kavelo
