// SPDX-License-Identifier: GPL-3.0-or-later
// The note dialogs of the recording and the grid: layout, captions, "Heute", no line break in the comment,
// save and close, texts kept while hidden and emptied by a discard.
#include "../support/testtexts.h"
#include "common/notedate.h"
#include "common/settingsinforce.h"
#include "common/texttable.h"
#include "notes/notedialog.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace kavelo;
using namespace Qt::StringLiterals;

// Drives real note dialogs with simulated keys, clicks and pastes, then reads their widgets back.
// Before each test init() restores the design texts and replaces the NoteDialogs holder, so
// neither changed captions nor a dialog carry over. Some tests fetch their dialog from that
// holder, others build one on the stack. Clock, save action and mode are handed in as functions,
// which lets a test fix the time or the outcome of a save. A modal run blocks, so whatever has to
// happen during it is queued on a timer beforehand.
class TestNoteDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        testTexts().activateDesignTexts();
        m_notes = std::make_unique<NoteDialogs>(); // no dialog yet
    }

    void captions_data()
    {
        QTest::addColumn<NoteKind>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("firstIndex");
        QTest::addColumn<bool>("saveShown");
        // The two kinds use separate runs of eight text indices, 80 to 87 and 122 to 129. In each,
        // offsets 0 to 3 are the field captions, 4 to 6 the now, save and close buttons, and 7 the
        // window title.
        QTest::newRow("recording") << NoteKind::Recording << u"frmInfoLangzeitMess"_s << 80 << false;
        QTest::newRow("grid") << NoteKind::Grid << u"frmInfoRFMess"_s << 122 << true;
    }
    void captions()
    {
        QFETCH(NoteKind, kind);
        QFETCH(QString, name);
        QFETCH(int, firstIndex);
        QFETCH(bool, saveShown);
        // Own texts at the dialog's indices show that each dialog reads its own index set.
        for (int i = 0; i < 8; ++i)
            testTexts().setText(TextId(firstIndex + i), u"T%1"_s.arg(firstIndex + i));
        // Fetched only after the texts are set: init() left the holder empty, so this call creates
        // the dialog with the numbered texts already in the table.
        NoteDialog& d = m_notes->dialog(kind);
        QCOMPARE(d.objectName(), name);
        QCOMPARE(d.m_captions[0]->text(), u"T%1"_s.arg(firstIndex));
        QCOMPARE(d.m_captions[3]->text(), u"T%1"_s.arg(firstIndex + 3));
        QCOMPARE(d.m_nowButton->text(), u"T%1"_s.arg(firstIndex + 4));
        QCOMPARE(d.m_saveButton->text(), u"T%1"_s.arg(firstIndex + 5));
        QCOMPARE(d.m_closeButton->text(), u"T%1"_s.arg(firstIndex + 6));
        QCOMPARE(d.windowTitle(), u"T%1"_s.arg(firstIndex + 7));
        // The dialog is never shown here, so isVisible() would be false for both kinds.
        // isVisibleTo() asks whether the button would appear if the dialog did.
        QCOMPARE(d.m_saveButton->isVisibleTo(&d), saveShown);
        // The object names are checked too, since a lookup by name must lead to the same widgets
        // as the members.
        QCOMPARE(d.findChild<QLineEdit*>(u"txtDate"_s), d.m_dateBox);
        QCOMPARE(d.findChild<QPlainTextEdit*>(u"txtComment"_s), d.m_commentBox);
    }

    void germanDesignTexts()
    {
        NoteDialog& d = m_notes->dialog(NoteKind::Recording);
        QCOMPARE(d.m_captions[0]->text(), u"Datum"_s);
        QCOMPARE(d.m_captions[1]->text(), u"Ort"_s);
        QCOMPARE(d.m_captions[2]->text(), u"Bearbeiter"_s);
        QCOMPARE(d.m_captions[3]->text(), u"Kommentar"_s);
        QCOMPARE(d.m_nowButton->text(), u"Heute"_s);
        QCOMPARE(d.m_saveButton->text(), u"Speichern"_s);
        QCOMPARE(d.m_closeButton->text(), u"Schließen"_s);
        QCOMPARE(d.windowTitle(), u"Notiz"_s);
    }

    void layout()
    {
        NoteDialog rec(NoteKind::Recording);
        NoteDialog grid(NoteKind::Grid);
        // Positions come from twips at 15 to the pixel: 8115 / 15 = 541 and 3375 / 15 = 225. The
        // two kinds differ by 30 twips in places, hence the 2 pixel offsets below; sharing one set
        // of positions would fail here.
        QCOMPARE(rec.size(), QSize(541, 225)); // 8115 x 3375 twips
        QCOMPARE(rec.m_saveButton->x(), 370); // 5550 twips
        QCOMPARE(grid.m_saveButton->x(), 368); // 5520 twips
        QCOMPARE(rec.m_closeButton->x(), 454); // 6810
        QCOMPARE(grid.m_closeButton->x(), 452); // 6780
        QCOMPARE(rec.m_commentBox->x(), 90); // 1350
        QCOMPARE(grid.m_commentBox->x(), 92); // 1380
        QCOMPARE(rec.m_nowButton->geometry(), QRect(284, 10, 83, 21));
        QVERIFY(rec.isModal());
    }

    void heute()
    {
        NoteDialog d(NoteKind::Recording);
        // A fixed clock makes the expected text exact. The single-digit day, month and hour show
        // that each is padded to two digits.
        d.setClock([] { return QDateTime(QDate(2025, 2, 3), QTime(9, 5, 7)); });
        QTest::mouseClick(d.m_nowButton, Qt::LeftButton);
        QCOMPARE(d.date(), u"03.02.25 09:05:07"_s);
        QCOMPARE(NoteDialog::nowText(QDateTime(QDate(2024, 12, 14), QTime(23, 59, 59))), u"14.12.24 23:59:59"_s);
    }

    void enterIsRefused()
    {
        NoteDialog d(NoteKind::Recording);
        d.show();
        d.m_commentBox->setFocus();
        QTest::keyClicks(d.m_commentBox, u"ab"_s);
        QTest::keyClick(d.m_commentBox, Qt::Key_Return);
        // The keypad's Enter is a key code of its own, so refusing Return alone would let it
        // through.
        QTest::keyClick(d.m_commentBox, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClicks(d.m_commentBox, u"cd"_s);
        QCOMPARE(d.comment(), u"abcd"_s);
        QVERIFY(d.isVisible()); // Enter pressed no button
        d.m_dateBox->setFocus();
        // A line edit passes Return on to its dialog, where QDialog would click a default button.
        // The dialog staying open shows that none was triggered.
        QTest::keyClick(d.m_dateBox, Qt::Key_Return);
        QVERIFY(d.isVisible());
    }

    void pastedLineBreaksBecomeBlanks()
    {
        NoteDialog d(NoteKind::Recording);
        QMimeData* mime = new QMimeData;
        // All three line-end styles are mixed here. The pair \r\n must give one blank, so
        // replacing the characters one by one would leave two after "one".
        mime->setText(u"one\r\ntwo\nthree\rfour"_s);
        // The clipboard takes ownership of the mime data, so the test must not delete it.
        QApplication::clipboard()->setMimeData(mime);
        d.m_commentBox->paste();
        QCOMPARE(d.comment(), u"one two three four"_s);
        // Texts set by the program do not pass through paste, so this path is checked separately.
        d.setTexts(u"d"_s, u"p"_s, u"o"_s, u"a\nb"_s);
        QCOMPARE(d.comment(), u"a b"_s);
        // U+2028 and U+2029 are Unicode's line and paragraph separators, which count as line
        // breaks as well.
        QCOMPARE(withoutLineBreaks(u"x\u2028y\u2029z"_s), u"x y z"_s);
    }

    void closeKeepsTextsDiscardEmpties()
    {
        NoteDialog& d = m_notes->dialog(NoteKind::Recording);
        d.setTexts(u"03.02.25"_s, u"Labor"_s, u"Meier"_s, u"Test"_s);
        d.show();
        QTest::mouseClick(d.m_closeButton, Qt::LeftButton);
        QVERIFY(!d.isVisible());
        QVERIFY(m_notes->exists(NoteKind::Recording));
        NoteDialog& again = m_notes->dialog(NoteKind::Recording);
        // Compares addresses: closing only hid the dialog, and the holder hands out the same
        // object again.
        QCOMPARE(&again, &d);
        QCOMPARE(again.place(), u"Labor"_s);
        QCOMPARE(again.operatorName(), u"Meier"_s);
        QCOMPARE(again.comment(), u"Test"_s);
        QVERIFY(!m_notes->exists(NoteKind::Grid)); // the two are apart
        m_notes->discard(NoteKind::Recording);
        QVERIFY(!m_notes->exists(NoteKind::Recording));
        // Asks the holder anew instead of using d or again, which refer to the dialog discarded
        // above. The call creates a fresh one with an empty place.
        QCOMPARE(m_notes->dialog(NoteKind::Recording).place(), QString());
    }

    void saveOnlyInItsMode_data()
    {
        QTest::addColumn<NoteKind>("kind");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("saves");
        // A recording note saves only in mode 3 and a grid note only in mode 2. The other rows
        // click the same button in a wrong mode and expect no call.
        QTest::newRow("recording in 3") << NoteKind::Recording << 3 << true;
        QTest::newRow("recording in 2") << NoteKind::Recording << 2 << false;
        QTest::newRow("recording in 4") << NoteKind::Recording << 4 << false;
        QTest::newRow("grid in 2") << NoteKind::Grid << 2 << true;
        QTest::newRow("grid in 3") << NoteKind::Grid << 3 << false;
    }
    void saveOnlyInItsMode()
    {
        QFETCH(NoteKind, kind);
        QFETCH(int, mode);
        QFETCH(bool, saves);
        NoteDialog d(kind);
        int calls = 0;
        // The first function does the save and reports success, the second gives the current mode
        // at the time it is asked.
        d.setSaveAction(
            [&] {
                ++calls;
                return true;
            },
            [mode] { return mode; });
        // A recording note hides its save button by default, so it is made visible for the click
        // to reach it.
        d.setSaveVisible(true);
        d.show();
        QTest::mouseClick(d.m_saveButton, Qt::LeftButton);
        QCOMPARE(calls, saves ? 1 : 0);
        QCOMPARE(d.isVisible(), !saves); // a save that wrote its file hides the dialog
    }

    void failedSaveKeepsDialogOpen()
    {
        NoteDialog d(NoteKind::Recording);
        // Mode 3 is the one in which a recording saves, so the action does run and its false
        // result is what keeps the dialog open.
        d.setSaveAction([] { return false; }, [] { return 3; });
        d.setSaveVisible(true);
        d.show();
        QTest::mouseClick(d.m_saveButton, Qt::LeftButton);
        QVERIFY(d.isVisible());
    }

    void showModalBlocksUntilHidden()
    {
        NoteDialog& d = m_notes->dialog(NoteKind::Recording);
        bool sawModal = false;
        bool saveShown = false;
        // showModal() returns only once the dialog is hidden, so this is queued first and runs
        // inside its event loop. The click on close ends that loop; without it the test would
        // hang.
        QTimer::singleShot(0, &d, [&] {
            sawModal = QApplication::activeModalWidget() == &d;
            saveShown = d.m_saveButton->isVisible();
            d.m_closeButton->click();
        });
        d.showModal(true);
        QVERIFY(sawModal);
        QVERIFY(saveShown);
        QVERIFY(!d.isVisible());
        // saveShown is still true from the first run, so the false expected below can only come
        // from this second look.
        QTimer::singleShot(0, &d, [&] {
            saveShown = d.m_saveButton->isVisible();
            d.m_closeButton->click();
        });
        d.showModal(false);
        QVERIFY(!saveShown);
    }

    // The dialog opens centred on the program's window, as a dialog does, and wholly on the
    // screen where the window reaches beyond it.
    void opensCentredOnTheWindow_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QPoint>("place");
        QTest::newRow("window at the top left")
            << QRect(0, 0, 1920, 1040) << QRect(0, 0, 1024, 768) << QPoint(241, 259);
        QTest::newRow("window at the right")
            << QRect(0, 0, 1920, 1040) << QRect(896, 100, 1024, 768) << QPoint(1137, 359);
        QTest::newRow("laptop, window filling the screen")
            << QRect(0, 0, 1366, 740) << QRect(0, 0, 1366, 740) << QPoint(412, 245);
        QTest::newRow("window reaching below the screen")
            << QRect(0, 0, 1920, 1040) << QRect(0, 900, 1024, 768) << QPoint(241, 790);
        QTest::newRow("window reaching left of the screen")
            << QRect(0, 0, 1920, 1040) << QRect(-900, 100, 1024, 768) << QPoint(0, 359);
        // The area starts at x = 1920, so the limits must be taken from the area's own edges, not
        // from 0.
        QTest::newRow("second screen") << QRect(1920, 0, 1920, 1080) << QRect(1920, 0, 1024, 768) << QPoint(2161, 259);
    }

    void opensCentredOnTheWindow()
    {
        QFETCH(QRect, area);
        QFETCH(QRect, window);
        QFETCH(QPoint, place);
        QCOMPARE(notePlace(area, window, QSize(541, 250)), place);
    }

    void opensWhereTheUserMovedIt()
    {
        NoteDialog& d = m_notes->dialog(NoteKind::Grid);
        QPoint movedTo;
        QTimer::singleShot(0, &d, [&] {
            // Stands in for the user's drag while the dialog is open. The position is read back
            // after the move, so the comparison uses what the window reported.
            d.move(d.pos() + QPoint(37, 21));
            movedTo = d.pos();
            d.m_closeButton->click();
        });
        d.showModal(false);
        QPoint shownAt;
        QTimer::singleShot(0, &d, [&] {
            shownAt = d.pos();
            d.m_closeButton->click();
        });
        d.showModal(false);
        QCOMPARE(shownAt, movedTo);
        // A new note of the kind (after a start emptied it) opens there too.
        m_notes->discard(NoteKind::Grid);
        NoteDialog& next = m_notes->dialog(NoteKind::Grid);
        QTimer::singleShot(0, &next, [&] {
            shownAt = next.pos();
            next.m_closeButton->click();
        });
        next.showModal(false);
        // The position has to outlive the dialog it was set on, since this is a new object after
        // the discard.
        QCOMPARE(shownAt, movedTo);
    }

    // A desktop that shifts the note by its frame as it shows it has not moved it: the note opens
    // where it opened before, and does not creep across the screen.
    void aShiftByTheFrameIsNoMove()
    {
        NoteDialog& d = m_notes->dialog(NoteKind::Recording);
        // Once shown, the note knows the size of its frame.
        QTimer::singleShot(0, &d, [&] { d.m_closeButton->click(); });
        d.showModal(false);
        QPoint firstAt;
        QTimer::singleShot(0, &d, [&] {
            firstAt = d.pos();
            // The difference covers the borders on both sides and the title bar with the bottom
            // border, which is the offset the next line applies.
            const QSize frame = d.frameGeometry().size() - d.size();
            d.move(d.pos() + QPoint(frame.width(), frame.height()));
            d.m_closeButton->click();
        });
        d.showModal(false);
        QPoint shownAt;
        QTimer::singleShot(0, &d, [&] {
            shownAt = d.pos();
            d.m_closeButton->click();
        });
        d.showModal(false);
        // Had the shift been taken for a move by the user, this third opening would be off by the
        // frame, and each later one by more.
        QCOMPARE(shownAt, firstAt);
    }

private:
    // Replaced by init() before each test, which also destroys the dialogs the previous test made.
    std::unique_ptr<NoteDialogs> m_notes;
};

// Widgets need a QApplication, which this macro creates before the test object.
QTEST_MAIN(TestNoteDialog)
#include "tst_notedialog.moc"
