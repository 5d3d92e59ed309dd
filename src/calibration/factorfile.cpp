// SPDX-License-Identifier: GPL-3.0-or-later
#include "calibration/factorfile.h"

#include "calibration/factors.h"
#include "common/numberformat.h"
#include "common/programtexts.h"
#include "common/texttable.h"
#include "platform/inputfile.h"
#include "platform/outputfile.h"
#include "platform/textlines.h"
#include "platform/windows1252.h"

#include <QDir>
#include <QFile>
#include <QList>

#include <cfloat>
#include <cmath>
#include <tuple>
#include <utility>

namespace kavelo {

namespace {

constexpr int SerialLine = 2;
constexpr int DateLine = 3;
// Lines up to this length carry no serial or date; the text itself starts in column 20.
constexpr qsizetype ShortHeaderLine = 14;
// The labels "Seriennummer     : " and "Erstellungsdatum : " are both 19 characters long, so their
// text starts at this index.
constexpr qsizetype HeaderValueColumn = 19; // 0-based
// Every value label that saveFactorFile writes is 27 characters long. Changing a label's width
// without this constant would make saved files unreadable here.
constexpr qsizetype ValueColumn = 27; // 0-based

const char* const AxisNames[3] = {"X", "Y", "Z"};
const char* const RangeNames[3] = {"1000 V/m", "100 V/m", "10 V/m"};
const char* const FilterNames[3] = {"f < 30 Hz", "f < 70 Hz", "f > 2 kHz"};

FactorFileError error(const QString& file, int line, const QString& reason)
{
    return FactorFileError{file, line, reason};
}

// A factor in the user's format that a 32-bit float can hold. Line breaks are refused even
// at the ends (where parsing would skip them): written into the file they would shift lines.
std::optional<double> parseFactor(const QString& text, NumberFormat numbers)
{
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
        return std::nullopt;
    const std::optional<double> value = numbers.parse(text);
    // The limit is checked while the value is still a double: 1e39 is finite here but would not
    // fit the float it is later cast to.
    if (!value || !std::isfinite(*value) || std::fabs(*value) > static_cast<double>(FLT_MAX))
        return std::nullopt;
    return value;
}

// Why `text` was refused by parseFactor.
QString notANumber(const QString& what, const QString& text, NumberFormat numbers)
{
    // Line breaks are tested again because a text such as "1" with a break at its end could parse,
    // and would then be blamed on its size.
    const std::optional<double> value =
        text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) ? std::nullopt : numbers.parse(text);
    // A text that parses to something other than NaN can only have been refused for its size, so
    // 1e39 is reported as too large.
    if (value && !std::isnan(*value))
        return textOrDesign(TextId::TooLargeForFactor).arg(what, text);
    return textOrDesign(TextId::NotANumber).arg(what, text);
}

// The X factor of filter 0 is kept to four decimals in the editor; its box shows the rounded
// value in its shortest form ("0.9877", "1", never "1.0000") with the user's separator.
std::pair<float, QString> roundToFourDecimals(double value, NumberFormat numbers)
{
    QString fixed = QString::number(value, 'f', 4);
    // The number is taken from the rounded text, so value and box agree: 0.98768 gives 0.9877 in
    // both.
    const double rounded = fixed.toDouble();
    // The four decimals guarantee a point that stops this loop, so zeros before it survive:
    // "100.0000" becomes "100." and then "100".
    while (fixed.endsWith(QLatin1Char('0')))
        fixed.chop(1);
    if (fixed.endsWith(QLatin1Char('.')))
        fixed.chop(1);
    // A tiny negative value such as -0.00001 is rounded to "-0.0000" and shortened to "-0"; the
    // box shows "0".
    if (fixed == QLatin1String("-0"))
        fixed = QStringLiteral("0");
    return {static_cast<float>(rounded), numbers.withSeparator(fixed)};
}

// The serial or date text of line 2 or 3. A line of up to 14 characters carries none and
// leaves `present` false; 15 to 18 characters end before the text's column and are a fault.
std::optional<FactorFileError> readHeaderValue(const QString& path, int lineNumber, const QString& line, QString& text,
                                               bool& present)
{
    present = false;
    if (line.size() <= ShortHeaderLine)
        return std::nullopt;
    if (line.size() < HeaderValueColumn)
        return error(path, lineNumber, textOrDesign(TextId::HeaderLineShort).arg(line.size()));
    // A line of exactly 19 characters counts as present with an empty text, which then replaces
    // the old serial or date; a line of up to 14 leaves the old one standing.
    text = line.mid(HeaderValueColumn);
    present = true;
    return std::nullopt;
}

// The labels are UTF-8 in the source, where "ü" takes two bytes. Decoding makes it one character,
// which keeps the value in its column.
QString valueLine(const char* label, const QString& value)
{
    return QString::fromUtf8(label) + value;
}

} // namespace

// The nine factors are stored axis by axis, three to each: i = 5 gives 5 / 3 = 1, Y, and 5 % 3 =
// 2, "10 V/m".
QString rangeBoxName(std::size_t i)
{
    return textOrDesign(TextId::RangeFactorName).arg(QLatin1String(AxisNames[i / 3]), QLatin1String(RangeNames[i % 3]));
}

// Same layout as the ranges: i = 7 gives Z and "f < 70 Hz".
QString filterBoxName(std::size_t i)
{
    return textOrDesign(TextId::FilterFactorName)
        .arg(QLatin1String(AxisNames[i / 3]), QLatin1String(FilterNames[i % 3]));
}

QString FactorFileError::message() const
{
    const QString where = QDir::toNativeSeparators(file);
    if (line > 0)
        return textOrDesign(TextId::FileLineReason).arg(where).arg(line).arg(reason);
    return QStringLiteral("%1: %2").arg(where, reason);
}

std::optional<FactorFileError> readFactorFile(const QString& path, FactorReadMode mode, NumberFormat numbers,
                                              FactorFileContents& contents)
{
    QString why;
    const std::optional<QByteArray> data = readInputFile(path, &why);
    if (!data)
        return error(path, 0, why);

    const QList<QByteArray> lines = splitTextLines(*data);
    // Everything is collected here, so a return from the middle of the loop leaves the caller's
    // `contents` untouched.
    FactorFileContents read;

    // Lines are checked in file order, so the first faulty one is reported. Lines after the 32nd
    // are ignored.
    for (int number = 1; number <= FactorFileLineCount; ++number) {
        // A file of 20 lines, if those are sound, fails at number 21, with both 20 and 32 in the
        // message.
        if (number > lines.size())
            return error(path, number, textOrDesign(TextId::FactorFileEnds).arg(lines.size()).arg(FactorFileLineCount));
        // Windows-1252 has one character per byte, so columns of the text are columns of bytes.
        const QString line = fromWindows1252(lines.at(number - 1));

        if (number == SerialLine || number == DateLine) {
            QString& text = number == SerialLine ? read.texts.serial : read.texts.date;
            bool& present = number == SerialLine ? read.hasSerial : read.hasDate;
            if (auto error = readHeaderValue(path, number, line, text, present))
                return error;
            continue;
        }

        QString* text = nullptr;
        float* value = nullptr;
        QString what;
        for (std::size_t i = 0; i < 9; ++i) {
            if (RangeFactorLines[i] == number) {
                text = &read.texts.range[i];
                value = &read.rangeFactors[i];
                what = rangeBoxName(i);
            } else if (FilterFactorLines[i] == number) {
                text = &read.texts.filter[i];
                value = &read.filterFactors[i];
                what = filterBoxName(i);
            }
        }
        if (number == BatteryFactorLine) {
            text = &read.texts.battery;
            value = &read.batteryFactor;
            what = textOrDesign(TextId::BatteryFactorName);
        }
        if (text == nullptr)
            continue; // title, labels and blank lines are not looked at

        // A line of 27 characters holds only the label; the value needs at least one more.
        if (line.size() <= ValueColumn)
            return error(path, number, textOrDesign(TextId::ValueLineShort).arg(line.size()));
        *text = numbers.withSeparator(line.mid(ValueColumn));

        // Parsing follows the separator swap, so "0.98" from the file is read as "0,98" for a user
        // who writes a comma.
        const std::optional<double> parsed = parseFactor(*text, numbers);
        if (!parsed)
            return error(path, number, notANumber(what, *text, numbers));
        if (mode == FactorReadMode::Editor && number == FilterFactorLines[0])
            std::tie(*value, *text) = roundToFourDecimals(*parsed, numbers);
        else
            *value = static_cast<float>(*parsed);
    }

    // The only place where the caller's object is written.
    contents = std::move(read);
    return std::nullopt;
}

std::optional<FactorFileError> loadFactorsAtStart(const FileLocations& files, const QString& name, NumberFormat numbers,
                                                  Calibration& calibration)
{
    FactorFileContents contents;
    // Start mode takes 0.98768 as it stands, where the editor's mode would make it 0.9877.
    if (auto error = readFactorFile(files.readable(name), FactorReadMode::Start, numbers, contents))
        return error;
    calibration.rangeFactors = contents.rangeFactors;
    calibration.filterFactors = contents.filterFactors;
    calibration.batteryFactor = contents.batteryFactor;
    if (contents.hasSerial)
        calibration.serial = contents.texts.serial;
    if (contents.hasDate)
        calibration.date = contents.texts.date;
    return std::nullopt;
}

namespace {

// The editor's box texts after a load of `contents`: serial and date only where their line
// was long enough.
FactorBoxTexts boxTextsOf(const FactorFileContents& contents, FactorBoxTexts boxes)
{
    // `boxes` is a copy, so the caller decides when, and whether, the editor's own texts are
    // replaced.
    boxes.range = contents.texts.range;
    boxes.filter = contents.texts.filter;
    boxes.battery = contents.texts.battery;
    if (contents.hasSerial)
        boxes.serial = contents.texts.serial;
    if (contents.hasDate)
        boxes.date = contents.texts.date;
    return boxes;
}

// Serial and date come from the merged box texts, not from the file's contents: if the file's line
// was too short, the text already in the box is used. The axis factors are not touched.
void useLoadedFactors(const FactorFileContents& contents, const FactorBoxTexts& boxes, Calibration& calibration)
{
    calibration.rangeFactors = contents.rangeFactors;
    calibration.filterFactors = contents.filterFactors;
    calibration.batteryFactor = contents.batteryFactor;
    calibration.serial = boxes.serial;
    calibration.date = boxes.date;
}

} // namespace

std::optional<FactorFileError> loadFactorFile(const FileLocations& files, const QString& name, bool inProgramDirectory,
                                              NumberFormat numbers, FactorBoxTexts& boxes, Calibration& calibration)
{
    const QString path = inProgramDirectory ? files.readable(name) : name;
    FactorFileContents contents;
    if (auto error = readFactorFile(path, FactorReadMode::Editor, numbers, contents))
        return error;
    // The merge comes first because the next call takes serial and date from its result.
    boxes = boxTextsOf(contents, boxes);
    useLoadedFactors(contents, boxes, calibration);
    return std::nullopt;
}

std::optional<FactorFileError> installFactorFile(const FileLocations& files, const QString& path, const QDate& today,
                                                 NumberFormat numbers, FactorBoxTexts& boxes, Calibration& calibration)
{
    FactorFileContents contents;
    if (auto error = readFactorFile(path, FactorReadMode::Editor, numbers, contents))
        return error;
    // The merged texts stay apart from `boxes` until the save has succeeded.
    const FactorBoxTexts loaded = boxTextsOf(contents, boxes);
    // A save that fails changes nothing; only a saved file's values are put to use.
    if (auto error = saveFactorFile(files, loaded, today, numbers, calibration))
        return error;
    boxes = loaded;
    // The save has set only the two tables; this adds the battery factor, the serial and the date.
    // That date is the one from the maker's file, while the written file carries `today`.
    useLoadedFactors(contents, boxes, calibration);
    return std::nullopt;
}

std::optional<FactorFileError> saveFactorFile(const FileLocations& files, const FactorBoxTexts& boxes,
                                              const QDate& today, NumberFormat numbers, Calibration& calibration)
{
    // Found out first because the errors of the checks name this path too.
    const QString path = files.writable(QString::fromLatin1(CurrentFactorFileName));

    // Everything is checked before the file is touched: a file no load can read back would
    // take the probe's calibration with it.
    std::array<float, 9> range{};
    std::array<float, 9> filter{};
    for (std::size_t i = 0; i < 9; ++i) {
        const std::optional<double> r = parseFactor(boxes.range[i], numbers);
        if (!r)
            return error(path, RangeFactorLines[i], notANumber(rangeBoxName(i), boxes.range[i], numbers));
        range[i] = static_cast<float>(*r);
    }
    for (std::size_t i = 0; i < 9; ++i) {
        const std::optional<double> f = parseFactor(boxes.filter[i], numbers);
        if (!f)
            return error(path, FilterFactorLines[i], notANumber(filterBoxName(i), boxes.filter[i], numbers));
        filter[i] = static_cast<float>(*f);
    }
    // The battery text is only checked; its number is not kept, as a save leaves the battery
    // factor in use alone.
    if (!parseFactor(boxes.battery, numbers))
        return error(path, BatteryFactorLine,
                     notANumber(textOrDesign(TextId::BatteryFactorName), boxes.battery, numbers));
    // Trimming comes first, so a line break at either end simply disappears and only one inside
    // the serial is refused. It would push every later line down by one.
    const QString serial = boxes.serial.trimmed();
    if (serial.contains(QLatin1Char('\n')) || serial.contains(QLatin1Char('\r')))
        return error(path, SerialLine, textOrDesign(TextId::SerialLineBreak));
    if (!today.isValid())
        return error(path, DateLine, textOrDesign(TextId::NoValidDate));

    // The file holds decimal points: "0,98" is written as "0.98". The box text itself is written,
    // not a newly formatted number, so the typed digits are kept.
    const auto value = [&](const QString& text) { return numbers.writesDecimalComma() ? commaToPoint(text) : text; };
    // Box index i of an axis block: range lines first, then filter lines.
    const char* const rangeLabels[3] = {
        "für Messbereich 1000 V/m : ", "für Messbereich  100 V/m : ", "für Messbereich   10 V/m : "};
    // The padding brings every label to the same width, so each value starts at ValueColumn when
    // the file is read back.
    const char* const filterLabels[3] = {
        "für MessFilter  < 16 Hz  : ", "für MessFilter  < 50 Hz  : ", "für MessFilter  >  1 KHz : "};
    const char* const axisHeadings[3] = {"X-Komponente", "Y-Komponente", "Z-Komponente"};

    QStringList lines;
    lines << QStringLiteral("Kalibrierfaktoren fuer E-Feldaufzeichnung in X Y Z ")
          << QStringLiteral("Seriennummer     : ") + serial
          << QStringLiteral("Erstellungsdatum : ") + today.toString(QStringLiteral("dd.MM.yyyy"))
          << QStringLiteral("Hersteller       : Orvanta") << QString(47, QLatin1Char('_')) << QString();
    for (std::size_t axis = 0; axis < 3; ++axis) {
        lines << QString::fromLatin1(axisHeadings[axis]);
        for (std::size_t r = 0; r < 3; ++r) {
            // For Y and 10 V/m this is 1 * 3 + 2 = 5, and RangeFactorLines[5] is 18, the line
            // being written.
            const std::size_t i = axis * 3 + r;
            // Only the X 10 V/m box is trimmed, as the file has always been written.
            const QString text = i == 2 ? boxes.range[i].trimmed() : boxes.range[i];
            lines << valueLine(rangeLabels[r], value(text));
        }
        for (std::size_t f = 0; f < 3; ++f)
            lines << valueLine(filterLabels[f], value(boxes.filter[axis * 3 + f]));
        lines << QString();
    }
    lines << QStringLiteral("Batteriespannung")
          << valueLine("Batteriekalibrierfaktor  : ", value(boxes.battery.trimmed()));

    QByteArray bytes;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (const auto refused = windows1252Refusal(lines.at(i)))
            return error(path, static_cast<int>(i + 1), *refused);
        bytes += toWindows1252(lines.at(i)) + "\r\n";
    }

    // The whole content is passed at once, and a failure returns before the live tables are
    // changed.
    if (const auto why = replaceFile(path, bytes))
        return error(path, 0, textOrDesign(TextId::CannotBeWritten).arg(*why));

    // These are the numbers parsed during the checks, so the tables change only once the file is
    // in place.
    calibration.rangeFactors = range;
    calibration.filterFactors = filter;
    return std::nullopt;
}

} // namespace kavelo
