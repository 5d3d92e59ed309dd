// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QPushButton;
class QWidget;

namespace kavelo {

// Keeps every caption whole, in every language. The windows' elements were sized for the German texts
// in Windows' fonts; a text that does not fit its element at its design size (a long
// translation, a wider fallback font) is drawn smaller until it fits, or on two lines where a
// label has room for them. A text is never clipped and never elided.
//
// fitTexts(window) watches the window and every element it holds or gets later: labels, push,
// tool, check and radio buttons, group box titles and drop-down boxes. Each is fitted afresh
// whenever it is drawn, so a text set while measuring fits as well as one set at load; an
// element whose text fits again gets its design font back.
void fitTexts(QWidget* window);

// Fits one element now (fitTexts does it before the element is drawn). True when its text fits.
bool fitText(QWidget* element);

// Returns the room an element has for its text, and (textFits) whether `font` lets its text fit
// there: the test and the fitting measure with the same rule.
QRect textRoom(const QWidget* element);
bool textFits(const QWidget* element, const QFont& font);

// Returns, for a text drawn by hand with QPainter::drawText(rect, flags, text), `font` when the
// text fits `rect`, else the largest smaller size at which it does.
QFont fittedFont(const QFont& font, const QString& text, const QRect& rect, int flags);

// Returns the font an element's text is fitted from (its own font before any fitting), and
// (settingFittedFont) whether the fitting is setting the element's font at this moment; for code
// that sizes fonts itself.
QFont unfittedFont(const QWidget* element);
bool settingFittedFont(const QWidget* element);

// Sets a button's caption broken over lines at blanks so that it fits the button's width (a
// push button does not wrap by itself); the whole caption becomes its tooltip.
void setWrappedCaption(QPushButton* button, const QString& caption);

} // namespace kavelo
