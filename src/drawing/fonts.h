// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QString>

namespace kavelo {

// The windows were laid out for MS Sans Serif and Arial. Liberation Sans has Arial's letter
// widths, so a text takes the room it was given there; where it is not installed Arial itself
// (every Windows has it), else the system's own sans-serif font stands in (wider letters, which
// the fitting of texts then absorbs). Returns the family to use.
QString programFontFamily();
// Returns the same for the fixed-pitch boxes laid out for Courier New: Liberation Mono, Courier
// New, or the system's fixed font.
QString programMonoFamily();

// Returns the windows' text font at the given size, in the program's family.
QFont sansFont(double points, bool bold = false);
QFont monoFont(double points);

} // namespace kavelo
