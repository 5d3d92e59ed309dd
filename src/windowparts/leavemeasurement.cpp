// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowparts/leavemeasurement.h"

#include "common/texttable.h"
#include "windowparts/measuringwindow.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace kavelo {

using namespace Qt::StringLiterals;

// Decides whether a measuring window may be left. leaveMeasurement() asks the window what it
// holds, puts the question through the caller's `ask` or else the message box here, and turns the
// answer into keepMeasurement(), dropMeasurement() or staying. The message box functions only
// report the answer and change nothing themselves.
LeaveAnswer askLeaveQuestion(QWidget* parent, const QString& text)
{
    return askSaveOrDiscard(parent, text, textOrDesign(TextId::LeaveCancel), u"msgLeaveMeasurement"_s);
}

LeaveAnswer askSaveOrDiscard(QWidget* parent, const QString& text, const QString& laterText, const QString& objectName)
{
    QMessageBox box(QMessageBox::Question, u"KAVELO 2.2"_s, text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setObjectName(objectName);
    // Qt's own button texts would stay English: the program's language names them.
    box.button(QMessageBox::Save)->setText(textOrDesign(TextId::LeaveSave));
    box.button(QMessageBox::Discard)->setText(textOrDesign(TextId::LeaveDiscard));
    box.button(QMessageBox::Cancel)->setText(laterText);
    box.setDefaultButton(QMessageBox::Save);
    // Escape or closing the box thus counts as Cancel, so nothing is saved or dropped by
    // dismissing it.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save: return LeaveAnswer::Save;
    case QMessageBox::Discard: return LeaveAnswer::Discard;
    default: return LeaveAnswer::Cancel;
    }
}

QString MeasuringWindow::leaveQuestion(HeldMeasurement held) const
{
    // A recording's words; a window holding another kind of measurement says its own.
    return textOrDesign(held == HeldMeasurement::Running ? TextId::LeaveRunning : TextId::LeaveUnsaved);
}

// Returns true without asking when there is no window or it holds nothing.
bool leaveMeasurement(MeasuringWindow* window, const AskLeave& ask, QWidget* parent, const QString& text)
{
    if (!window)
        return true;
    const HeldMeasurement held = window->heldMeasurement();
    if (held == HeldMeasurement::None)
        return true;
    // `text` is used only for an unsaved measurement; a running one gets the window's own
    // question, whatever the caller passed.
    const QString question = held == HeldMeasurement::Running ? window->leaveQuestion(held) : text;
    switch (ask ? ask(parent, question) : askLeaveQuestion(parent, question)) {
    case LeaveAnswer::Cancel: return false;
    case LeaveAnswer::Discard: window->dropMeasurement(); return true;
    // Saving can fail; false then stops the way out just as Cancel does.
    case LeaveAnswer::Save: return window->keepMeasurement();
    }
    // Reached only if `ask` returns a value outside the enum, which is treated as staying.
    return false;
}

bool leaveMeasurement(MeasuringWindow* window, const AskLeave& ask, QWidget* parent)
{
    // The empty text for a null window is never shown, since the other overload returns before
    // using it. Asking for the Unsaved wording is enough here, as the Running one is fetched
    // there.
    return leaveMeasurement(window, ask, parent, window ? window->leaveQuestion(HeldMeasurement::Unsaved) : QString());
}

} // namespace kavelo
