// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/drawingscale.h"

#include <QDynamicPropertyChangeEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace kavelo {

using namespace drawing_scale;

// Walks from the widget up through its parents and takes the first scale it meets. The walk ends
// at the window, so a window without the property reads as 1 even when its parent window is
// scaled.
double drawingScale(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant scale = w->property(ScaleProperty);
        if (scale.isValid())
            return scale.toDouble();
        if (w->isWindow())
            break;
    }
    return 1.0;
}

QRect designGeometry(const QWidget* widget)
{
    const QVariant design = widget->property(DesignGeometryProperty);
    return design.isValid() ? design.toRect() : widget->geometry();
}

QRect scaledRect(const QRect& rect, double scale)
{
    if (scale == 1.0)
        return rect;
    const auto at = [scale](int v) { return int(std::lround(v * scale)); };
    // Both edges scaled, so elements that touch at scale 1 still touch; drawn smaller, a line a
    // pixel thick keeps its pixel.
    const auto extent = [&at](int from, int length) {
        // At 1.5, left 3 and width 5 give edges 5 and 12, so a width of 7, and a neighbour
        // starting at 8 begins at 12. Rounding the width by itself would give 8 and overlap it.
        return std::max(at(from + length) - at(from), length > 0 ? 1 : 0);
    };
    return {at(rect.left()), at(rect.top()), extent(rect.left(), rect.width()), extent(rect.top(), rect.height())};
}

bool isScaleChange(const QEvent* event)
{
    return event->type() == QEvent::DynamicPropertyChange
           && static_cast<const QDynamicPropertyChangeEvent*>(event)->propertyName() == ScaleProperty;
}

} // namespace kavelo
