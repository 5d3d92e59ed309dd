// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowparts/settingsfile.h"

#include "platform/inputfile.h"
#include "platform/outputfile.h"
#include "windowparts/settingsbar.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>

namespace kavelo {

namespace {

// The boxes in the order of the file.
std::array<QComboBox*, 6> fileOrder(const SettingsBar& bar)
{
    // Averaging comes before filter here, the reverse of SettingsBar::boxes(). Saving and loading
    // both use this order; changing it would give existing files another meaning.
    return {bar.portBox(), bar.rangeBox(), bar.averagingBox(), bar.filterBox(), bar.intervalBox(), bar.durationBox()};
}

bool isSeparator(char c)
{
    return c == ' ' || c == ',' || c == '\r' || c == '\n' || c == '\t';
}

} // namespace

QByteArray formatSettingsLine(const SettingsIndices& indices)
{
    QByteArray line;
    for (const int value : indices) {
        line += value < 0 ? '-' : ' ';
        // Widened to 64 bits first, because the absolute value of the smallest int does not fit in
        // an int.
        line += QByteArray::number(qAbs(qint64(value)));
        line += ' ';
    }
    return line + "\r\n";
}

// Keeps what was read before the first fault: "1, 2;3" gives only 1, because the 2 is followed by
// a semicolon and is dropped with all after it.
QList<int> parseSettingsNumbers(const QByteArray& text)
{
    QList<int> numbers;
    qsizetype pos = 0;
    while (numbers.size() < 6) {
        while (pos < text.size() && isSeparator(text.at(pos)))
            ++pos;
        if (pos >= text.size())
            break;
        const qsizetype start = pos;
        if (text.at(pos) == '-' || text.at(pos) == '+')
            ++pos;
        while (pos < text.size() && text.at(pos) >= '0' && text.at(pos) <= '9')
            ++pos;
        // The number must end where a separator or the text does.
        if (pos < text.size() && !isSeparator(text.at(pos)))
            break;
        // A sign without digits gets this far and fails in the conversion, which ends the reading.
        bool ok = false;
        const int value = text.mid(start, pos - start).toInt(&ok);
        if (!ok || value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
            break;
        numbers.append(value);
    }
    return numbers;
}

std::optional<QString> saveComboBoxes(const SettingsBar& bar, const FileLocations& files)
{
    SettingsIndices indices{};
    const auto boxes = fileOrder(bar);
    // A box without a choice gives -1, which is written as "-1" and skipped on loading.
    for (std::size_t i = 0; i < boxes.size(); ++i)
        indices[i] = boxes[i]->currentIndex();

    const QString path = files.writable(SettingsFileName);
    if (const auto why = replaceFile(path, formatSettingsLine(indices)))
        return QStringLiteral("%1: %2").arg(path, *why);
    return std::nullopt;
}

// The port list must be filled before this is called, since each number is checked against the
// entries its box has now.
int setComboBoxes(SettingsBar& bar, const FileLocations& files, QString* error)
{
    const QString path = files.readable(SettingsFileName);
    // No saved settings yet is the usual first start, not a fault.
    if (!QFileInfo::exists(path))
        return 0;
    QString why;
    // One short line: a file of more than 64 KiB is not a settings file.
    const std::optional<QByteArray> data = readInputFile(path, &why, qint64(64) * 1024);
    if (!data) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), why);
        return 0;
    }
    const QList<int> numbers = parseSettingsNumbers(*data);

    int set = 0;
    const auto boxes = fileOrder(bar);
    // The parser returns at most six numbers, so the index stays within the boxes.
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        QComboBox* box = boxes[std::size_t(i)];
        // A number that does not fit skips only its own box; the numbers after it still belong to
        // theirs. A saved port index of 3 is ignored when the list has two entries.
        if (numbers.at(i) >= 0 && numbers.at(i) < box->count()) {
            box->setCurrentIndex(numbers.at(i));
            ++set;
        }
    }
    return set;
}

} // namespace kavelo
