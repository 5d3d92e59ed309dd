// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPoint>
#include <QWidget>

namespace kavelo {

// A line element of a window: drawn between two points of its parent, in any direction,
// letting mouse clicks through to what lies under it.
class LineShape : public QWidget {
    Q_OBJECT
public:
    LineShape(QWidget* parent, const QColor& colour, int width = 1);

    // Sets the ends, in the parent's pixel coordinates.
    void setLine(QPoint from, QPoint to);
    QPoint from() const { return m_from; }
    QPoint to() const { return m_to; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour;
    int m_width;
    QPoint m_from;
    QPoint m_to;
};

} // namespace kavelo
