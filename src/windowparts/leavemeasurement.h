// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace kavelo {

class MeasuringWindow;

// The user's answer to the question before a measurement not saved is left.
enum class LeaveAnswer { Save, Discard, Cancel };
using AskLeave = std::function<LeaveAnswer(QWidget* parent, const QString& text)>;

// Asks the question with the buttons "Speichern", "Verwerfen" and "Abbrechen" of the active
// language.
LeaveAnswer askLeaveQuestion(QWidget* parent, const QString& text);
// Asks the same question with `laterText` on its third button (which answers Cancel), as the
// message box of that objectName.
LeaveAnswer askSaveOrDiscard(QWidget* parent, const QString& text, const QString& laterText, const QString& objectName);

// Applies the one rule for every way out of a measuring window (another mode, the calibration
// editor, the diagnosis, the connection test, a file opened, a new start, the end of the
// program): what the window holds and has not saved (a recording running or stopped, grid
// readings) is never ended or dropped without this question. Save keeps it (a running recording
// stops, then the note with its save button saves it), Discard lets it go, Cancel stays. `text`
// is the question for a measurement not saved; a running one is asked about in the window's own
// words. True when the way out may go on: nothing was held, it was saved, or the user let it
// go.
bool leaveMeasurement(MeasuringWindow* window, const AskLeave& ask, QWidget* parent, const QString& text);
// Does the same with the window's own question for a window that closes.
bool leaveMeasurement(MeasuringWindow* window, const AskLeave& ask, QWidget* parent);

} // namespace kavelo
