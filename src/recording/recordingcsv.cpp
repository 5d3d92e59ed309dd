/*
 * Turns a recording into CSV bytes: the header's fields become comment entries, then come a row of
 * column names and one row per recorded line. CsvTable gathers it all and applies the chosen
 * format, but the decimal separator is put into the numbers here, before the rows are added.
 */
#include "recording/recordingcsv.h"

#include "common/sharedstate.h"

namespace kavelo {

using namespace Qt::StringLiterals;

QByteArray RecordingCsv(const RecordingData& data, CsvFormat format, const QString& assessment)
{
    CsvTable table(format);
    const RecordingHeader& h = data.header;
    const std::pair<QString, QString> comments[] = {
        {u"measurement"_s, u"Aufzeichnung"_s},
        {u"date"_s, h.date},
        {u"place"_s, h.place},
        {u"operator"_s, h.operatorName},
        {u"comment"_s, h.comment},
        {u"range"_s, h.range},
        {u"filter"_s, h.filter},
        {u"interval"_s, h.interval},
        {u"duration"_s, h.duration},
        {u"averaging"_s, h.averaging},
        {u"unit"_s, u"V/m"_s},
    };
    for (const auto& [key, value] : comments)
        table.addComment(key, value);
    // An empty assessment leaves the entry out altogether, whereas empty header fields are still
    // written.
    if (!assessment.isEmpty())
        table.addComment(u"assessment"_s, assessment);
    table.addRow({u"time"_s, u"resultant"_s, u"x"_s, u"y"_s, u"z"_s, u"overflow"_s});
    const QString separator = format.decimalComma ? u","_s : u"."_s;
    for (const RecordingLine& line : data.lines) {
        QStringList row{QDateTime(line.date, line.time).toString(Qt::ISODate)};
        for (std::size_t k = 0; k < 4; ++k) {
            // Each value keeps its own number of decimals from the line. The text is made with a
            // point first and then adapted, so 1.50 becomes 1,50 with a decimal comma.
            QString value = FormatFixedPoint(double(line.values[k]), line.decimals[k]);
            value.replace(u"."_s, separator);
            row << value;
        }
        row << u"0"_s;
        table.addRow(row);
    }
    return table.bytes();
}

} // namespace kavelo
