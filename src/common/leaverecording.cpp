/*
 * Decides whether a window holding a recording may be left. A window that is null or holds nothing
 * passes at once, without a question. Otherwise the question goes to the caller's `ask` or, when
 * that is empty, to a modal message box, and the answer is turned into a call on the window: drop
 * the recording, keep it, or do nothing. The returned bool tells the caller whether to go on, so
 * it must be checked before the window is closed or replaced.
 */
#include "common/leaverecording.h"

#include "common/measuringwindow.h"
#include "common/texttable.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace kavelo {

using namespace Qt::StringLiterals;

LeaveAnswer AskLeaveQuestion(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Question, u"KAVELO 2.2"_s, text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setObjectName(u"msgLeaveRecording"_s);
    // Qt's own button texts would stay English: the program's language names them.
    box.button(QMessageBox::Save)->setText(TextOrDesign(LeaveSaveText));
    box.button(QMessageBox::Discard)->setText(TextOrDesign(LeaveDiscardText));
    box.button(QMessageBox::Cancel)->setText(TextOrDesign(LeaveCancelText));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save: return LeaveAnswer::Save;
    case QMessageBox::Discard: return LeaveAnswer::Discard;
    default: return LeaveAnswer::Cancel;
    }
}

bool LeaveRecording(MeasuringWindow* window, const AskLeave& ask, QWidget* parent, const QString& text)
{
    if (!window)
        return true;
    const HeldRecording held = window->heldRecording();
    if (held == HeldRecording::None)
        return true;
    // `text` is used just for the unsaved case; while running, the caller's wording is passed
    // over.
    const QString question = held == HeldRecording::Running ? TextOrDesign(LeaveRunningText) : text;
    switch (ask ? ask(parent, question) : AskLeaveQuestion(parent, question)) {
    case LeaveAnswer::Cancel: return false;
    case LeaveAnswer::Discard: window->dropRecording(); return true;
    // A save that does not succeed returns false and so stops the leaving, like Cancel.
    case LeaveAnswer::Save: return window->keepRecording();
    }
    return false;
}

bool LeaveRecording(MeasuringWindow* window, const AskLeave& ask, QWidget* parent)
{
    return LeaveRecording(window, ask, parent, TextOrDesign(LeaveUnsavedText));
}

} // namespace kavelo
