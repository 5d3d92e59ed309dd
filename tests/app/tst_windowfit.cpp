// SPDX-License-Identifier: GPL-3.0-or-later
// The measuring windows in main windows of a laptop's and a large screen's size, as a person
// sees them: on a small screen every button can be scrolled to and clicked (the recording's
// chart gives way instead); on a large one the window is drawn larger (fonts set at the larger
// size, pictures drawn at it), and back at the program's own size every element is where it was
// laid out. At every size, measuring and with the statistics docked beside it, nothing is cut
// off. The pictures go to the build folder for a person to look at.
#include "../support/programpath.h"

#include "app/mainwindow.h"
#include "findingviews/statisticspanel.h"
#include "grid/gridwindow.h"
#include "platform/twips.h"
#include "recording/recordingwindow.h"
#include "recordingdata/chart.h"
#include "widgets/clicklabel.h"
#include "widgets/drawingscale.h"
#include "widgets/lineshape.h"
#include "windowparts/formscaling.h"

#include <QCheckBox>
#include <QDockWidget>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QInputDialog>
#include <QMdiArea>
#include <QScrollBar>
#include <QTableWidget>

#include <map>

using namespace kavelo;
using namespace Qt::StringLiterals;

namespace {

constexpr QSize ProgramSize(1024, 768);

struct Element {
    QRect geometry;
    double points = 0;
};

// Every element of the window: its place and its font's size.
std::map<QString, Element> elements(QWidget* form)
{
    std::map<QString, Element> elements;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (w->objectName().isEmpty() || w->objectName().startsWith(u"qt_"_s))
            continue;
        elements[w->objectName()] = {w->geometry(), w->font().pointSizeF()};
    }
    return elements;
}

// The buttons and clickable labels a person sees in the window.
QList<QWidget*> clickablesOf(QWidget* form)
{
    QList<QWidget*> found;
    for (QWidget* w : form->findChildren<QWidget*>())
        if ((qobject_cast<QAbstractButton*>(w) || qobject_cast<ClickLabel*>(w)) && w->isVisible() && w->isEnabled())
            found << w;
    return found;
}

// The part of `element` its window shows, in the coordinates of the window area's view.
QRect shownPart(QMdiArea* area, QWidget* form, QWidget* element)
{
    const QRect inForm = QRect(element->mapTo(form, QPoint()), element->size()) & form->rect();
    return inForm.translated(form->mapTo(area->viewport(), QPoint()));
}

// Scrolls the window area so that what its window shows of `element` lies wholly in view; false
// when it cannot.
bool scrollTo(QMdiArea* area, QWidget* form, QWidget* element)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QRect view = area->viewport()->rect();
        const QRect rect = shownPart(area, form, element);
        if (view.contains(rect))
            return true;
        const auto by = [](int low, int high, int viewLow, int viewHigh) {
            return low < viewLow ? low - viewLow : high > viewHigh ? high - viewHigh : 0;
        };
        QScrollBar* across = area->horizontalScrollBar();
        QScrollBar* down = area->verticalScrollBar();
        across->setValue(across->value() + by(rect.left(), rect.right(), view.left(), view.right()));
        down->setValue(down->value() + by(rect.top(), rect.bottom(), view.top(), view.bottom()));
        QCoreApplication::processEvents();
    }
    return false;
}

// The middle of what the window shows of `element`, in the main window.
QPoint middleOf(MainWindow* main, QWidget* form, QWidget* element)
{
    return main->mdiArea()->viewport()->mapTo(main, shownPart(main->mdiArea(), form, element).center());
}

// A click of the mouse on the main window where `element` shows, as the window system sends it.
void clickThroughWindow(MainWindow* main, QWidget* form, QWidget* element)
{
    QTest::mouseClick(main->windowHandle(), Qt::LeftButton, {}, middleOf(main, form, element));
    QCoreApplication::processEvents();
}

// What a window shows at one size: chosen, measuring, with its statistics docked beside it, with
// markers set, or a saved recording with markers opened.
enum class Stage { Idle, Running, Statistics, Markers, File };

// Sets a marker by its key and answers its dialog with `text`.
void setMarker(ProgramPath& p, const QString& text)
{
    p.answerMarkerText(text);
    p.press(QKeySequence(Qt::Key_M));
}

// The faults of `form` as the window area shows it: a scroll bar, an element that lies outside
// what the area shows or is cut off by the element it lies in. Empty when it is whole.
QStringList cutOff(MainWindow* main, QWidget* form)
{
    QStringList faults;
    QMdiArea* area = main->mdiArea();
    if (area->horizontalScrollBar()->isVisible() || area->verticalScrollBar()->isVisible())
        faults << u"scroll bar (window %1x%2 in %3x%4)"_s.arg(form->width())
                      .arg(form->height())
                      .arg(area->width())
                      .arg(area->height());
    const QRect view = area->viewport()->rect();
    for (QWidget* w : form->findChildren<QWidget*>()) {
        const QString name = w->objectName();
        // The title bar runs on beyond the window as laid out; inner parts follow their owner.
        if (name.isEmpty() || name.startsWith(u"qt_"_s) || name == u"lblWindow"_s || !w->isVisible())
            continue;
        const QRect shown(w->mapTo(area->viewport(), QPoint()), w->size());
        if (!view.contains(shown))
            faults << name + u" out of view"_s;
        // A line of the grid's map runs on to the map's edge. Drawn at a scale, an element and
        // the one it lies in round their edges each on its own: a pixel either way.
        if (QWidget* parent = w->parentWidget(); parent != form && !qobject_cast<LineShape*>(w)
                                                 && !parent->rect().adjusted(-1, -1, 1, 1).contains(w->geometry()))
            faults << name + u" cut off by "_s + parent->objectName();
    }
    return faults;
}

QString shotsDir()
{
    const QString dir = QStringLiteral(KAVELO_FIT_SHOTS_DIR);
    QDir().mkpath(dir);
    return dir;
}

} // namespace

class TestWindowFit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void measuringWindowsFitTheMainWindow_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("language");
        QTest::addColumn<QSize>("size");
        const std::pair<int, const char*> modes[] = {{1, "display"}, {3, "recording"}, {4, "grid"}};
        const std::pair<int, const char*> languages[] = {{0, "de"}, {1, "en"}};
        for (const auto& [mode, modeName] : modes)
            for (const auto& [language, languageName] : languages)
                for (const QSize size : {QSize(900, 700), QSize(1366, 768), QSize(1920, 1080)})
                    QTest::addRow("%s %s %dx%d", modeName, languageName, size.width(), size.height())
                        << mode << language << size;
    }

    void measuringWindowsFitTheMainWindow()
    {
        QFETCH(int, mode);
        QFETCH(int, language);
        QFETCH(QSize, size);
        ProgramPath p;
        QVERIFY(p.start(language));
        QVERIFY(p.pick(u"cmbMessTyp"_s, u"Demo"_s));
        MainWindow* main = p.main();
        QCOMPARE(main->size(), ProgramSize);
        QVERIFY(p.click(u"lblMenu_%1"_s.arg(mode)));
        QWidget* form = main->commands().modeWindow();
        QVERIFY(form);
        main->grab(); // every caption fitted, as on the screen
        const QSize laidOut = form->size();
        const std::map<QString, Element> asLaidOut = elements(form);
        QVERIFY(!asLaidOut.empty());

        main->resize(size);
        p.settle();
        QMdiArea* area = main->mdiArea();
        const QString tag = QString::fromLatin1(QTest::currentDataTag()); // "grid en 900x700"
        const QString name = tag.section(u' ', 0, 1).replace(u' ', u'-') + u'-' + tag.section(u' ', 2);
        QVERIFY(main->grab().save(QDir(shotsDir()).filePath(name + u".png"_s)));

        const double scale = drawingScale(form);
        const bool smaller = size.width() < ProgramSize.width() || size.height() < ProgramSize.height();
        if (auto* recording = qobject_cast<RecordingWindow*>(form); smaller && recording) {
            // Smaller than the program: the recording's chart gives way and the window is drawn a
            // little smaller, whole, with nothing to scroll to; a click reaches its options.
            QVERIFY2(scale < 1.0 && scale >= SmallestFormScale, qPrintable(QString::number(scale)));
            QVERIFY(form->width() < scaledRect(QRect(QPoint(), laidOut), scale).width());
            const QStringList faults = cutOff(main, form);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u", "_s)));
            const QStringList chart = chartFaults(recording);
            QVERIFY2(chart.isEmpty(), qPrintable(chart.join(u", "_s)));
            clickThroughWindow(main, form, recording->m_backgroundLabels[1]);
            QCOMPARE(recording->backgroundMode(), 1);
            clickThroughWindow(main, form, recording->m_backgroundLabels[0]); // and back to light
            QCOMPARE(recording->backgroundMode(), 0);
        } else if (smaller) {
            // Smaller than the program: the window keeps its size and the area scrolls to every
            // element, and to every button and clickable label so that a click there reaches it.
            QCOMPARE(scale, 1.0);
            QCOMPARE(form->size(), laidOut);
            QVERIFY(area->viewport()->height() < laidOut.height()); // some of it is out of view
            const QSize view = area->viewport()->size();
            for (QWidget* element : form->findChildren<QLabel*>()) {
                const QSize shown = shownPart(area, form, element).size();
                if (element->isVisible() && shown.width() <= view.width() && shown.height() <= view.height())
                    QVERIFY2(scrollTo(area, form, element), qPrintable(element->objectName()));
            }
            const QList<QWidget*> clickables = clickablesOf(form);
            QVERIFY(mode == 1 || clickables.size() >= 2); // the display window has none
            for (QWidget* element : clickables) {
                QVERIFY2(scrollTo(area, form, element), qPrintable(element->objectName()));
                QWidget* hit = main->childAt(middleOf(main, form, element));
                QVERIFY2(hit == element || element->isAncestorOf(hit),
                         qPrintable(element->objectName() + u" covered by "_s + (hit ? hit->objectName() : u"-"_s)));
            }
            if (auto* grid = qobject_cast<GridWindow*>(form)) {
                QVERIFY(scrollTo(area, form, grid->m_keepMapBox)); // "fixiert (langsam)", below the fold before
                const bool fixed = grid->m_keepMapBox->isChecked();
                clickThroughWindow(main, form, grid->m_keepMapBox);
                QCOMPARE(grid->m_keepMapBox->isChecked(), !fixed);
            }
            // Scrolled to the last element reached: what a person sees there.
            QVERIFY(main->grab().save(QDir(shotsDir()).filePath(name + u"-scrolled.png"_s)));
        } else {
            // Larger: the window grows with the area's room, keeps its proportions, and needs no
            // scrolling; its texts are set in larger fonts, not stretched.
            const double expected =
                formScaleFor(laidOut, area->size(), ProgramSize - (size - area->size())); // the rule, checked below
            QCOMPARE(scale, expected);
            QVERIFY(!area->horizontalScrollBar()->isVisible() && !area->verticalScrollBar()->isVisible());
            QCOMPARE(form->size(), scaledRect(QRect(QPoint(), laidOut), scale).size());
            QVERIFY(form->width() <= area->width() && form->height() <= area->height());
            if (size.height() > ProgramSize.height()) {
                QVERIFY2(scale > 1.3, qPrintable(QString::number(scale)));
                // It fills the area's height as it filled it at the program's size.
                QVERIFY(form->height() > area->height() * 0.85);
                auto* title = form->findChild<QLabel*>(u"lblWindow"_s);
                QVERIFY(title);
                QVERIFY(title->font().pointSizeF() > asLaidOut.at(u"lblWindow"_s).points * 1.25);
            }
            if (auto* larger = qobject_cast<RecordingWindow*>(form)) {
                // The chart's picture holds the pixels of its larger size.
                QCOMPARE(larger->m_chartPicture->image().devicePixelRatio(), scale);
                QCOMPARE(larger->m_chartPicture->image().size(), larger->m_chartPicture->size());
            }
            if (auto* grid = qobject_cast<GridWindow*>(form))
                QCOMPARE(grid->m_map->size(), scaledRect(designGeometry(grid->m_map), scale).size());
        }

        // Back at the program's own size, every element is where and as large as it was laid out.
        main->resize(ProgramSize);
        p.settle();
        main->grab();
        QCOMPARE(drawingScale(form), 1.0);
        QCOMPARE(form->size(), laidOut);
        const std::map<QString, Element> again = elements(form);
        for (const auto& [element, was] : asLaidOut) {
            if (element == u"shpMarker"_s)
                continue; // follows the mouse, which the clicks above moved
            QVERIFY2(again.count(element), qPrintable(element));
            const Element& now = again.at(element);
            QVERIFY2(now.geometry == was.geometry, qPrintable(element));
            QVERIFY2(qFuzzyCompare(now.points, was.points), qPrintable(element));
        }
    }

    // Every measuring window at the program's size, a laptop's and a large screen's, chosen and
    // measuring, with its statistics docked beside it, with markers, and a saved recording
    // opened: whole, with nothing out of view, no scroll bar, and the chart drawn at the size
    // it is shown.
    void wholeAtEverySize_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("language");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("stageNumber");
        const std::tuple<int, const char*, QList<Stage>> modes[] = {
            {1, "display", {Stage::Idle, Stage::Running}},
            {3, "recording", {Stage::Idle, Stage::Running, Stage::Statistics, Stage::Markers, Stage::File}},
            {4, "grid", {Stage::Idle, Stage::Running, Stage::Statistics}}};
        const std::pair<Stage, const char*> stageNames[] = {{Stage::Idle, "idle"},
                                                            {Stage::Running, "running"},
                                                            {Stage::Statistics, "statistics"},
                                                            {Stage::Markers, "markers"},
                                                            {Stage::File, "file"}};
        // The statistics are wider in English ("Resultant field strength").
        const std::pair<int, const char*> languages[] = {{0, "de"}, {1, "en"}};
        for (const auto& [mode, modeName, stages] : modes)
            for (const auto& [language, languageName] : languages)
                for (const QSize size : {ProgramSize, QSize(1366, 768), QSize(1920, 1080)})
                    for (const auto& [stage, stageName] : stageNames)
                        if (stages.contains(stage))
                            QTest::addRow("%s %s %s %dx%d", modeName, languageName, stageName, size.width(),
                                          size.height())
                                << mode << language << size << int(stage);
    }

    void wholeAtEverySize()
    {
        QFETCH(int, mode);
        QFETCH(int, language);
        QFETCH(QSize, size);
        QFETCH(int, stageNumber);
        const auto stage = Stage(stageNumber);
        ProgramPath p;
        QVERIFY(p.start(language));
        QVERIFY(p.pick(u"cmbMessTyp"_s, u"Demo"_s));
        MainWindow* main = p.main();
        main->resize(size);
        p.settle();
        QVERIFY(p.click(u"lblMenu_%1"_s.arg(mode)));
        if (stage == Stage::File) {
            const QString data = p.file(u"Aufzeichnung/marked.dat"_s);
            QDir().mkpath(p.file(u"Aufzeichnung"_s));
            for (const QString& suffix : {u".dat"_s, u".marks"_s})
                QVERIFY(QFile::copy(QDir::cleanPath(QStringLiteral(KAVELO_TEST_DATA "/../../recording/data/marked"))
                                        + suffix,
                                    p.file(u"Aufzeichnung/marked"_s + suffix)));
            p.answerFile(data);
            QVERIFY(p.click(u"tlbReplay"_s));
            QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
        } else if (stage != Stage::Idle) {
            QVERIFY(p.click(MenuStart));
            if (auto* grid = qobject_cast<GridWindow*>(main->commands().modeWindow()))
                readAllPoints(grid);
            p.elapse(5000);
            if (stage == Stage::Markers) {
                setMarker(p, u"Fenster auf"_s);
                p.elapse(3000);
                setMarker(p, u"Heizung aus"_s);
                p.elapse(2000);
                QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
            }
        }
        QWidget* form = main->commands().modeWindow();
        QVERIFY(form);
        if (stage >= Stage::Statistics) {
            QVERIFY(p.click(u"mnuStatistik"_s));
            QVERIFY(main->panelDock() && main->panelDock()->isVisible());
        }
        p.elapse(2000); // the chart drawn anew, the statistics brought up to date
        main->grab(); // every caption fitted, as on the screen
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
        QVERIFY(main->grab().save(QDir(shotsDir()).filePath(u"whole-"_s + tag + u".png"_s)));

        if (mode == 4 && size == ProgramSize && stage >= Stage::Statistics) {
            // The grid's table leaves no room beside it at the program's own size: the window keeps
            // its size, and the area scrolls to every button and label.
            QCOMPARE(drawingScale(form), 1.0);
            const QSize view = main->mdiArea()->viewport()->size();
            QList<QWidget*> elements = clickablesOf(form);
            for (QLabel* label : form->findChildren<QLabel*>())
                elements << label;
            for (QWidget* element : elements)
                if (element->isVisible() && element->width() <= view.width() && element->height() <= view.height())
                    QVERIFY2(scrollTo(main->mdiArea(), form, element), qPrintable(element->objectName()));
            return;
        }
        const QStringList faults = cutOff(main, form);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u", "_s)));
        if (auto* recording = qobject_cast<RecordingWindow*>(form)) {
            const QStringList chart = chartFaults(recording);
            QVERIFY2(chart.isEmpty(), qPrintable(chart.join(u", "_s)));
            QCOMPARE(recording->m_markerList->isVisible(), stage >= Stage::Markers);
        }
        if (QDockWidget* dock = main->panelDock(); dock && dock->isVisible()) {
            // The statistics beside the window, not over it.
            const QRect panel(dock->mapTo(main, QPoint()), dock->size());
            QVERIFY(!QRect(form->mapTo(main, QPoint()), form->size()).intersects(panel));
        }
    }

    // A recording's chart from its start on, and after every change of the window's size, is
    // drawn at the size it is shown, its grid whole, its marker times whole in the list.
    void chartFollowsTheWindowFromStartToResize()
    {
        ProgramPath p;
        QVERIFY(p.start());
        QVERIFY(p.pick(u"cmbMessTyp"_s, u"Demo"_s));
        MainWindow* main = p.main();
        main->resize(QSize(1920, 1080));
        p.settle();
        QVERIFY(p.click(MenuRecording));
        QVERIFY(p.click(MenuStart));
        p.elapse(5000);
        RecordingWindow* recording = p.recording();
        QVERIFY(recording && recording->running());
        QVERIFY(drawingScale(recording) > 1.3);
        QStringList faults = chartFaults(recording);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u", "_s)));
        QVERIFY(gridDrawnWhole(recording));

        // Markers set at the program's size, then the window maximised and made smaller again.
        main->resize(ProgramSize);
        p.settle();
        setMarker(p, u"Fenster auf"_s);
        p.elapse(12000);
        setMarker(p, u"Heizung aus"_s);
        QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
        const QStringList times{u"0:00:05"_s, u"0:00:17"_s};
        for (const QSize size : {QSize(1920, 1080), QSize(1366, 768), ProgramSize, QSize(1920, 1080)}) {
            main->resize(size);
            p.elapse(1000);
            const QString at = u"%1x%2"_s.arg(size.width()).arg(size.height());
            faults = chartFaults(recording);
            QVERIFY2(faults.isEmpty(), qPrintable(at + u": "_s + faults.join(u", "_s)));
            QVERIFY2(gridDrawnWhole(recording), qPrintable(at));
            QCOMPARE(recording->m_markerList->rowCount(), 2);
            for (int row = 0; row < 2; ++row)
                QCOMPARE(recording->m_markerList->item(row, 1)->text(), times[row]);
        }
        // With the statistics beside it, and back.
        QVERIFY(p.click(u"mnuStatistik"_s));
        p.elapse(1000);
        faults = chartFaults(recording) + cutOff(main, recording);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u", "_s)));
        QVERIFY(gridDrawnWhole(recording));
        main->panelDock()->close();
        p.elapse(1000);
        faults = chartFaults(recording) + cutOff(main, recording);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u", "_s)));
        QVERIFY(gridDrawnWhole(recording));
    }

    // Stop is offered while a measurement runs and greyed once it is stopped; the chart's time
    // axis has its title from the start, before any marker.
    void stopGreyAndAxisTitleShownAfterAStop_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::newRow("display") << MenuDisplay;
        QTest::newRow("recording") << MenuRecording;
        QTest::newRow("grid") << MenuGrid;
    }

    void stopGreyAndAxisTitleShownAfterAStop()
    {
        QFETCH(QString, menu);
        ProgramPath p;
        QVERIFY(p.start());
        QVERIFY(p.pick(u"cmbMessTyp"_s, u"Demo"_s));
        MainWindow* main = p.main();
        QLabel* stop = main->m_sideMenuImages[6];
        // The side menu's stop picture, as a person sees it: red, or grey.
        const auto redPixels = [stop] {
            const QImage shown = stop->grab().toImage();
            int red = 0;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x) {
                    const QColor c = shown.pixelColor(x, y);
                    red += c.red() > 150 && c.green() < 90 && c.blue() < 90 ? 1 : 0;
                }
            return red;
        };
        QVERIFY(p.click(menu));
        QVERIFY(!stop->isEnabled() && redPixels() == 0); // nothing runs yet
        QVERIFY(p.click(MenuStart));
        p.elapse(3000);
        QVERIFY(stop->isEnabled() && redPixels() > 100);
        if (RecordingWindow* recording = p.recording()) {
            QVERIFY(recording->running() && recording->markers().isEmpty());
            QVERIFY2(axisTitlePixels(recording) > 20, qPrintable(QString::number(axisTitlePixels(recording))));
        }
        QVERIFY(p.click(MenuStop));
        QVERIFY(!stop->isEnabled() && !main->m_stopAction->isEnabled());
        QCOMPARE(redPixels(), 0);
        QVERIFY(main->m_sideMenuImages[5]->isEnabled() && main->m_startAction->isEnabled());
        if (RecordingWindow* recording = p.recording()) {
            QVERIFY(!recording->running());
            QVERIFY(axisTitlePixels(recording) > 20);
            p.answerButton(QMessageBox::Discard); // leaving asks about the recording
        }
        // A recording that reaches its end stops by itself: the same.
        QVERIFY(p.click(MenuRecording));
        QVERIFY(p.pick(u"cmbMessT"_s, u"2 min"_s));
        QVERIFY(p.click(MenuStart));
        p.elapse(3000);
        QVERIFY(stop->isEnabled());
        p.elapse(125000);
        QVERIFY(p.recording() && !p.recording()->running());
        QVERIFY(!stop->isEnabled() && redPixels() == 0);
    }

    // The statistics of a running recording open beside the chart, docked in the main window,
    // with the unit of the values in their headings.
    void statisticsBesideTheChart()
    {
        ProgramPath p;
        QVERIFY(p.start(1));
        QVERIFY(p.pick(u"cmbMessTyp"_s, u"Demo"_s));
        QVERIFY(p.click(MenuRecording));
        QVERIFY(p.click(MenuStart));
        p.elapse(5000);
        RecordingWindow* recording = p.recording();
        QVERIFY(recording && recording->running());
        recording->m_findingActions.statistics->trigger();
        p.settle();
        StatisticsPanel* panel = recording->statisticsPanel();
        QVERIFY(panel && panel->isVisible());
        MainWindow* main = p.main();
        QCOMPARE(panel->window(), main);
        QDockWidget* dock = main->panelDock();
        QVERIFY(dock && dock->isAncestorOf(panel));
        QCOMPARE(main->dockWidgetArea(dock), Qt::RightDockWidgetArea);
        // What shows of the chart (the window area may scroll it) and the panel do not meet.
        QWidget* view = main->mdiArea()->viewport();
        const QRect chart = QRect(recording->m_chartPicture->mapToGlobal(QPoint()), recording->m_chartPicture->size())
                            & QRect(view->mapToGlobal(QPoint()), view->size());
        const QRect beside(panel->mapToGlobal(QPoint()), panel->size());
        QVERIFY(chart.width() > 200 && chart.height() > 200);
        QVERIFY(!chart.intersects(beside));
        const QString min = panel->m_valueTable->horizontalHeaderItem(3)->text();
        QVERIFY2(min.contains(u"V/m"_s), qPrintable(min));
        QVERIFY(!panel->m_valueTable->horizontalHeaderItem(1)->text().contains(u"V/m"_s)); // a count
        QVERIFY(main->grab().save(QDir(shotsDir()).filePath(u"statistics-docked.png"_s)));

        // It goes with its window.
        QVERIFY(p.click(MenuStop));
        QPointer<StatisticsPanel> gone(panel);
        p.answerButton(QMessageBox::Discard); // the question before the recording is left
        QVERIFY(p.click(MenuDisplay));
        p.settle();
        QVERIFY(gone.isNull());
        QVERIFY(!dock->isVisible());
    }

private:
    // A reading at each of the grid's nine points, as a person takes them: the mouse onto the
    // point, a click on the measuring cursor.
    static void readAllPoints(GridWindow* grid)
    {
        for (std::size_t k = 1; k <= 9; ++k) {
            QTest::mouseMove(grid->m_pointLabels[k]);
            QTest::mouseClick(grid->m_cube, Qt::LeftButton, {}, QPoint(2, 2));
        }
    }

    // The chart's picture draws at the size it is shown, inside its frame, and the marker list
    // shows its numbers and times whole.
    static QStringList chartFaults(RecordingWindow* recording)
    {
        QStringList faults;
        const ChartPicture* chart = recording->m_chartPicture;
        const double scale = drawingScale(recording);
        if (chart->image().size() != chart->size() || chart->image().devicePixelRatio() != scale)
            faults << u"chart drawn at %1x%2 (ratio %3) in %4x%5"_s.arg(chart->image().width())
                          .arg(chart->image().height())
                          .arg(chart->image().devicePixelRatio())
                          .arg(chart->width())
                          .arg(chart->height());
        // Drawn smaller, frame and picture round their edges each on its own: a pixel either way.
        if (!recording->m_chartFrame->contentsRect().adjusted(-1, -1, 1, 1).contains(chart->geometry()))
            faults << u"chart cut off by its frame"_s;
        const QTableWidget* list = recording->m_markerList;
        if (list->isVisible()) {
            for (int column : {0, 1})
                if (list->columnWidth(column) < static_cast<const QAbstractItemView*>(list)->sizeHintForColumn(column))
                    faults << u"marker column %1 narrower than its texts"_s.arg(column);
            if (list->rowCount() > 0 && list->rowHeight(0) < list->fontMetrics().height())
                faults << u"marker rows lower than their text"_s;
        }
        return faults;
    }

    // The chart's grid as the screen shows it: whether its right and bottom lines are drawn where
    // the chart's geometry puts them at the window's scale.
    static bool gridDrawnWhole(RecordingWindow* recording)
    {
        ChartPicture* chart = recording->m_chartPicture;
        const QImage shown = chart->grab().toImage();
        const double scale = drawingScale(recording);
        const ChartGeometry g(designGeometry(chart).size());
        const auto px = [scale](double twips) { return int(std::lround(twips / TwipsPerPixel * scale)); };
        const int right = px(ChartGeometry::Left + g.W);
        const int bottom = px(ChartGeometry::Top + g.H);
        const auto dark = [&shown](int x, int y) {
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    if (shown.rect().contains(x + dx, y + dy) && qGray(shown.pixel(x + dx, y + dy)) < 64)
                        return true;
            return false;
        };
        return dark(right, (px(ChartGeometry::Top) + bottom) / 2) && dark(px(ChartGeometry::Left + g.W / 3), bottom);
    }

    // Dark pixels of the x-axis title where the window shows it (inside the chart's frame).
    static int axisTitlePixels(RecordingWindow* recording)
    {
        ChartPicture* chart = recording->m_chartPicture;
        const ChartGeometry g(designGeometry(chart).size());
        const ChartText title = titleTexts(recording->chart(), g)[0];
        const QFontMetricsF metrics(chartFont());
        const double scale = drawingScale(recording);
        const double width = metrics.horizontalAdvance(title.text);
        const QRect box = QRectF((title.x / TwipsPerPixel - width / 2) * scale, title.y / TwipsPerPixel * scale,
                                 width * scale, metrics.height() * scale)
                              .toAlignedRect();
        // What the frame shows of the chart, in the chart's coordinates.
        QFrame* frame = recording->m_chartFrame;
        const QRect shown = box & frame->contentsRect().translated(-chart->pos());
        const QImage window = recording->grab().toImage();
        const QPoint offset = chart->mapTo(recording, QPoint());
        int dark = 0;
        for (int y = shown.top(); y <= shown.bottom(); ++y)
            for (int x = shown.left(); x <= shown.right(); ++x)
                dark += qGray(window.pixel(x + offset.x(), y + offset.y())) < 96 ? 1 : 0;
        return dark;
    }
};

QTEST_MAIN(TestWindowFit)
#include "tst_windowfit.moc"
