// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>

class QEvent;
class QWidget;

namespace kavelo {

// A window's elements are laid out at fixed places. When the main window has more room than the
// window was laid out for, the window is drawn larger (see scaleForm): every element's place and
// font grow by one factor. Code that places elements keeps using the laid-out places; what it
// reads back, and what it paints by hand, goes through these.

// Returns the factor the window holding `widget` is drawn at; 1 when it is not scaled.
double drawingScale(const QWidget* widget);

// Returns the place the window's code gave `widget`, before scaling (its geometry when not
// scaled).
QRect designGeometry(const QWidget* widget);

// Returns `rect` of a window's laid-out places at `scale`; neighbouring rectangles stay
// neighbours.
QRect scaledRect(const QRect& rect, double scale);

// True for the event a window gets when its drawing scale changes (pictures it made at a size
// are made again).
bool isScaleChange(const QEvent* event);

namespace drawing_scale {
// Properties the scaling keeps on the window and its elements.
inline constexpr const char* ScaleProperty = "kaveloScale";
inline constexpr const char* DesignGeometryProperty = "kaveloDesignGeometry";
} // namespace drawing_scale

} // namespace kavelo
