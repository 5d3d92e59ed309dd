// SPDX-License-Identifier: GPL-3.0-or-later
// The note dialogs and the port box on the paths a person takes: a note opened by its button or
// by a save, where it opens and how it closes; note texts a measurement file cannot hold; a
// window saved as a picture on a full disk; a serial adapter plugged in (or pulled) while the
// program runs, written into serialports.cfg as a user binds one.
#include "../support/filelines.h"
#include "../support/programpath.h"
#include "../support/writesfail.h"

#include "common/programtexts.h"
#include "notes/notedialog.h"
#include "platform/windows1252.h"
#include "windowparts/settingsbar.h"

#include <QPlainTextEdit>
#include <QScreen>
#include <QStandardItemModel>
#include <QWindow>

#include <cerrno>
#include <cstring>

using namespace kavelo;
using namespace Qt::StringLiterals;

namespace {

// How a note is reached: by the window's note button or by the save command, in a recording
// (stopped after a few seconds in demo mode) or a grid measurement.
enum class NoteWay { RecordingButton, RecordingSave, GridButton, GridSave };

NoteKind kindOf(NoteWay way)
{
    return way == NoteWay::GridButton || way == NoteWay::GridSave ? NoteKind::Grid : NoteKind::Recording;
}

// The program started and taken to where the note is one click away; that click's element.
QString toTheNote(ProgramPath& p, NoteWay way)
{
    if (!p.start())
        return {};
    if (kindOf(way) == NoteKind::Recording) {
        if (!p.click(MenuRecording) || !p.click(MenuStart))
            return {};
        p.elapse(3000);
        if (!p.click(MenuStop))
            return {};
        return way == NoteWay::RecordingButton ? u"frmAktMess/cmdInfo"_s : u"tlbSpeichern"_s;
    }
    if (!p.click(MenuGrid))
        return {};
    if (way == NoteWay::GridSave)
        return u"tlbSpeichern"_s;
    return p.click(MenuStart) ? u"frmRFMess/cmdInfo"_s : QString();
}

// The box of a note by its element name.
QWidget* noteBox(NoteDialog* note, const QString& name)
{
    return note->findChild<QWidget*>(name);
}

void setBoxText(NoteDialog* note, const QString& name, const QString& text)
{
    QWidget* box = noteBox(note, name);
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->setText(text);
    else if (auto* comment = qobject_cast<QPlainTextEdit*>(box))
        comment->setPlainText(text);
}

// The selected text of a note's box.
QString selectedText(QWidget* box)
{
    if (auto* line = qobject_cast<QLineEdit*>(box))
        return line->selectedText();
    if (auto* comment = qobject_cast<QPlainTextEdit*>(box))
        return comment->textCursor().selectedText();
    return {};
}

// The port box's entries as the list shows them.
QStringList entries(const QComboBox* box)
{
    QStringList entries;
    for (int i = 0; i < box->count(); ++i)
        entries << box->itemText(i);
    return entries;
}

// The port box opened as a person opens it, and closed again.
QComboBox* openPortBox(ProgramPath& p)
{
    auto* box = qobject_cast<QComboBox*>(p.find(u"cmbMessTyp"_s));
    if (!box)
        return nullptr;
    box->showPopup();
    p.settle();
    box->hidePopup();
    p.settle();
    return box;
}

} // namespace

class TestNoteAndPortPaths : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { resetProgramState(); }

    void notePaths_data()
    {
        QTest::addColumn<NoteWay>("way");
        QTest::newRow("recording, note button") << NoteWay::RecordingButton;
        QTest::newRow("recording, save") << NoteWay::RecordingSave;
        QTest::newRow("grid, note button") << NoteWay::GridButton;
        QTest::newRow("grid, save") << NoteWay::GridSave;
    }

    // The note opens centred on the main window, whichever way it is reached, and Esc closes it
    // as "Schließen" does: its texts kept, nothing saved.
    void notePaths()
    {
        QFETCH(NoteWay, way);
        ProgramPath p;
        const QString click = toTheNote(p, way);
        QVERIFY(!click.isEmpty());
        QRect shown;
        QWindow* owner = nullptr;
        bool closed = false;
        p.answer([&](QWidget* w) {
            auto* note = qobject_cast<NoteDialog*>(w);
            if (!note)
                return false;
            shown = note->frameGeometry();
            owner = note->windowHandle() ? note->windowHandle()->transientParent() : nullptr;
            note->m_placeBox->setFocus();
            QTest::keyClicks(note->m_placeBox, u"Keller"_s);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            closed = !note->isVisible();
            return true;
        });
        QVERIFY(p.click(click));
        QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
        QVERIFY(closed);
        const QRect main = p.main()->frameGeometry();
        // Within the width of a window frame, which is known only once the note is shown.
        const QPoint off = shown.center() - main.center();
        QVERIFY2(std::abs(off.x()) <= 4 && std::abs(off.y()) <= 4,
                 qPrintable(u"note at %1,%2 %3x%4, main window at %5,%6 %7x%8"_s.arg(shown.x())
                                .arg(shown.y())
                                .arg(shown.width())
                                .arg(shown.height())
                                .arg(main.x())
                                .arg(main.y())
                                .arg(main.width())
                                .arg(main.height())));
        QVERIFY(p.main()->screen()->availableGeometry().contains(shown));
        // A dialog of the main window, which the desktop keeps above it and gives the keys.
        QCOMPARE(owner, p.main()->windowHandle());
        QCOMPARE(p.main()->noteDialogs().dialog(kindOf(way)).place(), u"Keller"_s);
        QVERIFY(p.takeNotices().isEmpty());
        QVERIFY(!QDir(p.file(u"Aufzeichnung"_s)).exists() || QDir(p.file(u"Aufzeichnung"_s)).isEmpty());
    }

    void noteTextsTheFileCannotHold_data()
    {
        QTest::addColumn<NoteWay>("way");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("named"); // the characters the message names; none: saved at once
        QTest::addColumn<QString>("changed"); // the text after the user changed it
        QTest::addColumn<QByteArray>("saved"); // the file's line as saved
        QTest::newRow("recording, place in Cyrillic")
            << NoteWay::RecordingSave << u"txtLoc"_s << u"Комната"_s << u"К, о, м, н, а, т"_s << u"Komnata"_s
            << QByteArray("Ort        \tKomnata\r");
        QTest::newRow("recording, comment with a thin space")
            << NoteWay::RecordingSave << u"txtComment"_s << u"Raum 2\u2009b"_s << u"U+2009"_s << u"Raum 2 b"_s
            << QByteArray("Kommentar  \tRaum 2 b\r");
        QTest::newRow("grid, operator with Ł") << NoteWay::GridSave << u"txtWho"_s << u"Łukasz Nowak"_s << u"Ł"_s
                                               << u"Lukasz Nowak"_s << QByteArray("Bearbeiter \tLukasz Nowak\r");
        // An accent typed as a letter and a combining mark is the code page's own "é".
        QTest::newRow("grid, place with a combining accent")
            << NoteWay::GridSave << u"txtLoc"_s << u"Cafe\u0301 Süd"_s << QString() << QString()
            << QByteArray("Ort        \tCaf\xE9 S\xFC"
                          "d\r");
    }

    // A note text the file cannot hold is said before anything is saved, naming its characters,
    // and the first of them is selected for the user to change; the changed note is saved. The
    // file keeps to Windows-1252 and never holds "?" for what the user typed.
    void noteTextsTheFileCannotHold()
    {
        QFETCH(NoteWay, way);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, named);
        QFETCH(QString, changed);
        QFETCH(QByteArray, saved);
        ProgramPath p;
        const QString click = toTheNote(p, way);
        QVERIFY(!click.isEmpty());
        const bool grid = kindOf(way) == NoteKind::Grid;
        const QString target = p.file(grid ? u"raster.dat"_s : u"aufzeichnung.dat"_s);
        p.answer([&](QWidget* w) {
            auto* note = qobject_cast<NoteDialog*>(w);
            if (!note)
                return false;
            setBoxText(note, box, typed);
            note->m_saveButton->click();
            return true;
        });
        QString message;
        QString selected;
        bool focused = false;
        bool written = true;
        if (!named.isEmpty()) {
            p.answer([&](QWidget* w) {
                auto* question = qobject_cast<QMessageBox*>(w);
                if (!question || question->objectName() != u"msgNoteCharacters"_s)
                    return false;
                message = question->text();
                question->button(QMessageBox::Ok)->click();
                return true;
            });
            // The note is still open: the user changes the text there and saves again.
            p.answer([&](QWidget* w) {
                auto* note = qobject_cast<NoteDialog*>(w);
                if (!note)
                    return false;
                written = QFile::exists(target);
                focused = note->focusWidget() == noteBox(note, box);
                selected = selectedText(noteBox(note, box));
                setBoxText(note, box, changed);
                note->m_saveButton->click();
                return true;
            });
        }
        if (grid)
            p.answerButton(QMessageBox::Ok); // saved with its points missing
        p.answerFile(target);
        QVERIFY(p.click(click));
        QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
        if (!named.isEmpty()) {
            QVERIFY(!written);
            QVERIFY2(message.contains(textOrDesign(TextId::NoteCharacters)), qPrintable(message));
            QVERIFY2(message.contains(named), qPrintable(message));
            QVERIFY2(message.contains(textOrDesign(TextId::NoteReplaceCharacters)), qPrintable(message));
            QVERIFY(focused);
            QCOMPARE(selected, charactersWindows1252Lacks(typed).first());
        }
        const QList<QByteArray> lines = fileLines(target);
        QVERIFY2(lines.contains(saved), qPrintable(QString::fromLatin1(lines.join('\n'))));
        QVERIFY(!p.main()->noteDialogs().dialog(kindOf(way)).isVisible());
        QVERIFY(p.takeNotices().isEmpty());
    }

    // A window saved as a picture on a full disk: the notice gives the system's reason.
    void pictureOnAFullDisk()
    {
        ProgramPath p;
        QVERIFY(p.start());
        QVERIFY(p.click(MenuDisplay));
        const QString picture = p.file(u"fenster.png"_s);
        p.answerFile(picture);
        {
            const WritesFail full;
            QVERIFY(p.click(u"mnuBildSpeichern"_s));
        }
        QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
        const QStringList notices = p.takeNotices();
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices[0].contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(notices[0]));
        QVERIFY2(!notices[0].contains(u"cancel"_s, Qt::CaseInsensitive), qPrintable(notices[0]));
        QVERIFY(!QFile::exists(picture));
    }

    // An adapter plugged in while the program runs is in the port box when it is next opened,
    // and measures; the choice stays where it was while the list changes around it. An adapter
    // pulled out stays chosen, greyed and saying so, until another entry is chosen.
    void adapterPluggedInAndPulledOut()
    {
        ProgramPath p;
        QVERIFY(p.attachProbe({u"x 500"_s}));
        QVERIFY(p.start());
        QVERIFY(p.pick(u"cmbMessTyp"_s, u"COM7"_s));
        auto* box = qobject_cast<QComboBox*>(p.find(u"cmbMessTyp"_s));
        QVERIFY(box);
        QVERIFY(!entries(box).contains(u"COM57"_s));

        // Plugged in: its binding goes into serialports.cfg before the one of COM7.
        SimProbe adapter;
        QVERIFY(adapter.start());
        QVERIFY(adapter.control(u"x 300"_s));
        const QString cfg = p.file(u"serialports.cfg"_s);
        const QByteArray before = readAll(cfg);
        write(cfg, "COM57 " + adapter.devicePath().toUtf8() + "\n" + before);
        QVERIFY(openPortBox(p) == box);
        QVERIFY2(entries(box).contains(u"COM57"_s), qPrintable(entries(box).join(u' ')));
        QVERIFY(entries(box).indexOf(u"COM57"_s) < entries(box).indexOf(u"COM7"_s));
        QCOMPARE(box->currentText(), u"COM7"_s);

        QVERIFY(p.pick(u"cmbMessTyp"_s, u"COM57"_s));
        QVERIFY(p.click(MenuDisplay));
        QVERIFY(p.click(MenuStart));
        p.elapse(3000);
        QCOMPARE(p.text(u"frmDisplay/lblErsatzFSt"_s), u"30,0 V/m"_s);
        QVERIFY(p.click(MenuStop));
        QVERIFY(p.takeNotices().isEmpty());

        // Pulled out: the binding is gone from the file.
        write(cfg, before);
        QVERIFY(openPortBox(p) == box);
        QCOMPARE(box->currentText(), u"COM57"_s);
        const int gone = box->currentIndex();
        auto* model = qobject_cast<QStandardItemModel*>(box->model());
        QVERIFY(model && !model->item(gone)->isEnabled());
        QCOMPARE(model->item(gone)->toolTip(), textOrDesign(TextId::PortAbsentTip).arg(u"COM57"_s));
        QVERIFY(entries(box).contains(u"COM7"_s));
        // Another choice, and the pulled adapter is no longer listed.
        QVERIFY(p.pick(u"cmbMessTyp"_s, u"COM7"_s));
        QVERIFY(openPortBox(p) == box);
        QVERIFY(!entries(box).contains(u"COM57"_s));
        QCOMPARE(box->currentText(), u"COM7"_s);
        QVERIFY(p.takeNotices().isEmpty());
        QVERIFY(p.unexpected().isEmpty());
    }

    // A fault written into serialports.cfg while the program runs is told once, when the port
    // box opens, and the good bindings are listed.
    void portFileFaultWhileRunning()
    {
        ProgramPath p;
        QVERIFY(p.attachProbe());
        QVERIFY(p.start());
        const QString cfg = p.file(u"serialports.cfg"_s);
        write(cfg, readAll(cfg) + "LPT1 /dev/null\n");
        QVERIFY(openPortBox(p));
        const QStringList notices = p.takeNotices();
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices[0].contains(u"LPT1"_s), qPrintable(notices[0]));
        QVERIFY(entries(qobject_cast<QComboBox*>(p.find(u"cmbMessTyp"_s))).contains(u"COM7"_s));
        QVERIFY(openPortBox(p));
        QVERIFY(p.takeNotices().isEmpty());
    }
};

QTEST_MAIN(TestNoteAndPortPaths)
#include "tst_noteandportpaths.moc"
