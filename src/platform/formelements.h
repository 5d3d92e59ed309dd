#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QLabel;
class QWidget;

namespace kavelo {

// The windows' text font, "MS Sans Serif" at the given size, falling back to the system's
// sans-serif font where that is missing.
QFont SansFont(double points, bool bold = false);

// A label named for tests and tools, at a geometry in pixels.
QLabel* MakeLabel(QWidget* parent, const QString& name, QRect geometry);

} // namespace kavelo
