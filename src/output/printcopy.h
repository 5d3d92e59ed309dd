// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

#include <memory>
#include <optional>

class QPrinter;
class QWidget;

namespace kavelo {

// Returns the window's client area with all its elements, pixel for pixel as it is shown.
QImage formImage(QWidget* window);

// Puts the window's image on the clipboard as a bitmap, replacing what it held.
void copyFormToClipboard(QWidget* window);

// Returns the system's default printer, or null with the reason when no printer is set up.
std::unique_ptr<QPrinter> defaultPrinter(QString* why);

// Prints the window's image on one landscape page at its size on screen: no header, no
// margins, no scaling beyond the printer's resolution. Returns the reason when it failed.
std::optional<QString> printForm(QWidget* window, QPrinter& printer);

} // namespace kavelo
