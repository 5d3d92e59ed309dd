// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/clicklabel.h"

#include <QMouseEvent>

namespace kavelo {

// A press dragged off the label before the button is released does not count; the base class gets
// the release in any case, for its own text handling.
void ClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && isEnabled())
        Q_EMIT clicked();
    QLabel::mouseReleaseEvent(event);
}

ClickLabel* makeClickLabel(QWidget* parent, const QString& name, QRect geometry)
{
    auto* label = new ClickLabel(parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    return label;
}

} // namespace kavelo
