// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

namespace kavelo {

class SerialDeviceMap;

// Returns the port names for the port box after "Demo", in the order the device map is searched:
// eight value-name patterns, each with the numbers 0 to 32. Duplicates stay.
QStringList enumerateSerialPorts(const SerialDeviceMap& map);

} // namespace kavelo
