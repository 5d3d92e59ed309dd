#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace kavelo {

class MeasuringWindow;

// The user's answer to the question before a recording is left.
enum class LeaveAnswer { Save, Discard, Cancel };
using AskLeave = std::function<LeaveAnswer(QWidget* parent, const QString& text)>;

// The question with the buttons "Speichern", "Verwerfen" and "Abbrechen" of the active language.
LeaveAnswer AskLeaveQuestion(QWidget* parent, const QString& text);

// The one rule for every way out of a recording (another mode, the calibration editor, the
// diagnosis, the connection test, a file opened, the end of the program): a running recording,
// or a stopped one not saved, is never ended or dropped without this question. Save keeps it
// (stops it and saves it through the note), Discard lets it go, Cancel stays. `text` is the
// question for a stopped recording; a running one is asked about in its own words. True when
// the way out may go on: nothing was held, it was saved, or the user let it go.
bool LeaveRecording(MeasuringWindow* window, const AskLeave& ask, QWidget* parent, const QString& text);
// The same with the question for a window that closes.
bool LeaveRecording(MeasuringWindow* window, const AskLeave& ask, QWidget* parent);

} // namespace kavelo
