// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>

#include <optional>

namespace kavelo {

// Reads a value as the recording's log lines and the grid's value table write it: an optional
// minus, 1 to 9 digits, and 1 to 6 decimals after a comma or a point when there is a separator;
// below 1e8, so that it is written back with at most 9 digits. Returns the number as a double
// (every such text has at most 15 significant digits, so it is kept exactly as written) and
// its decimals; std::nullopt for anything else ("1e3", "+4", "5.", blanks around it).
struct WrittenValue {
    double value = 0.0;
    int decimals = 0;
};
std::optional<WrittenValue> readWrittenValue(QStringView text);

} // namespace kavelo
