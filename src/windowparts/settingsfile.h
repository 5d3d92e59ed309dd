// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/filelocations.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace kavelo {

class SettingsBar;

// The user's basic settings: the six list indices of the settings bar, one line in the
// program's directory.
inline const QString SettingsFileName = QStringLiteral("kavelo22.cfg");

// Port, range, averaging, filter, interval, duration: the order of the file.
using SettingsIndices = std::array<int, 6>;

// Returns each number as a sign position (blank or "-"), its digits and one blank; then CR LF.
QByteArray formatSettingsLine(const SettingsIndices& indices);

// Returns the leading numbers of a settings file, separated by any mix of blanks, commas and line
// ends, at most six. Reading stops at anything else, or at a number outside 16 bits.
QList<int> parseSettingsNumbers(const QByteArray& text);

// Writes the bar's indices to the user's settings file, replacing it as a whole or not at all.
// On failure the reason comes back, naming the file.
std::optional<QString> saveComboBoxes(const SettingsBar& bar, const FileLocations& files);

// Sets the six boxes from the settings file (the user's, else a shipped one). A box whose number is missing or
// not one of its indices keeps the index it has. Returns the number of boxes set. A file that
// is there but cannot be used (not a regular file, too large, unreadable) sets nothing and
// says why in `error`; a missing file is no error.
int setComboBoxes(SettingsBar& bar, const FileLocations& files, QString* error = nullptr);

} // namespace kavelo
