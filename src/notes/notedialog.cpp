// SPDX-License-Identifier: GPL-3.0-or-later
#include "notes/notedialog.h"

#include "common/notedate.h"
#include "common/programtexts.h"
#include "common/texttable.h"
#include "platform/outputfile.h"
#include "platform/twips.h"
#include "platform/windows1252.h"
#include "widgets/formelements.h"
#include "widgets/screenreader.h"
#include "windowparts/fittext.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QTextCursor>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// Lays out, fills and runs the dialog for a measurement's note, and keeps one such dialog for each
// kind. NoteDialogs makes a dialog on first use and lends it a slot for its moved position, which
// outlasts the dialog itself. showModal() places the dialog and blocks; the save button passes
// through saveWithNote(), which checks the mode and the characters before it runs the action set
// by the owner. Whatever hides the dialog ends showModal() and goes through hideEvent(), where a
// move by the user is remembered for placeOver().
constexpr int DialogWidth = 8115;
constexpr int DialogHeight = 3375;
constexpr int LabelLeft = 180;
constexpr int LabelWidth = 7815;
// The wide boxes end at 1350 + 6645 = 7995, the same right edge as their frames at 180 + 7815.
constexpr int BoxLeft = 1350;
constexpr int RowHeight = 285;
constexpr int CommentHeight = 1095;
constexpr int ButtonTop = 2700;
constexpr int ButtonWidth = 1245;
constexpr int ButtonHeight = 465;

// Serves as index into both m_dialogs and m_movedPlaces, so the two arrays must keep the same
// order.
std::size_t kindIndex(NoteKind kind)
{
    return kind == NoteKind::Recording ? 0 : 1;
}

QFont dialogFont()
{
    return sansFont(9.75);
}

// A grey label framed by a rectangle, carrying its caption at the left.
QLabel* makeFieldLabel(QWidget* parent, int index, int top, int width, int height)
{
    auto* label = new QLabel(parent);
    label->setObjectName(u"label2_%1"_s.arg(index));
    label->setGeometry(twipsRect(LabelLeft, top, width, height));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // placeInFrame() searches for the exact text "padding-left: 3px;"; written differently here,
    // the caption would no longer be kept clear of the box.
    label->setStyleSheet(u"QLabel { background: rgb(224, 224, 224); border: 1px solid black; padding-left: 3px; }"_s);
    return label;
}

// Puts a text box inside its field's frame, right of the caption, the frame's border left whole
// on every side; the caption is fitted (fitTexts) into the room left of the box.
void placeInFrame(QWidget* box, QLabel* frame)
{
    const QRect outer = frame->geometry();
    QRect inner = box->geometry();
    // QRect's right() is the last column inside, so 1 less spares the border. The date box needs
    // the trim: it is laid out to end at 1350 + 2835 = 4185, but its frame ends at 180 + 3945 =
    // 4125.
    inner.setRight(outer.right() - 1);
    inner.setTop(std::max(inner.top(), outer.top() + 1));
    inner.setBottom(std::min(inner.bottom(), outer.bottom() - 1));
    box->setGeometry(inner);
    // Frame at 12, 521 wide, box at 90: the room is 90 - 12 - 1 = 77 and the right padding 521 -
    // 77 = 444.
    const int captionRoom = inner.left() - outer.left() - 1;
    frame->setStyleSheet(frame->styleSheet().replace(
        u"padding-left: 3px;"_s, u"padding-left: 3px; padding-right: %1px;"_s.arg(outer.width() - captionRoom)));
}

QLineEdit* makeLineBox(QWidget* parent, const QString& name, int top, int width)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setFrame(false);
    box->setGeometry(twipsRect(BoxLeft, top + 15, width, RowHeight - 30));
    return box;
}

QPushButton* makeButton(QWidget* parent, const QString& name, int left, int top, int height)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setGeometry(twipsRect(left, top, ButtonWidth, height));
    // Enter in a text box must not press a button.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

void NoteCommentEdit::keyPressEvent(QKeyEvent* event)
{
    // Only the key is compared, not its modifiers, so Shift+Enter, which would insert a line
    // separator, is discarded too. Accepting the event keeps it from travelling on to the dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void NoteCommentEdit::insertFromMimeData(const QMimeData* source)
{
    // Content without text, such as a picture, inserts nothing. Text goes in at the cursor and
    // replaces a selection.
    if (source && source->hasText())
        insertPlainText(withoutLineBreaks(source->text()));
}

NoteDialogs::NoteDialogs(QObject* parent)
    : QObject(parent)
{
}

NoteDialogs::~NoteDialogs()
{
    // The dialogs are made without a parent, so they are deleted here. One that showModal() gave
    // to a window and that was deleted with it has left a null QPointer, and deleting null does
    // nothing.
    for (QPointer<NoteDialog>& d : m_dialogs)
        delete d.data();
}

NoteDialog& NoteDialogs::dialog(NoteKind kind)
{
    QPointer<NoteDialog>& slot = m_dialogs[kindIndex(kind)];
    // The pointer is also null when the dialog was deleted along with its parent window, so a dead
    // dialog is replaced, not returned. The returned reference holds only until the dialog is
    // deleted.
    if (!slot)
        slot = new NoteDialog(kind, m_movedPlaces[kindIndex(kind)]);
    return *slot;
}

bool NoteDialogs::exists(NoteKind kind) const
{
    return !m_dialogs[kindIndex(kind)].isNull();
}

void NoteDialogs::discard(NoteKind kind)
{
    QPointer<NoteDialog>& slot = m_dialogs[kindIndex(kind)];
    if (slot) {
        NoteDialog* d = slot.data();
        // The slot is emptied first, so that code run by the hiding already finds no dialog of
        // this kind. hide() comes before the delete because hideEvent() must still run as
        // NoteDialog's own to store a moved position; during destruction the override is no longer
        // reached.
        slot.clear();
        d->hide();
        delete d;
    }
}

NoteDialog::NoteDialog(NoteKind kind, std::optional<QPoint>& movedTo, QWidget* parent)
    : NoteDialog(kind, parent)
{
    // The delegated constructor has already placed the dialog using its own empty slot; with the
    // shared slot in force it must be placed again to open where the last one was moved.
    m_movedTo = &movedTo;
    placeOver(nullptr);
}

// Frames are made before the boxes that are fitted into them, and captions are set before they are
// read out as screen reader names. The window flags ask for a title bar only, without a close
// button.
NoteDialog::NoteDialog(NoteKind kind, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_kind(kind)
{
    // Every caption of the window whole, in every language.
    fitTexts(this);
    const bool grid = kind == NoteKind::Grid;
    setObjectName(grid ? u"frmInfoRFMess"_s : u"frmInfoLangzeitMess"_s);
    setModal(true);
    setFont(dialogFont());
    setFixedSize(px(DialogWidth), px(DialogHeight));

    m_captions[0] = makeFieldLabel(this, 0, 150, 3945, RowHeight);
    m_captions[1] = makeFieldLabel(this, 1, 540, LabelWidth, RowHeight);
    m_captions[2] = makeFieldLabel(this, 2, 930, LabelWidth, RowHeight);
    m_captions[3] = makeFieldLabel(this, 3, 1320, LabelWidth, CommentHeight);

    m_dateBox = makeLineBox(this, u"txtDate"_s, 150, 2835);
    m_placeBox = makeLineBox(this, u"txtLoc"_s, 540, 6645);
    m_operatorBox = makeLineBox(this, u"txtWho"_s, 930, 6645);
    m_commentBox = new NoteCommentEdit(this);
    m_commentBox->setObjectName(u"txtComment"_s);
    m_commentBox->setFrameShape(QFrame::NoFrame);
    // Otherwise Tab would be typed into the comment, and the keyboard could not leave the box with
    // it.
    m_commentBox->setTabChangesFocus(true);
    // The grid's box starts 30 further right and would end at 1380 + 6645 = 8025, past its frame's
    // 7995; placeInFrame() cuts it back.
    m_commentBox->setGeometry(twipsRect(grid ? 1380 : BoxLeft, 1320 + 15, 6645, CommentHeight - 30));

    // The order date, place, operator, comment must match m_captions; boxText() and
    // selectFirstLacking() count the boxes the same way.
    const std::array<QWidget*, 4> boxes{m_dateBox, m_placeBox, m_operatorBox, m_commentBox};
    for (std::size_t i = 0; i < boxes.size(); ++i)
        placeInFrame(boxes[i], m_captions[i]);

    m_nowButton = makeButton(this, u"cmdNow"_s, 4260, 150, 315);
    m_saveButton = makeButton(this, u"cmdSpeichern"_s, grid ? 5520 : 5550, ButtonTop, ButtonHeight);
    m_closeButton = makeButton(this, u"cmdAbbrechen"_s, grid ? 6780 : 6810, ButtonTop, ButtonHeight);
    m_saveButton->setVisible(grid); // the recording's save button is hidden in the design

    const NoteCaptionTexts& t = captionTexts(kind);
    m_captions[0]->setText(text(t.date));
    m_captions[1]->setText(text(t.place));
    m_captions[2]->setText(text(t.operatorName));
    m_captions[3]->setText(text(t.comment));
    m_nowButton->setText(text(t.now));
    m_saveButton->setText(text(t.save));
    m_closeButton->setText(text(t.close));
    setWindowTitle(text(t.title));
    nameForScreenReader();

    // A date goes into the date box, nothing else: a letter typed there is refused.
    static const QRegularExpression datePattern(
        u"\\d{1,2}[./-]\\d{1,2}[./-]\\d{2,4}(\\s+\\d{1,2}:\\d{1,2}(:\\d{1,2})?)?|\\d{4}-\\d{1,2}-\\d{1,2}"_s);
    // The validator acts on typing only: setTexts() can still put any text in the box. An
    // unfinished date such as "16.1" counts as intermediate and may stay.
    m_dateBox->setValidator(new QRegularExpressionValidator(datePattern, m_dateBox));
    // Tab goes through the boxes top to bottom, "Heute" beside the date after it.
    setTabOrder(m_dateBox, m_nowButton);
    // Each call continues from the widget the previous one ended with, so the calls must stay in
    // this order.
    setTabOrder(m_nowButton, m_placeBox);
    setTabOrder(m_placeBox, m_operatorBox);
    setTabOrder(m_operatorBox, m_commentBox);
    setTabOrder(m_commentBox, m_saveButton);
    setTabOrder(m_saveButton, m_closeButton);
    setUpKeys();

    connect(m_nowButton, &QPushButton::clicked, this, &NoteDialog::fillInNow);
    connect(m_saveButton, &QPushButton::clicked, this, &NoteDialog::saveWithNote);
    connect(m_closeButton, &QPushButton::clicked, this, &NoteDialog::dismiss);
    placeOver(nullptr);
}

int NoteDialog::saveMode() const
{
    return m_kind == NoteKind::Recording ? 3 : 2;
}

const NoteCaptionTexts& NoteDialog::captionTexts(NoteKind kind)
{
    return kind == NoteKind::Recording ? RecordingNoteTexts : GridNoteTexts;
}

QString NoteDialog::date() const
{
    return m_dateBox->text();
}

QString NoteDialog::place() const
{
    return m_placeBox->text();
}

QString NoteDialog::operatorName() const
{
    return m_operatorBox->text();
}

QString NoteDialog::comment() const
{
    return m_commentBox->toPlainText();
}

void NoteDialog::setTexts(const QString& date, const QString& place, const QString& operatorName,
                          const QString& comment)
{
    m_dateBox->setText(date);
    m_placeBox->setText(place);
    m_operatorBox->setText(operatorName);
    // setPlainText() passes neither through keyPressEvent() nor insertFromMimeData(), so line
    // breaks have to be taken out here.
    m_commentBox->setPlainText(withoutLineBreaks(comment));
}

void NoteDialog::nameForScreenReader()
{
    const std::array<QWidget*, 4> boxes{m_dateBox, m_placeBox, m_operatorBox, m_commentBox};
    for (std::size_t i = 0; i < boxes.size(); ++i)
        setScreenReaderName(boxes[i], m_captions[i]->text());
}

void NoteDialog::setSaveAction(std::function<bool()> action, std::function<int()> modeInForce)
{
    m_saveAction = std::move(action);
    m_modeInForce = std::move(modeInForce);
}

void NoteDialog::setSaveVisible(bool visible)
{
    // Read-only wins: showModal() calls this at each opening and cannot bring the button back for
    // a saved measurement's note.
    m_saveButton->setVisible(visible && !m_readOnly);
}

void NoteDialog::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    for (QLineEdit* box : {m_dateBox, m_placeBox, m_operatorBox})
        box->setReadOnly(readOnly);
    m_commentBox->setReadOnly(readOnly);
    m_nowButton->setEnabled(!readOnly);
    // Going back to editable does not show the button again; that is left to the next
    // setSaveVisible() or showModal().
    if (readOnly)
        m_saveButton->hide();
}

// Taking the window of `over` as parent also hands it ownership: the dialog is then deleted with
// that window. A dialog already visible keeps its parent, since setParent() would hide it.
void NoteDialog::showModal(bool saveVisible, QWidget* over)
{
    setSaveVisible(saveVisible);
    // A dialog of the main window: the desktop keeps it above that window and gives it the
    // keys (Esc among them), rather than treating it as a window of its own.
    if (QWidget* window = over ? over->window() : nullptr; window && parentWidget() != window && !isVisible())
        setParent(window, windowFlags());
    // Placed after setParent(), which can change the position.
    placeOver(over);
    // Code run in this nested event loop may discard the dialog, so no member may be used after
    // exec() returns.
    exec();
}

void NoteDialog::setClock(std::function<QDateTime()> clock)
{
    m_clock = std::move(clock);
}

QString NoteDialog::nowText(const QDateTime& t)
{
    return noteNowText(t);
}

void NoteDialog::fillInNow()
{
    // The method is public, so the disabled button alone does not keep a read-only date from being
    // overwritten.
    if (m_readOnly)
        return;
    m_dateBox->setText(nowText(m_clock ? m_clock() : QDateTime::currentDateTime()));
    // The date is written: the next box is the one to type in.
    m_placeBox->setFocus(Qt::OtherFocusReason);
}

void NoteDialog::saveWithNote()
{
    // An empty modeInForce, the default in setSaveAction(), ends here as well, as does a mode
    // belonging to the other kind: a recording's dialog saves only in mode 3, the grid's only in
    // mode 2.
    if (!m_modeInForce || m_modeInForce() != saveMode() || !m_saveAction || m_readOnly)
        return;
    // Checked before the action runs, so a note with characters the file cannot hold stops the
    // save before anything is written.
    if (!textsFitTheFile())
        return;
    // The action may discard this dialog (a start from a nested event loop); look again after.
    QPointer<NoteDialog> self(this);
    const bool saved = m_saveAction();
    if (saved && self)
        hide();
}

void NoteDialog::dismiss()
{
    // Ends the exec() in showModal(); the texts stay in the boxes for the next opening.
    hide();
}

// Goes through all four boxes before reporting, so the user sees every refusal in one message, a
// line for each box, and then lands in the topmost box concerned.
bool NoteDialog::textsFitTheFile()
{
    QStringList refusals;
    int first = -1;
    for (int i = 0; i < 4; ++i) {
        if (const auto refused = windows1252Refusal(boxText(i))) {
            QString caption = m_captions[std::size_t(i)]->text();
            // A caption may carry an access key mark or a line break: "&Ort" is reported as "Ort".
            caption.remove(u'&').replace(u'\n', u' ');
            refusals << u"%1: %2"_s.arg(caption.trimmed(), *refused);
            if (first < 0)
                first = i;
        }
    }
    if (first < 0)
        return true;
    QMessageBox box(QMessageBox::Warning, windowTitle(),
                    u"%1\n\n%2\n\n%3"_s.arg(textOrDesign(TextId::NoteCharacters), refusals.join(u'\n'),
                                            textOrDesign(TextId::NoteReplaceCharacters)),
                    QMessageBox::Ok, this);
    box.setObjectName(u"msgNoteCharacters"_s);
    box.exec();
    // Done after the message is closed, so that the focus goes to the box and stays there.
    selectFirstLacking(first);
    return false;
}

QString NoteDialog::boxText(int box) const
{
    switch (box) {
    case 0: return date();
    case 1: return place();
    case 2: return operatorName();
    default: return comment();
    }
}

void NoteDialog::selectFirstLacking(int box)
{
    // The first character the file cannot hold is selected, so typing replaces it.
    const QString text = boxText(box);
    const QStringList lacking = charactersWindows1252Lacks(text);
    qsizetype at = lacking.isEmpty() ? -1 : text.indexOf(lacking.first());
    // Counted in UTF-16 units, as the box counts its positions. For "Bad Ω" the character is found
    // at 4 with length 1, so 4 to 5 is selected.
    const qsizetype length = at < 0 ? 0 : lacking.first().size();
    if (at < 0)
        at = 0; // composed differently in the box: the cursor at its start
    // The array holds the three line boxes only; index 3 is the comment and must be handled before
    // the array is indexed.
    QWidget* widget = box == 3 ? static_cast<QWidget*>(m_commentBox)
                               : std::array<QLineEdit*, 3>{m_dateBox, m_placeBox, m_operatorBox}[std::size_t(box)];
    widget->setFocus(Qt::OtherFocusReason);
    if (box == 3) {
        // textCursor() returns a copy, so the selection shows only once setTextCursor() gives it
        // back. The first setPosition() sets the anchor, the second extends from it.
        QTextCursor cursor = m_commentBox->textCursor();
        cursor.setPosition(int(at));
        cursor.setPosition(int(at + length), QTextCursor::KeepAnchor);
        m_commentBox->setTextCursor(cursor);
    } else {
        static_cast<QLineEdit*>(widget)->setSelection(int(at), int(length));
    }
}

// Area 0 to 1919, dialog 540 wide, window centre at 1900: centred, the left edge would be 1631;
// the limit 1919 + 1 - 540 = 1380 applies instead. The + 1 is there because right() is the last
// column inside.
QPoint notePlace(const QRect& area, const QRect& window, const QSize& dialog)
{
    QRect place(QPoint(), dialog);
    place.moveCenter(window.center());
    // Wholly on the screen, its top left corner foremost.
    place.moveLeft(std::max(area.left(), std::min(place.left(), area.right() + 1 - dialog.width())));
    // The max is outermost, so a dialog taller than the area starts at its top and runs over the
    // bottom: with 800 free and 1000 needed the limit is -200, and the top stays 0.
    place.moveTop(std::max(area.top(), std::min(place.top(), area.bottom() + 1 - dialog.height())));
    return place.topLeft();
}

namespace {

// The program's main window: the window of `over`, else the one main window shown.
const QWidget* programWindowOf(const QWidget* over, const QWidget* self)
{
    if (over)
        return over->window();
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != self && w->isVisible() && qobject_cast<const QMainWindow*>(w))
            return w;
    // With no main window shown, placeOver() centres on the dialog's own screen.
    return nullptr;
}

} // namespace

void NoteDialog::placeOver(const QWidget* over)
{
    const QWidget* window = programWindowOf(over, this);
    const QScreen* screen = window ? window->screen() : this->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect windowRect = window ? window->frameGeometry() : area;
    // The remembered point is given as a rectangle of the dialog's own size, so centring on it
    // yields the same point, and notePlace() brings it back into view if the screen has since
    // changed.
    if (const std::optional<QPoint>& moved = *m_movedTo)
        move(notePlace(area, QRect(*moved, frameGeometry().size()), frameGeometry().size()));
    else
        move(notePlace(area, windowRect, frameGeometry().size()));
    // Baseline for hideEvent(), which takes a large enough distance from here as a move by the
    // user.
    m_placedAt = pos();
}

void NoteDialog::hideEvent(QHideEvent* event)
{
    // Moved by the user: it opens there next time. A shift within the window frame is the
    // desktop making room for its title bar, not the user: taken for a move, the note would creep
    // down the screen each time it opens.
    const QPoint shift = pos() - m_placedAt;
    // The frame's share of the size is the tolerance: with 16 by 39 pixels of frame, a shift of
    // (8, 31) is ignored, while (20, 0) is stored.
    const QSize frame = frameGeometry().size() - size();
    if (std::abs(shift.x()) > frame.width() || std::abs(shift.y()) > frame.height())
        *m_movedTo = pos();
    QDialog::hideEvent(event);
}

std::optional<QDate> noteDateOf(const QString& text)
{
    // A time of day in the text is dropped; only the day is passed on.
    if (const auto moment = noteMomentOf(text))
        return moment->day;
    return std::nullopt;
}

QString proposedFileName(const QString& noteDate, const QString& place, const QDate& today, const QString& suffix)
{
    const QDate day = noteDateOf(noteDate).value_or(today);
    // Only day and place go through safeFileName(); the suffix is added afterwards as given, and
    // an empty one adds no dot.
    const QString name = safeFileName(day.toString(u"yyyy-MM-dd"_s) + u' ' + place);
    return suffix.isEmpty() ? name : name + u'.' + suffix;
}

} // namespace kavelo
