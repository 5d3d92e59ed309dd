// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>

class QAbstractButton;
class QWidget;

namespace kavelo {

// Keys of the forms and dialogs beyond what Qt gives them, the same in every window.

// Makes Enter (or Return) in one of these boxes go on to the next field, as Tab does: a form is
// filled in from the keyboard without saving or closing it by accident.
void enterGoesToNextField(const QList<QWidget*>& fields);

// Makes Enter on one of these buttons, while it has the focus, press it, as Space does (a button
// that is no dialog's default otherwise leaves Enter alone).
void enterPressesButton(const QList<QAbstractButton*>& buttons);

// Makes the arrow keys Up and Down move between these boxes, one above the other in a column.
void arrowsMoveInColumn(const QList<QWidget*>& column);

} // namespace kavelo
