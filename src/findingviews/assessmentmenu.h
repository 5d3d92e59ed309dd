// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/filelocations.h"

#include <QString>

#include <functional>

class QMenu;

namespace kavelo {

// Adds the submenu "Bewertung" (objectName mnuBewertung) to `menu`: "keine" and every
// assessment in the active language, the chosen one ticked. A choice that cannot be kept is
// reported to the user through `notice`.
QMenu* addAssessmentMenu(QMenu* menu, const FileLocations& files, std::function<void(const QString&)> notice);

} // namespace kavelo
