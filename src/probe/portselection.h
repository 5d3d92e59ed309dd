// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "probe/measuringprobe.h"

#include <QObject>
#include <QString>

namespace kavelo {

class ProbeLink;
class SerialDeviceMap;
struct SettingsInForce;

struct PortOpenResult {
    bool opened = false; // false in demo mode too
    QString portName; // "COM7", empty in demo mode
    QString error; // why the port could not be opened; empty otherwise
    bool accessDenied = false; // the user may not open the device; `error` says what to do
};

// Returns the advice for a user the system refused `devicePath` (port `portName`) to: on Linux,
// when the device's permissions keep the user out, that the device belongs to its group (for
// example "dialout") and how to join it. Empty when the user may use the device (a refusal then
// comes from another program's lock on it) or on other systems.
QString portAccessAdvice(const QString& portName, const QString& devicePath);

// Closes the port and opens the device of a port box entry such as "COM7". An entry that is no
// port name, an unknown port, or a device that cannot be opened leaves the port closed and gives
// the reason.
PortOpenResult openSelectedPort(ProbeLink& link, const QString& portEntry, const SerialDeviceMap& devices);

// The probe the port box chooses: index 0 ("Demo") the demo's, any other the probe on the
// serial port. The one place that knows which is in use: the measuring windows reach the probe
// through current(), and hear of the serial port's trouble from here, only while it is chosen.
class ProbeChoice : public QObject {
    Q_OBJECT
public:
    // Chooses the serial probe until the port box is first followed.
    explicit ProbeChoice(ProbeLink& link, QObject* parent = nullptr);

    // Returns the probe chosen last.
    MeasuringProbe* current() const { return m_current; }
    // Returns the demo's probe, chosen or not (its random numbers are seeded by the windows).
    DemoProbe& demo() { return m_demo; }

    // Brings the port and the probe into line with the port box: closes the port, then either
    // chooses the demo (index 0 or less) or opens the device of the selected COM name. A port
    // that is absent or busy leaves the port closed and gives the reason; probe reads then give 0.
    PortOpenResult openMeasuringPort(int portIndex, const QString& portEntry, const SerialDeviceMap& devices);
    // Chooses the probe of the port box index without touching the port.
    void follow(int portIndex);

Q_SIGNALS:
    // Emitted with the link's replyTimedOut, portLost and portRestored while the serial probe
    // is chosen.
    void replyTimedOut(const QByteArray& command);
    void portLost(const QString& reason);
    void portRestored();

private:
    ProbeLink& m_link;
    SerialProbe m_serial;
    DemoProbe m_demo;
    MeasuringProbe* m_current;
};

// Follows the port index without touching the port, and fills the averaging counts 1, 5, 10 of
// `settings`; used when the connection test continues in demo mode.
void initMeasureSettings(ProbeChoice& probes, int portIndex, SettingsInForce& settings);

} // namespace kavelo
