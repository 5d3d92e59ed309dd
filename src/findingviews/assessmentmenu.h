// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/filelocations.h"

#include <QString>

#include <functional>

class QMenu;

namespace kavelo {

class AssessmentChoice;

// Adds the submenu "Bewertung" (objectName mnuBewertung) to `menu`: "keine" and every
// assessment of `choice` in the active language, the chosen one ticked; an entry chooses and
// keeps the choice in `files`. A choice that cannot be kept is reported to the user through
// `notice`. The choice outlives the menu.
QMenu* addAssessmentMenu(QMenu* menu, AssessmentChoice& choice, const FileLocations& files,
                         std::function<void(const QString&)> notice);

} // namespace kavelo
