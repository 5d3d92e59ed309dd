// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/titlelabel.h"

#include <QLabel>

namespace kavelo {

// The label comes back without text or geometry, which are left to the caller. Auto-fill is needed
// for the dark blue to be painted behind the white text.
QLabel* makeTitleLabel(QWidget* window)
{
    auto* label = new QLabel(window);
    label->setObjectName(QStringLiteral("lblWindow"));
    QFont font = label->font();
    font.setPointSize(18);
    font.setBold(true);
    label->setFont(font);
    label->setAutoFillBackground(true);
    QPalette colours = label->palette();
    colours.setColor(QPalette::Window, QColor(0, 0, 128));
    colours.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(colours);
    return label;
}

} // namespace kavelo
