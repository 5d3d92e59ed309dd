// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "options.h"

// The archive commands of kavelo-probe: import, list, export, report, check and backup, on the
// archive the windows open (the user folder's) with the same library. Each returns the exit
// code: 0 done; 1 the archive could not be opened or changed, or an output not written (a line
// on standard error says why); check 1 when it found a fault; import 2 when some files could
// not be read (each named) and the rest were added, 1 when Ctrl-C or SIGTERM stopped it (after
// the file it was adding, saying how many went in).
namespace kavelo::probetool {

int archiveCommand(const Options& o);

} // namespace kavelo::probetool
