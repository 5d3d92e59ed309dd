// SPDX-License-Identifier: GPL-3.0-or-later
#include "probe/portselection.h"

#include "common/programtexts.h"
#include "common/sharedstate.h"
#include "common/texttable.h"
#include "platform/serialdevicemap.h"
#include "probe/probelink.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kavelo {

QString portAccessAdvice(const QString& portName, const QString& devicePath)
{
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(devicePath);
    // Only permissions are the user's to mend; a port the user may use was refused for its lock.
    if (::access(native.constData(), R_OK | W_OK) == 0 || errno != EACCES)
        return {};
    const QString port = QStringLiteral("%1 (%2)").arg(portName, devicePath);
    struct stat info { };
    const struct group* owner = ::stat(native.constData(), &info) == 0 ? ::getgrgid(info.st_gid) : nullptr;
    if (!owner)
        return textOrDesign(192).arg(port);
    const QString group = QString::fromLocal8Bit(owner->gr_name);
    return textOrDesign(190).arg(port, group) + u'\n' + textOrDesign(191).arg(group);
#else
    Q_UNUSED(portName);
    Q_UNUSED(devicePath);
    return {};
#endif
}

PortOpenResult openSelectedPort(ProbeLink& link, const QString& portEntry, const SerialDeviceMap& devices)
{
    PortOpenResult result;
    link.close();
    result.portName = portEntry;
    const auto number = portNumberOf(portEntry);
    if (!number) {
        result.error = textOrDesign(NotAPortNameText).arg(portEntry);
        return result;
    }
    const QString path = devices.devicePathOf(*number);
    if (path.isEmpty()) {
        result.error = textOrDesign(NoDeviceKnownText).arg(portEntry);
        return result;
    }
    QString error;
    result.opened = link.open(path, &error);
    if (!result.opened) {
        result.error = QStringLiteral("%1 (%2): %3").arg(portEntry, path, error);
        if (link.openRefused()) {
            if (const QString advice = portAccessAdvice(portEntry, path); !advice.isEmpty()) {
                result.accessDenied = true;
                result.error = advice + QStringLiteral("\n(") + result.error + u')';
            }
        }
    }
    return result;
}

PortOpenResult openMeasuringPort(ProbeLink& link, int portIndex, const QString& portEntry,
                                 const SerialDeviceMap& devices)
{
    DemoMode = false;
    link.close();
    if (portIndex <= 0) {
        DemoMode = true;
        return {};
    }
    return openSelectedPort(link, portEntry, devices);
}

void initMeasureSettings(int portIndex, SettingsInForce& settings)
{
    DemoMode = portIndex <= 0;
    settings.fillAveragingCounts();
}

} // namespace kavelo
