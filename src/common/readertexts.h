// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/textid.h"

#include <QString>

#include <utility>
#include <vector>

namespace kavelo {

// Returns the German texts of what a screen reader says where a window's captions do not
// already name an element (all five language files have them).
const std::vector<std::pair<TextId, QString>>& readerDesignTexts();

} // namespace kavelo
