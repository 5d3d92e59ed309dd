// SPDX-License-Identifier: GPL-3.0-or-later
#include "probe/portselection.h"

#include "common/programtexts.h"
#include "common/settingsinforce.h"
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

// Turns an entry of the port box into an open device, or into a reason the user can read, and
// decides which probe the program talks to. An entry goes from its port number through the device
// map to a path, which the link opens; if the system refuses it, advice about permissions may lead
// the message. ProbeChoice owns both probes and switches a pointer between them.
QString portAccessAdvice(const QString& portName, const QString& devicePath)
{
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(devicePath);
    // Only permissions are the user's to mend; a port the user may use was refused for its lock.
    if (::access(native.constData(), R_OK | W_OK) == 0 || errno != EACCES)
        return {};
    const QString port = QStringLiteral("%1 (%2)").arg(portName, devicePath);
    struct stat info { };
    // The entry belongs to the system library and a later lookup may overwrite it, so the name is
    // copied out below. It is null when the group has no entry.
    const struct group* owner = ::stat(native.constData(), &info) == 0 ? ::getgrgid(info.st_gid) : nullptr;
    if (!owner)
        return textOrDesign(TextId::PortNoPermission).arg(port);
    const QString group = QString::fromLocal8Bit(owner->gr_name);
    return textOrDesign(TextId::PortGroupOnly).arg(port, group) + u'\n'
           + textOrDesign(TextId::PortJoinGroup).arg(group);
#else
    Q_UNUSED(portName);
    Q_UNUSED(devicePath);
    return {};
#endif
}

PortOpenResult openSelectedPort(ProbeLink& link, const QString& portEntry, const SerialDeviceMap& devices)
{
    PortOpenResult result;
    // Closed before the entry is checked, so that each early return leaves no earlier port open.
    // This also ends the link's search for a lost device.
    link.close();
    result.portName = portEntry;
    const auto number = portNumberOf(portEntry);
    if (!number) {
        result.error = textOrDesign(TextId::NotAPortName).arg(portEntry);
        return result;
    }
    const QString path = devices.devicePathOf(*number);
    if (path.isEmpty()) {
        result.error = textOrDesign(TextId::NoDeviceKnown).arg(portEntry);
        return result;
    }
    QString error;
    result.opened = link.open(path, &error);
    if (!result.opened) {
        result.error = QStringLiteral("%1 (%2): %3").arg(portEntry, path, error);
        if (link.openRefused()) {
            // The system's own message is kept in brackets under the advice.
            if (const QString advice = portAccessAdvice(portEntry, path); !advice.isEmpty()) {
                result.accessDenied = true;
                result.error = advice + QStringLiteral("\n(") + result.error + u')';
            }
        }
    }
    return result;
}

ProbeChoice::ProbeChoice(ProbeLink& link, QObject* parent)
    : QObject(parent)
    , m_link(link)
    , m_serial(link)
    , m_current(&m_serial)
{
    // The choice is checked as each signal arrives, so the connections can stay in place when the
    // probe changes.
    connect(&link, &ProbeLink::replyTimedOut, this, [this](const QByteArray& command) {
        if (m_current == &m_serial)
            Q_EMIT replyTimedOut(command);
    });
    connect(&link, &ProbeLink::portLost, this, [this](const QString& reason) {
        if (m_current == &m_serial)
            Q_EMIT portLost(reason);
    });
    connect(&link, &ProbeLink::portRestored, this, [this] {
        if (m_current == &m_serial)
            Q_EMIT portRestored();
    });
}

PortOpenResult ProbeChoice::openMeasuringPort(int portIndex, const QString& portEntry, const SerialDeviceMap& devices)
{
    // Chosen before the port is closed: closing fails a command in flight and may run its handlers
    // at once, and these should already find the new probe.
    follow(portIndex);
    m_link.close();
    // In demo mode the result is empty, with `opened` false and no error.
    if (m_current == &m_demo)
        return {};
    return openSelectedPort(m_link, portEntry, devices);
}

void ProbeChoice::follow(int portIndex)
{
    // The cast gives both branches one type, since pointers to the two probe classes have no
    // common type of their own.
    m_current = portIndex <= 0 ? static_cast<MeasuringProbe*>(&m_demo) : &m_serial;
}

void initMeasureSettings(ProbeChoice& probes, int portIndex, SettingsInForce& settings)
{
    probes.follow(portIndex);
    settings.fillAveragingCounts();
}

} // namespace kavelo
