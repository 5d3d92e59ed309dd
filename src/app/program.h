// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/mainwindow.h"
#include "common/texttable.h"
#include "platform/filelocations.h"

#include <QString>

namespace kavelo {

class StartWindow;

// Shows the start window for a program whose files lie where `files` says; the main window
// follows on the user's choice. Both windows delete themselves when closed. `texts` becomes
// the installed text table, whose language the start window chooses; it outlives the windows.
StartWindow* startProgram(const FileLocations& files, TextTable& texts);
// Does the same with the main window's surroundings given (its files in `environment.files`): the
// program as a user starts it, on a test's clock, dialogs or printer.
StartWindow* startProgram(const MainWindowEnvironment& environment, TextTable& texts);

// Returns the main window once the start window has opened it; null before.
MainWindow* programMainWindow();

} // namespace kavelo
