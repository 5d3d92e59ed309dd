#pragma once

#include <QString>

class QPushButton;

namespace kavelo {

// Sets a button's caption broken over lines at blanks so that it fits the button's width
// (a push button does not wrap by itself); the whole caption becomes its tooltip.
void SetWrappedCaption(QPushButton* button, const QString& caption);

} // namespace kavelo
