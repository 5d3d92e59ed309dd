// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

namespace kavelo {

// A label that reports a click of the left mouse button, for clickable texts and images.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// Makes a clickable label named for tests and tools, at a geometry in pixels.
ClickLabel* makeClickLabel(QWidget* parent, const QString& name, QRect geometry);

} // namespace kavelo
