// SPDX-License-Identifier: GPL-3.0-or-later
// The program without a mouse: the menus opened by their letters in every language, each entry
// with a letter of its own; start and stop by F5, Shift+F5 and Esc; the modes by Ctrl+1 to 3
// with the question before a recording is left; the manual by F1 and "Über KAVELO" from the
// help menu.
#include "../support/programpath.h"

#include "app/aboutdialog.h"
#include "display/displaywindow.h"
#include "grid/gridwindow.h"
#include "griddata/fieldmap.h"
#include "notes/notedialog.h"
#include "service/calibrationeditor.h"
#include "windowparts/mnemonics.h"
#include "windowparts/settingsbar.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>

using namespace kavelo;
using namespace Qt::StringLiterals;

namespace {

// The key that chooses an entry, case-blind; empty when it has none.
QString keyOf(const QString& caption)
{
    const QKeySequence key = QKeySequence::mnemonic(caption);
    return key.isEmpty() ? QString() : key.toString().toLower();
}

// Entries of one menu without a letter, or with one another entry has too.
QStringList clashes(const QWidget* menu)
{
    QStringList faults;
    QHash<QString, QString> owner;
    for (const QAction* a : menuEntries(menu)) {
        const QString key = keyOf(a->text());
        if (key.isEmpty())
            faults << u"\"%1\" has no letter"_s.arg(a->text());
        else if (owner.contains(key))
            faults << u"\"%1\" and \"%2\" share %3"_s.arg(owner[key], a->text(), key);
        else
            owner.insert(key, a->text());
    }
    return faults;
}

// Tab pressed until `target` has the focus, as a person reaches it; false after 60 presses.
bool tabTo(ProgramPath& p, const QWidget* target)
{
    for (int i = 0; i < 60; ++i) {
        if (QApplication::focusWidget() == target)
            return true;
        p.press(QKeySequence(Qt::Key_Tab));
    }
    return QApplication::focusWidget() == target;
}

QPointF pointAt(int k)
{
    const GridPoint point = gridPointCoordinates()[std::size_t(k - 1)];
    return {point.x, point.y};
}

QMenu* openPopup()
{
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

} // namespace

class TestKeyPaths : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { resetProgramState(); }
    void cleanup() { QApplication::clipboard()->clear(); }

    void lettersChosenForAnyCaptions_data()
    {
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("marked");
        QTest::newRow("first letters") << QStringList{"Datei", "Bearbeiten"} << QStringList{"&Datei", "&Bearbeiten"};
        QTest::newRow("next word, then other letters") << QStringList{"Start Messung", "Stop Messung", "Speichern"}
                                                       << QStringList{"&Start Messung", "Stop &Messung", "S&peichern"};
        QTest::newRow("case-blind") << QStringList{"Extras", "edit"} << QStringList{"&Extras", "e&dit"};
        QTest::newRow("a letter of A to Z before an umlaut")
            << QStringList{"Über", "Übersicht"} << QStringList{"Ü&ber", "Üb&ersicht"};
        QTest::newRow("an ampersand of the caption stays one") << QStringList{"A && B"} << QStringList{"&A && B"};
        QTest::newRow("an earlier caption gives its letter up for one that has no other")
            << QStringList{"ab", "a"} << QStringList{"a&b", "&a"};
        QTest::newRow("no letter left") << QStringList{"ab", "ba", "a"} << QStringList{"&ab", "&ba", "a"};
        QTest::newRow("again: the letters already there are chosen anew")
            << QStringList{"&Datei", "D&aten"} << QStringList{"&Datei", "D&aten"};
    }
    void lettersChosenForAnyCaptions()
    {
        QFETCH(QStringList, captions);
        QFETCH(QStringList, marked);
        QStringList plain;
        for (const QString& c : captions)
            plain << withoutMnemonic(c);
        QCOMPARE(withMnemonics(plain), marked);
    }

    // Each language file: Alt and the letter of each menu open it; every entry of every menu
    // (the open recording's entries in "Datei" and the assessment submenu included) has a
    // letter no other entry of its menu has.
    void everyMenuOpensByItsLetterInEveryLanguage_data()
    {
        QTest::addColumn<int>("language");
        for (const auto& [name, language] : {std::pair{"German", 0}, std::pair{"English", 1}, std::pair{"French", 2},
                                             std::pair{"Spanish", 3}, std::pair{"Italian", 4}})
            QTest::newRow(name) << language;
    }
    void everyMenuOpensByItsLetterInEveryLanguage()
    {
        QFETCH(int, language);
        ProgramPath p;
        QVERIFY(p.start(language));
        QVERIFY(p.click(MenuRecording)); // its entries join "Datei"
        QMenuBar* bar = p.main()->menuBar();
        QCOMPARE(menuEntries(bar).size(), 5);
        QStringList faults = clashes(bar);
        for (QAction* title : menuEntries(bar)) {
            QMenu* menu = title->menu();
            QVERIFY(menu);
            p.main()->activateWindow();
            QApplication::setActiveWindow(p.main());
            QTest::keyClick(p.main(), QKeySequence::mnemonic(title->text())[0].key(), Qt::AltModifier);
            QTRY_COMPARE(openPopup(), menu);
            faults << clashes(menu);
            for (QAction* entry : menuEntries(menu)) {
                QMenu* sub = entry->menu();
                if (!sub)
                    continue;
                QTest::keyClick(menu, QKeySequence::mnemonic(entry->text())[0].key());
                QTRY_COMPARE(openPopup(), sub);
                QVERIFY(!menuEntries(sub).isEmpty());
                faults << clashes(sub);
                QTest::keyClick(sub, Qt::Key_Escape);
                QTRY_COMPARE(openPopup(), menu);
            }
            QTest::keyClick(menu, Qt::Key_Escape);
            QTRY_VERIFY(!menu->isVisible());
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"; "_s)));
        // The recording's entries were in "Datei".
        QVERIFY(menuEntries(p.main()->m_fileMenu).size() > 6);
    }

    // F5 starts, Shift+F5 stops; Esc stops while a measurement runs, and in a dialog over the
    // running measurement closes the dialog only.
    void startAndStopByKeys()
    {
        ProgramPath p;
        QVERIFY(p.start());
        QVERIFY(p.click(MenuDisplay));
        // A start makes the window anew: the one shown now.
        const auto running = [&p] {
            auto* display = qobject_cast<DisplayWindow*>(p.main()->commands().modeWindow());
            return display && display->running();
        };
        QVERIFY(!running());
        p.press(QKeySequence(Qt::Key_F5));
        QVERIFY(running());
        p.elapse(3000);
        p.press(QKeySequence(Qt::SHIFT | Qt::Key_F5));
        QVERIFY(!running());
        QVERIFY(p.enabled(MenuStart));

        p.press(QKeySequence(Qt::Key_F5));
        QVERIFY(running());
        // Esc in "Über KAVELO" closes it; the measurement goes on.
        QVERIFY(p.click(u"mnuUeber"_s));
        QPointer<AboutDialog> about = p.main()->findChild<AboutDialog*>();
        QVERIFY(about && about->isVisible());
        QTest::keyClick(about, Qt::Key_Escape);
        p.settle();
        QVERIFY(!about || !about->isVisible());
        QVERIFY(running());
        p.press(QKeySequence(Qt::Key_Escape));
        QVERIFY(!running());
        // Esc with nothing running changes nothing.
        p.press(QKeySequence(Qt::Key_Escape));
        QVERIFY(!running());
        QVERIFY(p.enabled(MenuStart) && p.enabled(MenuStop));
        QVERIFY2(p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
    }

    // The same keys with the simulated probe on its port.
    void startAndStopByKeysOnTheProbe()
    {
        ProgramPath p;
        QVERIFY(p.attachProbe());
        QVERIFY(p.start());
        QVERIFY(p.pick(u"cmbMessTyp"_s, u"COM7"_s));
        QVERIFY(p.click(MenuDisplay));
        p.press(QKeySequence(Qt::Key_F5));
        auto* display = qobject_cast<DisplayWindow*>(p.main()->commands().modeWindow());
        QVERIFY(display && display->running());
        p.elapse(3000);
        p.press(QKeySequence(Qt::Key_Escape));
        QVERIFY(!display->running());
        QVERIFY2(p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
    }

    // Ctrl+2 opens the recording, Ctrl+3 the grid: the side menu's commands. Leaving a running
    // recording by Ctrl+1 asks first; "Abbrechen" keeps it running.
    void modesByKeys()
    {
        ProgramPath p;
        QVERIFY(p.start());
        p.press(QKeySequence(Qt::CTRL | Qt::Key_2));
        QVERIFY(p.recording());
        QCOMPARE(p.main()->settingsInForce().measurementMode, 3);
        p.press(QKeySequence(Qt::Key_F5));
        QVERIFY(p.recording()->running());
        p.elapse(2000);
        p.answerButton(QMessageBox::Cancel);
        p.press(QKeySequence(Qt::CTRL | Qt::Key_1));
        QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
        QVERIFY(p.recording() && p.recording()->running());
        p.answerButton(QMessageBox::Discard);
        p.press(QKeySequence(Qt::CTRL | Qt::Key_3));
        QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
        QCOMPARE(p.main()->settingsInForce().measurementMode, 2);
        p.press(QKeySequence(Qt::CTRL | Qt::Key_1));
        QCOMPARE(p.main()->settingsInForce().measurementMode, 4);
        QVERIFY(qobject_cast<DisplayWindow*>(p.main()->commands().modeWindow()));
    }

    // Ctrl+Q ends the program, on every desktop (Qt knows no Quit key outside KDE and GNOME).
    void quitByKey()
    {
        ProgramPath p;
        QVERIFY(p.start());
        QCOMPARE(p.main()->m_quitAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
        p.press(QKeySequence(Qt::CTRL | Qt::Key_Q));
        QVERIFY(p.ended());
    }

    // F1 and "Handbuch" ask the desktop for the manual of the chosen language, else English;
    // without one the user is told where it was looked for, and a desktop that cannot show it
    // is told too.
    void manualByF1_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("manuals");
        QTest::addColumn<QString>("opened");
        QTest::newRow("German") << 0 << QStringList{"de", "en"} << "manual-de.html";
        QTest::newRow("English") << 1 << QStringList{"de", "en"} << "manual-en.html";
        QTest::newRow("French: English") << 2 << QStringList{"de", "en"} << "manual-en.html";
        QTest::newRow("Spanish: German without English") << 3 << QStringList{"de"} << "manual-de.html";
        QTest::newRow("none") << 1 << QStringList{} << "";
    }
    void manualByF1()
    {
        QFETCH(int, language);
        QFETCH(QStringList, manuals);
        QFETCH(QString, opened);
        ProgramPath p;
        QVERIFY(QDir(p.dir()).mkpath(u"doc"_s));
        for (const QString& code : manuals)
            write(p.file(u"doc/manual-%1.html"_s.arg(code)), "<html></html>");
        QVERIFY(p.start(language));
        p.press(QKeySequence::HelpContents);
        if (opened.isEmpty()) {
            QVERIFY(p.openedUrls().isEmpty());
            const QStringList notices = p.takeNotices();
            QCOMPARE(notices.size(), 1);
            QVERIFY2(notices[0].contains(QDir::toNativeSeparators(QDir::cleanPath(p.file(u"doc"_s)))),
                     qPrintable(notices[0]));
            return;
        }
        const QUrl expected = QUrl::fromLocalFile(QDir::cleanPath(p.file(u"doc/"_s + opened)));
        QCOMPARE(p.openedUrls(), QList<QUrl>{expected});
        QVERIFY(p.click(u"mnuHandbuch"_s));
        QCOMPARE(p.openedUrls(), (QList<QUrl>{expected, expected}));
        QVERIFY(p.takeNotices().isEmpty());
        p.setDesktopOpens(false);
        p.press(QKeySequence(Qt::Key_F1));
        const QStringList notices = p.takeNotices();
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices[0].contains(opened), qPrintable(notices[0]));
    }

    // "Über KAVELO" from the help menu: version, Qt's version, licence, the two folders; the
    // copy button puts these lines on the clipboard.
    void aboutShowsAndCopiesTheProgramsFacts_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("licence");
        QTest::newRow("German") << 0 << "Über KAVELO"
                                << "Lizenz: GNU General Public License, Version 3 oder neuer";
        QTest::newRow("English") << 1 << "About KAVELO"
                                 << "Licence: GNU General Public License, version 3 or later";
    }
    void aboutShowsAndCopiesTheProgramsFacts()
    {
        QFETCH(int, language);
        QFETCH(QString, title);
        QFETCH(QString, licence);
        ProgramPath p;
        QVERIFY(p.start(language));
        QApplication::clipboard()->setText(u"before"_s);
        QVERIFY(p.click(u"mnuUeber"_s));
        QPointer<AboutDialog> about = p.main()->findChild<AboutDialog*>();
        QVERIFY(about && about->isVisible());
        QCOMPARE(about->windowTitle(), title);
        const QString dir = QDir::toNativeSeparators(p.dir());
        const QString version = QStringLiteral(KAVELO_VERSION_EXPECTED);
        QVERIFY(!version.isEmpty());
        QStringList shown;
        for (const char* name : {"lblVersion", "lblQtVersion", "lblLicence", "lblDataFolder", "lblUserFolder"}) {
            auto* label = about->findChild<QLabel*>(QString::fromLatin1(name));
            QVERIFY(label && label->isVisible());
            shown << label->text();
        }
        QVERIFY2(shown[0].endsWith(u' ' + version), qPrintable(shown[0]));
        QVERIFY2(shown[1].endsWith(u' ' + QString::fromLatin1(qVersion())), qPrintable(shown[1]));
        QCOMPARE(shown[2], licence);
        QVERIFY2(shown[3].endsWith(dir) && shown[4].endsWith(dir), qPrintable(shown.join(u'|')));
        QTest::mouseClick(about->m_copyButton, Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(), u"KAVELO\n"_s + shown.join(u'\n') + u'\n');
        QTest::mouseClick(about->m_closeButton, Qt::LeftButton);
        p.settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(about.isNull()); // closed, and gone
    }
    // The grid's map by keys: Tab reaches it, the arrows move the cursor to the neighbouring
    // point, Enter and Space take the reading there, a digit takes it at that point.
    void gridPointsByKeys()
    {
        ProgramPath p;
        QVERIFY(p.start());
        p.press(QKeySequence(Qt::CTRL | Qt::Key_3));
        p.press(QKeySequence(Qt::Key_F5));
        auto* grid = dynamic_cast<GridWindow*>(p.measuringWindow());
        QVERIFY(grid);
        QVERIFY(tabTo(p, grid->m_map));
        // In reading order: the map below the choices at the top right, the note button after it.
        p.press(QKeySequence(Qt::Key_Tab));
        QCOMPARE(QApplication::focusWidget(), grid->m_noteButton);
        p.press(QKeySequence(Qt::SHIFT | Qt::Key_Tab));
        p.press(QKeySequence(Qt::SHIFT | Qt::Key_Tab));
        QCOMPARE(QApplication::focusWidget(), grid->m_keepMapBox);
        p.press(QKeySequence(Qt::Key_Tab));
        QCOMPARE(QApplication::focusWidget(), grid->m_map);
        QCOMPARE(grid->selectedPoint(), 1);
        const auto move = [&p, grid](Qt::Key key, double dx, double dy) {
            const int from = grid->selectedPoint();
            p.press(QKeySequence(key));
            const QPointF step = pointAt(grid->selectedPoint()) - pointAt(from);
            QVERIFY2(grid->selectedPoint() != from, "the cursor moved");
            QVERIFY2(step.x() * dx >= 0 && step.y() * dy >= 0 && (dx == 0 ? step.x() == 0 : step.y() == 0),
                     qPrintable(u"%1 to %2"_s.arg(from).arg(grid->selectedPoint())));
        };
        move(Qt::Key_Right, 1, 0);
        const int right = grid->selectedPoint();
        QCOMPARE(grid->pointTexts(right), GridPointTexts{});
        p.press(QKeySequence(Qt::Key_Return));
        QVERIFY(!grid->pointTexts(right)[0].isEmpty());
        move(Qt::Key_Down, 0, 1);
        const int below = grid->selectedPoint();
        p.press(QKeySequence(Qt::Key_Space));
        QVERIFY(!grid->pointTexts(below)[0].isEmpty());
        move(Qt::Key_Left, -1, 0);
        move(Qt::Key_Up, 0, -1);
        QCOMPARE(grid->selectedPoint(), 1);
        // At the edge the cursor stays.
        p.press(QKeySequence(Qt::Key_Up));
        p.press(QKeySequence(Qt::Key_Left));
        QCOMPARE(grid->selectedPoint(), 1);
        QCOMPARE(grid->pointTexts(1), GridPointTexts{});
        p.press(QKeySequence(Qt::Key_9));
        QCOMPARE(grid->selectedPoint(), 9);
        QVERIFY(!grid->pointTexts(9)[0].isEmpty());
        // Stopped, no key takes a reading, as no click does.
        p.press(QKeySequence(Qt::SHIFT | Qt::Key_F5));
        p.press(QKeySequence(Qt::Key_7));
        QCOMPARE(grid->pointTexts(7), GridPointTexts{});
    }

    // F6 and Shift+F6 go between the toolbar's settings and the child window (Tab stays within
    // one); in the connection test Tab goes through the reply trace left to right.
    void areasByF6()
    {
        ProgramPath p;
        QVERIFY(p.start());
        auto* trace = qobject_cast<QWidget*>(p.find(u"frmWAnschluss/Picture1"_s));
        QVERIFY(trace);
        QVERIFY(tabTo(p, trace));
        p.press(QKeySequence(Qt::Key_Tab));
        QCOMPARE(QApplication::focusWidget(), p.find(u"frmWAnschluss/List1"_s));

        p.press(QKeySequence(Qt::CTRL | Qt::Key_2));
        QWidget* portBox = p.main()->settingsBar()->portBox();
        for (int i = 0; i < 3 && QApplication::focusWidget() != portBox; ++i)
            p.press(QKeySequence(Qt::Key_F6));
        QCOMPARE(QApplication::focusWidget(), portBox);
        p.press(QKeySequence(Qt::Key_F6));
        QVERIFY(QApplication::focusWidget() && p.recording()->isAncestorOf(QApplication::focusWidget()));
        p.press(QKeySequence(Qt::Key_F6));
        QCOMPARE(QApplication::focusWidget(), portBox);
        p.press(QKeySequence(Qt::SHIFT | Qt::Key_F6));
        QVERIFY(QApplication::focusWidget() && p.recording()->isAncestorOf(QApplication::focusWidget()));
    }

    // The calibration editor's factor boxes: Up and Down in a column, Enter to the next box,
    // Tab in reading order on to the buttons on the right.
    void calibrationFactorsByKeys()
    {
        ProgramPath p;
        QVERIFY(p.start());
        QVERIFY(p.click(u"mnuAnwKalib"_s));
        auto* editor = p.main()->findChild<CalibrationEditor*>();
        QVERIFY(editor && editor->isVisible());
        QVERIFY(tabTo(p, editor->m_rangeFactorBoxes[0]));
        p.press(QKeySequence(Qt::Key_Down));
        QCOMPARE(QApplication::focusWidget(), editor->m_rangeFactorBoxes[1]);
        p.press(QKeySequence(Qt::Key_Return));
        QCOMPARE(QApplication::focusWidget(), editor->m_filterFactorBoxes[1]);
        p.press(QKeySequence(Qt::Key_Up));
        QCOMPARE(QApplication::focusWidget(), editor->m_filterFactorBoxes[0]);
        p.press(QKeySequence(Qt::Key_Up)); // the top box: the focus stays
        QCOMPARE(QApplication::focusWidget(), editor->m_filterFactorBoxes[0]);
        // A factor typed and Enter: the value stays, the next row's range box has the focus.
        editor->m_filterFactorBoxes[0]->selectAll();
        QTest::keyClicks(editor->m_filterFactorBoxes[0], u"1,5"_s);
        p.press(QKeySequence(Qt::Key_Enter));
        QCOMPARE(editor->m_filterFactorBoxes[0]->text(), u"1,5"_s);
        QCOMPARE(QApplication::focusWidget(), editor->m_rangeFactorBoxes[1]);
        // Tab from the last factor goes down the buttons on the right.
        QVERIFY(tabTo(p, editor->m_filterFactorBoxes[8]));
        QStringList order;
        for (int i = 0; i < 3; ++i) {
            p.press(QKeySequence(Qt::Key_Tab));
            order << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(order, (QStringList{u"Command4"_s, u"Command2"_s, u"Command3"_s}));
    }

    // The grid's note by keys: Enter goes from box to box, Enter on the focused "Schließen"
    // closes it with its texts kept.
    void noteByKeys()
    {
        ProgramPath p;
        QVERIFY(p.start());
        p.press(QKeySequence(Qt::CTRL | Qt::Key_3));
        p.press(QKeySequence(Qt::Key_F5));
        QStringList focus;
        p.answer([&focus](QWidget* w) {
            auto* note = qobject_cast<NoteDialog*>(w);
            if (!note)
                return false;
            note->m_placeBox->setFocus();
            QTest::keyClicks(note->m_placeBox, u"Keller"_s);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            focus << QApplication::focusWidget()->objectName();
            QTest::keyClicks(QApplication::focusWidget(), u"J. Smith"_s);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
            focus << QApplication::focusWidget()->objectName();
            for (int i = 0; i < 3 && QApplication::focusWidget() != note->m_closeButton; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            focus << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            return !note->isVisible();
        });
        QVERIFY(p.click(u"frmRFMess/cmdInfo"_s));
        QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
        QCOMPARE(focus, (QStringList{u"txtWho"_s, u"txtComment"_s, u"cmdAbbrechen"_s}));
        const NoteDialog& note = p.main()->noteDialogs().dialog(NoteKind::Grid);
        QVERIFY(!note.isVisible());
        QCOMPARE(note.place(), u"Keller"_s);
        QCOMPARE(note.operatorName(), u"J. Smith"_s);
    }
};

QTEST_MAIN(TestKeyPaths)
#include "tst_keypaths.moc"
