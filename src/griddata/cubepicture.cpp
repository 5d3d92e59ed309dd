// SPDX-License-Identifier: GPL-3.0-or-later
#include "griddata/cubepicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>

namespace kavelo {

// Draws an oblique cube with three coloured axes on a transparent pixmap. Paint order matters: the
// filled faces come first, the axes go over them, and a dot covers the joint of the axes. Faces
// and axes scale with the size, while pen widths and the dot stay fixed.
QPixmap cubeCursorPicture(int size)
{
    QPixmap pixmap(size, size);
    // A new QPixmap holds undefined pixels, so it is cleared before painting starts.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    // An oblique cube: front face, top face and right face.
    const double s = size;
    const double edge = s * 0.62;
    const double depth = s * 0.26;
    // At size 100 the front face starts at (8, 30) with edge 62; with the depth of 26 the cube
    // spans 8 to 96 across and 4 to 92 down.
    const QPointF front(s * 0.08, s * 0.92 - edge);
    const QRectF face(front, QSizeF(edge, edge));
    const QPointF back(depth, -depth);
    const QPolygonF top{face.topLeft(), face.topLeft() + back, face.topRight() + back, face.topRight()};
    const QPolygonF right{face.topRight(), face.topRight() + back, face.bottomRight() + back, face.bottomRight()};

    const QPen outline(QColor(30, 40, 70), 1.4);
    p.setPen(outline);
    QLinearGradient frontShade(face.topLeft(), face.bottomRight());
    frontShade.setColorAt(0, QColor(215, 225, 240));
    frontShade.setColorAt(1, QColor(150, 165, 195));
    p.setBrush(frontShade);
    p.drawRect(face);
    p.setBrush(QColor(235, 240, 250));
    p.drawPolygon(top);
    p.setBrush(QColor(120, 135, 170));
    p.drawPolygon(right);

    // The three measuring axes from the front corner: X green, Y orange, Z red.
    const QPointF corner = face.bottomLeft() + QPointF(edge * 0.5, -edge * 0.5);
    // Each direction is an offset from the middle of the front face, so 0.42 of the edge keeps X
    // and Z inside it.
    const std::pair<QColor, QPointF> axes[] = {
        {QColor(0, 200, 0), QPointF(edge * 0.42, 0)},
        {QColor(255, 128, 0), QPointF(back.x() * 0.9, back.y() * 0.9)},
        {QColor(255, 0, 0), QPointF(0, -edge * 0.42)},
    };
    for (const auto& [colour, direction] : axes) {
        p.setPen(QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(corner, corner + direction);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 40, 70));
    p.drawEllipse(corner, 2.2, 2.2);
    return pixmap;
}

} // namespace kavelo
