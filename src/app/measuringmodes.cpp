// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/measuringmodes.h"

#include "display/displaywindow.h"
#include "grid/gridwindow.h"
#include "recording/recordingwindow.h"

#include <array>

namespace kavelo {

namespace {

// Holds the table of the three measuring modes and looks up rows in it, either by side-menu
// command or by measurement mode number. The differences between modes are plain data, apart from
// a create function that builds the mode's window. Both lookups hand out pointers into this one
// table, and callers must be ready for null.
const std::array<MeasuringMode, 3>& modes()
{
    // Built on the first call and kept until the program ends, so pointers to its rows stay valid
    // after a lookup returns.
    static const std::array<MeasuringMode, 3> modes{{
        {.menuCommand = SideMenuCommand::Display,
         .measurementMode = 4,
         .titleText = TextId::DisplayMode,
         .usesRecordingBoxes = false,
         .enabledOnChoice = {},
         .disabledOnStart = {},
         .enabledOnStop = {},
         .stopsOnPortChange = true,
         .opensFiles = false,
         .savesFiles = false,
         .create = [](MainWindowHost& host, NoteDialogs&) -> MeasuringWindow* { return new DisplayWindow(host); }},
        {.menuCommand = SideMenuCommand::Recording,
         .measurementMode = 3,
         .titleText = TextId::RecordingMode,
         .usesRecordingBoxes = true,
         .enabledOnChoice = {HostCommand::Save, HostCommand::Replay},
         .disabledOnStart = {HostCommand::Save, HostCommand::Replay},
         .enabledOnStop = {HostCommand::Save, HostCommand::Replay},
         .stopsOnPortChange = true,
         .opensFiles = true,
         .savesFiles = true,
         .create = [](MainWindowHost& host, NoteDialogs& notes) -> MeasuringWindow* {
             return new RecordingWindow(host, notes);
         }},
        {.menuCommand = SideMenuCommand::Grid,
         .measurementMode = 2,
         .titleText = TextId::GridMode,
         .usesRecordingBoxes = false,
         .enabledOnChoice = {HostCommand::Save},
         .disabledOnStart = {HostCommand::Replay},
         .enabledOnStop = {HostCommand::Replay, HostCommand::Start},
         .stopsOnPortChange = false,
         .opensFiles = true,
         .savesFiles = true,
         .create = [](MainWindowHost& host, NoteDialogs& notes) -> MeasuringWindow* {
             return new GridWindow(host, notes);
         }},
    }};
    return modes;
}

} // namespace

const MeasuringMode* measuringModeOfMenu(SideMenuCommand command)
{
    // The loop variable must stay a reference: the address returned is that of the row in the
    // table, not of a copy.
    for (const MeasuringMode& m : modes())
        if (m.menuCommand == command)
            return &m;
    // Start and Stop are side-menu commands too, but no row carries them, so they end here.
    return nullptr;
}

const MeasuringMode* measuringModeOf(int measurementMode)
{
    for (const MeasuringMode& m : modes())
        if (m.measurementMode == measurementMode)
            return &m;
    // The rows carry 4, 3 and 2; a value such as 0 or 1 gives null.
    return nullptr;
}

} // namespace kavelo
