// SPDX-License-Identifier: GPL-3.0-or-later
#include "../support/simprobe.h"
#include "../support/testtexts.h"
#include "../support/windowtest.h"

#include "app/commanddispatch.h"
#include "app/mainwindow.h"
#include "app/program.h"
#include "app/startwindow.h"
#include "calibration/factors.h"
#include "common/settingsinforce.h"
#include "common/texttable.h"
#include "probe/probelink.h"
#include "widgets/clicklabel.h"
#include "windowparts/settingsbar.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace kavelo;

namespace {

// Looks through the top-level widgets because startProgram() hands back only the start window. A
// main window that exists but is hidden does not count, and the result is null when none is shown,
// which keyPressEndsWithoutMainWindow() relies on.
MainWindow* shownMainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<MainWindow*>(w); m && m->isVisible())
            return m;
    return nullptr;
}

// The item texts in box order, so that one comparison covers count, order and wording.
QStringList entries(const QComboBox* box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

// A loaded main window without serial ports.
std::unique_ptr<MainWindow> loadedWindow(const QString& programDir)
{
    MainWindowEnvironment env;
    env.files = programDir;
    // An empty map rather than the unset default, so that the test does not depend on the
    // machine's ports.
    env.devices = SerialDeviceMap();
    auto w = std::make_unique<MainWindow>(env);
    w->load();
    w->show();
    return w;
}

} // namespace

// Tests the main window on two paths. Some tests go through startProgram() and a choice on the
// start window, then look up the main window that appears; the others build a MainWindow from an
// environment of their own and call load() themselves. Both use the shared text table, which
// init() renews before each test.
class TestMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        freshTestTexts();
        // The date expected in loading() is formatted with QLocale(), which takes this default
        // instead of the machine's locale.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    // Runs even when a failed check has left the test early, so that no window stays open for
    // shownMainWindow() to find in the next test.
    void cleanup() { deleteTopLevelWindows(); }

    void languageButtonShowsMainWindowInThatLanguage()
    {
        auto dir = programDir();
        // Text 12 stands here twice to settle which line counts, 19 becomes the filter box's
        // fourth entry and 24 the port box's tip. The quit entry has no line at all.
        write(dir->filePath("KAVELO.EN"), "; test\r\n   1 \"File\"\r\n  12 \"Start\"\r\n  12 \"Begin\"\r\n"
                                          "  19 \"Wideband\"\r\n  24 \"Port\"\r\n");
        QPointer<StartWindow> splash = startProgram(dir->path(), testTexts());
        // The canonical path, because the temporary folder may be reached through a symbolic link,
        // which the current path shows resolved.
        QCOMPARE(QDir::currentPath(), QDir(dir->path()).canonicalPath());
        QVERIFY(!splash->m_languageButtons[2]->isVisible() && !splash->m_languageButtons[4]->isVisible());
        QTest::mouseClick(splash->m_languageButtons[1], Qt::LeftButton);
        // The start window deletes itself once the choice is carried out. The wait keeps the event
        // loop running until the QPointer turns null; only then is the main window looked up.
        QTRY_VERIFY(splash.isNull());

        MainWindow* w = shownMainWindow();
        QVERIFY(w);
        QCOMPARE(w->m_fileMenu->title(), "&File"); // with its letter: Alt+F
        QCOMPARE(w->m_startAction->text(), "Begin"); // the later line wins
        QCOMPARE(w->m_sideMenuCaptions[5]->text(), "Begin");
        QCOMPARE(w->settingsBar()->portBox()->toolTip(), "Port");
        QCOMPARE(w->m_quitAction->text(), ""); // not in the file
        QCOMPARE(entries(w->settingsBar()->filterBox()),
                 (QStringList{"f < 30 Hz", "f < 70 Hz", "f > 2 kHz", "Wideband"}));
        // A language file with gaps is accepted: the missing texts stay empty and the user is told
        // nothing.
        QVERIFY(noticeTexts(w).isEmpty());
    }

    // The open command opens recordings as well as grid files: its menu entry and its toolbar
    // tip say only that, in every shipped language (hidden buttons are pressed by the program).
    void openCommandNamedInEveryLanguage_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("text");
        QTest::newRow("German") << 0 << QString::fromUtf8("Datei öffnen");
        QTest::newRow("English") << 1 << "Open file";
        QTest::newRow("French") << 2 << "Ouvrir un fichier";
        QTest::newRow("Spanish") << 3 << "Abrir archivo";
        QTest::newRow("Italian") << 4 << "Apri file";
    }
    void openCommandNamedInEveryLanguage()
    {
        QFETCH(int, button);
        QFETCH(QString, text);
        auto dir = programDir();
        QPointer<StartWindow> splash = startProgram(dir->path(), testTexts());
        // click() also works on a button that is not shown, such as 2 and 4, where a mouse click
        // would need a visible target.
        splash->m_languageButtons[std::size_t(button)]->click();
        QTRY_VERIFY(splash.isNull());
        MainWindow* w = shownMainWindow();
        QVERIFY(w);
        QCOMPARE(w->m_openAction->text(), text);
        QCOMPARE(w->m_openButton->toolTip(), text);
    }

    // Without a language, and when the chosen file cannot be read, the German texts apply.
    void germanTextsWithoutALanguage_data()
    {
        QTest::addColumn<int>("button"); // -1: Label2
        QTest::addColumn<bool>("notice");
        QTest::newRow("Label2") << -1 << false;
        QTest::newRow("Spanish file missing") << 3 << true;
    }
    void germanTextsWithoutALanguage()
    {
        QFETCH(int, button);
        QFETCH(bool, notice);
        auto dir = programDir();
        // Removed for both rows: Label2 must stay silent although the file is gone, and only
        // choosing Spanish reports it.
        QVERIFY(QFile::remove(dir->filePath("KAVELO.SP")));
        QPointer<StartWindow> splash = startProgram(dir->path(), testTexts());
        // The -1 has to branch off before the cast, since std::size_t(-1) would index far outside
        // the buttons.
        if (button < 0)
            QTest::mouseClick(splash->m_designTextsLink, Qt::LeftButton);
        else
            QTest::mouseClick(splash->m_languageButtons[std::size_t(button)], Qt::LeftButton);
        QTRY_VERIFY(splash.isNull());

        MainWindow* w = shownMainWindow();
        QVERIFY(w);
        QCOMPARE(w->m_startAction->text(), "Start Messung");
        QCOMPARE(w->m_measureHeading->text(), "Messung");
        QCOMPARE(w->m_quitButton->toolTip(), "Programm beenden");
        QCOMPARE(w->panel(7)->toolTip(), designTexts()[150]);
        QCOMPARE(w->settingsBar()->filterBox()->itemText(3), "Breitband");
        const QStringList notices = noticeTexts(w);
        QCOMPARE(notices.size(), notice ? 1 : 0);
        if (notice)
            QVERIFY2(notices.first().contains("KAVELO.SP"), qPrintable(notices.first()));
    }

    void keyPressEndsWithoutMainWindow()
    {
        auto dir = programDir();
        QPointer<StartWindow> splash = startProgram(dir->path(), testTexts());
        QTest::keyClick(splash->m_languageButtons[0], Qt::Key_Return); // reaches the window, not the button
        QTRY_VERIFY(splash.isNull());
        QVERIFY(!shownMainWindow());
        // No language was chosen, so no text may be active. This holds after any earlier test
        // because init() starts with a fresh table.
        for (const QString& t : testTexts().activeTexts())
            QVERIFY(t.isEmpty());
    }

    // The loading with a known device map, saved settings and no factor file.
    void loading()
    {
        auto dir = programDir();
        // Box positions counted from 0. The two 2s are port and filter: position 2 of Demo, COM1,
        // COM5 is COM5, and position 2 of the filters is "f > 2 kHz".
        write(dir->filePath("kavelo22.cfg"), "2,1,1,2,1,3\r\n");
        QVERIFY(QFile::remove(dir->filePath("Aktuelle_Faktoren.KFA")));
        // No start window runs here to choose a language, so the texts are activated by hand.
        testTexts().activateDesignTexts();
        MainWindowEnvironment env;
        env.files = dir->path();
        env.devices = SerialDeviceMap({{"\\Device\\Serial0", "COM1", "/dev/ttyS0"},
                                       {"\\Device\\VCP0", "COM5", "/dev/ttyUSB0"},
                                       {"\\Device\\Serial33", "COM34", "/dev/ttyS33"}});
        // A fixed time gives the date and time panels exact texts to compare.
        env.clock = [] { return QDateTime(QDate(2026, 12, 15), QTime(14, 0, 5)); };
        MainWindow w(env);
        // Set to something other than 0 beforehand; otherwise the check for 0 below would pass
        // even if load() left the mode alone.
        w.settingsInForce().measurementMode = 7; // the load chooses no mode
        w.load();

        const SettingsBar* bar = w.settingsBar();
        // The map's third entry, COM34, does not get into the box.
        QCOMPARE(entries(bar->portBox()), (QStringList{"Demo", "COM1", "COM5"}));
        QCOMPARE(bar->portBox()->currentText(), "COM5");
        QCOMPARE(bar->filterBox()->count(), 4);
        QCOMPARE(bar->filterBox()->currentText(), "f > 2 kHz");
        QCOMPARE(bar->durationBox()->currentText(), "30 min");
        QCOMPARE(w.settingsInForce().measurementMode, 0);
        QVERIFY(!w.m_printButton->isEnabled());
        QVERIFY(!w.m_printAction->isEnabled());
        QVERIFY(w.m_quitButton->isEnabled() && w.m_quitAction->isEnabled() && w.m_saveSetupAction->isEnabled());
        QCOMPARE(w.size(), QSize(1024, 768));
        QCOMPARE(w.panel(2)->text(), "14:00:05");
        QCOMPARE(w.panel(1)->text(), QLocale().toString(QDate(2026, 12, 15), QLocale::ShortFormat));
        // This window is never shown, so isVisible() would be false for every child. isVisibleTo()
        // tells whether the child would appear if the window did.
        QVERIFY(w.m_sideMenuImages[1]->isVisibleTo(&w) && !w.m_sideMenuImages[2]->isVisibleTo(&w));
        QVERIFY(!w.m_batteryLabel->isVisibleTo(&w));

        // The factor file is missing: the user is told which file and what follows.
        QCOMPARE(w.notices().size(), 1);
        QVERIFY(w.notices().first().contains("Aktuelle_Faktoren.KFA"));
        QVERIFY(w.notices().first().contains("0"));

        // Saving the basic settings writes what the bar shows.
        w.m_saveSetupAction->trigger();
        QFile saved(dir->filePath("kavelo22.cfg"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // Read with commas, written with a space on each side of every number: the differing form
        // proves that the file was written anew.
        QCOMPARE(saved.readAll(), QByteArray(" 2  1  1  2  1  3 \r\n"));
    }

    // Leaving closes the sub-windows from the newest to the oldest, closes the probe link, hides
    // the main window and calls endProgram once.
    void exitusClosesEverythingAndEnds()
    {
        auto dir = programDir();
        testTexts().activateDesignTexts();
        int ended = 0;
        MainWindowEnvironment env;
        env.files = dir->path();
        env.devices = SerialDeviceMap();
        // Counts instead of quitting, so that the test goes on and a second call would be noticed.
        env.endProgram = [&ended] { ++ended; };
        auto* w = new MainWindow(env);
        w->load();
        w->show();
        QPointer<QMdiSubWindow> first = w->mdiArea()->addSubWindow(new QWidget);
        QPointer<QMdiSubWindow> second = w->mdiArea()->addSubWindow(new QWidget);
        first->show();
        second->show();
        QList<QObject*> closed;
        for (QMdiSubWindow* s : {first.data(), second.data()})
            connect(s, &QObject::destroyed, this, [&closed, s] { closed << s; });
        // Closing must also destroy the sub-window, because the order is recorded from the
        // destroyed signal.
        first->setAttribute(Qt::WA_DeleteOnClose);
        second->setAttribute(Qt::WA_DeleteOnClose);
        // Addresses kept for the comparison after the sub-windows are gone, when the QPointers are
        // null. They are compared, never followed.
        QObject* firstPtr = first.data();
        QObject* secondPtr = second.data();
        SimProbe sim;
        QVERIFY(sim.start());
        // The link is open before the exit, so that finding it closed afterwards means something.
        QVERIFY(w->probeLink()->open(sim.devicePath()));

        w->close(); // the window system's close takes the same way out
        QTRY_COMPARE(ended, 1);
        QTRY_VERIFY(first.isNull() && second.isNull());
        QCOMPARE(closed, (QList<QObject*>{secondPtr, firstPtr}));
        QVERIFY(!w->isVisible());
        QVERIFY(!w->probeLink()->isOpen());
        // A second request to leave must not end the program again.
        w->commands().exitProgram();
        QCOMPARE(ended, 1);
        // Closing only hid the window; it was still needed for the checks above.
        delete w;
    }

    void minimisedAndRestoredReturnsToTopLeft()
    {
        auto dir = programDir();
        auto w = loadedWindow(dir->path());
        // Moved away first, or the position (0, 0) at the end would prove nothing.
        w->move(120, 80);
        w->showMinimized();
        w->showNormal();
        QTRY_COMPARE(w->pos(), QPoint(0, 0));
    }

    // A click on a side-menu caption does what a click on its picture does, and nothing while
    // the picture is disabled.
    void captionClickIsAPictureClick()
    {
        auto dir = programDir();
        testTexts().activateDesignTexts(); // captions with their German words
        auto w = loadedWindow(dir->path());
        // Picture 5 starts the measurement and stays disabled until a mode is chosen, so this
        // first click must change nothing.
        QVERIFY(!w->m_sideMenuImages[5]->isEnabled());
        QTest::mouseClick(w->m_sideMenuCaptions[5], Qt::LeftButton);
        QCOMPARE(w->settingsInForce().measurementMode, 0);
        // Caption 1 opens a mode window (mode 4), which enables the start picture.
        QTest::mouseClick(w->m_sideMenuCaptions[1], Qt::LeftButton);
        QCOMPARE(w->settingsInForce().measurementMode, 4);
        QVERIFY(w->commands().modeWindow());
        QVERIFY(w->m_sideMenuImages[5]->isEnabled());
        QTest::mouseClick(w->m_sideMenuCaptions[5], Qt::LeftButton);
        QVERIFY(!w->m_sideMenuImages[5]->isEnabled()); // started
        // The port cannot be changed while a measurement runs.
        QVERIFY(w->settingsBar()->portBox()->isEnabled() == false);
    }

    void pointerHighlightsTheSideMenu()
    {
        auto dir = programDir();
        auto w = loadedWindow(dir->path());
        // Enter and leave are sent directly to the picture, so the test needs no real pointer. The
        // three positions play no part in the checks.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(w->m_sideMenuImages[4], &enter);
        QVERIFY(w->m_sideMenuFrames[4]->isVisible() && !w->m_sideMenuFrames[1]->isVisible());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(w->m_sideMenuImages[4], &leave);
        QVERIFY(!w->m_sideMenuFrames[4]->isVisible());
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
