// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/textid.h"

#include <QDateTime>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPointer>

#include <array>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

class ProgramPath;
class TestGridMode;
class TestKeyPaths;
class TestNoteAndPortPaths;
class TestNoteDialog;
class TestPathsFirstHour;
class TestRecordingMode;
class TestRecordingWindow;
class TestScreenReader;

namespace kavelo {

// Which of the two note dialogs: the recording's `frmInfoLangzeitMess` or the
// grid's `frmInfoRFMess`. They share one layout and differ in their captions' texts, the
// measurement mode in which their save button saves, and a few positions.
enum class NoteKind { Recording, Grid };

// The texts of a dialog's captions.
struct NoteCaptionTexts {
    TextId date; // m_captions(0) "Datum"
    TextId place; // m_captions(1) "Ort"
    TextId operatorName; // m_captions(2) "Bearbeiter"
    TextId comment; // m_captions(3) "Kommentar"
    TextId now; // m_nowButton "Heute"
    TextId save; // m_saveButton "Speichern"
    TextId close; // m_closeButton "Schließen"
    TextId title; // window title "Notiz"
};
inline constexpr NoteCaptionTexts RecordingNoteTexts{
    TextId::RecordingNoteDate,  TextId::RecordingNotePlace, TextId::RecordingNoteOperator, TextId::RecordingNoteComment,
    TextId::RecordingNoteToday, TextId::RecordingNoteSave,  TextId::RecordingNoteClose,    TextId::RecordingNoteTitle};
inline constexpr NoteCaptionTexts GridNoteTexts{
    TextId::GridNoteDate,  TextId::GridNotePlace, TextId::GridNoteOperator, TextId::GridNoteComment,
    TextId::GridNoteToday, TextId::GridNoteSave,  TextId::GridNoteClose,    TextId::GridNoteTitle};

// The comment box `m_commentBox`: a multi-line box into which no line break gets. The Enter
// and Return keys are discarded, and a pasted or dropped text has its line breaks (CR, LF,
// CR LF, Unicode line and paragraph separators) turned into blanks.
class NoteCommentEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
};

// A note dialog: date, place, operator and comment of a saved measurement.
//
// Use:
//   NoteDialog& note = notes.dialog(NoteKind::Grid);            // made empty on first use
//   note.setSaveAction([&] { return window.saveRecording(); });
//   note.showModal(/*saveVisible=*/true, &window);               // blocks until hidden
//   ... note.date(), note.place(), note.operatorName(), note.comment() when writing a file
//   ... note.setTexts(...) when reading a file
//   notes.discard(NoteKind::Grid);                               // a start empties the note
//
// The program's dialogs are kept by NoteDialogs. The dialog takes its captions from the text
// table when it is made.
class NoteDialog : public QDialog {
    Q_OBJECT
public:
    // Makes a dialog of its own, not one of the program's (for tests and tools).
    explicit NoteDialog(NoteKind kind, QWidget* parent = nullptr);
    // Makes a dialog that opens where the user last moved a dialog of its kind, kept in
    // `movedTo` (which outlives it).
    NoteDialog(NoteKind kind, std::optional<QPoint>& movedTo, QWidget* parent = nullptr);

    NoteKind kind() const { return m_kind; }
    // Returns the measurement mode in which the save button saves: 3 for the recording, 2 for
    // the grid.
    int saveMode() const;
    static const NoteCaptionTexts& captionTexts(NoteKind kind);

    // Returns the four texts as they stand in the boxes.
    QString date() const;
    QString place() const;
    QString operatorName() const;
    QString comment() const;
    // Fills the four boxes (the grid file's reading does this); line breaks in the comment
    // become blanks.
    void setTexts(const QString& date, const QString& place, const QString& operatorName, const QString& comment);

    // Sets what the save button does when `modeInForce` gives saveMode(): the measurement's save
    // operation. It returns true when it wrote the file; the dialog then hides. On false (a
    // cancelled dialog, a failed save) the dialog stays open. Without an action, or in any
    // other mode, the button does nothing.
    void setSaveAction(std::function<bool()> action, std::function<int()> modeInForce = {});

    // Shows the dialog modally (blocks until it is hidden), with the save button visible or
    // hidden, as a dialog of the main window of `over`: centred on it (else on the program's
    // main window), or where the user last moved it. Esc closes it as "Schließen" does.
    void showModal(bool saveVisible, QWidget* over = nullptr);
    // Shows or hides the save button; the caller sets it before showing.
    void setSaveVisible(bool visible);
    // Makes the dialog show the note of a saved measurement without editing it: the boxes take
    // no typing, "Heute" is disabled and the save button stays hidden.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    // Sets where "Heute" takes the date and time from; the system clock unless set (tests).
    void setClock(std::function<QDateTime()> clock);
    // Returns the text "Heute" writes: "dd.mm.yy hh:mm:ss".
    static QString nowText(const QDateTime& t);

    // What the buttons do.
    void fillInNow();
    // Saves with the note, unless one of its texts holds a character the file cannot: that is
    // reported to the user, naming the characters, and the first of them is selected for the
    // user to change.
    void saveWithNote();
    void dismiss();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    // Names each box by the caption beside it, for a screen reader.
    void nameForScreenReader();
    // Opens where the user last moved it, else centred on the program's window (see notePlace).
    void placeOver(const QWidget* over);
    // True when the file can hold every text; otherwise tells the user which characters it
    // cannot.
    bool textsFitTheFile();
    // Returns the text of box 0 (date) to 3 (comment).
    QString boxText(int box) const;
    // Focuses the box and selects the first character in it the file cannot hold.
    void selectFirstLacking(int box);
    // Makes Enter go from box to box and press a focused button.
    void setUpKeys();

    NoteKind m_kind;
    std::function<bool()> m_saveAction;
    std::function<int()> m_modeInForce;
    std::function<QDateTime()> m_clock;
    bool m_readOnly = false;
    QPoint m_placedAt;
    // Where the user last moved it (or a dialog of its kind before it); points to
    // m_ownMovedTo unless it was given a place to keep it.
    std::optional<QPoint> m_ownMovedTo;
    std::optional<QPoint>* m_movedTo = &m_ownMovedTo;

    friend class ::ProgramPath;
    friend class ::TestGridMode;
    friend class ::TestKeyPaths;
    friend class ::TestNoteAndPortPaths;
    friend class ::TestNoteDialog;
    friend class ::TestPathsFirstHour;
    friend class ::TestRecordingMode;
    friend class ::TestRecordingWindow;
    friend class ::TestScreenReader;

    std::array<QLabel*, 4> m_captions{};
    QLineEdit* m_dateBox = nullptr;
    QLineEdit* m_placeBox = nullptr;
    QLineEdit* m_operatorBox = nullptr;
    NoteCommentEdit* m_commentBox = nullptr;
    QPushButton* m_nowButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_closeButton = nullptr;
};

// The program's note dialogs: at most one of each kind, so that the note of a recording stays
// while its window is closed and opened again. Hiding a dialog keeps its texts, discard()
// deletes it, and the next dialog() makes a new, empty one. The main window owns the program's;
// the recording and grid windows are given them.
class NoteDialogs : public QObject {
    Q_OBJECT
public:
    explicit NoteDialogs(QObject* parent = nullptr);
    // Deletes the dialogs with their texts.
    ~NoteDialogs() override;

    // Returns the dialog of this kind, made (empty, hidden) when none exists yet.
    NoteDialog& dialog(NoteKind kind);
    // True when a dialog of this kind exists now.
    bool exists(NoteKind kind) const;
    // Deletes the dialog of this kind with its texts; nothing when none exists.
    void discard(NoteKind kind);

private:
    // By kind: the recording's, the grid's; a dialog deleted by another road leaves none.
    std::array<QPointer<NoteDialog>, 2> m_dialogs;
    // By kind, where the user last moved the dialog: a new one opens there.
    std::array<std::optional<QPoint>, 2> m_movedPlaces;
};

// Returns where a note dialog of `dialog` size opens: centred on `window`, as a dialog is, and
// moved wholly into the screen's free `area` where the window reaches beyond it.
QPoint notePlace(const QRect& area, const QRect& window, const QSize& dialog);

// Returns the day a note's date text names: "16.12.26 01:03:38" as "Heute" writes it,
// "16.12.2026", "16/12/26" or "2026-12-16"; std::nullopt for a text that names none.
std::optional<QDate> noteDateOf(const QString& text);

// Returns the name a save dialog proposes for a measurement with this note: the note's day (or
// `today` when it names none) and its place, as in "2026-12-16 Bedroom.dat", made safe as a
// file name.
QString proposedFileName(const QString& noteDate, const QString& place, const QDate& today, const QString& suffix);

} // namespace kavelo
