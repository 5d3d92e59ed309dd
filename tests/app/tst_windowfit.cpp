// SPDX-License-Identifier: GPL-3.0-or-later
// The measuring windows in main windows of a laptop's and a large screen's size, as a person
// sees them: on a small screen every button can be scrolled to and clicked; on a large one the
// window is drawn larger (fonts set at the larger size, pictures drawn at it), and back at the
// program's own size every element is where it was laid out. The pictures go to the build
// folder for a person to look at.
#include "../support/programpath.h"

#include "app/mainwindow.h"
#include "common/formscaling.h"
#include "findings/statisticspanel.h"
#include "grid/gridwindow.h"
#include "platform/clicklabel.h"
#include "platform/drawingscale.h"
#include "recording/recordingwindow.h"

#include <QCheckBox>
#include <QDockWidget>
#include <QHeaderView>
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
        if (size.width() < ProgramSize.width() || size.height() < ProgramSize.height()) {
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
            } else if (auto* recording = qobject_cast<RecordingWindow*>(form)) {
                QVERIFY(scrollTo(area, form, recording->m_backgroundLabels[1]));
                clickThroughWindow(main, form, recording->m_backgroundLabels[1]);
                QCOMPARE(recording->backgroundMode(), 1);
                QVERIFY(scrollTo(area, form, recording->m_backgroundLabels[0])); // and back to light
                clickThroughWindow(main, form, recording->m_backgroundLabels[0]);
                QCOMPARE(recording->backgroundMode(), 0);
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
            if (auto* recording = qobject_cast<RecordingWindow*>(form)) {
                // The chart's picture holds the pixels of its larger size.
                QCOMPARE(recording->m_chartPicture->image().devicePixelRatio(), scale);
                QCOMPARE(recording->m_chartPicture->image().size(), recording->m_chartPicture->size());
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
        recording->findingActions.statistics->trigger();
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
};

QTEST_MAIN(TestWindowFit)
#include "tst_windowfit.moc"
