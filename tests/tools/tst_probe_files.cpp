// kavelo-probe's commands on saved files (stats, export, report), run as a user runs them.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    int exitCode = -1;
    QByteArray out;
    QString err;
};

Run runTool(const QStringList& args, const QByteArray& locale = "C")
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", QString::fromLatin1(locale));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KAVELO_PROBE_TOOL), args);
    Run r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        r.err = "did not end by itself";
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QString fixture(const char* name)
{
    return QStringLiteral(KAVELO_TEST_DATA "/") + QLatin1String(name);
}

} // namespace

class TestProbeFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void statsOfARecording()
    {
        const Run r = runTool({"stats", fixture("stats_recording.dat")});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QByteArray("quantity\tn\toverflow\tmin\tmean\tmedian\tp95\tmax\n"
                                   "resultant\t5\t0\t10.00\t30.00\t30.00\t48.00\t50.00\n"
                                   "x\t5\t0\t1.00\t4.00\t3.00\t8.80\t10.00\n"
                                   "y\t5\t0\t5.50\t5.50\t5.50\t5.50\t5.50\n"
                                   "z\t5\t0\t0.10\t0.30\t0.30\t0.48\t0.50\n"));
    }

    void statsOfAGridWithOverflowAndAnEmptyPoint()
    {
        // The same numbers whichever decimal separator the user's locale writes.
        for (const QByteArray locale : {"C", "de_DE.UTF-8"}) {
            const Run r = runTool({"stats", fixture("stats_grid.dat")}, locale);
            QCOMPARE(r.exitCode, 0);
            const QList<QByteArray> lines = r.out.split('\n');
            QCOMPARE(lines.size(), 6);
            QCOMPARE(lines.at(1), QByteArray("resultant\t7\t1\t4.00\t7.33\t7.00\t11.34\t12.34"));
            QCOMPARE(lines.at(2), QByteArray("x\t7\t1\t3.00\t7.05\t7.00\t11.34\t12.34"));
            QVERIFY(lines.at(3).startsWith("y\t8\t0\t0.00\t"));
        }
    }

    void refusedFileGivesItsReasonAndExitCode1_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QStringList{"stats", "/nonexistent/k.dat"} << "kann nicht gelesen werden";
        QTest::newRow("grid cut short") << QStringList{"stats", fixture("../../grid/data/cut.dat")} << "Zeile";
        QTest::newRow("not a measurement") << QStringList{"export", fixture("../CMakeLists.txt")} << "Zeile 1";
    }
    void refusedFileGivesItsReasonAndExitCode1()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, reason);
        const Run r = runTool(args);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(reason), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
    }

    void fileCommandsNeedOneFile()
    {
        const Run r = runTool({"stats"});
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.err.contains("stats needs one file"));
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestProbeFiles)
#include "tst_probe_files.moc"
