// SPDX-License-Identifier: GPL-3.0-or-later
// The program installed as a package installs it: `cmake --install` into a scratch prefix whose
// files are then made read-only. The installed kavelo-probe and the program run from there and
// every file they write lands in the user's folder given by XDG_DATA_HOME; the installed files
// stay as they were. Also: a portable folder the user cannot write (as an unprivileged user, so
// that root's right to write anywhere does not hide the case), and a user folder that cannot be
// made either, where the program still starts, measures and records and tells each file once.
//
// The program is driven by this test's own executable started again with --drive: the same
// start as kavelo's main(), on the folder named, with the windows clicked through in that
// process.
#include "../support/testtexts.h"
#include "app/commanddispatch.h"
#include "app/mainwindow.h"
#include "app/program.h"
#include "app/startwindow.h"
#include "platform/filelocations.h"
#include "recording/recordingwindow.h"
#include "service/calibrationeditor.h"
#include "windowparts/settingsbar.h"

#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <unistd.h>

using namespace kavelo;

namespace {

// ----- the driven program (child process) -----

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// ----- the test -----

const QString UserFolderName = QStringLiteral("kavelo");

// Path and content hash of every file below `root`, and every folder.
QMap<QString, QByteArray> snapshot(const QString& root)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QByteArray hash("folder");
        if (it.fileInfo().isFile()) {
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                hash = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
        }
        files.insert(QDir(root).relativeFilePath(path), hash);
    }
    return files;
}

bool run(const QString& program, const QStringList& args, const QProcessEnvironment& env, QByteArray* out,
         QByteArray* err = nullptr)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(120000))
        return false;
    *out = p.readAllStandardOutput();
    const QByteArray e = p.readAllStandardError();
    if (err)
        *err = e;
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning("%s %s: exit %d\n%s", qPrintable(program), qPrintable(args.join(u' ')), p.exitCode(), e.constData());
        return false;
    }
    return true;
}

QProcessEnvironment userEnvironment(const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // A decimal point, whatever the machine's language.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    return env;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void makeReadOnly(const QString& root)
{
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QStringList paths{root};
    while (it.hasNext())
        paths << it.next();
    for (const QString& p : paths) {
        QFile f(p);
        f.setPermissions(f.permissions()
                         & ~(QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther));
    }
}

QStringList lines(const QByteArray& out, const char* prefix)
{
    QStringList found;
    for (const QByteArray& line : out.split('\n'))
        if (line.startsWith(prefix))
            found << QString::fromUtf8(line.mid(qstrlen(prefix)));
    return found;
}

} // namespace

class TestInstall : public QObject {
    Q_OBJECT
public:
    // Runs the program living in `programDir` through settings, display, recording and factor edits
    // in demo mode, then says every message it showed. 0 when every step could be taken.
    static int drive(int argc, char** argv, const QString& programDir)
    {
        QApplication app(argc, argv);
        QLocale::setDefault(QLocale::c());
        StartWindow* splash = startProgram(FileLocations::forExecutable(programDir), testTexts());
        splash->chooseLanguage(0);
        MainWindow* w = programMainWindow();
        if (!w)
            return 10;
        w->settingsBar()->portBox()->setCurrentIndex(0); // Demo
        w->settingsBar()->rangeBox()->setCurrentIndex(1);
        w->commands().saveSetup();

        w->runSideMenuCommand(SideMenuCommand::Display);
        w->runSideMenuCommand(SideMenuCommand::Start);
        QTest::qWait(1200);
        w->runSideMenuCommand(SideMenuCommand::Stop);
        if (auto* value = w->findChild<QLabel*>(QStringLiteral("lblErsatzFSt")))
            say(QStringLiteral("DISPLAY ") + value->text());

        w->runSideMenuCommand(SideMenuCommand::Recording);
        w->runSideMenuCommand(SideMenuCommand::Start);
        // The start shows the recording window anew.
        QPointer<RecordingWindow> recording = qobject_cast<RecordingWindow*>(w->commands().modeWindow());
        if (!recording)
            return 11;
        // Long enough for two log lines of the 1-second interval.
        QTest::qWait(3200);
        say(QStringLiteral("RECORDING %1")
                .arg(recording->running() ? QStringLiteral("running") : QStringLiteral("stopped")));
        w->runSideMenuCommand(SideMenuCommand::Stop);

        // The recording was not saved: the way to the editor asks about it, and it is let go.
        QTimer discard;
        QObject::connect(&discard, &QTimer::timeout, w, [w] {
            if (auto* box = w->findChild<QMessageBox*>(QStringLiteral("msgLeaveMeasurement")); box && box->isVisible())
                box->button(QMessageBox::Discard)->click();
        });
        discard.start(10);
        w->commands().openCalibrationEditor();
        discard.stop();
        CalibrationEditor* editor = w->commands().calibrationWindow();
        if (!editor)
            return 12;
        editor->m_confirmSave = [](const QString&, const QString&) { return true; };
        editor->findChild<QLineEdit*>(QStringLiteral("txtMessBereichsKalF_0"))->setText(QStringLiteral("1.25"));
        editor->saveUserValues();
        // An edit that could not be saved is not asked about on the way out.
        editor->m_askUnsaved = [](const QString&) { return CalibrationEditor::LeaveAnswer::Discard; };

        for (const QMessageBox* box : w->findChildren<QMessageBox*>(QStringLiteral("msgNotice")))
            say(QStringLiteral("NOTICE ") + box->text().replace(u'\n', u' '));
        w->commands().exitProgram();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return 0;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // Others (the unprivileged user of the portable case) look into it.
        QVERIFY(QFile(m_root.path())
                    .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                    | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        m_prefix = m_root.filePath(QStringLiteral("usr"));
        QByteArray out;
        QVERIFY(
            run(QStringLiteral(KAVELO_CMAKE),
                {QStringLiteral("--install"), QStringLiteral(KAVELO_BUILD_DIR), QStringLiteral("--prefix"), m_prefix},
                QProcessEnvironment::systemEnvironment(), &out));
        m_bin = m_prefix + QStringLiteral("/bin");
    }

    void everythingInItsPlace()
    {
        for (const char* file :
             {"bin/kavelo", "bin/kavelo-probe", "bin/probe-sim", "share/kavelo/KAVELO.DE", "share/kavelo/KAVELO.IT",
              "share/kavelo/Aktuelle_Faktoren.KFA", "share/kavelo/OriginaleFaktoren.KFA",
              "share/applications/io.kavelo.Kavelo.desktop", "share/icons/hicolor/scalable/apps/kavelo.svg",
              "share/icons/hicolor/16x16/apps/kavelo.png", "share/icons/hicolor/48x48/apps/kavelo.png",
              "share/icons/hicolor/256x256/apps/kavelo.png"})
            QVERIFY2(QFileInfo(m_prefix + u'/' + QLatin1String(file)).size() > 0, file);
        QVERIFY(QFileInfo(m_bin + QStringLiteral("/kavelo")).isExecutable());
        const QByteArray desktop = readAll(m_prefix + QStringLiteral("/share/applications/io.kavelo.Kavelo.desktop"));
        QVERIFY(desktop.contains("\nExec=kavelo\n"));
        QVERIFY(desktop.contains("\nIcon=kavelo\n"));
        QVERIFY(readAll(m_prefix + QStringLiteral("/share/icons/hicolor/scalable/apps/kavelo.svg")).contains("<svg"));
        QImage png(m_prefix + QStringLiteral("/share/icons/hicolor/48x48/apps/kavelo.png"));
        QCOMPARE(png.size(), QSize(48, 48));
    }

    // Read-only installed files, a user folder from the environment: the program's files go there.
    void installedProgramWritesOnlyToTheUserFolder()
    {
        makeReadOnly(m_prefix);
        const QMap<QString, QByteArray> installed = snapshot(m_prefix);
        const QString home = m_root.filePath(QStringLiteral("home"));
        const QString user = home + QStringLiteral("/data/") + UserFolderName;
        QVERIFY(QDir().mkpath(user));
        // A binding of the user's own is what kavelo-probe lists.
        {
            QFile cfg(user + QStringLiteral("/serialports.cfg"));
            QVERIFY(cfg.open(QIODevice::WriteOnly));
            cfg.write("COM9 /dev/kavelo-test-port\n");
        }
        const QProcessEnvironment env = userEnvironment(home);
        QByteArray out;
        QVERIFY(run(m_bin + QStringLiteral("/kavelo-probe"), {QStringLiteral("ports")}, env, &out));
        QVERIFY2(out.contains("COM9\t/dev/kavelo-test-port"), out.constData());
        QVERIFY(run(m_bin + QStringLiteral("/kavelo-probe"),
                    {QStringLiteral("measure"), QStringLiteral("--port"), QStringLiteral("Demo"),
                     QStringLiteral("--range"), QStringLiteral("0"), QStringLiteral("--filter"), QStringLiteral("0")},
                    env, &out));
        QCOMPARE(out.count('\n'), 1);

        QVERIFY(run(QCoreApplication::applicationFilePath(), {QStringLiteral("--drive"), m_bin}, env, &out));
        QVERIFY2(lines(out, "NOTICE ").isEmpty(), out.constData());
        QCOMPARE(lines(out, "RECORDING "), QStringList{QStringLiteral("running")});

        QVERIFY(readAll(user + QStringLiteral("/kavelo22.cfg")).endsWith("\r\n"));
        QVERIFY(readAll(user + QStringLiteral("/Protokoll.tmp")).count("\r\n") >= 2);
        const QByteArray factors = readAll(user + QStringLiteral("/Aktuelle_Faktoren.KFA"));
        QVERIFY2(factors.contains("1.25\r\n"), factors.constData());
        QCOMPARE(snapshot(m_prefix), installed);

        // The installed program itself starts (its start window waits for the user).
        QProcess kavelo;
        kavelo.setProcessEnvironment(env);
        kavelo.start(m_bin + QStringLiteral("/kavelo"));
        QVERIFY(kavelo.waitForStarted());
        QVERIFY(!kavelo.waitForFinished(1500));
        kavelo.kill();
        kavelo.waitForFinished();
        QCOMPARE(snapshot(m_prefix), installed);
    }

    // Neither the program's folder nor the user folder can be written: the program starts,
    // measures and records all the same, and says once for each file that it cannot be written.
    void nothingWritableStillMeasuresAndTellsEachFileOnce()
    {
        const QString home = m_root.filePath(QStringLiteral("blocked-home"));
        QVERIFY(QDir().mkpath(home));
        // A file where the data folder should be: its kavelo folder cannot be made, by anyone.
        {
            QFile block(home + QStringLiteral("/data"));
            QVERIFY(block.open(QIODevice::WriteOnly));
        }
        QByteArray out;
        QVERIFY(run(QCoreApplication::applicationFilePath(), {QStringLiteral("--drive"), m_bin}, userEnvironment(home),
                    &out));
        const QStringList display = lines(out, "DISPLAY ");
        QCOMPARE(display.size(), 1);
        QVERIFY2(!display.first().isEmpty(), out.constData());
        QCOMPARE(lines(out, "RECORDING "), QStringList{QStringLiteral("running")});
        const QStringList notices = lines(out, "NOTICE ");
        for (const char* file : {"kavelo22.cfg", "Protokoll.tmp", "Aktuelle_Faktoren.KFA"})
            QVERIFY2(notices.filter(QLatin1String(file)).size() == 1, qPrintable(file + (u'\n' + notices.join(u'\n'))));
        QCOMPARE(notices.size(), 3);
    }

    // A portable copy in a folder its user cannot write: the files go to the user folder, the
    // copy stays as it was. Root may write anywhere, so the program runs as "nobody" there.
    void portableFolderTheUserCannotWrite()
    {
        const QString portable = m_root.filePath(QStringLiteral("portable"));
        QVERIFY(QDir().mkpath(portable));
        QDirIterator data(m_prefix + QStringLiteral("/share/kavelo"), QDir::Files);
        while (data.hasNext()) {
            const QString from = data.next();
            QVERIFY(QFile::copy(from, portable + u'/' + QFileInfo(from).fileName()));
        }
        const QString home = m_root.filePath(QStringLiteral("portable-home"));
        QVERIFY(QDir().mkpath(home));
        QStringList command{QCoreApplication::applicationFilePath(), QStringLiteral("--drive"), portable};
        if (::geteuid() == 0) {
            // The build folder may lie where "nobody" cannot go (root's home): the driver runs
            // from a copy.
            const QString driver = m_root.filePath(QStringLiteral("driver"));
            QVERIFY(QFile::copy(command.first(), driver));
            command.first() = driver;
            const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
            if (setpriv.isEmpty())
                QSKIP("setpriv (util-linux) is needed to run the program as an unprivileged user");
            QVERIFY(QFile(home).setPermissions(QFileDevice::Permissions(0x7777)));
            command = QStringList{setpriv, QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                  QStringLiteral("--clear-groups")}
                      + command;
        }
        makeReadOnly(portable);
        const QMap<QString, QByteArray> before = snapshot(portable);
        QByteArray out;
        QVERIFY(run(command.first(), command.mid(1), userEnvironment(home), &out));
        QVERIFY2(lines(out, "NOTICE ").isEmpty(), out.constData());
        const QString user = home + QStringLiteral("/data/") + UserFolderName;
        QVERIFY(QFileInfo::exists(user + QStringLiteral("/kavelo22.cfg")));
        QVERIFY(readAll(user + QStringLiteral("/Protokoll.tmp")).count("\r\n") >= 2);
        QVERIFY(readAll(user + QStringLiteral("/Aktuelle_Faktoren.KFA")).contains("1.25\r\n"));
        QCOMPARE(snapshot(portable), before);
    }

private:
    QTemporaryDir m_root;
    QString m_prefix;
    QString m_bin;
};

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--drive") == 0)
        return TestInstall::drive(argc, argv, QString::fromLocal8Bit(argv[2]));
    QApplication app(argc, argv);
    TestInstall test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_install.moc"
