// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

namespace kavelo {

// How a window shows the probe's settings code: the display puts range and filter on one
// line (range text ending in five blanks), the recording window on two.
enum class StatusTextStyle { Display, Recording };

// Returns the range and filter text of a settings code; std::nullopt for a code outside the
// table.
std::optional<QString> statusCodeText(int code, StatusTextStyle style);

} // namespace kavelo
