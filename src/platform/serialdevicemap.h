// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/filelocations.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kavelo {

// Returns the port number of a port name: the decimal number after "COM" (COM12 gives 12);
// std::nullopt for "Demo" or anything not of that form.
std::optional<int> portNumberOf(const QString& entry);

// The system's serial devices under the COM names the user sees in the port box.
//
// On Windows the names are the system's own. Elsewhere a fixed rule names the devices
// (/dev/ttyS<n> is COM<n+1>, /dev/ttyUSB<n> COM<n+101>, /dev/ttyACM<n> COM<n+201>), and the
// file serialports.cfg in the program's directory binds further COM names to any device path,
// one "COMn /device/path" per line. A binding replaces a device the rule gave the same name.
//
// Each entry also carries a value name of the form the port enumeration looks up
// ("\device\serial0", "COM3", ...), so one enumeration rule serves every system.
class SerialDeviceMap {
public:
    struct Entry {
        QString valueName; // key of the device map
        QString portName; // "COM7"
        QString devicePath; // what the serial port opens
    };

    SerialDeviceMap() = default;
    explicit SerialDeviceMap(QList<Entry> entries);

    // Returns the machine's map: its serial devices plus the bindings of the program's
    // serialports.cfg. Problems in the file (unreadable, malformed lines) are collected in
    // `warnings`.
    static SerialDeviceMap system(const FileLocations& files, QStringList* warnings = nullptr);

    // The port enumeration finds at most this many bindings (value names COM0 to COM32).
    static constexpr int MaxBindings = 33;

    // Returns the bindings of a serialports.cfg text; malformed lines are skipped with a
    // warning each, and so is every binding after the 33rd, named with its line.
    static QList<Entry> parseBindings(const QString& text, const QString& fileName, QStringList* warnings);

    // Returns the device path of COM<number>; empty when no device has that name.
    QString devicePathOf(int portNumber) const;

    const QList<Entry>& entries() const { return m_entries; }

private:
    QList<Entry> m_entries;
};

inline const QString SerialPortsFileName = QStringLiteral("serialports.cfg");

// The registry key that lists the serial devices, under the local-machine root.
enum class RegistryRoot { LocalMachine };
inline const QString SerialCommKeyPath = QStringLiteral("HARDWARE\\DEVICEMAP\\SERIALCOMM");

// Reads one value of the serial device map, `map` standing for the key's contents (on Windows
// they were read from the registry). True when the key and the value exist; `result` then
// holds the value's text. Key paths and value names are compared ignoring case, as the
// registry does. False, with `result` unchanged, for any other key or a missing value.
bool registryReadValue(const SerialDeviceMap& map, RegistryRoot root, const QString& keyPath, const QString& valueName,
                       QString& result);

} // namespace kavelo
