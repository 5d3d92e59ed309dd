// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace kavelo {

// What a screen reader (Orca, through AT-SPI) says for the program's widgets. Each window names
// its elements in one function of its own, called where it sets its texts, so the names speak
// the chosen language.

// Lets screen readers see what Qt cannot find out by itself: a ClickLabel is a button a reader can
// press, and a value label says what its number is. Idempotent; the naming functions below
// call it too.
void installScreenReaderSupport();

// Sets the name a reader says for `widget` and, when given, the description it adds on request.
void setScreenReaderName(QWidget* widget, const QString& name, const QString& description = {});

// Names a label that shows a value: the reader says `quantity`, then the label's text as it is
// at that moment ("X-Achse: 12,3 V/m"), and hears each new value as the label changes.
void nameValueForScreenReader(QLabel* label, const QString& quantity, const QString& description = {});

// Returns the words of a caption as a reader should say them: without "&" marks, line breaks and
// surrounding blanks ("Start\nMessung " says "Start Messung").
QString spokenCaption(const QString& caption);

} // namespace kavelo
