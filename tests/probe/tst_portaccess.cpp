// SPDX-License-Identifier: GPL-3.0-or-later
// A serial device the user may not open: the message says so, names the group that owns the
// device and how to join it. Run through kavelo-probe as an unprivileged user (root may open
// any device, so under root the tool is started as "nobody").
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t Nobody = 65534;

} // namespace

class TestPortAccess : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void refusedDeviceNamesItsGroup_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("advised");
        QTest::newRow("device of a group the user is not in") << false << true;
        // Refused for another reason (a plain file is no serial port): no word of groups.
        QTest::newRow("device open to everyone") << true << false;
    }
    void refusedDeviceNamesItsGroup()
    {
        QFETCH(bool, open);
        QFETCH(bool, advised);
        const bool root = ::geteuid() == 0;
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (root && setpriv.isEmpty())
            QSKIP("setpriv (util-linux) is needed to try a device as an unprivileged user");

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QFile(dir.path()).setPermissions(QFileDevice::Permissions(0x7755)));
        const QString device = dir.filePath(QStringLiteral("ttyTEST0"));
        {
            QFile f(device);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(QFile::copy(QStringLiteral(KAVELO_DATA_DIR "/KAVELO.EN"), dir.filePath(QStringLiteral("KAVELO.EN"))));
        {
            QFile cfg(dir.filePath(QStringLiteral("serialports.cfg")));
            QVERIFY(cfg.open(QIODevice::WriteOnly));
            cfg.write("COM9 " + QFile::encodeName(device) + '\n');
        }
        const QByteArray path = QFile::encodeName(device);
        if (open) {
            QVERIFY(::chmod(path.constData(), 0666) == 0);
        } else if (root) {
            // As on a Debian machine: root:dialout, for the group only.
            const group* dialout = ::getgrnam("dialout");
            QVERIFY(::chown(path.constData(), 0, dialout ? dialout->gr_gid : 0) == 0);
            QVERIFY(::chmod(path.constData(), 0660) == 0);
        } else {
            QVERIFY(::chmod(path.constData(), 0) == 0);
        }
        const QString group = QFileInfo(device).group();
        QVERIFY(!group.isEmpty());

        // A copy, as the build folder may lie where "nobody" cannot go (root's home).
        const QString tool = dir.filePath(QStringLiteral("kavelo-probe"));
        QVERIFY(QFile::copy(QStringLiteral(KAVELO_PROBE_TOOL), tool));
        QStringList command{tool,
                            QStringLiteral("send"),
                            QStringLiteral("--dir"),
                            dir.path(),
                            QStringLiteral("--port"),
                            QStringLiteral("COM9"),
                            QStringLiteral("RS")};
        if (root)
            command = QStringList{setpriv, QStringLiteral("--reuid=%1").arg(Nobody),
                                  QStringLiteral("--regid=%1").arg(Nobody), QStringLiteral("--clear-groups")}
                      + command;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir.path());
        p.setProcessEnvironment(env);
        p.start(command.first(), command.mid(1));
        QVERIFY(p.waitForFinished(30000));
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        QVERIFY2(p.exitCode() != 0, qPrintable(err));
        QVERIFY2(err.contains(QStringLiteral("COM9")), qPrintable(err));
        if (advised) {
            QVERIFY2(err.contains(QStringLiteral("No permission to open the port COM9 (%1)").arg(device)),
                     qPrintable(err));
            QVERIFY2(err.contains(QStringLiteral("belongs to the group \"%1\"").arg(group)), qPrintable(err));
            QVERIFY2(err.contains(QStringLiteral("sudo usermod -aG %1 $USER, then log out and in again").arg(group)),
                     qPrintable(err));
        } else {
            QVERIFY2(!err.contains(QStringLiteral("usermod")), qPrintable(err));
        }
    }
};

QTEST_GUILESS_MAIN(TestPortAccess)
#include "tst_portaccess.moc"
