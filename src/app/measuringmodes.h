// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/textid.h"
#include "windowparts/mainwindowhost.h"

#include <QList>
#include <QString>

#include <functional>

namespace kavelo {

class MeasuringWindow;
class NoteDialogs;

// One row of the mode table: what a measuring mode does differently from the others when the
// side menu chooses, starts and stops it. The steps themselves, and their order, are the
// main window's and the same for every mode.
struct MeasuringMode {
    SideMenuCommand menuCommand = SideMenuCommand::Display; // the side-menu entry that chooses it
    int measurementMode = 0; // the measurement mode in force while it is chosen: 4, 3, 2
    TextId titleText = TextId::DisplayMode; // the window's title label after the choice
    // Averaging, interval and duration stay enabled (only the recording reads them).
    bool usesRecordingBoxes = false;
    QList<HostCommand> enabledOnChoice; // after the mode is set, before the port opens
    QList<HostCommand> disabledOnStart; // before the settings go to the probe
    QList<HostCommand> enabledOnStop; // after the window has stopped
    // A change of the port box stops a running measurement of this mode.
    bool stopsOnPortChange = false;
    // The main window's open command ("tlbReplay", mnuReplay) and save command
    // ("tlbSpeichern", mnuSpeichern) go to the window's openMeasurement and saveMeasurement.
    bool opensFiles = false;
    bool savesFiles = false;
    // A new window, not yet loaded, owned by its widget; a window with a note keeps it in the
    // note dialogs given.
    std::function<MeasuringWindow*(MainWindowHost&, NoteDialogs&)> create;
};

// Returns the row of a side-menu command or of a measurement mode; null when no measuring mode
// has it.
const MeasuringMode* measuringModeOfMenu(SideMenuCommand command);
const MeasuringMode* measuringModeOf(int measurementMode);

} // namespace kavelo
