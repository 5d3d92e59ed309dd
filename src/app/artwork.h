// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/texttable.h"

#include <QPixmap>

class QPainter;

namespace kavelo {

// Every picture of the program is drawn here at run time, so the program ships no image files.

enum class SideMenuPicture { Display, Recording, Grid, Start, Stop };
QPixmap SideMenuImage(SideMenuPicture picture);

// The flag of the language's country, for the start window's buttons.
QPixmap LanguageFlag(Language language);

// The program's logo: a probe with its three axes and the name, `width` wide and 5/8 of it
// high, painted from the painter's origin.
void PaintProgramLogo(QPainter& p, double width);
QPixmap ProgramLogo(int width);
// The logo on a square of `size`, for the desktop's program icon.
void PaintProgramIcon(QPainter& p, double size);

enum class ToolbarPicture { End, Open, Save, Print };
QPixmap ToolbarImage(ToolbarPicture picture);

} // namespace kavelo
