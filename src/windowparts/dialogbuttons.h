// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/textid.h"

#include <utility>

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace kavelo {

// Makes a dialog's push button, named for tests and tools, with its caption in the active
// language. Return in the dialog's fields goes to its default button alone, never to whichever
// button was pressed last.
QPushButton* makeDialogButton(QWidget* parent, const char* name, TextId caption);

// Makes the confirming button of a dialog (its default) and "Abbrechen", in that order, at the
// right end of `row`.
std::pair<QPushButton*, QPushButton*> addConfirmButtons(QWidget* dialog, QHBoxLayout* row, const char* confirmName,
                                                        TextId confirmCaption);

} // namespace kavelo
