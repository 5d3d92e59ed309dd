// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/groundtexts.h"
#include "platform/textid.h"

#include <QString>

#include <utility>
#include <vector>

namespace kavelo {

// Returns the German texts of the messages, titles and notices the program adds to the
// windows' captions, as the program says them without a language file (those of the ground
// layers: groundDesignTexts()). Every one of them is in all five language files; a message of
// several paragraphs is put together from its sentences, since a language file's line holds no
// line break.
const std::vector<std::pair<TextId, QString>>& programDesignTexts();

} // namespace kavelo
