#pragma once

#include <QString>

namespace kavelo {

class ProbeLink;
class SerialDeviceMap;

struct PortOpenResult {
    bool opened = false; // false in demo mode too
    QString portName; // "COM7", empty in demo mode
    QString error; // why the port could not be opened; empty otherwise
};

// Closes the port and opens the device of a port box entry such as "COM7". DemoMode is left
// alone. An entry that is no port name, an unknown port, or a device that cannot be opened
// leaves the port closed and says why.
PortOpenResult OpenSelectedPort(ProbeLink& link, const QString& portEntry, const SerialDeviceMap& devices);

// Brings the port and DemoMode into line with the port box: closes the port, then either
// sets demo mode (index 0 or less) or opens the device of the selected COM name. A port that
// is absent or busy leaves the port closed and says why; probe reads then give 0.
PortOpenResult InitMessung(ProbeLink& link, int portIndex, const QString& portEntry, const SerialDeviceMap& devices);

// Used when the connection test continues in demo mode: sets DemoMode from the port index
// without touching the port, and fills the averaging counts 1, 5, 10.
void InitEinstellungen(int portIndex);

} // namespace kavelo
