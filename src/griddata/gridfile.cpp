// SPDX-License-Identifier: GPL-3.0-or-later
#include "griddata/gridfile.h"

#include "common/programtexts.h"
#include "common/texttable.h"
#include "measurement/displayformat.h"
#include "platform/inputfile.h"
#include "platform/outputfile.h"
#include "platform/textlines.h"
#include "platform/windows1252.h"
#include "platform/writtenvalue.h"

#include <QFileInfo>
#include <QStringList>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// Writes a grid measurement as a 20-line text file and reads it back into the same structure, with
// the line's position deciding what it means. The writer's list and the parser's indices must
// therefore change together. Functions that can fail hand back a finished message for the user
// instead of an error code. The text functions at the end interpret the stored texts later, so
// reading a file does not reject a value it cannot understand.
const QString Rule = u"-----------"_s;

QString oneLine(QString text)
{
    // The pair goes first: "a\r\nb" becomes "a b", while replacing the single characters first
    // would leave two blanks.
    text.replace(u"\r\n"_s, u" "_s);
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

QString afterFirstTab(const QString& line)
{
    const qsizetype tab = line.indexOf(QLatin1Char('\t'));
    // Only the first tab separates label and text, so later tabs stay in the text. A line without
    // a tab is taken whole.
    return tab < 0 ? line : line.mid(tab + 1);
}

QString incomplete(const QString& fileName, const QString& why)
{
    return u"%1\n%2"_s.arg(textOrDesign(TextId::NotAGrid).arg(fileName), why);
}

} // namespace

QByteArray gridFileBytes(const GridFileContent& content)
{
    QStringList lines{
        u"Messung    \tRastermessung 3x3"_s,
        u"Software V.\t2.0"_s,
        u"Datum      \t"_s + oneLine(content.note.date),
        u"Ort        \t"_s + oneLine(content.note.place),
        u"Bearbeiter \t"_s + oneLine(content.note.who),
        u"Kommentar  \t"_s + oneLine(content.note.comment),
        Rule,
        u"Bereich    \t"_s + oneLine(content.rangeText),
        u"Filter     \t"_s + oneLine(content.filterText),
        Rule,
        u"MesspunktNr\tErsatz\tX\tY\tZ"_s,
    };
    for (std::size_t k = 0; k < 9; ++k) {
        QString line = u"Messpunkt%1 "_s.arg(k + 1);
        // A tab before each text gives a point line exactly four separators, the least that
        // parseGridFile accepts.
        for (const QString& text : content.points[k])
            line += QLatin1Char('\t') + oneLine(text);
        lines << line;
    }
    QByteArray bytes;
    for (const QString& line : std::as_const(lines))
        bytes += toWindows1252(line) + "\r\n";
    return bytes;
}

std::optional<QString> writeGridFile(const QString& path, const GridFileContent& content)
{
    const auto failed = [&path](const QString& why) {
        return u"%1\n%2"_s.arg(textOrDesign(TextId::GridNotSaved).arg(QFileInfo(path).filePath()), why);
    };
    // replaceFile returns a reason only on failure, so an empty optional means success here as
    // well as in this function's own result.
    if (const auto why = replaceFile(path, gridFileBytes(content)))
        return failed(*why);
    return std::nullopt;
}

std::variant<GridFileContent, QString> parseGridFile(const QByteArray& bytes, NumberFormat numbers,
                                                     const QString& fileName)
{
    const QList<QByteArray> raw = splitTextLines(bytes);
    if (raw.isEmpty())
        return incomplete(fileName, textOrDesign(TextId::FileEmpty));
    QStringList lines;
    // Only the first 20 lines are decoded; whatever follows them is ignored.
    for (const QByteArray& line : raw.mid(0, GridFileLines))
        lines << fromWindows1252(line);
    // This check makes the fixed indices below valid, the highest being lines[19].
    if (lines.size() < GridFileLines)
        return incomplete(fileName, textOrDesign(TextId::GridEndsEarly).arg(lines.size()).arg(GridFileLines));

    GridFileContent content;
    // Indices count from 0, so lines[2] is the file's third line. The two rules and the column
    // header (indices 6, 9 and 10) carry no data and are skipped.
    content.note = {afterFirstTab(lines[2]), afterFirstTab(lines[3]), afterFirstTab(lines[4]), afterFirstTab(lines[5])};
    content.rangeText = afterFirstTab(lines[7]);
    content.filterText = afterFirstTab(lines[8]);
    for (std::size_t k = 0; k < 9; ++k) {
        const int lineNumber = GridFirstPointLine + int(k);
        const QString& line = lines[lineNumber - 1];
        const qsizetype tabs = line.count(QLatin1Char('\t'));
        // Four tabs split into five fields, so fields[1] to fields[3] below exist once this test
        // has passed.
        if (tabs < 4)
            return incomplete(fileName, textOrDesign(TextId::GridTabs).arg(lineNumber).arg(k + 1).arg(tabs));
        // Everything after the fourth tab is the Z text.
        const QStringList fields = line.split(QLatin1Char('\t'));
        GridPointTexts texts{fields[1], fields[2], fields[3], fields.mid(4).join(QLatin1Char('\t'))};
        for (QString& text : texts)
            text = numbers.withSeparator(text);
        content.points[k] = texts;
    }
    return content;
}

std::variant<GridFileContent, QString> readGridFile(const QString& path, NumberFormat numbers)
{
    // A grid file has some 700 bytes; a FIFO, a device or a huge file in its place is refused.
    QString why;
    // `why` is filled for the message when no bytes come back; faults in the content are reported
    // by parseGridFile.
    const std::optional<QByteArray> bytes = readInputFile(path, &why);
    if (!bytes)
        return u"%1\n%2"_s.arg(textOrDesign(TextId::FileUnreadable).arg(path), why);
    return parseGridFile(*bytes, numbers, path);
}

GridTextValue gridTextValueOf(const QString& text)
{
    GridTextValue v;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return v;
    // Tested before the number, or the overflow text would end up as unreadable. At most one of
    // value, overflow and unreadable is set in a result.
    if (trimmed == GridOverflowText) {
        v.overflow = true;
        return v;
    }
    if (const auto number = readWrittenValue(trimmed))
        v.value = number->value;
    else
        v.unreadable = true;
    return v;
}

std::optional<int> rangeIndexOfFileText(const QString& text)
{
    // The position in the array is the returned index: "100 V/m" gives 1. The text is not trimmed
    // here, so a surrounding blank already prevents a match.
    const QString names[] = {u"1000 V/m"_s, u"100 V/m"_s, u"10 V/m"_s};
    for (int i = 0; i < 3; ++i)
        if (text == names[i])
            return i;
    return std::nullopt;
}

std::optional<int> filterIndexOfFileText(const QString& text)
{
    // Only the German word selects broadband: a file written in another language leaves the
    // filter as it is.
    const QString names[] = {u"f < 30 Hz"_s, u"f < 70 Hz"_s, u"f > 2 kHz"_s, u"Breitband"_s};
    for (int i = 0; i < 4; ++i)
        if (text == names[i])
            return i;
    return std::nullopt;
}

} // namespace kavelo
