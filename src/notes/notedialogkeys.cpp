// SPDX-License-Identifier: GPL-3.0-or-later
// The note by keys: the dialog has no default button (Enter must not save or close it by
// accident), so Enter in a line box goes on to the next field and Enter on a focused button
// presses it; Esc closes the dialog, keeping its texts, as "Schließen" does.
#include "notes/notedialog.h"
#include "windowparts/formkeys.h"

#include <QLineEdit>
#include <QPushButton>

namespace kavelo {

void NoteDialog::setUpKeys()
{
    enterGoesToNextField({m_dateBox, m_placeBox, m_operatorBox});
    enterPressesButton({m_nowButton, m_saveButton, m_closeButton});
}

} // namespace kavelo
