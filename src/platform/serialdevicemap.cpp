// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/serialdevicemap.h"

#include "platform/groundtexts.h"
#include "platform/inputfile.h"
#include "platform/textlines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPortInfo>

#include <algorithm>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace kavelo {

// Gathers the serial devices into one table of value name, port name and device path, and answers
// lookups on it. To build the table, the bindings file is parsed first, then the devices are
// listed from the registry or through Qt, and a device whose port name a binding claims is dropped
// before the two lists are joined. Lookups go by value name to the port name, or by port number to
// the device path; both take the first match and leave the table as it is.
SerialDeviceMap::SerialDeviceMap(QList<Entry> entries)
    : m_entries(std::move(entries))
{
}

// Case is ignored and leading zeros are accepted, so com07 gives 7. At least one digit must follow
// the prefix, hence the minimum of four characters.
std::optional<int> portNumberOf(const QString& entry)
{
    if (entry.size() < 4 || !entry.startsWith(QLatin1String("COM"), Qt::CaseInsensitive))
        return std::nullopt;
    const QString digits = entry.mid(3);
    // toInt alone would also accept a sign or surrounding blanks, so COM+5 would pass as port 5
    // without this check.
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const int number = digits.toInt(&ok); // fails past 32 bits
    return ok ? std::optional<int>(number) : std::nullopt;
}

QList<SerialDeviceMap::Entry> SerialDeviceMap::parseBindings(const QString& text, const QString& fileName,
                                                             QStringList* warnings)
{
    QList<Entry> bindings;
    QList<int> bindingLines;
    const QStringList lines = splitTextLines(text);
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Only the first gap splits the line, so a device path may itself contain blanks.
        const qsizetype gap = line.indexOf(QRegularExpression(QStringLiteral("\\s")));
        const QString name = gap < 0 ? line : line.left(gap);
        const QString path = gap < 0 ? QString() : line.mid(gap).trimmed();
        QString problem;
        if (!portNumberOf(name))
            problem = groundText(TextId::NotComName).arg(name);
        else if (path.isEmpty())
            problem = groundText(TextId::NoDevicePath).arg(name);
        if (!problem.isEmpty()) {
            if (warnings)
                warnings->append(groundText(TextId::FileLineReason).arg(fileName).arg(i + 1).arg(problem));
            continue;
        }
        // The name is rebuilt from its number, so com07 and COM7 both become COM7 and the plain
        // comparison below finds the duplicate.
        const QString port = QStringLiteral("COM%1").arg(*portNumberOf(name));
        // A later line for the same name wins, as a user editing the file would expect.
        for (qsizetype k = bindings.size() - 1; k >= 0; --k) {
            if (bindings.at(k).portName == port) {
                // The two lists run parallel and must shrink together, or the warnings further
                // down would name the wrong lines. Walking backwards keeps the remaining indexes
                // valid.
                bindings.removeAt(k);
                bindingLines.removeAt(k);
            }
        }
        // The value name stays empty here because it depends on the final position, known only
        // after duplicates and surplus bindings are gone.
        bindings.append({QString(), port, path});
        bindingLines.append(i + 1);
    }
    // Each binding takes a value name of the "COM" pattern, which the port enumeration looks
    // up from COM0 to COM32 only; the rest would vanish from the port box without a word.
    if (bindings.size() > MaxBindings) {
        for (qsizetype k = MaxBindings; k < bindings.size(); ++k) {
            if (warnings)
                warnings->append(groundText(TextId::TooManyBindings)
                                     .arg(fileName)
                                     .arg(bindingLines.at(k))
                                     .arg(bindings.at(k).portName)
                                     .arg(MaxBindings));
        }
        bindings.resize(MaxBindings);
    }
    // The value name counts positions and says nothing about the port: bindings for COM7 and COM12
    // get the value names COM0 and COM1.
    for (int k = 0; k < bindings.size(); ++k)
        bindings[k].valueName = QStringLiteral("COM%1").arg(k);
    return bindings;
}

namespace {

// Device n of a rule gets the value name pattern followed by n, and the port firstPort + n:
// ttyUSB2 becomes \device\VCP2 and COM103.
struct DeviceRule {
    const char* prefix; // device file name without the number
    const char* valueName; // value name pattern of the device map
    int firstPort; // COM number of device 0
};

// Each rule's devices keep their own block of numbers, so a name never moves when a device of
// another kind comes or goes.
constexpr DeviceRule Rules[] = {
    {"ttyS", "\\device\\serial", 1},
    {"ttyUSB", "\\device\\VCP", 101},
    {"ttyACM", "\\device\\ProlificSerial", 201},
};

} // namespace

SerialDeviceMap SerialDeviceMap::system(const FileLocations& files, QStringList* warnings)
{
    QList<Entry> bindings;
    // A missing file is normal and gives no warning; one that exists but cannot be read does, and
    // the map is then built from the devices alone.
    const QString cfgPath = files.readable(SerialPortsFileName);
    if (QFileInfo::exists(cfgPath)) {
        QString why;
        if (const std::optional<QByteArray> data = readInputFile(cfgPath, &why))
            bindings = parseBindings(QString::fromLocal8Bit(*data), cfgPath, warnings);
        else if (warnings)
            warnings->append(QStringLiteral("%1: %2").arg(cfgPath, why));
    }

    QList<Entry> devices;
#ifdef Q_OS_WIN
    // The system's own serial device map: value name = device, data = port name.
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, reinterpret_cast<const wchar_t*>(SerialCommKeyPath.utf16()), 0,
                      KEY_QUERY_VALUE, &key)
        == ERROR_SUCCESS) {
        for (DWORD i = 0;; ++i) {
            wchar_t name[256];
            DWORD nameLength = 256;
            DWORD type = 0;
            BYTE data[512];
            // Room for one wide character is held back, because registry strings need not end in a
            // zero. The terminator written below therefore stays inside the buffer even when the
            // data fills all 510 bytes.
            DWORD dataSize = sizeof(data) - sizeof(wchar_t);
            const LONG status = RegEnumValueW(key, i, name, &nameLength, nullptr, &type, data, &dataSize);
            if (status == ERROR_NO_MORE_ITEMS)
                break;
            if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
                continue;
            data[dataSize] = 0;
            data[dataSize + 1] = 0;
            const QString port = QString::fromWCharArray(reinterpret_cast<const wchar_t*>(data));
            devices.append({QString::fromWCharArray(name, int(nameLength)), port, port});
        }
        RegCloseKey(key);
    }
#else
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const QString file = info.portName();
        for (const DeviceRule& rule : Rules) {
            const QString prefix = QString::fromLatin1(rule.prefix);
            if (!file.startsWith(prefix))
                continue;
            bool ok = false;
            const int n = file.mid(prefix.size()).toInt(&ok);
            // Numbers above 32 are left out, which keeps the blocks apart: COM1 to COM33, COM101
            // to COM133 and COM201 to COM233. Leaving the rule loop is enough, as no prefix begins
            // with another.
            if (!ok || n < 0 || n > 32)
                break;
            devices.append({QString::fromLatin1(rule.valueName) + QString::number(n),
                            QStringLiteral("COM%1").arg(rule.firstPort + n), info.systemLocation()});
            break;
        }
    }
#endif
    // A binding replaces the device that the rule gave the same name.
    devices.erase(std::remove_if(devices.begin(), devices.end(),
                                 [&](const Entry& d) {
                                     return std::any_of(bindings.begin(), bindings.end(),
                                                        [&](const Entry& b) { return b.portName == d.portName; });
                                 }),
                  devices.end());
    // Devices come before bindings, and both lookups search in this order.
    return SerialDeviceMap(devices + bindings);
}

bool registryReadValue(const SerialDeviceMap& map, RegistryRoot root, const QString& keyPath, const QString& valueName,
                       QString& result)
{
    if (root != RegistryRoot::LocalMachine || keyPath.compare(SerialCommKeyPath, Qt::CaseInsensitive) != 0)
        return false;
    for (const SerialDeviceMap::Entry& e : map.entries()) {
        // The result is written only on a match, so a caller's earlier value survives a failed
        // lookup.
        if (e.valueName.compare(valueName, Qt::CaseInsensitive) == 0) {
            result = e.portName;
            return true;
        }
    }
    return false;
}

QString SerialDeviceMap::devicePathOf(int portNumber) const
{
    for (const Entry& e : m_entries) {
        // A port name without a valid number yields an empty optional, which equals no integer, so
        // such entries are passed over.
        if (portNumberOf(e.portName) == portNumber)
            return e.devicePath;
    }
    return {};
}

} // namespace kavelo
