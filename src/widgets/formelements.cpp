// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/formelements.h"

#include "widgets/drawingscale.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>

namespace kavelo {

using namespace Qt::StringLiterals;

void useProgramFont()
{
    QApplication::setFont(sansFont(8));
}

QLabel* makeLabel(QWidget* parent, const QString& name, QRect geometry)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    return label;
}

void fillBackground(QWidget* widget, const QColor& colour)
{
    // Without this the palette's window colour would not be painted behind a child widget.
    widget->setAutoFillBackground(true);
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, colour);
    widget->setPalette(p);
}

QFrame* makeChoiceFrame(QWidget* parent, const QString& name)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    // The selector names this one object, so the object name has to be set and usable as a style
    // sheet id.
    frame->setStyleSheet(u"#%1 { border: 2px solid #000080; }"_s.arg(name));
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    frame->hide();
    return frame;
}

void frameChoice(QFrame* frame, const QWidget* chosen)
{
    // Two pixels more on each side, the border's thickness: an element of 50 x 20 gets a frame of
    // 54 x 24 with the border just outside it.
    frame->setGeometry(designGeometry(chosen).adjusted(-2, -2, 2, 2));
    frame->show();
    frame->raise();
}

} // namespace kavelo
