// SPDX-License-Identifier: GPL-3.0-or-later
// Recording through the main window: the mode choice, start and stop with their commands, the
// log file, the note and the save from the main window's save command, copy and print,
// a port change, a short recording with the simulated probe on the wire, a recording of
// kavelo-probe opened, and the window saved as a picture.
#include "../support/filelines.h"
#include "../support/simprobe.h"
#include "../support/testtexts.h"
#include "../support/windowtest.h"

#include "app/commanddispatch.h"
#include "app/mainwindow.h"
#include "calibration/factors.h"
#include "common/settingsinforce.h"
#include "common/texttable.h"
#include "findings/assessmentchoice.h"
#include "notes/notedialog.h"
#include "probe/probelink.h"
#include "recording/recordingwindow.h"
#include "widgets/clicklabel.h"
#include "windowparts/mnemonics.h"
#include "windowparts/settingsbar.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

using namespace kavelo;
using namespace Qt::StringLiterals;

// Drives a real main window through its recording mode and checks what the window, the log file,
// saved files and pictures then hold. A test gets its window from loadedWindow(), which wires
// clocks and file dialogs to members of this class, so a test steers the program by setting those
// members. Time moves when a test moves m_now and m_mono and calls the recording's timer slots
// itself, as runSeconds() does. init() has to run first, because the window's files lie in the
// folder it makes, and cleanup() takes the windows down before the simulated probe.
class TestRecordingMode : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Resets what one test could pass on to the next: texts, locale, both clocks and the program
    // folder. Windows opened within one test share the folder, which the assessment test relies on
    // for its second start.
    void init()
    {
        freshTestTexts();
        testTexts().activateDesignTexts();
        // The expected texts have a decimal comma, such as "51,5 V/m", so the locale must not come
        // from the machine.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Fixed start that expected log lines count from: three steps of one second give 10:15:03.
        m_now = QDateTime(QDate(2024, 12, 14), QTime(10, 15, 0));
        m_mono = 0;
        m_dir = programDir();
    }
    void cleanup()
    {
        // Windows go first, while the simulated probe they may be linked to still runs.
        deleteTopLevelWindows();
        m_sim.stop();
    }

    void demoRecordingFromChoiceToSave()
    {
        auto w = loadedWindow(SerialDeviceMap());
        SettingsBar* bar = w->settingsBar();
        // Index 0 works with an empty device map, so this test needs no port.
        bar->portBox()->setCurrentIndex(0);
        bar->intervalBox()->setCurrentIndex(3); // 10 sec
        w->runSideMenuCommand(SideMenuCommand::Recording);
        QCOMPARE(w->settingsInForce().measurementMode, 3);
        RecordingWindow* r = recording(w.get());
        QVERIFY(r && r->isVisible());
        QCOMPARE(r->m_titleLabel->text(), u"Aufzeichnung"_s);
        QVERIFY(r->m_logBox->isChecked() && r->m_durationLabel->isVisibleTo(r));
        QVERIFY(bar->intervalBox()->isEnabled() && bar->averagingBox()->isEnabled() && bar->durationBox()->isEnabled());
        QVERIFY(w->m_saveAction->isEnabled() && w->m_printAction->isEnabled() && w->m_openAction->isEnabled());
        QVERIFY(w->m_openButton->isEnabled() && w->m_savePictureAction->isEnabled());

        QTest::mouseClick(w->m_sideMenuImages[5], Qt::LeftButton);
        // Fetched again after the start, so the checks use the window that is the mode window now.
        r = recording(w.get());
        QVERIFY(r->running());
        QVERIFY(!w->m_saveAction->isEnabled() && !w->m_saveButton->isEnabled());
        QVERIFY(!w->m_openAction->isEnabled() && !w->m_openButton->isEnabled()); // a running recording stays
        QVERIFY(!w->m_sideMenuImages[5]->isEnabled() && w->m_sideMenuImages[6]->isEnabled());
        QVERIFY(!bar->rangeBox()->isEnabled());
        QVERIFY(r->m_noteButton->isEnabled());
        QVERIFY(r->log().isOpen());
        const QString logPath = m_dir->filePath(u"Protokoll.tmp"_s);
        // With the 10 s interval runSeconds() calls the log slot at seconds 10, 20 and 30, hence
        // three lines. The chart has three points as well, although the sampling slot ran 30
        // times: points go with the log lines, not with the samples.
        runSeconds(r, 30);
        QCOMPARE(fileLines(logPath).size(), 3); // one line every 10 s
        QCOMPARE(r->chart().curves[0].pointCount, 3);

        w->m_copyAction->trigger();
        // The copy has the recording window's own size, the same 894 x 648 the saved picture is
        // compared with further down.
        QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(894, 648));

        QTest::mouseClick(w->m_sideMenuImages[6], Qt::LeftButton);
        QVERIFY(!r->running());
        QVERIFY(!r->log().isOpen());
        QVERIFY(w->m_saveAction->isEnabled() && w->m_saveButton->isEnabled());
        QVERIFY(w->m_openAction->isEnabled() && w->m_openButton->isEnabled());
        QVERIFY(w->m_sideMenuImages[5]->isEnabled() && bar->rangeBox()->isEnabled());

        const QString target = m_dir->filePath(u"Aufzeichnung/demo.dat"_s);
        m_saveName = target;
        bool saveShown = false;
        // Queued before the save is triggered, because the note dialog holds the save command
        // until it is closed. The timer fires while the dialog is open, fills in the place, saves
        // and hides it, which lets trigger() return. Set up after the trigger, it would come too
        // late.
        QTimer::singleShot(0, w.get(), [&] {
            NoteDialog& note = w->noteDialogs().dialog(NoteKind::Recording);
            saveShown = note.m_saveButton->isVisible();
            note.m_placeBox->setText(u"Dach"_s);
            note.m_saveButton->click();
            note.hide();
        });
        w->m_saveButton->trigger();
        QVERIFY(saveShown);
        const QList<QByteArray> saved = fileLines(target);
        // A saved recording is 14 lines of head followed by the log's lines, so 14 + 3 = 17, and
        // everything from index 14 on must equal the log file, which is still there after the
        // stop.
        QCOMPARE(saved.size(), 14 + 3);
        QCOMPARE(saved[3], QByteArray("Ort        \tDach\r"));
        QCOMPARE(saved.mid(14), fileLines(logPath));
        QVERIFY(noticeTexts(w.get()).isEmpty());

        // Print: the recording window, one landscape page.
        const QString pdf = m_dir->filePath(u"print.pdf"_s);
        // Printing goes to a PDF file, so no real printer is needed. The window asks m_printer at
        // the moment of printing, so it can be replaced after the window was built.
        m_printer = [pdf](QString*) {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
            return printer;
        };
        w->m_printAction->trigger();
        QVERIFY(QFileInfo(pdf).size() > 1000);
        QVERIFY(noticeTexts(w.get()).isEmpty());
    }

    void saveCommandOutsideRecordingDoesNothing()
    {
        auto w = loadedWindow(SerialDeviceMap());
        w->runSideMenuCommand(SideMenuCommand::Display);
        w->commands().saveMeasurement(); // display mode: no dialog, nothing blocks
        QVERIFY(!w->noteDialogs().exists(NoteKind::Recording));
    }

    void portChangeStopsTheRecording()
    {
        // The second port has a path that is no port, which is enough here: the recording has to
        // end through the change itself, without any answer from a probe.
        auto w = loadedWindow(SerialDeviceMap({{"\\Device\\Serial6", "COM7", "/dev/null-not-a-port"}}));
        w->settingsBar()->portBox()->setCurrentIndex(0);
        w->runSideMenuCommand(SideMenuCommand::Recording);
        w->runSideMenuCommand(SideMenuCommand::Start);
        RecordingWindow* r = recording(w.get());
        QVERIFY(r->running());
        // The box is set before the command is called, so the command finds the new port already
        // chosen.
        w->settingsBar()->portBox()->setCurrentIndex(1);
        w->commands().portChanged();
        QVERIFY(!r->running());
        QVERIFY(!r->log().isOpen());
    }

    void shortRecordingWithTheProbeOnTheWire()
    {
        QVERIFY(m_sim.start({"--battery", "486"}));
        // Raw values the expected readings follow from: 500, 120 and 30 show as 50,0, 12,0 and 3,0
        // V/m, a tenth of each in the range chosen below.
        for (const char* c : {"pace on", "x 500", "y 120", "z 30"})
            QVERIFY(m_sim.control(c));
        auto w = loadedWindow(SerialDeviceMap({{"\\Device\\Serial6", "COM7", m_sim.devicePath()}}));
        SettingsBar* bar = w->settingsBar();
        bar->portBox()->setCurrentIndex(1);
        bar->rangeBox()->setCurrentIndex(1);
        bar->filterBox()->setCurrentIndex(0);
        w->runSideMenuCommand(SideMenuCommand::Recording);
        // Choosing the mode may already talk to the probe. Waiting for that to end before clearing
        // the list keeps its commands out of the ones compared at the end.
        QTRY_VERIFY_WITH_TIMEOUT(!w->probeLink()->busy(), 20000);
        m_sim.clearCommands();
        w->runSideMenuCommand(SideMenuCommand::Start);
        RecordingWindow* r = recording(w.get());
        // With a probe on the wire the test allows for a start that is not finished when the
        // command returns.
        QTRY_VERIFY_WITH_TIMEOUT(r->running(), 20000);
        // The test runs the steps itself: the waits for the probe must not let the timers in.
        for (QTimer* t : {r->m_labelTimer, r->m_cycleTimer, r->m_samplingTimer, r->m_chartTimer, r->m_logTimer})
            t->stop();
        // One pass stands for one second. Both clocks move first, then the cycle asks the probe,
        // and the label, sampling and log slots follow once the cycle is no longer busy; called
        // earlier, they could work with the reading before.
        for (int s = 1; s <= 3; ++s) {
            m_mono += 1000;
            m_now = m_now.addSecs(1);
            r->onCycleTimer();
            QVERIFY(QTest::qWaitFor([r] { return !r->cycle()->busy(); }, 20000));
            r->onLabelTimer();
            r->onSamplingTimer();
            r->onLogTimer();
        }
        // The root of 50² + 12² + 3² = 2653 is 51.507, shown as 51,5.
        QCOMPARE(r->m_resultantValue->text(), u"51,5 V/m"_s);
        QCOMPARE(r->m_xValue->text(), u"50,0 V/m"_s);
        QCOMPARE(r->m_statusLabel->text(), u"100 V/m\n\r < 30 Hz"_s);
        QCOMPARE(w->panel(4)->text(), u"500"_s);
        const QList<QByteArray> log = fileLines(m_dir->filePath(u"Protokoll.tmp"_s));
        QCOMPARE(log.size(), 3);
        // The third line carries the start time plus three seconds, then the resultant before x, y
        // and z. The "\r" stays because fileLines() leaves it on the line.
        QCOMPARE(log[2], QByteArray("14.12.24\t10:15:03\t51,5\t50,0\t12,0\t3,0\r"));
        QCOMPARE(r->chart().curves[3].pointCount, 3);
        // With a pointCount of 3 the latest reading stands at index 3, not 2.
        QCOMPARE(r->chart().curves[3].values[3], r->cycle()->reading().resultant);
        const QStringList commands = m_sim.commands();
        const QStringList settings{"WS129", "RS", "RS"};
        // The settings group goes out three times before the first "MX", 3 x 3 + 1 = 10 commands.
        // What follows is not compared.
        QCOMPARE(commands.mid(0, 10), settings + settings + settings + QStringList{"MX"});
        w->runSideMenuCommand(SideMenuCommand::Stop);
        QVERIFY(!r->running());
        QVERIFY(noticeTexts(w.get()).isEmpty());
    }

    // A recording made by kavelo-probe opens through the toolbar's open button in recording
    // mode; then the window, chart and all, goes into PNG and PDF files at its size and at twice
    // that size, each drawn afresh.
    void toolRecordingOpensAndSavesAsPicture()
    {
        const QString file = m_dir->filePath(u"tool.dat"_s);
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"LC_ALL"_s, u"C"_s);
        // Two minutes of recording have to fit into the 30 s wait below; at 10 ms a second the 120
        // seconds take about 1.2 s.
        env.insert(u"KAVELO_PROBE_SECOND_MS"_s, u"10"_s);
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral(KAVELO_PROBE_TOOL),
                   {u"record"_s, u"--dir"_s, m_dir->path(), u"--port"_s, u"Demo"_s, u"--range"_s, u"2"_s, u"--filter"_s,
                    u"1"_s, u"--interval"_s, u"10"_s, u"--minutes"_s, u"2"_s, u"--out"_s, file});
        QVERIFY(tool.waitForFinished(30000));
        QCOMPARE(tool.exitCode(), 0);

        auto w = loadedWindow(SerialDeviceMap());
        w->settingsBar()->portBox()->setCurrentIndex(0);
        w->runSideMenuCommand(SideMenuCommand::Recording);
        RecordingWindow* r = recording(w.get());
        // The open dialog belongs to the recording window, not to the main window's environment,
        // so it can be replaced only once the mode is chosen.
        r->m_dialogs.openFileName = [&file](QWidget*, const QString&, const QString&) { return file; };
        QVERIFY(w->m_openButton->isEnabled());
        w->m_openButton->trigger();
        QVERIFY(r->showsFile());
        // Two minutes at one line every 10 s make 12 points.
        QCOMPARE(r->chart().curves[3].pointCount, 12);
        // The box takes the range from the opened file, the 2 given to the tool as --range.
        QCOMPARE(w->settingsBar()->rangeBox()->currentIndex(), 2);
        QVERIFY(!w->m_saveButton->isEnabled() && w->m_openButton->isEnabled() && w->m_savePictureAction->isEnabled());
        QVERIFY(noticeTexts(w.get()).isEmpty());

        const QStringList filters = CommandDispatch::pictureFilters();
        QImage pictures[2];
        // k runs through the filters in their order: 0 and 1 are PNG at single and double size, 2
        // and 3 PDF at single and double size.
        for (int k = 0; k < 4; ++k) {
            const int scale = k % 2 == 0 ? 1 : 2;
            const bool pdf = k >= 2;
            m_pictureName = m_dir->filePath(u"bild%1"_s.arg(k)); // the file type adds the extension
            m_pictureFilter = filters[k];
            w->m_savePictureAction->trigger();
            QVERIFY(noticeTexts(w.get()).isEmpty());
            const QString path = m_pictureName + (pdf ? u".pdf"_s : u".png"_s);
            const QSize size = QSize(894, 648) * scale;
            if (pdf) {
                const QByteArray bytes = readAll(path);
                // The page size is read from the PDF's own text; its numbers, in points, must
                // equal the picture's size in pixels.
                const QRegularExpression box(u"/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"_s);
                const QRegularExpressionMatch page = box.match(QString::fromLatin1(bytes));
                QVERIFY(page.hasMatch());
                QCOMPARE(QSizeF(page.captured(1).toDouble(), page.captured(2).toDouble()), QSizeF(size));
                QVERIFY(bytes.contains("/Font")); // the texts are text, not pixels
                continue;
            }
            const QImage image(path);
            QCOMPARE(image.size(), size);
            bool resultantCurve = false;
            // One pixel in exactly the resultant curve's colour proves that the chart was drawn;
            // the flag ends both loops.
            for (int y = 0; y < image.height() && !resultantCurve; ++y)
                for (int x = 0; x < image.width() && !resultantCurve; ++x)
                    resultantCurve = image.pixelColor(x, y) == QColor(0, 0, 128);
            QVERIFY(resultantCurve);
            pictures[scale - 1] = image;
        }
        // Twice the size is drawn anew, not the small picture enlarged.
        QVERIFY(pictures[1] != pictures[0].scaled(pictures[1].size()));
        QCOMPARE(pictures[0].size(), r->size());
    }

    void assessmentUnderExtrasAndTheWindowsEntriesUnderDatei()
    {
        {
            // The inner block destroys this window before the second one is built, so the choice
            // can reach that one only through what was stored.
            const auto w = loadedWindow(SerialDeviceMap());
            auto* bands = w->m_extrasMenu->findChild<QMenu*>(u"mnuBewertung"_s);
            QVERIFY(bands);
            // Emitted by hand, as menus bring their entries up to date when about to show, and no
            // popup has to open.
            Q_EMIT w->m_extrasMenu->aboutToShow();
            QCOMPARE(withoutMnemonic(bands->title()), u"Bewertung"_s); // its letter aside
            Q_EMIT bands->aboutToShow();
            QCOMPARE(withoutMnemonic(bands->actions().first()->text()), u"keine"_s);
            QVERIFY(bands->actions().first()->isChecked()); // none chosen at first
            // One more than the shipped assessments, for "keine" at the top; index 1 is therefore
            // the first assessment.
            QCOMPARE(bands->actions().size(), 1 + int(shippedAssessments().assessments.size()));
            bands->actions().at(1)->trigger();
            QCOMPARE(w->assessmentChoice().chosen()->key(), u"Schlafplatz (Vorsorge)"_s);

            // The recording window's entries follow "Als Bild speichern…" while it is open.
            Q_EMIT w->m_fileMenu->aboutToShow();
            QVERIFY(!w->m_fileMenu->findChild<QAction*>(u"mnuStatistik"_s));
            QVERIFY(!w->m_fileMenu->actions().contains(nullptr));
            w->runSideMenuCommand(SideMenuCommand::Recording);
            Q_EMIT w->m_fileMenu->aboutToShow();
            const QList<QAction*> entries = w->m_fileMenu->actions();
            const qsizetype picture = entries.indexOf(w->m_savePictureAction);
            QCOMPARE(entries.at(picture + 1)->objectName(), u"mnuStatistik"_s);
            QCOMPARE(entries.at(picture + 2)->objectName(), u"mnuExportCsv"_s);
            QCOMPARE(entries.at(picture + 3)->objectName(), u"mnuBerichtPdf"_s);
            QCOMPARE(withoutMnemonic(entries.at(picture + 3)->text()), u"Bericht als PDF…"_s);
            w->runSideMenuCommand(SideMenuCommand::Display); // the display has none
            // Lets events left over from the mode change run before the menu is asked for its
            // entries again.
            QCoreApplication::processEvents();
            Q_EMIT w->m_fileMenu->aboutToShow();
            QVERIFY(w->m_fileMenu->actions()
                        .at(w->m_fileMenu->actions().indexOf(w->m_savePictureAction) + 1)
                        ->isSeparator());
        }
        // The next start takes the choice up again.
        const auto again = loadedWindow(SerialDeviceMap());
        // Leaves the test on a null choice, before the next line reads through it.
        QVERIFY(again->assessmentChoice().chosen());
        QCOMPARE(again->assessmentChoice().chosen()->key(), u"Schlafplatz (Vorsorge)"_s);
        QVERIFY(again->notices().isEmpty());
    }

private:
    // Null when the current mode window is not a recording window, such as in display mode.
    static RecordingWindow* recording(MainWindow* w)
    {
        return qobject_cast<RecordingWindow*>(w->commands().modeWindow());
    }

    // Builds, loads and shows a main window on m_dir. The lambdas read the members when called,
    // not now, so a test may set names, filter, printer and clocks after this returns.
    std::unique_ptr<MainWindow> loadedWindow(const SerialDeviceMap& devices)
    {
        MainWindowEnvironment env;
        env.files = m_dir->path();
        env.devices = devices;
        env.clock = [this] { return m_now; };
        env.monotonicClock = [this] { return m_mono; };
        env.saveFileName = [this](const QString&, const QString&, const QString&) { return m_saveName; };
        env.pictureFileName = [this](const QString&, const QString&, const QStringList&, QString* filter) {
            *filter = m_pictureFilter;
            return m_pictureName;
        };
        // Ending the program must not end the test process.
        env.endProgram = [] {};
        env.printer = [this](QString* why) { return m_printer(why); };
        auto w = std::make_unique<MainWindow>(env);
        w->load();
        w->show();
        return w;
    }

    // The recording's timers second by second, both clocks moving.
    void runSeconds(RecordingWindow* r, int seconds)
    {
        // Stops early if the recording ends by itself, so no slot runs for the seconds after.
        for (int s = 1; s <= seconds && r->running(); ++s) {
            // The cycle and label slots run twice a second, the sampling and chart slots once.
            for (int half = 0; half < 2; ++half) {
                m_mono += 500;
                m_now = m_now.addMSecs(500);
                r->onCycleTimer();
                r->onLabelTimer();
            }
            r->onSamplingTimer();
            r->onChartTimer();
            // 10 000 ms gives 10, so the log slot runs at s = 10, 20 and so on, counted from this
            // call. The interval must be at least 1000 ms, or the divisor would be 0.
            if (s % (r->m_logTimer->interval() / 1000) == 0)
                r->onLogTimer();
        }
    }

    // Replaced by init(); the former folder and its files go with the old pointer, after cleanup()
    // has deleted the windows that used it.
    std::unique_ptr<QTemporaryDir> m_dir;
    QDateTime m_now;
    // Milliseconds, moved together with m_now by the same amount.
    qint64 m_mono = 0;
    QString m_saveName;
    QString m_pictureName;
    QString m_pictureFilter;
    SimProbe m_sim;
    // Gives no printer until a test puts in its own.
    std::function<std::unique_ptr<QPrinter>(QString*)> m_printer = [](QString*) { return std::unique_ptr<QPrinter>(); };
};

// The moc include after this is needed because the Q_OBJECT class is defined in a source file, not
// in a header.
QTEST_MAIN(TestRecordingMode)
#include "tst_recordingmode.moc"
