// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

class QAction;
class QWidget;

namespace kavelo {

// What leaving a measuring window would cost: a recording still running, or a measurement (a
// stopped recording, grid readings) not saved.
enum class HeldMeasurement { None, Running, Unsaved };

// What the mode switching of the main window does with a measuring window (display,
// recording, grid): load it, start and stop a measurement, let it go, print and copy it.
// Everything that differs between the modes is a row of the main window's mode table, not a
// branch of its own.
class MeasuringWindow {
public:
    virtual ~MeasuringWindow() = default;

    // Sets texts, size and starting values; run once after the window is made.
    virtual void initialize() = 0;
    // Sets the title label; the mode choice calls it.
    virtual void setTitle(const QString& title) = 0;
    // Sets up the window for the mode choice, besides its title (the recording ticks its log
    // box and shows its elapsed time).
    virtual void chosen() { }
    // Prepares the start, once the settings bar is locked and the factors are computed, before
    // the settings go to the probe (the recording opens its log file, enables its note
    // button and draws its empty chart).
    virtual void prepareStart() { }
    // Returns whether a start of the window's mode may replace what an earlier start left (the
    // log of a recording that did not end); false: there is no start.
    virtual bool mayStart() { return true; }
    // Starts a measurement with the settings the probe has just been sent.
    virtual void startMeasurement() = 0;
    // Stops the measurement; the values stay on screen.
    virtual void stopMeasurement() = 0;
    // Stops its timers and takes no more probe replies; called before the port is reopened
    // under a window that is about to be replaced.
    virtual void detach() = 0;
    // Returns the window itself: shown as a child, printed and copied.
    virtual QWidget* form() = 0;
    // Fits the window to the width the window area has for it, in the window's own laid-out
    // pixels: a window with a part that can give way (the recording's chart) narrows towards
    // it, so that a panel docked beside it leaves it whole, and takes its laid-out width again
    // when there is room. Called before the window is drawn at the area's scale.
    virtual void fitWidth(int width) { (void)width; }
    // Runs the main window's save command ("tlbSpeichern", mnuSpeichern) for a mode whose row says
    // it saves.
    virtual void saveMeasurement() { }
    // Runs the main window's open command ("tlbReplay", mnuReplay) for a mode whose row says it
    // opens files.
    virtual void openMeasurement() { }
    // Shows a measurement file taken out of the archive, read only: nothing the window does
    // writes to it or beside it, and its title says where it comes from; false when it is not
    // shown (the user has been told why). A window that shows no files shows none.
    virtual bool showArchived(const QString& path)
    {
        (void)path;
        return false;
    }
    // Returns the window's own entries for its measurement (statistics, CSV export, report),
    // which the main window's "Datei" menu shows while the window is open.
    virtual QList<QAction*> measurementActions() { return {}; }

    // Returns the measurement that leaving the window would end or drop (see leaveMeasurement).
    virtual HeldMeasurement heldMeasurement() const { return HeldMeasurement::None; }
    // Returns the question before the window closes on what it holds, in the window's own words.
    virtual QString leaveQuestion(HeldMeasurement held) const;
    // Keeps the measurement: a running recording stops, then the note with its save button
    // saves it. True when it is saved.
    virtual bool keepMeasurement() { return true; }
    // Lets the measurement go: a running recording stops, and what it measured asks nothing
    // more.
    virtual void dropMeasurement() { }
};

} // namespace kavelo
