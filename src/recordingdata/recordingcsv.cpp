// SPDX-License-Identifier: GPL-3.0-or-later
#include "recordingdata/recordingcsv.h"

#include <QDateTime>

#include <algorithm>
#include <charconv>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// Appends `value` with `width` digits, zeros in front.
char* putDigits(char* at, int value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        at[i] = char('0' + value % 10);
        value /= 10;
    }
    return at + width;
}

// One row "time,resultant,x,y,z,0" with CR LF. A twelve-hour file has 43,200 of them, so each is
// put together in a buffer of its own: the time as ISO 8601 (a log line's date lies in the
// years 2000 to 2099, so the year has four digits and the time no offset), each value with its
// decimals as the file writes it. No field needs quotes: a number holds no separator.
void appendRow(QByteArray& out, const RecordingLine& line, char separator, char decimalSign)
{
    char row[160];
    char* at = row;
    at = putDigits(at, line.date.year(), 4);
    *at++ = '-';
    at = putDigits(at, line.date.month(), 2);
    *at++ = '-';
    at = putDigits(at, line.date.day(), 2);
    *at++ = 'T';
    at = putDigits(at, line.time.hour(), 2);
    *at++ = ':';
    at = putDigits(at, line.time.minute(), 2);
    *at++ = ':';
    at = putDigits(at, line.time.second(), 2);
    const qsizetype timeLength = at - row;
    for (std::size_t k = 0; k < 4; ++k) {
        *at++ = separator;
        char* const from = at;
        // A value read from a file (below 1e8, at most 6 decimals) has at most 17 characters; one
        // made otherwise may not fit.
        // Qt writes a negative zero ("-0" in a file) without its sign; so does the row (+ 0.0).
        const auto written =
            std::to_chars(at, row + 100, line.values[k] + 0.0, std::chars_format::fixed, line.decimals[k]);
        if (written.ec != std::errc()) {
            QByteArray slow(row, timeLength);
            for (std::size_t j = 0; j < 4; ++j)
                slow += separator + QByteArray::number(line.values[j], 'f', line.decimals[j]).replace('.', decimalSign);
            out += slow + separator + "0\r\n";
            return;
        }
        at = written.ptr;
        if (decimalSign != '.')
            for (char* c = from; c != at; ++c)
                if (*c == '.')
                    *c = decimalSign;
    }
    *at++ = separator;
    *at++ = '0';
    *at++ = '\r';
    *at++ = '\n';
    out.append(row, at - row);
}

} // namespace

QByteArray recordingCsv(const RecordingData& data, NumberFormat numbers, const QString& assessment)
{
    CsvTable table(numbers);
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
    if (!assessment.isEmpty())
        table.addComment(u"assessment"_s, assessment);
    // Markers: a line each, and the marker column only in a recording that has them, so the CSV
    // of one without markers stays as it was.
    const QVector<Marker> markers = numberedMarkers(data.markers);
    std::vector<QByteArray> markerCells(markers.isEmpty() ? 0 : data.lines.size());
    for (const Marker& m : markers) {
        QString time;
        if (!data.lines.empty()) {
            const QDateTime first(data.lines.front().date, data.lines.front().time, Qt::UTC);
            time =
                first.addMSecs(m.msecsFromStart - lineMsecs(data, 0))
                    .toString(m.msecsFromStart % 1000 == 0 ? u"yyyy-MM-ddTHH:mm:ss"_s : u"yyyy-MM-ddTHH:mm:ss.zzz"_s);
            // The row nearest to the marker's time; of two as near, the later one.
            const qint64 intervalMs = lineMsecs(data, 0);
            const qint64 row =
                std::clamp<qint64>((m.msecsFromStart + intervalMs / 2) / intervalMs, 1, qint64(data.lines.size()));
            QByteArray& cell = markerCells[std::size_t(row - 1)];
            cell += (cell.isEmpty() ? "" : " ") + QByteArray::number(m.number);
        }
        table.addComment(u"marker"_s, QStringList{QString::number(m.number), time, m.text});
    }
    QStringList heading{u"time"_s, u"resultant"_s, u"x"_s, u"y"_s, u"z"_s, u"overflow"_s};
    if (!markers.isEmpty())
        heading << u"marker"_s;
    table.addRow(heading);
    QByteArray out = table.bytes();
    // A row has some 40 characters.
    out.reserve(out.size() + qsizetype(data.lines.size()) * 48);
    const char separator = char(csvSeparator(numbers).unicode());
    const char decimalSign = char(numbers.separator().unicode());
    for (std::size_t i = 0; i < data.lines.size(); ++i) {
        appendRow(out, data.lines[i], separator, decimalSign);
        if (!markerCells.empty()) {
            out.chop(2); // the marker's number goes before the line end
            out += separator + markerCells[i] + "\r\n";
        }
    }
    return out;
}

} // namespace kavelo
