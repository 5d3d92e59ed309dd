#pragma once

#include "shell/texttable.h"

#include <QPixmap>

namespace kavelo {

// Every picture of the program is drawn here at run time, so the program ships no image files.

enum class SideMenuPicture { Display, Recording, Grid, Start, Stop };
QPixmap SideMenuImage(SideMenuPicture picture);

// The flag of the language's country, for the start window's buttons.
QPixmap LanguageFlag(Language language);

// The program's logo: a probe with its three axes and the name.
QPixmap ProgramLogo(int width);

enum class ToolbarPicture { End, Open, Save, Print };
QPixmap ToolbarImage(ToolbarPicture picture);

} // namespace kavelo
