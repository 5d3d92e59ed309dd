// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowparts/dialogbuttons.h"

#include "common/texttable.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace kavelo {

QPushButton* makeDialogButton(QWidget* parent, const char* name, TextId caption)
{
    auto* button = new QPushButton(text(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    // A push button in a QDialog starts as auto-default, and Return would then press whichever of
    // them has the focus.
    button->setAutoDefault(false);
    return button;
}

std::pair<QPushButton*, QPushButton*> addConfirmButtons(QWidget* dialog, QHBoxLayout* row, const char* confirmName,
                                                        TextId confirmCaption)
{
    auto* confirm = makeDialogButton(dialog, confirmName, confirmCaption);
    auto* cancel = makeDialogButton(dialog, "cmdAbbrechen", TextId::LeaveCancel);
    confirm->setDefault(true);
    // The stretch goes in before the buttons and takes the spare width, which pushes them right;
    // whatever the caller put in the row earlier stays on the left.
    row->addStretch();
    row->addWidget(confirm);
    row->addWidget(cancel);
    return {confirm, cancel};
}

} // namespace kavelo
