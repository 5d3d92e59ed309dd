// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QFrame;
class QLabel;
class QWidget;

namespace kavelo {

// The windows were laid out for MS Sans Serif and Arial. Liberation Sans has Arial's letter
// widths, so a text takes the room it was given there; where it is not installed the system's
// own sans-serif font stands in (wider letters, which the fitting of texts then absorbs).
QString programFontFamily();
// The same for the fixed-pitch boxes laid out for Courier New: Liberation Mono, or the system's
// fixed font.
QString programMonoFamily();

// The windows' text font at the given size, in the program's family.
QFont sansFont(double points, bool bold = false);
QFont monoFont(double points);

// The controls' font (8 pt, as MS Sans Serif was) for every widget of the application.
void useProgramFont();

// A label named for tests and tools, at a geometry in pixels.
QLabel* makeLabel(QWidget* parent, const QString& name, QRect geometry);

// Fills the widget's background with `colour` (its palette's window colour).
void fillBackground(QWidget* widget, const QColor& colour);

// A frame that shows which of a group of elements is the chosen one; it lets clicks through.
QFrame* makeChoiceFrame(QWidget* parent, const QString& name);
// Puts the frame around `chosen` (an element of the frame's parent) and shows it.
void frameChoice(QFrame* frame, const QWidget* chosen);

} // namespace kavelo
