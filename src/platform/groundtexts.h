// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/textid.h"

#include <QString>

#include <utility>
#include <vector>

namespace kavelo {

// The messages of the ground layers (file reasons, printing, picture files) take their words
// from the program's text table, which lives above them (common/texttable); the table hands
// its lookup down here as the program starts.
using TextLookup = QString (*)(TextId id);
void setGroundTextLookup(TextLookup lookup);

// Returns the text table's text `id`; while no table has handed its lookup down (a tool or
// test of the ground layers alone), its German text.
QString groundText(TextId id);

// Returns the German texts of the ground layers' messages, as the program says them without a
// language file.
const std::vector<std::pair<TextId, QString>>& groundDesignTexts();

} // namespace kavelo
