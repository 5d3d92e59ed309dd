// SPDX-License-Identifier: GPL-3.0-or-later
// The recording window on a stand-in main window, clock and timers driven by the test: its
// elements, whole recordings at 1 and 4 seconds, a recording across midnight, the display
// step, the log file, the chart options, the note and the save.
#include "../support/fakehost.h"
#include "../support/filelines.h"
#include "../support/filelinks.h"
#include "../support/testtexts.h"

#include "calibration/factors.h"
#include "common/settingsinforce.h"
#include "common/texttable.h"
#include "findings/assessmentchoice.h"
#include "notes/notedialog.h"
#include "recording/recordingwindow.h"
#include "widgets/clicklabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>

using namespace kavelo;
using namespace Qt::StringLiterals;

namespace {

// Reads the log afresh at each call, so a test can look at it while the recording still runs as
// well as after its end.
QList<QByteArray> logLines(const QString& dir)
{
    return fileLines(QDir(dir).filePath(u"Protokoll.tmp"_s));
}

// Compares pixels exactly and stops at the first hit. A blended or smoothed pixel does not count,
// and an empty image gives false.
bool hasColour(const QImage& image, const QColor& colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

} // namespace

// Each test gets its window from loaded() or started(). Time passes in runSeconds(), which moves
// the host's clocks and calls the window's timer slots itself, so a recording of two minutes needs
// no real waiting. The tests read the window's private members to check timers, labels and the
// chart.
class TestRecordingWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before each test function and each data row, so every one starts with a
    // new host and a new note store. Only the temporary directory carries over from one test to
    // the next.
    void init()
    {
        testTexts().activateDesignTexts();
        m_host = std::make_unique<FakeHost>();
        m_host->choosePortBoxProbe(); // "Demo"
        m_host->settings.measurementMode = 3;
        m_host->factors.rangeFactors.fill(1.0f);
        m_host->factors.filterFactors.fill(1.0f);
        m_host->locations = m_dir.path();
        // A fixed start keeps the logged times predictable and well away from midnight. The
        // midnight test sets its own time before it builds its window.
        m_host->setNow(QDateTime(QDate(2024, 12, 14), QTime(10, 15, 0)));
        // The directory is shared by all tests, so a log left by the previous one would be counted
        // here. The result is ignored because before the first recording there is nothing to
        // remove.
        QFile::remove(m_dir.filePath(u"Protokoll.tmp"_s));
        m_notes = std::make_unique<NoteDialogs>(); // no note yet
    }
    // The window holds references to the host and the note store, so it has to go first. If a test
    // has already deleted its window, the QPointer is null and the delete does nothing. The note
    // store is replaced only in the next init().
    void cleanup()
    {
        delete m_window.data();
        m_host.reset();
    }

    void elementsAfterLoad()
    {
        RecordingWindow* w = loaded(0, 0, 1);
        QCOMPARE(w->size(), QSize(894, 648));
        // The chart fills its frame inside the frame's line: nothing of it is cut off.
        QCOMPARE(w->m_chartPicture->geometry(), w->m_chartFrame->contentsRect());
        QCOMPARE(w->m_chartPicture->size(), QSize(753, 612));
        QCOMPARE(w->m_chartPicture->image().size(), QSize(753, 612));
        QCOMPARE(w->m_titleLabel->text(), u"Aufzeichnung"_s);
        QCOMPARE(w->m_captions[8]->text(), u"Ersatzfeldstärke"_s);
        QCOMPARE(w->m_captions[14]->text(), u"Status"_s);
        QCOMPARE(w->m_durationCaption->text(), u"Aufz.dauer"_s);
        QCOMPARE(w->m_captions[13]->text(), u"Diagramm"_s);
        QCOMPARE(w->m_backgroundLabels[1]->text(), u"dunkel"_s);
        QCOMPARE(w->m_noteButton->text(), u"Notiz"_s);
        QCOMPARE(w->m_noteButton->toolTip(), u"Notiz zur Aufzeichnung"_s);
        QVERIFY(!w->m_noteButton->isEnabled());
        QVERIFY(!w->m_logBox->isVisibleTo(w));
        QVERIFY(!w->m_durationLabel->isVisibleTo(w)); // until the mode choice shows it
        w->chosen();
        QVERIFY(w->m_logBox->isChecked() && w->m_durationLabel->isVisibleTo(w) && w->m_durationFrame->isVisibleTo(w));
        QCOMPARE(w->findChild<QFrame*>(u"Picture8"_s)->palette().color(QPalette::Window), QColor(255, 128, 0));
        QCOMPARE(w->findChild<QFrame*>(u"Picture10"_s)->palette().color(QPalette::Window), QColor(0, 0, 128));
        // The boxes are used from index 1 and the curves from index 0: box i switches curves[i -
        // 1], as the click on box 2 in curveCheckBoxesAndChartOptions() shows.
        for (int i = 1; i <= 4; ++i)
            QVERIFY(w->m_curveBoxes[std::size_t(i)]->isChecked());
        QCOMPARE(w->chart().span(), 360); // 6 min
        // The axis ends half as far again as the range: 100 V/m gives 150 and 10 V/m gives 15 in
        // the tests below. Range index 0 has the longest axis of the three used here.
        QCOMPARE(w->chart().yMax, 1500.0f);
        // The pixel at (5, 5) serves throughout as the probe for the background: white when light,
        // (120, 115, 108) when dark.
        QCOMPARE(w->m_chartPicture->image().pixelColor(5, 5), QColor(Qt::white));
        QCOMPARE(m_host->commandEnabled(HostCommand::Save), true);
        QCOMPARE(m_host->commandEnabled(HostCommand::Replay), true); // opens a saved recording
        // Loading and choosing the mode must leave all five timers idle; they may run only between
        // the start and the end of a recording.
        for (QTimer* t : {w->m_labelTimer, w->m_cycleTimer, w->m_samplingTimer, w->m_chartTimer, w->m_logTimer})
            QVERIFY(!t->isActive());
    }

    // The interval column is an index into LogIntervalsMs, not a number of seconds. Lines are the
    // duration over the interval: 120 / 1 = 120, 120 / 4 = 30, 120 / 10 = 12. The chart ends with
    // one point fewer, because the closing step still yields a log line but no further point.
    void wholeRecordings_data()
    {
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("lines");
        QTest::newRow("2 min at 1 s") << 0 << 119 << 120;
        QTest::newRow("2 min at 4 s") << 2 << 29 << 30;
        QTest::newRow("2 min at 10 s") << 3 << 11 << 12;
    }
    void wholeRecordings()
    {
        QFETCH(int, interval);
        QFETCH(int, points);
        QFETCH(int, lines);
        RecordingWindow* w = started(1, interval, 0);
        QCOMPARE(w->m_logTimer->interval(), RecordingWindow::LogIntervalsMs[std::size_t(interval)]);
        // The limit of 200 lies above the expected 120, so a recording that fails to end shows up
        // as a wrong count instead of an endless loop.
        const int seconds = runSeconds(w, 200);
        QCOMPARE(seconds, 120); // the duration ends it
        QVERIFY(!w->running());
        for (QTimer* t : {w->m_labelTimer, w->m_cycleTimer, w->m_samplingTimer, w->m_chartTimer, w->m_logTimer})
            QVERIFY(!t->isActive());
        for (const CurveRecord& c : w->chart().curves)
            QCOMPARE(c.pointCount, points);
        // The log is closed at the end but stays on disk, because a later save takes its data
        // lines from it.
        QVERIFY(!w->log().isOpen());
        QCOMPARE(logLines(m_dir.path()).size(), lines);
        QCOMPARE(m_host->commandEnabled(HostCommand::Save), true);
        QCOMPARE(m_host->commandEnabled(HostCommand::Start), true);
        QVERIFY(m_host->settingsBar()->durationBox()->isEnabled());
        QCOMPARE(w->m_durationLabel->text(), u"  2 min"_s);
        // The finished chart shows its points.
        QVERIFY(w->m_chartPicture->image().pixelColor(0, 0).isValid());
    }

    void acrossMidnightEndsAfterItsDuration()
    {
        // Has to precede started(), so that the recording begins at 23:59:00 and passes midnight
        // halfway through its two minutes.
        m_host->setNow(QDateTime(QDate(2024, 12, 14), QTime(23, 59, 0)));
        RecordingWindow* w = started(1, 0, 0);
        // After 90 seconds the wall clock reads 00:00:30 on the 15th and is set back to 23:00:30
        // on the 14th. The remaining 30 seconds lead to 23:01:00, the time in the last line. The
        // monotonic clock is left alone, so the recording still ends after 120 seconds.
        const int seconds = runSeconds(w, 400, [this](int s) {
            if (s == 90) // and a clock set back by hand changes nothing either
                m_host->setNow(m_host->now().addSecs(-3600));
        });
        QCOMPARE(seconds, 120);
        QVERIFY(!w->running());
        const QList<QByteArray> log = logLines(m_dir.path());
        QCOMPARE(log.size(), 120);
        // The clocks move before the slots are called, so the first line carries the first full
        // second after the start. Line index 59 is second 60, which is midnight exactly.
        QVERIFY(log.first().startsWith("14.12.24\t23:59:01\t"));
        QVERIFY(log[59].startsWith("15.12.24\t00:00:00\t")); // wall-clock date and time
        QVERIFY(log.last().startsWith("14.12.24\t23:01:00\t"));
        QCOMPARE(w->chart().curves[0].pointCount, 119);
    }

    void displayStepAndOverflow()
    {
        // The values come from the cycle; no cycle runs here, only the raw readings shown.
        RecordingWindow* w = loaded(1, 0, 0);
        m_host->showRawAxis(Axis::X, 500);
        w->onLabelTimer();
        QCOMPARE(w->m_resultantValue->text(), u"0,0 V/m"_s);
        QCOMPARE(w->m_xValue->text(), u"0,0 V/m"_s);
        QCOMPARE(w->m_valueTexts, (std::array<QString, 4>{u"0,0"_s, u"0,0"_s, u"0,0"_s, u"0,0"_s}));
        // One overflowing axis marks its own label and the resultant, while the X label keeps its
        // number. The earlier reading of 500 shows that an ordinary raw value does not trigger the
        // mark.
        m_host->showRawAxis(Axis::Y, 1023);
        w->onLabelTimer();
        QCOMPARE(w->m_yValue->text(), u"OVERFL"_s);
        QCOMPARE(w->m_resultantValue->text(), u"OVERFL"_s);
        QCOMPARE(w->m_xValue->text(), u"0,0 V/m"_s);
        QCOMPARE(w->m_valueTexts[2], u"0,0"_s); // the log keeps the number
    }

    void demoValuesReachLabelsChartAndLog()
    {
        RecordingWindow* w = started(2, 0, 0); // 10 V/m: two decimals
        runSeconds(w, 5);
        QVERIFY(w->running());
        QVERIFY(w->m_resultantValue->text().endsWith(u" V/m"_s));
        // The part after the comma holds two decimals and the four characters of the unit with its
        // space: "4,75 V/m" leaves "75 V/m", which is 6.
        QCOMPARE(w->m_resultantValue->text().section(u',', 1).size(), 2 + 4);
        QCOMPARE(w->chart().curves[3].pointCount, 5);
        const QList<QByteArray> log = logLines(m_dir.path());
        QCOMPARE(log.size(), 5);
        // Six fields in each line: date, time and the four values, so the first value is at index
        // 2.
        QCOMPARE(log[0].split('\t').size(), 6);
        // This works because runSeconds() refreshes the labels before it writes the log: the texts
        // still held after second 5 are the ones that went into line index 4.
        QCOMPARE(log[4].split('\t')[2], w->m_valueTexts[0].toLatin1());
        // Without this check the comparison above would also pass if no value had ever been
        // measured and both sides were zero.
        QVERIFY(w->m_valueTexts[0].toLatin1() != "0,00");
        m_host->settingsBar()->unlockSettingsBar();
        w->stopMeasurement();
        QCOMPARE(m_host->commandEnabled(HostCommand::Save), true);
    }

    void curveCheckBoxesAndChartOptions()
    {
        RecordingWindow* w = started(1, 0, 0);
        runSeconds(w, 30);
        w->onChartTimer();
        const QColor orange(255, 128, 0);
        // Fetches the image anew on every call, so each count belongs to the picture as last
        // drawn. Only pixels of the exact curve colour count, which makes the number a measure of
        // how thick and how visible that curve is.
        auto orangePixels = [&] {
            int n = 0;
            const QImage& image = w->m_chartPicture->image();
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    n += image.pixelColor(x, y) == orange ? 1 : 0;
            return n;
        };
        // isVisible() is true only for a widget whose window is shown too, so the colour box
        // checks below need this. Tests that do not show the window use isVisibleTo() instead.
        w->show();
        QVERIFY(orangePixels() > 0);
        QTest::mouseClick(w->m_curveBoxes[2], Qt::LeftButton);
        QCOMPARE(w->chart().curves[1].shown, 0);
        QVERIFY(!w->m_colourBoxes[2]->isVisible());
        QCOMPARE(orangePixels(), 0);
        QTest::mouseClick(w->m_curveBoxes[2], Qt::LeftButton);
        QCOMPARE(w->chart().curves[1].shown, 1);
        QVERIFY(w->m_colourBoxes[2]->isVisible());
        // The baseline at the starting width of 2 pt. The count after the change to 4 pt has to
        // exceed it.
        const int widthTwo = orangePixels();
        QVERIFY(widthTwo > 0);

        // Label and sample index i stand for i + 1 pt, so index 3 sets 4 and sample 0 sets 1. A
        // choice applies to the curves together, not to a single one.
        QTest::mouseClick(w->m_lineWidthLabels[3], Qt::LeftButton); // 4 pt, redrawn at once
        for (const CurveRecord& c : w->chart().curves)
            QCOMPARE(c.lineWidth, 4);
        QVERIFY(orangePixels() > widthTwo);
        QTest::mouseClick(w->m_lineSamples[0], Qt::LeftButton); // 1 pt, shown with the next redraw
        QCOMPARE(w->chart().curves[0].lineWidth, 1);

        QTest::mouseClick(w->m_backgroundLabels[1], Qt::LeftButton);
        QCOMPARE(w->backgroundMode(), 1);
        QCOMPARE(w->m_chartPicture->image().pixelColor(5, 5), QColor(120, 115, 108));
        QVERIFY(orangePixels() > 0); // the curves keep their colours
        w->onChartTimer();
        QCOMPARE(w->m_chartPicture->image().pixelColor(5, 5), QColor(120, 115, 108)); // the redraw keeps it
        // Switching a curve redraws the chart, and a redraw that forgot the chosen background
        // would bring the white one back.
        QTest::mouseClick(w->m_curveBoxes[1], Qt::LeftButton);
        QCOMPARE(w->m_chartPicture->image().pixelColor(5, 5), QColor(120, 115, 108)); // re-applied, still dark
        QTest::mouseClick(w->m_backgroundLabels[0], Qt::LeftButton);
        QCOMPARE(w->m_chartPicture->image().pixelColor(5, 5), QColor(Qt::white));
    }

    void highlightOfTheOptionsPanel()
    {
        RecordingWindow* w = loaded(0, 0, 0);
        w->show();
        // The event is sent straight to the widget, so the result does not depend on where the
        // real pointer is. sendEvent() takes no ownership, which is why the same object can be
        // sent again to another label.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(w->m_lineWidthLabels[2], &enter);
        QVERIFY(w->m_hoverMarker->isVisible());
        QCOMPARE(w->m_hoverMarker->y(), w->m_lineWidthLabels[2]->y());
        QCOMPARE(w->m_hoverMarker->x(), 4);
        QCOMPARE(w->m_lineWidthLabels[2]->palette().color(QPalette::Window), w->palette().color(QPalette::Highlight));
        QCOMPARE(w->m_lineWidthLabels[1]->palette().color(QPalette::Window), QColor(Qt::white));
        // There is a single hover marker, and it moves from the line widths to the backgrounds.
        // Here it surrounds the label with 2 pixels on each side.
        QCoreApplication::sendEvent(w->m_backgroundLabels[0], &enter);
        QCOMPARE(w->m_hoverMarker->geometry(), w->m_backgroundLabels[0]->geometry().adjusted(-2, -2, 2, 2));
        QTest::mouseMove(w->m_optionsPanel, QPoint(2, 2));
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        // A move over a bare spot of the panel has to hide the marker and give the last label its
        // white back. Sending it directly delivers it before the next check.
        QCoreApplication::sendEvent(w->m_optionsPanel, &move);
        QVERIFY(!w->m_hoverMarker->isVisible());
        QCOMPARE(w->m_lineWidthLabels[2]->palette().color(QPalette::Window), QColor(Qt::white));
    }

    // The chosen line width and background stay marked, whatever the mouse passes over.
    void chosenOptionsAreMarked()
    {
        RecordingWindow* w = loaded(0, 0, 0);
        w->show();
        // A widget's geometry is relative to its parent, so this comparison needs frame and option
        // to share one. The frame must be larger than the option, not equal to it, or no edge
        // would show around it.
        const auto framed = [](const QFrame* frame, const QWidget* chosen) {
            return frame->isVisible() && frame->geometry().contains(chosen->geometry())
                   && frame->geometry() != chosen->geometry();
        };
        QVERIFY(framed(w->m_widthChoiceFrame, w->m_lineWidthLabels[1])); // 2 pt, the starting width
        QVERIFY(framed(w->m_backgroundChoiceFrame, w->m_backgroundLabels[0]));
        QTest::mouseClick(w->m_lineWidthLabels[3], Qt::LeftButton);
        QVERIFY(framed(w->m_widthChoiceFrame, w->m_lineWidthLabels[3]));
        QTest::mouseClick(w->m_backgroundLabels[1], Qt::LeftButton);
        QVERIFY(framed(w->m_backgroundChoiceFrame, w->m_backgroundLabels[1]));
        // The two choices are marked independently: picking a background must not move the mark of
        // the line width.
        QVERIFY(framed(w->m_widthChoiceFrame, w->m_lineWidthLabels[3]));
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(w->m_lineWidthLabels[0], &enter); // the hover marker elsewhere
        QVERIFY(framed(w->m_widthChoiceFrame, w->m_lineWidthLabels[3]));
        // The recording time has the borders of its labels only, no box around them like focus.
        QCOMPARE(w->m_durationFrame->frameStyle(), int(QFrame::NoFrame));
    }

    void logThatCannotBeCreatedIsToldOnce()
    {
        // The folder does not exist, so the log cannot be created in it. This has to be set before
        // the window is built and started.
        m_host->locations = m_dir.filePath(u"missing-folder"_s);
        RecordingWindow* w = started(0, 0, 0);
        QCOMPARE(m_host->notices.size(), 1);
        QVERIFY2(m_host->notices[0].contains(u"Protokoll.tmp"_s), qPrintable(m_host->notices[0]));
        // Ten more seconds in which log lines would be due. None of them may add a second notice.
        runSeconds(w, 10);
        QVERIFY(w->running()); // the recording runs on and draws its chart
        QCOMPARE(w->chart().curves[0].pointCount, 10);
        QCOMPARE(m_host->notices.size(), 1);
    }

    void startDiscardsTheNote()
    {
        // The note is filled in before the start, and starting must drop it so that it cannot
        // describe the new recording. Tests that need a note for their recording therefore fill it
        // in after started().
        m_notes->dialog(NoteKind::Recording).setTexts(u"d"_s, u"Ort"_s, u"w"_s, u"c"_s);
        started(0, 0, 0);
        QVERIFY(!m_notes->exists(NoteKind::Recording));
    }

    void noteButtonShowsTheNoteWithoutSave()
    {
        RecordingWindow* w = started(0, 0, 0);
        QVERIFY(w->m_noteButton->isEnabled());
        // Starts as true, so the check below fails if the lambda never ran.
        bool saveShown = true;
        // Queued before the click, because the click opens the note and the lambda has to run in
        // that dialog's event loop. It must also close the note from there, so that the click can
        // return.
        QTimer::singleShot(0, w, [&] {
            NoteDialog& note = m_notes->dialog(NoteKind::Recording);
            saveShown = note.m_saveButton->isVisible();
            note.m_placeBox->setText(u"Halle 3"_s);
            note.m_closeButton->click();
        });
        QTest::mouseClick(w->m_noteButton, Qt::LeftButton);
        QVERIFY(!saveShown);
        QCOMPARE(m_notes->dialog(NoteKind::Recording).place(), u"Halle 3"_s);
    }

    void saveThroughTheNote()
    {
        RecordingWindow* w = started(1, 3, 0);
        runSeconds(w, 200);
        QVERIFY(!w->running());
        // A selection changed after the stop (for the next recording) does not go into the
        // header: the file says how it was recorded.
        m_host->settingsBar()->filterBox()->setCurrentIndex(2);
        const QString target = m_dir.filePath(u"Aufzeichnung/messung.dat"_s);
        m_host->saveFileName = target;
        bool closedAfterSave = false;
        // Runs while the note is open inside saveMeasurement(). Should the save fail, the note
        // stays open, and the hide() at the end lets the test go on to a failed check instead of
        // hanging.
        QTimer::singleShot(0, w, [&] {
            NoteDialog& note = m_notes->dialog(NoteKind::Recording);
            // The day in the note differs from the day of the recording, which shows where the
            // suggested file name gets its date: 03.02.25 becomes 2025-02-03, followed by the
            // place.
            note.setTexts(u"03.02.25 09:05:07"_s, u"Labor"_s, u"Meier"_s, u"Test"_s);
            note.m_saveButton->click();
            closedAfterSave = !note.isVisible();
            if (!closedAfterSave)
                note.hide();
        });
        w->saveMeasurement();
        QVERIFY(closedAfterSave);
        QCOMPARE(m_host->saveDialogs.size(), 1);
        // The dialog starts in the recording folder with a name of the note's day and place.
        QCOMPARE(m_host->saveDialogs[0],
                 (QStringList{u"Aufzeichnung speichern"_s, m_dir.filePath(u"Aufzeichnung/2025-02-03 Labor.dat"_s),
                              u"Daten(*.dat)"_s}));
        const QList<QByteArray> lines = readAll(target).split('\n');
        // 14 header lines, 12 data lines for 120 seconds at 10 s, and one empty piece after the
        // last line break. Splitting at the line feed leaves the carriage return on each line,
        // hence the \r in the expected texts.
        QCOMPARE(lines.size(), 14 + 12 + 1);
        QCOMPARE(lines[3], QByteArray("Ort        \tLabor\r"));
        QCOMPARE(lines[7], QByteArray("Bereich    \t100 V/m\r"));
        QCOMPARE(lines[8], QByteArray("Intervall  \t10 sec\r"));
        QCOMPARE(lines[11], QByteArray("Filter     \tf < 30 Hz\r"));
        // Index 14 is the first line after the header. It has to equal the first line of the log,
        // as the data is taken over unchanged.
        QCOMPARE(lines[14] + '\n', logLines(m_dir.path())[0] + '\n');
    }

    void failedSaveSaysWhyAndKeepsTheNoteOpen()
    {
        RecordingWindow* w = started(1, 0, 0);
        runSeconds(w, 3);
        w->stopMeasurement();
        // This folder is missing and the save does not create it, so writing fails.
        m_host->saveFileName = m_dir.filePath(u"no-such-folder/messung.dat"_s);
        bool stillOpen = false;
        QTimer::singleShot(0, w, [&] {
            NoteDialog& note = m_notes->dialog(NoteKind::Recording);
            note.m_saveButton->click();
            stillOpen = note.isVisible();
            // After a failed save the note remains open, so the lambda has to hide it or
            // saveMeasurement() would not return.
            note.hide();
        });
        w->saveMeasurement();
        QVERIFY(stillOpen);
        QCOMPARE(m_host->notices.size(), 1);
        QVERIFY2(m_host->notices[0].contains(u"messung.dat"_s), qPrintable(m_host->notices[0]));
        // A cancelled dialog writes nothing and tells nothing.
        m_host->saveFileName.clear();
        QVERIFY(!w->saveRecording());
        QCOMPARE(m_host->notices.size(), 1);
    }

    // A saved recording in the window: its curves over the whole file on its range's axis, its
    // note read-only, the chart options as for a recording; no save, the open command stays.
    void openShowsASavedRecording()
    {
        RecordingWindow* w = loaded(0, 0, 0);
        QStringList asked;
        w->m_dialogs.openFileName = [&asked](QWidget*, const QString& title, const QString& folder) {
            asked = {title, folder};
            return QStringLiteral(KAVELO_TEST_DATA "/recording_long.dat");
        };
        w->openMeasurement();
        QCOMPARE(m_host->notices, QStringList());
        QCOMPARE(asked, (QStringList{u"Aufzeichnung öffnen"_s, m_dir.filePath(u"Aufzeichnung"_s)}));
        QVERIFY(w->showsFile());
        for (const CurveRecord& c : w->chart().curves)
            QCOMPARE(c.pointCount, 15);
        // The axis takes the next duration that holds the file: 150 s do not fit into 120, so it
        // goes to 360. The save reopened in savedRecordingOpensToItsValues() has exactly 120 s and
        // stays at 120.
        QCOMPARE(w->chart().xMax, 360.0f); // the 150 s of the file outlast its "2 min"
        QCOMPARE(w->chart().yMax, 15.0f); // 10 V/m
        // The file's own range and filter replace the selection made in loaded(), where the range
        // index was 0.
        QCOMPARE(m_host->settingsBar()->rangeBox()->currentIndex(), 2);
        QCOMPARE(m_host->settingsBar()->filterBox()->currentIndex(), 3);
        QCOMPARE(w->m_xValue->text(), u"4,75 V/m"_s); // the last line's values
        QCOMPARE(w->m_durationLabel->text(), u"2 min"_s);
        QCOMPARE(w->m_titleLabel->text(), u"Aufzeichnung: recording_long.dat"_s);
        QCOMPARE(m_host->commandEnabled(HostCommand::Save), false);
        QCOMPARE(m_host->commandEnabled(HostCommand::Replay), true);
        QVERIFY(w->m_noteButton->isEnabled());
        NoteDialog& note = m_notes->dialog(NoteKind::Recording);
        QCOMPARE(note.place(), u"Halle Süd"_s);
        QVERIFY(note.isReadOnly() && note.m_placeBox->isReadOnly() && !note.m_nowButton->isEnabled());

        const QColor green(0, 255, 0);
        // Green has to be found before the click as well, otherwise its absence afterwards would
        // prove nothing.
        QVERIFY(hasColour(w->m_chartPicture->image(), green));
        QTest::mouseClick(w->m_curveBoxes[1], Qt::LeftButton);
        QVERIFY(!hasColour(w->m_chartPicture->image(), green));
        QTest::mouseClick(w->m_backgroundLabels[1], Qt::LeftButton);
        QCOMPARE(w->m_chartPicture->image().pixelColor(5, 5), QColor(120, 115, 108));
        // The window goes, and the file's note with it.
        w->detach();
        QVERIFY(!m_notes->exists(NoteKind::Recording));
    }

    // A file that is not a whole recording is told, naming it and the line; the stopped
    // recording on screen, its note and the settings stay, and nobody is asked to save.
    void refusedFileChangesNothing_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("why");
        QTest::newRow("grid file") << QStringLiteral(KAVELO_TEST_DATA "/grid.dat") << u"Zeile 1:"_s;
        QTest::newRow("empty file") << u"EMPTY"_s << u"leer"_s;
        QTest::newRow("cut header") << QStringLiteral(KAVELO_TEST_DATA "/cut_header.dat") << u"Zeile 9"_s;
    }
    void refusedFileChangesNothing()
    {
        QFETCH(QString, file);
        QFETCH(QString, why);
        // EMPTY is a marker in the data table, not a path. The file it stands for is created here
        // in the temporary directory.
        if (file == u"EMPTY"_s) {
            file = m_dir.filePath(u"empty.dat"_s);
            QFile empty(file);
            QVERIFY(empty.open(QIODevice::WriteOnly | QIODevice::Truncate));
        }
        RecordingWindow* w = started(0, 0, 0);
        runSeconds(w, 3);
        w->stopMeasurement();
        m_notes->dialog(NoteKind::Recording).setTexts(u"d"_s, u"Halle 3"_s, u"w"_s, u"c"_s);
        bool askedToSave = false;
        w->m_dialogs.openFileName = [&file](QWidget*, const QString&, const QString&) { return file; };
        // Would let the opening go ahead if it were asked. As the recording is unsaved at this
        // point, the flag staying false shows that the file is checked before the question comes
        // up.
        w->m_dialogs.askUnsaved = [&askedToSave](QWidget*, const QString&) {
            askedToSave = true;
            return RecordingWindow::UnsavedAnswer::Discard;
        };
        w->openMeasurement();
        QCOMPARE(m_host->notices.size(), 1);
        QVERIFY2(m_host->notices[0].contains(QFileInfo(file).fileName()) && m_host->notices[0].contains(why),
                 qPrintable(m_host->notices[0]));
        QVERIFY(!askedToSave);
        QVERIFY(!w->showsFile() && w->hasUnsavedRecording());
        QCOMPARE(w->chart().curves[3].pointCount, 3);
        QCOMPARE(m_host->settingsBar()->rangeBox()->currentIndex(), 0);
        QCOMPARE(m_notes->dialog(NoteKind::Recording).place(), u"Halle 3"_s);
        QVERIFY(!m_notes->dialog(NoteKind::Recording).isReadOnly());
    }

    // A running recording is not disturbed: the open command is refused with a message.
    void openWhileRecordingIsRefused()
    {
        RecordingWindow* w = started(0, 0, 0);
        runSeconds(w, 2);
        // The refusal has to come before the file dialog, so that nobody picks a file in vain.
        bool dialogShown = false;
        w->m_dialogs.openFileName = [&dialogShown](QWidget*, const QString&, const QString&) {
            dialogShown = true;
            return QStringLiteral(KAVELO_TEST_DATA "/recording_long.dat");
        };
        w->openMeasurement();
        QVERIFY(!dialogShown);
        QCOMPARE(m_host->notices, QStringList{text(TextId::ReplayRefused)});
        QVERIFY(w->running() && w->m_samplingTimer->isActive());
        QCOMPARE(w->chart().curves[0].pointCount, 2);
    }

    // A stopped recording not saved yet is asked about: cancel keeps it on screen, discard
    // shows the file; once saved, nobody asks.
    void unsavedRecordingIsAskedAbout()
    {
        RecordingWindow* w = started(0, 0, 0);
        runSeconds(w, 3);
        w->stopMeasurement();
        QVERIFY(w->hasUnsavedRecording());
        // The function below holds this by reference, so assigning a new value changes the answer
        // for the next opening without installing it again.
        RecordingWindow::UnsavedAnswer answer = RecordingWindow::UnsavedAnswer::Cancel;
        int asked = 0;
        w->m_dialogs.openFileName = [](QWidget*, const QString&, const QString&) {
            return QStringLiteral(KAVELO_TEST_DATA "/recording_long.dat");
        };
        w->m_dialogs.askUnsaved = [&](QWidget*, const QString& question) {
            ++asked;
            // On failure QCOMPARE leaves the enclosing function with a return that carries no
            // value. The outer lambda has to return an answer, so the check sits in a void lambda
            // of its own.
            [&] { QCOMPARE(question, text(TextId::ReplayUnsaved)); }();
            return answer;
        };
        w->openMeasurement();
        QCOMPARE(asked, 1);
        QVERIFY(!w->showsFile());
        QCOMPARE(w->chart().curves[0].pointCount, 3);
        answer = RecordingWindow::UnsavedAnswer::Discard;
        w->openMeasurement();
        QCOMPARE(asked, 2);
        QVERIFY(w->showsFile());
        w->openMeasurement(); // a shown file is no unsaved recording
        QCOMPARE(asked, 2);

        // Copied before the window is deleted, so that the next window can use the same functions
        // and keep adding to the same counter. The locals they refer to live until the end of the
        // test.
        const RecordingWindow::Dialogs dialogs = w->m_dialogs;
        delete w;
        RecordingWindow* again = started(0, 0, 0);
        runSeconds(again, 2);
        again->stopMeasurement();
        m_host->saveFileName = m_dir.filePath(u"saved.dat"_s);
        // A successful save is what makes the recording count as saved: with it, opening a file
        // goes through without a third question.
        QVERIFY(again->saveRecording());
        again->m_dialogs = dialogs;
        again->openMeasurement();
        QCOMPARE(asked, 2);
        QVERIFY(again->showsFile());
    }

    // The window's own save opens again to the values it recorded, at the file's precision.
    void savedRecordingOpensToItsValues()
    {
        RecordingWindow* w = started(1, 0, 0);
        runSeconds(w, 200);
        QVERIFY(!w->running());
        // A copy, because opening the file fills the window's chart with new data. The name for
        // the shown chart below can be a reference, as nothing replaces it any more.
        const ChartRecord live = w->chart();
        QCOMPARE(live.curves[0].pointCount, 119); // the finished page
        const QString target = m_dir.filePath(u"Aufzeichnung/rund.dat"_s);
        m_host->saveFileName = target;
        QVERIFY(w->saveRecording());
        w->m_dialogs.openFileName = [&target](QWidget*, const QString&, const QString&) { return target; };
        w->openMeasurement();
        QCOMPARE(m_host->notices, QStringList());
        const ChartRecord& shown = w->chart();
        QCOMPARE(shown.curves[0].pointCount, 120); // a log line for every second
        QCOMPARE(shown.xMax, 120.0f);
        // Points are stored from index 1, so 119 points occupy indices 1 to 119. The 120th exists
        // only in the file and has no live counterpart.
        for (std::size_t c = 0; c < 4; ++c)
            for (std::size_t j = 1; j <= 119; ++j) {
                // At 100 V/m the log keeps one decimal, so the live value is rounded the same way
                // before comparing: 12.34 becomes 12.3. Reading the text back needs a decimal
                // point, since QStringView::toFloat() ignores the locale.
                const float rounded = QStringView(formatFixedPoint(double(live.curves[c].values[j]), 1)).toFloat();
                QCOMPARE(shown.curves[c].values[j], rounded);
                QCOMPARE(shown.curves[c].times[j], live.curves[c].times[j]);
            }
    }

    void liveStatisticsAreThoseOfTheSavedFile()
    {
        RecordingWindow* w = started(1, 0, 0);
        runSeconds(w, 200);
        const StatisticsTable live = w->statistics();
        // The statistics count log lines, not chart points, so this is 120 although the live chart
        // ends with 119.
        QCOMPARE(live[0].count, 120); // one reading per log line
        const QString target = m_dir.filePath(u"Aufzeichnung/statistik.dat"_s);
        m_host->saveFileName = target;
        QVERIFY(w->saveRecording());
        QVERIFY(w->showRecordingFile(target));
        const StatisticsTable shown = w->statistics();
        for (std::size_t k = 0; k < 4; ++k) {
            // Exact equality holds only if the live figures rest on values as precise as those in
            // the file. The mean alone gets a tolerance, as adding many numbers may leave a tiny
            // rounding difference.
            QCOMPARE(shown[k].count, live[k].count);
            QCOMPARE(shown[k].min, live[k].min);
            QCOMPARE(shown[k].median, live[k].median);
            QCOMPARE(shown[k].p95, live[k].p95);
            QCOMPARE(shown[k].max, live[k].max);
            QVERIFY(qAbs(shown[k].mean - live[k].mean) < 1e-9);
        }
        // The shown file as CSV and as a report, through the host's save dialog.
        m_host->saveFileName = m_dir.filePath(u"statistik.csv"_s);
        QVERIFY(w->exportCsv());
        QCOMPARE(fileLines(m_host->saveFileName).size(), 11 + 1 + 120);
        // Given without an extension: the report adds .pdf, and the check reads the five
        // characters that open every PDF file.
        m_host->saveFileName = m_dir.filePath(u"statistik"_s);
        QVERIFY(w->saveReport());
        QFile pdf(m_dir.filePath(u"statistik.pdf"_s));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
        QCOMPARE(m_host->notices, QStringList());
    }

    // No save, CSV or report writes the file the recording comes from (the log, or the
    // file shown), also not through a link or a path through a linked folder; the window says why.
    void outputsNeverReplaceTheirSource()
    {
        RecordingWindow* w = started(1, 0, 0);
        runSeconds(w, 200);
        const QString log = m_dir.filePath(u"Protokoll.tmp"_s);
        const QByteArray logBefore = readAll(log);
        // True when `count` outputs were refused, each saying why.
        const auto refusedSaying = [this](qsizetype count) {
            // The count covers all notices since the start of the test, so it goes from 2 to 3
            // further down. It also guards all_of(), which is true for an empty list.
            return m_host->notices.size() == count
                   && std::all_of(m_host->notices.cbegin(), m_host->notices.cend(), [](const QString& notice) {
                          return notice.contains(u"aus der die Messung stammt"_s);
                      });
        };
        for (const char* name : {"link.dat", "link.csv", "same"})
            QFile::remove(m_dir.filePath(QLatin1String(name)));
        QVERIFY(linkFile(log, m_dir.filePath(u"link.dat"_s)));
        QVERIFY(linkFile(log, m_dir.filePath(u"link.csv"_s)));
        m_host->saveFileName = m_dir.filePath(u"link.dat"_s);
        QVERIFY(!w->saveRecording());
        m_host->saveFileName = m_dir.filePath(u"link.csv"_s);
        QVERIFY(!w->exportCsv());
        QCOMPARE(readAll(log), logBefore);
        QVERIFY2(refusedSaying(2), qPrintable(m_host->notices.join(u'\n')));

        // The checks with linked files come first, so they are still made where a folder cannot be
        // linked and the rest is skipped.
        LINK_FOLDER_OR_SKIP(m_dir.path(), m_dir.filePath(u"same"_s));
        const QString saved = m_dir.filePath(u"Aufzeichnung/quelle.dat"_s);
        m_host->saveFileName = saved;
        QVERIFY(w->saveRecording());
        // From here on the saved file is the source instead of the log, so it is the one that must
        // not be overwritten.
        QVERIFY(w->showRecordingFile(saved));
        const QByteArray savedBefore = readAll(saved);
        // The linked folder leads back to the temporary directory, so this names the saved file by
        // another path. Comparing the two paths as text would not reveal that.
        m_host->saveFileName = m_dir.filePath(u"same/Aufzeichnung/quelle.dat"_s);
        QVERIFY(!w->saveReport());
        QCOMPARE(readAll(saved), savedBefore);
        QVERIFY2(refusedSaying(3), qPrintable(m_host->notices.join(u'\n')));
    }

    void statisticsPanelAndBandsFollowTheRecording()
    {
        RecordingWindow* w = started(1, 0, 1);
        AssessmentChoice& choice = m_host->assessments;
        w->showStatistics();
        StatisticsPanel* panel = w->statisticsPanel();
        QVERIFY(panel && panel->isVisible());
        QCOMPARE(panel->windowTitle(), u"Statistik"_s);
        QVERIFY(!panel->m_bandTable->isVisibleTo(panel)); // no assessment chosen
        QVERIFY(w->chart().bandLines.empty());
        runSeconds(w, 10);
        // Within a second runSeconds() redraws before it logs, so the panel last saw 9 readings.
        // One more redraw brings in the tenth.
        w->onChartTimer(); // the next second's redraw
        QCOMPARE(panel->m_valueTable->item(0, 1)->text(), u"10"_s); // updated every second
        QVERIFY(!panel->m_valueTable->item(0, 7)->text().isEmpty());

        QVERIFY(!choice.choose(u"Schlafplatz (Vorsorge)"_s));
        QVERIFY(panel->m_bandTable->isVisibleTo(panel));
        // Three bounds divide the values into four bands, one row each.
        QCOMPARE(panel->m_bandTable->rowCount(), 4);
        int seconds = 0;
        for (int r = 0; r < 4; ++r) {
            // The time in a band reads as hours, minutes and seconds. With one reading per second
            // the four rows together have to give the 10 seconds recorded.
            const QStringList parts = panel->m_bandTable->item(r, 1)->text().split(u':');
            seconds += parts.at(0).toInt() * 3600 + parts.at(1).toInt() * 60 + parts.at(2).toInt();
        }
        QCOMPARE(seconds, 10); // every reading in one band
        // The chart's y range (0 to 150 V/m) holds the bounds 1, 5 and 50.
        QCOMPARE(w->chart().bandLines.size(), std::size_t(3));
        QCOMPARE(w->chart().bandLines[2].value, 50.0f);
        QVERIFY(!choice.choose(QString()));
        QVERIFY(w->chart().bandLines.empty());
        QVERIFY(!panel->m_bandTable->isVisibleTo(panel));
        QCOMPARE(w->measurementActions().size(), 5);
        QCOMPARE(w->m_findingActions.exportCsv->text(), u"Exportieren als CSV…"_s);
        QCOMPARE(w->m_findingActions.reportOdt->text(), u"Bericht als Text (ODT)…"_s);
        QCOMPARE(w->measurementActions().last()->objectName(), u"mnuVergleichen"_s);
        QCOMPARE(w->m_findingActions.compare->text(), u"Vergleichen mit…"_s);
    }

private:
    // A loaded window for range, interval and duration indices, the settings taken over.
    RecordingWindow* loaded(int range, int interval, int duration)
    {
        SettingsBar* bar = m_host->settingsBar();
        bar->rangeBox()->setCurrentIndex(range);
        bar->intervalBox()->setCurrentIndex(interval);
        bar->durationBox()->setCurrentIndex(duration);
        bar->averagingBox()->setCurrentIndex(0);
        // Until this call the boxes hold a mere selection. It comes before the window is built, so
        // the window starts with these settings in force.
        bar->takeOverSettings();
        m_window = new RecordingWindow(*m_host, *m_notes);
        m_window->initialize();
        m_window->setTitle(u"Aufzeichnung"_s);
        return m_window;
    }
    // Loaded, chosen and started as the start command does it.
    RecordingWindow* started(int range, int interval, int duration)
    {
        RecordingWindow* w = loaded(range, interval, duration);
        // The order matters: the mode is chosen first, then the settings are locked, and only
        // after that is the start prepared and carried out.
        w->chosen();
        m_host->settingsBar()->lockSettingsBar();
        w->prepareStart();
        w->startMeasurement();
        return w;
    }
    // Drives the timers second by second as they would run, with both clocks moving; returns
    // the seconds run until the recording stopped (or `limit`).
    int runSeconds(RecordingWindow* w, int limit, const std::function<void(int)>& each = {})
    {
        int s = 0;
        // Asked again before every second, so the count returned is the second in which the
        // recording ended, or the limit if it did not.
        while (w->running() && s < limit) {
            ++s;
            // Cycle and labels run every half second, the other slots once per second. Both clocks
            // move before a slot is called, so each slot sees the time at which it would have
            // fired.
            for (int half = 0; half < 2; ++half) {
                m_host->monotonic += 500;
                m_host->setNow(m_host->now().addMSecs(500));
                if (w->m_cycleTimer->isActive())
                    w->onCycleTimer();
                if (w->m_labelTimer->isActive())
                    w->onLabelTimer();
            }
            // Each timer is checked just before its slot, because an earlier slot may have ended
            // the recording. Sampling, chart and log keep this order; the tests count on the log
            // coming last.
            if (w->m_samplingTimer->isActive())
                w->onSamplingTimer();
            if (w->m_chartTimer->isActive())
                w->onChartTimer();
            // The log is due when the second is a multiple of its interval: 4000 ms means every
            // 4th second, 30 times in 120. The interval must be at least 1000 ms, or the division
            // would give a divisor of zero.
            if (w->m_logTimer->isActive() && s % (w->m_logTimer->interval() / 1000) == 0)
                w->onLogTimer();
            if (each)
                each(s);
        }
        return s;
    }

    // One directory for the whole run, deleted with the test object. Declared first, it outlives
    // the host and the notes.
    QTemporaryDir m_dir;
    std::unique_ptr<FakeHost> m_host;
    std::unique_ptr<NoteDialogs> m_notes; // outlives the windows, as the main window's does
    // Does not own the window; cleanup() deletes it. It turns null by itself when a test deletes
    // the window early.
    QPointer<RecordingWindow> m_window;
};

// The class with Q_OBJECT is defined in this source file, so its generated meta-object code has to
// be included here at the end.
QTEST_MAIN(TestRecordingWindow)
#include "tst_recordingwindow.moc"
