// SPDX-License-Identifier: GPL-3.0-or-later
#include "griddata/gridcsv.h"

namespace kavelo {

using namespace Qt::StringLiterals;

// Turns a grid file's texts into CSV bytes through one CsvTable: comment lines first, then the
// header row, then a row per point. gridTextValueOf classifies each text, so the export and the
// statistics agree on what is a number and what is an overflow.
QByteArray gridCsv(const GridFileContent& content, NumberFormat numbers, const QString& assessment)
{
    CsvTable table(numbers);
    const std::pair<QString, QString> comments[] = {
        {u"measurement"_s, u"Rastermessung 3x3"_s}, {u"date"_s, content.note.date},
        {u"place"_s, content.note.place},           {u"operator"_s, content.note.who},
        {u"comment"_s, content.note.comment},       {u"range"_s, content.rangeText},
        {u"filter"_s, content.filterText},          {u"unit"_s, u"V/m"_s},
    };
    for (const auto& [key, value] : comments)
        table.addComment(key, value);
    if (!assessment.isEmpty())
        table.addComment(u"assessment"_s, assessment);
    table.addRow({u"point"_s, u"resultant"_s, u"x"_s, u"y"_s, u"z"_s, u"overflow"_s});
    for (std::size_t p = 0; p < content.points.size(); ++p) {
        QStringList row{QString::number(p + 1)};
        bool overflow = false;
        for (const QString& text : content.points[p]) {
            const GridTextValue v = gridTextValueOf(text);
            // One overflowing text is enough to flag the row, whichever of the four it is.
            overflow = overflow || v.overflow;
            // The text goes to the table, not the parsed double; an unreadable text leaves its
            // field empty.
            row << (v.value ? table.number(text) : QString());
        }
        row << (overflow ? u"1"_s : u"0"_s);
        table.addRow(row);
    }
    return table.bytes();
}

} // namespace kavelo
