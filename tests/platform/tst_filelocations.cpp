// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program's files live for each layout it can be found in, and which copy of a file
// is read.
#include "platform/filelocations.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <utility>
#include <vector>

using namespace kavelo;

namespace {

bool touch(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
}

} // namespace

class TestFileLocations : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void layouts_data()
    {
        // Folders below the test's folder; "@user" stands for the user's data folder.
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("user");
        QTest::newRow("build folder") << QStringList{"build/bin"} << "build/bin"
                                      << "build/bin"
                                      << "build/bin";
        QTest::newRow("portable copy in a folder named bin") << QStringList{"stick/bin"} << "stick/bin"
                                                             << "stick/bin"
                                                             << "stick/bin";
        QTest::newRow("bin beside a share without the program's files")
            << QStringList{"opt/bin", "opt/share/other"} << "opt/bin"
            << "opt/bin"
            << "opt/bin";
        // The installed files are never written, even where they could be (here, and for root).
        QTest::newRow("installed") << QStringList{"usr/bin", "usr/share/kavelo"} << "usr/bin"
                                   << "usr/share/kavelo"
                                   << "@user";
        QTest::newRow("installed, path with ..") << QStringList{"usr/bin", "usr/share/kavelo"} << "usr/lib/../bin"
                                                 << "usr/share/kavelo"
                                                 << "@user";
#ifdef Q_OS_LINUX
        // A folder no one can make a file in, root included.
        QTest::newRow("portable folder that cannot be written") << QStringList{} << "/proc"
                                                                << "/proc"
                                                                << "@user";
#endif
    }
    void layouts()
    {
        QFETCH(QStringList, folders);
        QFETCH(QString, executable);
        QFETCH(QString, data);
        QFETCH(QString, user);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        for (const QString& f : folders)
            QVERIFY(QDir(root.path()).mkpath(f));
        const auto at = [&](const QString& p) { return p.startsWith(u'/') ? p : QDir::cleanPath(root.filePath(p)); };
        const QString userFolder = root.filePath(QStringLiteral("home/.local/share/kavelo"));

        const QStringList before = QDir(at(executable)).entryList(QDir::Files | QDir::Hidden);
        const FileLocations files = FileLocations::forExecutable(at(executable), userFolder);
        QCOMPARE(QDir::cleanPath(files.dataDir()), at(data));
        QCOMPARE(files.userDir(), user == QLatin1String("@user") ? userFolder : at(user));
        // Deciding leaves nothing behind in the program's folder.
        QCOMPARE(QDir(at(executable)).entryList(QDir::Files | QDir::Hidden), before);
    }

#ifdef Q_OS_WIN
    // Installed into Program Files (or its 32-bit twin), the program writes to the user folder,
    // also where it could write beside itself: as an administrator, or under Wine.
    void programFolderIsNeverWritten_data()
    {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QString>("executable");
        QTest::newRow("Program Files") << QByteArray("ProgramFiles") << QStringLiteral("Program Files/KAVELO");
        QTest::newRow("its name in other letters")
            << QByteArray("ProgramFiles") << QStringLiteral("PROGRAM FILES/kavelo");
        QTest::newRow("the 32-bit programs' folder")
            << QByteArray("ProgramFiles(x86)") << QStringLiteral("Program Files/KAVELO");
    }
    void programFolderIsNeverWritten()
    {
        QFETCH(QByteArray, variable);
        QFETCH(QString, executable);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("Program Files/KAVELO")));
        const QString userFolder = root.filePath(QStringLiteral("AppData/Roaming/kavelo"));
        const QString programFolder = QDir::toNativeSeparators(root.filePath(QStringLiteral("Program Files")));
        std::vector<std::pair<QByteArray, QByteArray>> saved;
        for (const char* name : {"ProgramFiles", "ProgramW6432", "ProgramFiles(x86)"}) {
            saved.emplace_back(name, qgetenv(name));
            qunsetenv(name);
        }
        qputenv(variable.constData(), programFolder.toLocal8Bit());
        const FileLocations files = FileLocations::forExecutable(root.filePath(executable), userFolder);
        const FileLocations elsewhere = FileLocations::forExecutable(root.path(), userFolder);
        for (const auto& [name, value] : saved)
            value.isNull() ? qunsetenv(name.constData()) : qputenv(name.constData(), value);
        QCOMPARE(files.dataDir(), root.filePath(executable));
        QCOMPARE(files.userDir(), userFolder);
        // A portable copy beside it still keeps its files in its own folder.
        QCOMPARE(elsewhere.userDir(), root.path());
    }
#endif

    void userCopyIsReadFirstAndWritesGoToTheUserFolder()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString data = root.filePath(QStringLiteral("share/kavelo"));
        const QString user = root.filePath(QStringLiteral("home/data/kavelo"));
        QVERIFY(QDir().mkpath(data));
        QVERIFY(touch(data + QStringLiteral("/kavelo22.cfg")));
        QVERIFY(touch(data + QStringLiteral("/Aktuelle_Faktoren.KFA")));
        const FileLocations files(data, user);

        QCOMPARE(files.readable(QStringLiteral("kavelo22.cfg")), data + QStringLiteral("/kavelo22.cfg"));
        QCOMPARE(files.readable(QStringLiteral("serialports.cfg")), data + QStringLiteral("/serialports.cfg"));
        // The user folder is made for the first file written there.
        QVERIFY(!QFileInfo::exists(user));
        QCOMPARE(files.writable(QStringLiteral("kavelo22.cfg")), user + QStringLiteral("/kavelo22.cfg"));
        QVERIFY(QFileInfo(user).isDir());
        QVERIFY(touch(user + QStringLiteral("/kavelo22.cfg")));
        QCOMPARE(files.readable(QStringLiteral("kavelo22.cfg")), user + QStringLiteral("/kavelo22.cfg"));
        QCOMPARE(files.readable(QStringLiteral("Aktuelle_Faktoren.KFA")),
                 data + QStringLiteral("/Aktuelle_Faktoren.KFA"));
        // Language files and the maker's factors are only ever the shipped ones.
        QCOMPARE(files.shipped(QStringLiteral("kavelo22.cfg")), data + QStringLiteral("/kavelo22.cfg"));

        // Portable: one folder for everything.
        const FileLocations portable(data);
        QVERIFY(!portable.separate());
        QCOMPARE(portable.writable(QStringLiteral("Protokoll.tmp")), data + QStringLiteral("/Protokoll.tmp"));
    }

#ifdef Q_OS_LINUX
    void userFolderFollowsXdgDataHome()
    {
        const QByteArray saved = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", "/somewhere/data");
        const QString folder = FileLocations::userDataDir();
        qputenv("XDG_DATA_HOME", saved);
        QCOMPARE(folder, QStringLiteral("/somewhere/data/kavelo"));
    }
#endif

    // The manual the help menu opens: the language's, else English, else German, in either
    // layout; none at all gives an empty path (the program then says where it looked).
    void manualFallsBackToEnglishThenGerman_data()
    {
        QTest::addColumn<QString>("docFolder"); // below the test's folder
        QTest::addColumn<QStringList>("manuals");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("found");
        for (const auto& [layout, doc] :
             {std::pair{"portable", "bin/doc"}, std::pair{"installed", "share/doc/kavelo"}}) {
            const QString folder = QString::fromLatin1(doc);
            QTest::addRow("%s, own language", layout) << folder << QStringList{"de", "en", "fr"} << "fr"
                                                      << "fr";
            QTest::addRow("%s, English for Italian", layout) << folder << QStringList{"de", "en"} << "it"
                                                             << "en";
            QTest::addRow("%s, German when no English", layout) << folder << QStringList{"de"} << "es"
                                                                << "de";
            QTest::addRow("%s, none", layout) << folder << QStringList{} << "en"
                                              << "";
            QTest::addRow("%s, a folder of the name is no manual", layout) << folder << QStringList{"en/"} << "en"
                                                                           << "";
        }
    }
    void manualFallsBackToEnglishThenGerman()
    {
        QFETCH(QString, docFolder);
        QFETCH(QStringList, manuals);
        QFETCH(QString, language);
        QFETCH(QString, found);
        QTemporaryDir root;
        const QDir dir(root.path());
        QVERIFY(dir.mkpath(docFolder));
        for (const QString& code : manuals) {
            const QString name = dir.filePath(docFolder + "/manual-" + QString(code).remove('/') + ".html");
            QVERIFY(code.endsWith('/') ? QDir().mkpath(name) : touch(name));
        }
        // The portable program's folder holds its shipped files; installed, they lie in share/kavelo.
        const bool installed = docFolder.startsWith("share");
        const FileLocations files = installed ? FileLocations(dir.filePath("share/kavelo"), dir.filePath("user"))
                                              : FileLocations(dir.filePath("bin"));
        const QString expected =
            found.isEmpty() ? QString() : QDir::cleanPath(dir.filePath(docFolder + "/manual-" + found + ".html"));
        QCOMPARE(files.manual(language), expected);
        QVERIFY(files.manualFolders().contains(QDir::cleanPath(dir.filePath(docFolder))));
    }
};

QTEST_GUILESS_MAIN(TestFileLocations)
#include "tst_filelocations.moc"
