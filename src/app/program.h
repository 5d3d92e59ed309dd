#pragma once

#include <QString>

namespace kavelo {

class frmSplash;
class MDIForm1;

// Shows the start window for a program living in `programDir`; the main window follows on the
// user's choice. Both windows delete themselves when closed.
frmSplash* StartProgram(const QString& programDir);

// The main window once the start window has opened it; null before.
MDIForm1* ProgramMainWindow();

} // namespace kavelo
