#pragma once

#include <QString>

namespace kavelo {

class frmSplash;

// Shows the start window for a program living in `programDir`; the main window follows on the
// user's choice. Both windows delete themselves when closed.
frmSplash* StartProgram(const QString& programDir);

} // namespace kavelo
