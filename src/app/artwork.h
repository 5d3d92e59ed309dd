// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/texttable.h"

#include <QPixmap>

class QPainter;

namespace kavelo {

// Every picture of the program is drawn here at run time, so the program ships no image files.

enum class SideMenuPicture { Display, Recording, Grid, Start, Stop };
QPixmap sideMenuImage(SideMenuPicture picture);

// Returns the flag of the language's country, for the start window's buttons.
QPixmap languageFlag(Language language);

// Paints the program's logo: a probe with its three axes and the name, `width` wide and 5/8 of it
// high, painted from the painter's origin.
void paintProgramLogo(QPainter& p, double width);
QPixmap programLogo(int width);
// Paints the logo on a square of `size`, for the desktop's program icon.
void paintProgramIcon(QPainter& p, double size);

enum class ToolbarPicture { End, Open, Save, Print };
QPixmap toolbarImage(ToolbarPicture picture);

} // namespace kavelo
