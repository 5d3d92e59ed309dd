#include "probe/portselection.h"

#include "platform/serialdevicemap.h"
#include "probe/probelink.h"
#include "shell/sharedstate.h"

namespace kavelo {

PortOpenResult OpenSelectedPort(ProbeLink& link, const QString& portEntry, const SerialDeviceMap& devices)
{
    PortOpenResult result;
    link.close();
    result.portName = portEntry;
    const auto number = PortNumberOf(portEntry);
    if (!number) {
        result.error = QStringLiteral("\"%1\" is not a port name").arg(portEntry);
        return result;
    }
    const QString path = devices.devicePathOf(*number);
    if (path.isEmpty()) {
        result.error = QStringLiteral("no device is known as %1").arg(portEntry);
        return result;
    }
    QString error;
    result.opened = link.open(path, &error);
    if (!result.opened)
        result.error = QStringLiteral("%1 (%2): %3").arg(portEntry, path, error);
    return result;
}

PortOpenResult InitMessung(ProbeLink& link, int portIndex, const QString& portEntry, const SerialDeviceMap& devices)
{
    DemoMode = false;
    link.close();
    if (portIndex <= 0) {
        DemoMode = true;
        return {};
    }
    return OpenSelectedPort(link, portEntry, devices);
}

void InitEinstellungen(int portIndex)
{
    DemoMode = portIndex <= 0;
    SettingsRecord.averagingCounts = {1, 5, 10};
}

} // namespace kavelo
