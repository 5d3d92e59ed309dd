// SPDX-License-Identifier: GPL-3.0-or-later
// Killed and full: a recording killed with SIGKILL keeps every log line written up to the
// kill, each whole; every save of the program (recording data file, grid file, factor file,
// settings file) killed half-way or failing on a full disk leaves the older file of that name
// as it was and no temporary file behind.
//
// The program's side runs in a child process: this executable started again with --record or
// --save (see ChildMain).
#include "../support/filelines.h"
#include "../support/fulldisk.h"
#include "../support/testtexts.h"

#include "app/commanddispatch.h"
#include "app/mainwindow.h"
#include "calibration/factorfile.h"
#include "common/settingsinforce.h"
#include "common/texttable.h"
#include "griddata/gridfile.h"
#include "recording/recordingwindow.h"
#include "recordingdata/recordingfiles.h"
#include "windowparts/settingsbar.h"
#include "windowparts/settingsfile.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>

using namespace kavelo;

namespace {

// "recording" copies a log of 2000 lines, "short recording" one of 3 lines (less than
// a write buffer).
const QStringList SaveKinds{"recording", "short recording", "grid", "factors", "settings"};

// The file each save writes, within `dir`.
QString targetOf(const QString& kind, const QString& dir)
{
    if (kind.endsWith(QLatin1String("recording")))
        return QDir(dir).filePath(QStringLiteral("messung.dat"));
    if (kind == QLatin1String("grid"))
        return QDir(dir).filePath(QStringLiteral("raster.dat"));
    if (kind == QLatin1String("factors"))
        return QDir(dir).filePath(QString::fromLatin1(CurrentFactorFileName));
    return QDir(dir).filePath(SettingsFileName);
}

// The log file the recording's save copies: 2000 lines in a folder below `dir` (only the
// files of `dir` itself are compared).
QString logFileIn(const QString& dir)
{
    return QDir(dir).filePath(QStringLiteral("protokoll/Protokoll.tmp"));
}

// What a save needs before it runs: the recording's log file.
void prepare(const QString& kind, const QString& dir)
{
    if (!kind.endsWith(QLatin1String("recording")))
        return;
    QDir(dir).mkpath(QStringLiteral("protokoll"));
    QFile f(logFileIn(dir));
    if (f.open(QIODevice::WriteOnly))
        for (int i = 0, lines = kind == QLatin1String("recording") ? 2000 : 3; i < lines; ++i)
            f.write(logLine(
                QDateTime(QDate(2026, 12, 15), QTime(10, 0).addSecs(i)),
                {QStringLiteral("51,5"), QStringLiteral("50,0"), QStringLiteral("12,0"), QStringLiteral("3,0")}));
}

// Runs one save of `kind` into `dir`; the message for the user when it failed.
std::optional<QString> save(const QString& kind, const QString& dir)
{
    const QString target = targetOf(kind, dir);
    if (kind.endsWith(QLatin1String("recording"))) {
        RecordingHeader header{QStringLiteral("15.12.26"), QStringLiteral("Halle 3"), QStringLiteral("Müller"),
                               QStringLiteral("Nacht"),    QStringLiteral("100 V/m"), QStringLiteral("1 sec"),
                               QStringLiteral("12 std"),   QStringLiteral("10"),      QStringLiteral("f < 30 Hz")};
        return saveRecording(target, header, logFileIn(dir));
    }
    if (kind == QLatin1String("grid")) {
        GridFileContent c;
        c.note = {QStringLiteral("15.12.26"), QStringLiteral("Halle 3"), QStringLiteral("Müller"), QString()};
        c.rangeText = QStringLiteral("100 V/m");
        c.filterText = QStringLiteral("f < 30 Hz");
        for (auto& p : c.points)
            p = {QStringLiteral("23,2"), QStringLiteral("12,1"), QStringLiteral("15,0"), QStringLiteral("12,9")};
        return writeGridFile(target, c);
    }
    if (kind == QLatin1String("factors")) {
        FactorFileContents shipped;
        Calibration calibration;
        if (const auto error = readFactorFile(QStringLiteral(KAVELO_DATA_DIR "/") + CurrentFactorFileName,
                                              FactorReadMode::Editor, NumberFormat::decimalComma(), shipped))
            return error->message();
        if (const auto error =
                saveFactorFile(dir, shipped.texts, QDate(2026, 12, 15), NumberFormat::decimalComma(), calibration))
            return error->message();
        return std::nullopt;
    }
    QWidget owner;
    SettingsInForce settings;
    SettingsBar bar(settings, &owner);
    return saveComboBoxes(bar, dir);
}

// What a folder holds: names and contents.
QMap<QString, QByteArray> contents(const QString& dir)
{
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System))
        files[name] = readAll(QDir(dir).filePath(name));
    return files;
}

// The older file of that name, as an earlier save left it.
void placeOldFile(const QString& kind, const QString& dir)
{
    QFile f(targetOf(kind, dir));
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.write("the older file\r\n") > 0);
}

// Child: a demo recording on a driven clock, stepped as fast as it goes; after each log
// line it prints the number of lines written so far. It runs until it is killed.
int recordChild(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString programDir = QString::fromLocal8Bit(argv[2]);
    testTexts().activateDesignTexts();
    QDateTime now(QDate(2026, 12, 15), QTime(23, 59, 0));
    qint64 mono = 0;
    MainWindowEnvironment env;
    env.files = programDir;
    env.clock = [&now] { return now; };
    env.monotonicClock = [&mono] { return mono; };
    env.endProgram = [] {};
    MainWindow main(env);
    main.load();
    main.show();
    SettingsBar* bar = main.settingsBar();
    bar->portBox()->setCurrentIndex(0);
    bar->durationBox()->setCurrentIndex(9); // 12 std
    bar->intervalBox()->setCurrentIndex(0); // 1 sec
    main.runSideMenuCommand(SideMenuCommand::Recording);
    main.runSideMenuCommand(SideMenuCommand::Start);
    auto* r = qobject_cast<RecordingWindow*>(main.commands().modeWindow());
    if (!r || !r->running())
        return 3;
    r->stopTimers();
    for (;;) {
        for (int half = 0; half < 2; ++half) {
            mono += 500;
            now = now.addMSecs(500);
            r->onCycleTimer();
            r->onLabelTimer();
        }
        r->onSamplingTimer();
        r->onLogTimer();
        std::printf("%d\n", r->log().linesWritten());
        std::fflush(stdout);
    }
}

// Child: one save with the file size limited to `limit` bytes; the system ends the process
// with SIGXFSZ when the save writes past it, in the middle of its file.
int saveChild(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString kind = QString::fromLatin1(argv[2]);
    const QString dir = QString::fromLocal8Bit(argv[3]);
    prepare(kind, dir);
    std::signal(SIGXFSZ, SIG_DFL);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    const rlimit limit{rlim_t(std::atoll(argv[4])), rlim_t(std::atoll(argv[4]))};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::printf("saving\n");
    std::fflush(stdout);
    const auto error = save(kind, dir);
    std::printf("%s\n", error ? qPrintable(*error) : "saved");
    return 0;
}

} // namespace

class TestKilledAndFull : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        testTexts().activateDesignTexts();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    // Killed after the first line, after some, after many: the file holds every line the
    // recording reported as written, and nothing but whole lines.
    void killedRecordingKeepsEveryWholeLine_data()
    {
        QTest::addColumn<int>("reported");
        QTest::newRow("after 1 line") << 1;
        QTest::newRow("after 40 lines") << 40;
        QTest::newRow("after 3000 lines") << 3000;
    }
    void killedRecordingKeepsEveryWholeLine()
    {
        QFETCH(int, reported);
        QTemporaryDir dir;
        QFile::copy(QStringLiteral(KAVELO_DATA_DIR "/") + CurrentFactorFileName,
                    dir.filePath(QString::fromLatin1(CurrentFactorFileName)));
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--record"), dir.path()});
        QVERIFY(child.waitForStarted());
        int seen = 0;
        QByteArray out;
        while (seen < reported) {
            QVERIFY2(child.waitForReadyRead(30000), "the recording child reports no lines");
            out += child.readAllStandardOutput();
            const QList<QByteArray> lines = out.split('\n');
            for (qsizetype i = lines.size() - 2; i >= 0; --i) {
                if (!lines[i].isEmpty()) {
                    seen = lines[i].toInt();
                    break;
                }
            }
        }
        child.kill(); // SIGKILL
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        out += child.readAllStandardOutput();
        int last = 0;
        for (const QByteArray& line : out.split('\n'))
            if (!line.isEmpty())
                last = line.toInt();

        const QByteArray log = readAll(dir.filePath(QString::fromLatin1(LogFileName)));
        QVERIFY(log.endsWith("\r\n"));
        const QList<QByteArray> lines = log.chopped(2).split('\n');
        // Every line reported, and at most the one being reported when the kill came.
        QVERIFY2(lines.size() >= last && lines.size() <= last + 1,
                 qPrintable(QStringLiteral("%1 lines, %2 reported").arg(lines.size()).arg(last)));
        static const QRegularExpression whole(
            QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d\\d\\t\\d\\d:\\d\\d:\\d\\d(\\t[^\\t\\r\\n]+){4}\\r$"));
        for (qsizetype i = 0; i < lines.size() - 1; ++i)
            QVERIFY2(whole.match(QString::fromLatin1(lines[i])).hasMatch(), lines[i].constData());
        QVERIFY2(whole.match(QString::fromLatin1(lines.last() + '\r')).hasMatch(), lines.last().constData());
    }

    void saveKilledHalfWay_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("limit"); // bytes a file may grow to before the kill
        QTest::newRow("recording data file") << "recording" << 4096;
        QTest::newRow("short recording data file") << "short recording" << 300;
        QTest::newRow("grid file") << "grid" << 200;
        QTest::newRow("factor file") << "factors" << 300;
        QTest::newRow("settings file") << "settings" << 4;
    }
    void saveKilledHalfWay()
    {
        QFETCH(QString, kind);
        QFETCH(int, limit);
        QTemporaryDir dir;
        placeOldFile(kind, dir.path());
        prepare(kind, dir.path());
        const auto before = contents(dir.path());
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--save"), kind, dir.path(), QString::number(limit)});
        QVERIFY(child.waitForFinished(30000));
        const QByteArray said = child.readAllStandardOutput();
        // Killed by the limit in the middle of the save, not before it.
        QVERIFY2(said.startsWith("saving\n") && child.exitStatus() == QProcess::CrashExit, said.constData());
        QCOMPARE(contents(dir.path()), before);
    }

    void saveOnAFullDisk_data()
    {
        QTest::addColumn<QString>("kind");
        for (const QString& kind : SaveKinds)
            QTest::newRow(qPrintable(kind)) << kind;
    }
    void saveOnAFullDisk()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        std::optional<QString> error;
        QMap<QString, QByteArray> before;
        {
            FullDisk disk(dir.path());
            placeOldFile(kind, dir.path());
            prepare(kind, dir.path());
            disk.fill();
            before = contents(dir.path());
            error = save(kind, dir.path());
            QCOMPARE(contents(dir.path()), before);
            if (!disk.mounted())
                qInfo("no tmpfs here: a file size limit stands in for the full disk");
        }
        QVERIFY(error);
        // The message names the file.
        QVERIFY2(error->contains(QDir::toNativeSeparators(targetOf(kind, dir.path())))
                     || error->contains(targetOf(kind, dir.path())),
                 qPrintable(*error));
    }
};

int main(int argc, char** argv)
{
    if (argc > 2 && qstrcmp(argv[1], "--record") == 0)
        return recordChild(argc, argv);
    if (argc > 4 && qstrcmp(argv[1], "--save") == 0)
        return saveChild(argc, argv);
    QApplication app(argc, argv);
    TestKilledAndFull test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_killedandfull.moc"
