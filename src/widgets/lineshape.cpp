// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/lineshape.h"

#include "widgets/drawingscale.h"

#include <QPainter>

namespace kavelo {

LineShape::LineShape(QWidget* parent, const QColor& colour, int width)
    : QWidget(parent)
    , m_colour(colour)
    , m_width(width)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

void LineShape::setLine(QPoint from, QPoint to)
{
    m_from = from;
    m_to = to;
    // The widget covers the line and half its width on every side.
    const int pad = m_width;
    setGeometry(QRect(from, to).normalized().adjusted(-pad, -pad, pad, pad));
    update();
}

void LineShape::paintEvent(QPaintEvent* /*event*/)
{
    QPainter p(this);
    // The line's ends are in the window's laid-out places; drawn larger, the painter scales them.
    if (const double scale = drawingScale(this); scale != 1.0)
        p.scale(scale, scale);
    QPen pen(m_colour, m_width);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    const QPoint origin = designGeometry(this).topLeft();
    if (m_from.x() == m_to.x() || m_from.y() == m_to.y()) {
        // Straight lines fill whole pixels, as the window system draws them.
        QRect r = QRect(m_from - origin, m_to - origin).normalized();
        if (r.width() == 1)
            r.setWidth(m_width);
        else
            r.setHeight(m_width);
        p.fillRect(r, m_colour);
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.drawLine(m_from - origin, m_to - origin);
}

} // namespace kavelo
