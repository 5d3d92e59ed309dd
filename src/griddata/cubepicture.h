// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPixmap>

namespace kavelo {

// Returns the grid window's measuring cursor: the probe's cube with its three axes, drawn at
// run time like the program's other pictures, on a transparent ground.
QPixmap cubeCursorPicture(int size);

} // namespace kavelo
