// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/portdiscovery.h"

#include "platform/serialdevicemap.h"

namespace kavelo {

// The pattern is the outer loop, so all numbers of one pattern come before the next pattern, and
// the order of the table decides the order of the ports.
QStringList enumerateSerialPorts(const SerialDeviceMap& map)
{
    static const char* const patterns[] = {
        "\\device\\serial",   "COM",
        "\\device\\VCP",      "\\device\\MosChipSerial",
        "\\device\\Oxser",    "\\device\\slabser",
        "\\device\\silabser", "\\device\\ProlificSerial",
    };
    QStringList ports;
    for (const char* pattern : patterns) {
        for (int n = 0; n <= 32; ++n) {
            QString name;
            // A failed read or an empty name is skipped without ending the search, so gaps in the
            // numbering do no harm.
            if (registryReadValue(map, RegistryRoot::LocalMachine, SerialCommKeyPath,
                                  QString::fromLatin1(pattern) + QString::number(n), name)
                && !name.isEmpty())
                ports.append(name);
        }
    }
    return ports;
}

} // namespace kavelo
