// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "drawing/fonts.h"

#include <QFont>
#include <QRect>
#include <QString>

class QFrame;
class QLabel;
class QWidget;

namespace kavelo {

// Sets the controls' font (8 pt, as MS Sans Serif was) for every widget of the application.
void useProgramFont();

// Makes a label named for tests and tools, at a geometry in pixels.
QLabel* makeLabel(QWidget* parent, const QString& name, QRect geometry);

// Fills the widget's background with `colour` (its palette's window colour).
void fillBackground(QWidget* widget, const QColor& colour);

// Makes a frame that shows which of a group of elements is the chosen one; it lets clicks
// through.
QFrame* makeChoiceFrame(QWidget* parent, const QString& name);
// Puts the frame around `chosen` (an element of the frame's parent) and shows it.
void frameChoice(QFrame* frame, const QWidget* chosen);

} // namespace kavelo
