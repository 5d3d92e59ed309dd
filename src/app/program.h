#pragma once

#include "platform/filelocations.h"

#include <QString>

namespace kavelo {

class StartWindow;
class MainWindow;

// Shows the start window for a program whose files lie where `files` says; the main window
// follows on the user's choice. Both windows delete themselves when closed.
StartWindow* StartProgram(const FileLocations& files);

// The main window once the start window has opened it; null before.
MainWindow* ProgramMainWindow();

} // namespace kavelo
