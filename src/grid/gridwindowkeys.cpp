// SPDX-License-Identifier: GPL-3.0-or-later
// The grid's points by keys, as the mouse has them: with the map focused (Tab), the arrow keys
// move the cursor to the neighbouring point (the mouse over a point), Enter or Space takes the
// reading there (a click on the cursor), and a digit 1 to 9 takes it at that point (a click on
// the point's number).
#include "grid/gridwindow.h"
#include "griddata/fieldmap.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>

#include <cmath>

namespace kavelo {

namespace {

// The point next to `from` in the direction (dx, dy) on the map; `from` itself at the edge.
int neighbourPoint(int from, int dx, int dy)
{
    const GridPointTable points = gridPointCoordinates();
    const GridPoint& start = points[std::size_t(from - 1)];
    int best = from;
    float bestScore = 0.0f;
    for (int k = 1; k <= 9; ++k) {
        const float x = points[std::size_t(k - 1)].x - start.x;
        const float y = points[std::size_t(k - 1)].y - start.y;
        const float along = x * float(dx) + y * float(dy);
        const float across = std::abs(x * float(dy) - y * float(dx));
        // Within 45 degrees of the direction; the one most straight ahead, then the nearest.
        if (along <= 0.5f || across >= along)
            continue;
        const float score = along + 4.0f * across;
        if (best == from || score < bestScore) {
            best = k;
            bestScore = score;
        }
    }
    return best;
}

class GridMapKeys : public QObject {
public:
    explicit GridMapKeys(GridWindow& window)
        : QObject(&window)
        , m_window(window)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false; // Ctrl+1 and the like belong to the main window
        const int point = m_window.selectedPoint() >= 1 ? m_window.selectedPoint() : 1;
        switch (key->key()) {
        case Qt::Key_Left: m_window.hoverPoint(neighbourPoint(point, -1, 0)); return true;
        case Qt::Key_Right: m_window.hoverPoint(neighbourPoint(point, 1, 0)); return true;
        case Qt::Key_Up: m_window.hoverPoint(neighbourPoint(point, 0, -1)); return true;
        case Qt::Key_Down: m_window.hoverPoint(neighbourPoint(point, 0, 1)); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space: m_window.takeReading(); return true;
        default: break;
        }
        if (key->key() >= Qt::Key_1 && key->key() <= Qt::Key_9) {
            m_window.choosePoint(key->key() - Qt::Key_0);
            return true;
        }
        return false;
    }

private:
    GridWindow& m_window;
};

} // namespace

void GridWindow::setUpKeys()
{
    m_map->setFocusPolicy(Qt::StrongFocus);
    m_map->installEventFilter(new GridMapKeys(*this));
    // Reading order: the choices at the top right, then the map below the table, then the note
    // button at the bottom right.
    setTabOrder(m_keepMapBox, m_map);
    setTabOrder(m_map, m_noteButton);
}

} // namespace kavelo
