// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>

class QWidget;

namespace kavelo {

// Draws a window laid out at fixed places larger: every element's place and size and every font
// grow by `scale`, so texts are set at the larger size and stay sharp; pictures painted by hand
// read drawingScale() and paint at it. Scale 1 gives the laid-out window exactly. Places and
// fonts the window's code sets later (an element moved while measuring, a font changed) are taken
// as laid-out ones and scaled as well. Elements inside a layout keep to their layout, and the
// inner parts of Qt's composite widgets (a box's list, a scroll area's view) to their owner.
// Returns the window's size at that scale.
QSize scaleForm(QWidget* form, double scale);

// Returns the window's own laid-out size, whatever scale it is drawn at.
QSize designSizeOf(const QWidget* form);

// Returns the scale for a window laid out at `design` in an area of `room`, when `designRoom`
// is the area the main window gives at its own laid-out size: 1 up to that size, and beyond it
// the window grows with the area (keeping the share of the area it has there), never beyond the
// area. An area a little smaller than the window (a panel docked beside it on a laptop's
// screen) draws it smaller to fit, down to SmallestFormScale; with less room it keeps its size
// and the area scrolls.
double formScaleFor(QSize design, QSize room, QSize designRoom);
inline constexpr double SmallestFormScale = 0.875;

} // namespace kavelo
