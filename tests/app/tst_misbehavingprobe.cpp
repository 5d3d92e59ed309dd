// SPDX-License-Identifier: GPL-3.0-or-later
// A probe that misbehaves, against the recording, the connection test and the diagnosis panel
// through the main window (the display has its own table in tst_displaymode): garbage, a flood,
// a reply nobody asked for, a probe that goes silent or away in the middle of a reply. Each
// window keeps running and stays usable, the event loop never stalls, memory stays bounded,
// the value read is 0 or what actually came over the line, and the user hears of it at most
// once, in plain words.
#include "../support/mainwindowtest.h"
#include "../support/probetime.h"
#include "../support/windowtest.h"

#include "app/commanddispatch.h"
#include "app/mainwindow.h"
#include "measurement/measurementcycle.h"
#include "probe/probelink.h"
#include "recording/recordingwindow.h"
#include "recordingdata/recordingfiles.h"
#include "service/connectiontestwindow.h"
#include "service/diagnosispanel.h"
#include "windowparts/settingsbar.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>

#if defined(__SANITIZE_ADDRESS__)
#define KAVELO_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KAVELO_ASAN 1
#endif
#endif
#if KAVELO_ASAN
// The sanitizer runtime's count of the bytes allocated and not yet freed (GCC ships no header).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

using namespace kavelo;

namespace {

// The heap in use. Not the resident memory: under AddressSanitizer that holds every freed block
// for a while, so it grows with the number of allocations, not with what is kept.
double heapInUseMB()
{
#if KAVELO_ASAN
    return double(__sanitizer_get_current_allocated_bytes()) / (1024.0 * 1024.0);
#else
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
#endif
}

// Watches the event loop: the longest time between two turns while it runs.
class StallWatch {
public:
    StallWatch()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { m_longest = qMax(m_longest, m_since.restart()); });
        m_since.start();
        m_timer.start(20);
    }
    qint64 longest() const { return m_longest; }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

// The value shown last in a trace panel: its last line "<< N >>".
int tracedValue(const QStringList& pictureLines)
{
    if (pictureLines.isEmpty())
        return -1;
    QString last = pictureLines.last();
    last.remove(QStringLiteral("<<")).remove(QStringLiteral(">>"));
    bool ok = false;
    const int value = last.trimmed().toInt(&ok);
    return ok ? value : -1;
}

} // namespace

class TestMisbehavingProbe : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        freshProgramState();
        m_dir = programDir();
    }
    void cleanup()
    {
        deleteTopLevelWindows();
        m_sim.stop();
    }

    void misbehavingProbe_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("controls");
        // Raw X readings (or the connection test's reply value) the window may end with; the
        // probe's own is 140. A flood's digits joined to a reply make a number above 1023.
        QTest::addColumn<QList<int>>("values");
        QTest::addColumn<bool>("floodDigits");
        QTest::addColumn<bool>("goesAway");
        struct Mode {
            const char* name;
            QStringList controls;
            QList<int> values;
            bool floodDigits = false;
            bool goesAway = false;
        };
        const QList<Mode> modes{
            {"NUL bytes around the digits", {"garbage nul"}, {140}},
            {"letters in place of the digits", {"garbage text"}, {0}},
            {"replies without their ?", {"garbage noterm"}, {0, 140}},
            {"10000 digits a reply", {"garbage long"}, {0}},
            {"a reply nobody asked for before", {"send 777?"}, {140}},
            // A chunk that holds the "?" counts whole, so both replies may come as one.
            {"a reply nobody asked for after every reply", {"garbage extra"}, {140, 777, 140777, 777140}},
            {"a flood of characters", {"flood on"}, {0, 140}, true},
            {"half a reply, then silence", {"script 1", "silent on"}, {0, 1}},
            {"silent", {"silent on"}, {0}},
            {"adapter pulled out in the middle of a reply", {"hangup 2"}, {0, 14}, false, true},
        };
        for (const char* window : {"recording", "connection test", "diagnosis"})
            for (const Mode& m : modes)
                QTest::addRow("%s: %s", window, m.name)
                    << QString::fromLatin1(window) << m.controls << m.values << m.floodDigits << m.goesAway;
    }
    void misbehavingProbe()
    {
        QFETCH(QString, window);
        QFETCH(QStringList, controls);
        QFETCH(QList<int>, values);
        QFETCH(bool, floodDigits);
        QFETCH(bool, goesAway);

        auto w = probeMainWindow(
            m_sim, m_dir->path(), [] { return QDateTime(QDate(2026, 12, 15), QTime(14, 0)); },
            [](QString* why) {
                *why = QStringLiteral("no printer");
                return nullptr;
            });
        QVERIFY(w);
        w->probeLink()->setLimits(shortLimits());
        // At the wire's pace: a real line carries at most 240 characters a second, which is
        // what bounds a trace of every character (as many in the tests' shorter limits).
        QVERIFY(m_sim.control("x 140"));
        QVERIFY(paceAtTestSpeed(m_sim));
        const double mbBefore = heapInUseMB();
        int value = -1;

        if (window == QLatin1String("recording")) {
            w->runSideMenuCommand(SideMenuCommand::Recording);
            QTRY_VERIFY_WITH_TIMEOUT(!w->probeLink()->busy(), 20000);
            w->runSideMenuCommand(SideMenuCommand::Start);
            auto* r = qobject_cast<RecordingWindow*>(w->commands().modeWindow());
            QVERIFY(r);
            QTRY_VERIFY_WITH_TIMEOUT(r->running(), 20000);
            // The test runs the steps itself, so the rows do not wait for the real timers.
            for (QTimer* t : {r->m_labelTimer, r->m_cycleTimer, r->m_samplingTimer, r->m_chartTimer, r->m_logTimer})
                t->stop();
            for (const QString& c : controls)
                QVERIFY(m_sim.control(c));
            StallWatch watch;
            // One measurement (a silent probe's takes some 20 limits), its sample and log line.
            r->onCycleTimer();
            QVERIFY(QTest::qWaitFor([r] { return !r->cycle()->busy(); }, 60000));
            r->onLabelTimer();
            r->onSamplingTimer();
            r->onLogTimer();
            QVERIFY2(watch.longest() < 900, qPrintable(QString::number(watch.longest())));
            QVERIFY(r->running());
            value = r->cycle()->rawX();
            // The log line of the second is there, whole.
            const QList<QByteArray> log = fileLines(m_dir->filePath(QString::fromLatin1(LogFileName)));
            QCOMPARE(log.size(), 1);
            QCOMPARE(log[0].count('\t'), 5);
            w->runSideMenuCommand(SideMenuCommand::Stop);
            QVERIFY(!r->running());
        } else if (window == QLatin1String("connection test")) {
            w->commands().openConnectionTest();
            ConnectionTestWindow* t = w->commands().connectionTestWindow();
            QVERIFY(t);
            for (const QString& c : controls)
                QVERIFY(m_sim.control(c));
            StallWatch watch;
            QSignalSpy finished(t, &ConnectionTestWindow::testFinished);
            t->m_testButton->click();
            QVERIFY(finished.wait(ConnectionTestTimeoutMs * 5));
            QVERIFY2(watch.longest() < 900, qPrintable(QString::number(watch.longest())));
            QVERIFY(t->m_testButton->isEnabled());
            value = tracedValue(t->pictureLines());
            // The window keeps its value as a float, exact up to 2^24; a flood's digits joined
            // to a reply may make more.
            QCOMPARE(t->m_lastReplyValue, float(value));
            // The window tells its result in its own words.
            QVERIFY(t->m_resultLabel->text().startsWith(QStringLiteral("Die Verbindung zur Sonde ist ")));
        } else {
            w->commands().openDiagnosis();
            DiagnosisPanel* d = w->commands().diagnosisWindow();
            QVERIFY(d);
            QSignalSpy finished(d, &DiagnosisPanel::commandFinished);
            d->m_startButton->click();
            QVERIFY(finished.size() == 1 || finished.wait(ConnectionTestTimeoutMs * 5));
            for (const QString& c : controls)
                QVERIFY(m_sim.control(c));
            StallWatch watch;
            d->m_readXButton->click(); // "X"
            QVERIFY(finished.size() == 2 || finished.wait(ConnectionTestTimeoutMs * 5));
            QVERIFY2(watch.longest() < 900, qPrintable(QString::number(watch.longest())));
            QVERIFY(!d->busy());
            QVERIFY(d->m_readXButton->isEnabled());
            value = tracedValue(d->pictureLines());
            if (goesAway)
                QTRY_COMPARE(d->m_portLabel->text(), QStringLiteral("Verbindung zu COM7 unterbrochen."));
        }

        const bool floodValue = floodDigits && value > 1023;
        QVERIFY2(values.contains(value) || floodValue, qPrintable(QString::number(value)));
        // Bounded: whatever came is held to a few kilobytes, far below this.
        QVERIFY2(heapInUseMB() - mbBefore < 32, qPrintable(QString::number(heapInUseMB() - mbBefore)));

        // Told at most once; the service windows show it in their own lines instead.
        const QStringList notices = noticeTexts(w.get());
        if (window == QLatin1String("recording") && goesAway) {
            QCOMPARE(notices.size(), 1);
            QVERIFY2(notices.first().contains(QStringLiteral("unterbrochen")), qPrintable(notices.first()));
        } else if (window == QLatin1String("recording")) {
            QVERIFY(notices.size() <= 1);
        } else {
            QCOMPARE(notices, QStringList());
        }
    }

    // The adapter is pulled out during a recording and plugged in again under the same name (a
    // link that serialports.cfg binds to COM7 points at the first simulated probe, then at the
    // second): the recording goes on, the program finds the probe again by itself within a few
    // seconds, the lost span is in the log as 0 the way failed reads are, and the user is
    // told when the link was lost and when it came back.
    void probeComesBackDuringARecording()
    {
        QVERIFY(m_sim.start({"--x", "500"}));
        const QString link = m_dir->filePath("probe");
        QVERIFY(QFile::link(m_sim.devicePath(), link));
        write(m_dir->filePath("serialports.cfg"), ("COM7 " + link + "\n").toUtf8());
        QDateTime now(QDate(2026, 12, 15), QTime(23, 59, 50));
        qint64 mono = 0;
        MainWindowEnvironment env;
        env.files = m_dir->path();
        env.devices = SerialDeviceMap::system(m_dir->path());
        env.clock = [&now] { return now; };
        env.monotonicClock = [&mono] { return mono; };
        env.endProgram = [] {};
        auto w = std::make_unique<MainWindow>(env);
        w->probeLink()->setLimits(shortLimits());
        w->load();
        w->show();
        w->settingsBar()->portBox()->setCurrentIndex(w->settingsBar()->portBox()->findText("COM7"));
        w->runSideMenuCommand(SideMenuCommand::Recording);
        QTRY_VERIFY_WITH_TIMEOUT(!w->probeLink()->busy(), 20000);
        w->runSideMenuCommand(SideMenuCommand::Start);
        auto* r = qobject_cast<RecordingWindow*>(w->commands().modeWindow());
        QVERIFY(r);
        QTRY_VERIFY_WITH_TIMEOUT(r->running(), 20000);
        for (QTimer* t : {r->m_labelTimer, r->m_cycleTimer, r->m_samplingTimer, r->m_chartTimer, r->m_logTimer})
            t->stop();
        // One second of the recording: two measurements, the sample and its log line.
        const auto second = [&] {
            for (int half = 0; half < 2; ++half) {
                now = now.addMSecs(500);
                mono += 500;
                r->onCycleTimer();
                if (!QTest::qWaitFor([r] { return !r->cycle()->busy(); }, cycleWaitMs()))
                    return false;
                r->onLabelTimer();
            }
            r->onSamplingTimer();
            r->onLogTimer();
            return true;
        };
        QVERIFY(second());
        QCOMPARE(r->cycle()->rawX(), 500);

        m_sim.kill();
        QVERIFY(second());
        QTRY_VERIFY(!w->probeLink()->isOpen());
        QVERIFY(second());
        QCOMPARE(r->cycle()->rawX(), 0);
        QCOMPARE(noticeTexts(w.get()).size(), 1);
        QVERIFY2(noticeTexts(w.get()).first().contains(QRegularExpression("seit 23:59:5\\d Uhr unterbrochen")),
                 qPrintable(noticeTexts(w.get()).first()));

        // Plugged in again twelve seconds later, past midnight.
        now = now.addSecs(12);
        SimProbe back;
        QVERIFY(back.start({"--x", "300"}));
        QVERIFY(QFile::remove(link));
        QVERIFY(QFile::link(back.devicePath(), link));
        QElapsedTimer clock;
        clock.start();
        while (r->cycle()->rawX() != 300 && clock.elapsed() < 5 * w->probeLink()->limits().reconnectIntervalMs) {
            QVERIFY(second());
            QTest::qWait(scaled(100));
        }
        QCOMPARE(r->cycle()->rawX(), 300);
        QVERIFY(second()); // a whole second on the probe that came back
        QVERIFY(r->running());
        QVERIFY(back.commands().contains("MX"));

        const QStringList notices = noticeTexts(w.get());
        QCOMPARE(notices.size(), 2);
        QVERIFY2(notices.last().contains("wieder hergestellt")
                     && notices.last().contains(QRegularExpression("von 23:59:5\\d bis 00:00:\\d\\d Uhr")),
                 qPrintable(notices.last()));

        // Every second has its whole line: 50 V/m, then 0 while the link was lost, then 30.
        const QList<QByteArray> log = fileLines(m_dir->filePath(QString::fromLatin1(LogFileName)));
        QVERIFY(log.size() >= 5);
        QStringList xs;
        for (const QByteArray& line : log) {
            const QList<QByteArray> fields = line.split('\t');
            QCOMPARE(fields.size(), 6);
            xs << QString::fromLatin1(fields[3]);
        }
        QCOMPARE(xs.first(), "50,0");
        QCOMPARE(xs.last(), "30,0");
        QVERIFY2(xs.contains("0,0"), qPrintable(xs.join(' ')));
        const QList<QByteArray> zero = log[xs.indexOf("0,0")].split('\t');
        QCOMPARE(zero.mid(2), (QList<QByteArray>{"0,0", "0,0", "0,0", "0,0\r"}));
        w->runSideMenuCommand(SideMenuCommand::Stop);
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    SimProbe m_sim;
};

QTEST_MAIN(TestMisbehavingProbe)
#include "tst_misbehavingprobe.moc"
