// SPDX-License-Identifier: GPL-3.0-or-later
#include "recordingdata/recordingreport.h"

#include "common/numberformat.h"
#include "common/programtexts.h"
#include "common/settingsentries.h"
#include "platform/textid.h"
#include "recordingdata/chart.h"
#include "recordingdata/recordingcompare.h"
#include "recordingdata/recordingstats.h"
#include "recordingdata/replay.h"

#include <algorithm>

namespace kavelo {

using namespace Qt::StringLiterals;

// Builds the report of a recording block by block from its log lines, markers and stretches
// without the probe. recordingReport drives the rest: it makes the statistics and the numbered
// markers once and hands the same results to the finding, the chart and the tables, so their
// figures agree. Lines that lineMeasured rejects stay out of the statistics, the maximum and the
// band rows, and stand with empty cells in the value appendix. Blocks appear in the order they are
// pushed, with the appendix last.
std::vector<BandRow> recordingBandRows(const RecordingData& data, const Assessment& assessment, Language language,
                                       NumberFormat numbers)
{
    // The resultants go in sorted ascending, and an interval of 0 is passed on as one second.
    return bandRows(assessment, countsUpTo(sortedResultants(data), upperBounds(assessment)), 0,
                    std::max(1, data.intervalSeconds), language, numbers, textIn(language, TextId::Overflow));
}

QString probeAwayText(const QVector<AwayStretch>& away, Language language, const QString& whose)
{
    if (away.isEmpty())
        return {};
    QStringList spans;
    for (const AwayStretch& a : away)
        spans << textIn(language, TextId::AwaySpan).arg(markerTimeText(a.fromMsecs), markerTimeText(a.toMsecs));
    const QString name = textIn(language, TextId::ProbeAwayName);
    // Each arg call fills the lowest place marker still open, so the text in every language must
    // number the name, the total seconds and the spans in this order.
    return textIn(language, TextId::ProbeAwayMissing)
        .arg(whose.isEmpty() ? name : u"%1 (%2)"_s.arg(name, whose))
        .arg(awaySeconds(away))
        .arg(spans.join(u"; "_s));
}

// A stretch without readings keeps its row, with count 0 and blank figures. The band header and
// the band cell hang on the same pointer, so the header and the rows keep equal width.
ReportTable segmentTable(const std::vector<Segment>& segments, const Assessment* assessment, Language language,
                         NumberFormat numbers)
{
    ReportTable t;
    t.header = {textIn(language, TextId::MarkerNumber), textIn(language, TextId::SegmentFrom),
                textIn(language, TextId::SegmentTo),    textIn(language, TextId::MarkerText),
                textIn(language, TextId::Count),        textIn(language, TextId::Mean),
                textIn(language, TextId::Median),       textIn(language, TextId::Max)};
    if (assessment)
        t.header << textIn(language, TextId::Band);
    // Counted from 0: number, from, to and text are columns 0 to 3, and the figures begin with the
    // count.
    t.firstNumberColumn = 4;
    for (const Segment& s : segments) {
        const QuantitySummary& r = s.resultant;
        // The first stretch has no marker that opens it, so its cell is blank; stretch 3 is opened
        // by marker 2, hence the minus one.
        QStringList row{s.number > 1 ? QString::number(s.number - 1) : QString(), markerTimeText(s.fromMsecs),
                        markerTimeText(s.toMsecs), s.text, QString::number(r.count)};
        for (const double v : {r.mean, r.median, r.max})
            row << (r.count > 0 ? numbers.format(v, 2) : QString());
        // The stretch is judged by its maximum, not its mean. The names are indexed by the
        // language's enumerator, so their order must follow Language.
        if (assessment)
            row << (r.count > 0 ? assessment->bands[assessment->bandOf(r.max)].names[std::size_t(language)]
                                : QString());
        t.rows << row;
    }
    return t;
}

// The earliest line that holds the maximum wins when several share it; without a match the place
// is returned as it was made, with nothing filled in.
MaximumPlace recordingMaximumPlace(const RecordingData& data, const QVector<Marker>& numbered, double maximum)
{
    MaximumPlace place;
    for (std::size_t i = 0; i < data.lines.size(); ++i) {
        const std::optional<double> resultant = readingOfLine(data.lines[i])[0];
        // Comparing doubles exactly works because recordingStatistics and readingOfLine round
        // through the same asWritten: 52.299999 with one decimal becomes 523 / 10 in both. Pass
        // the maximum from that table, not a raw line value.
        if (!lineMeasured(data, i) || !resultant || *resultant != maximum)
            continue;
        const RecordingLine& line = data.lines[i];
        place.time = line.time;
        if (data.lines.front().date != data.lines.back().date)
            place.day = line.date;
        const qint64 at = lineMsecs(data, i);
        // There is no break here: each later marker that is not after the line replaces the one
        // before, so the markers must come in ascending time. With markers at 10 s and 60 s, a
        // maximum at 45 s gets the first.
        for (const Marker& m : numbered)
            if (m.msecsFromStart <= at) {
                place.marker = m.number;
                place.markerText = m.text;
            }
        break;
    }
    return place;
}

namespace {

// The table of the markers: number, time from the start, time of day and text.
std::vector<ReportBlock> markerListBlocks(const RecordingData& data, const QVector<Marker>& numbered, Language language)
{
    ReportBlock heading = headingBlock(textIn(language, TextId::MarkerListHeading));
    ReportBlock list;
    list.kind = ReportBlock::Kind::Table;
    list.table.header = {textIn(language, TextId::MarkerNumber), textIn(language, TextId::SinceStart),
                         textIn(language, TextId::ClockTime), textIn(language, TextId::MarkerText)};
    // An index equal to the number of columns means that no column here holds figures.
    list.table.firstNumberColumn = 4;
    // The first line is written some time after the start, so its offset is taken off again: a
    // first line at 14:00:10 with an offset of 10000 ms gives 14:00:00, and a marker at 65000 ms
    // then reads 14:01:05. Without lines the start stays invalid and the clock column blank.
    const QDateTime start =
        data.lines.empty() ? QDateTime()
                           : QDateTime(data.lines.front().date, data.lines.front().time).addMSecs(-lineMsecs(data, 0));
    for (const Marker& m : numbered)
        list.table.rows << QStringList{
            QString::number(m.number), markerTimeText(m.msecsFromStart),
            start.isValid() ? start.addMSecs(m.msecsFromStart).toString(u"HH:mm:ss"_s) : QString(), m.text};
    return {heading, list};
}

// Every reading of the file, line by line; a line of a stretch without the probe stands without
// values, since nobody measured its zeros.
std::vector<ReportBlock> valueAppendixBlocks(const RecordingData& data, Language language, NumberFormat numbers)
{
    ReportBlock heading = headingBlock(textIn(language, TextId::AppendixHeading) + u" (V/m)"_s);
    ReportBlock values;
    values.kind = ReportBlock::Kind::Table;
    values.table.header = {textIn(language, TextId::Date), textIn(language, TextId::ClockTime)};
    for (const TextId name : QuantityNames)
        values.table.header << textIn(language, name);
    values.table.firstNumberColumn = 2;
    values.table.rows.reserve(qsizetype(data.lines.size()));
    for (std::size_t i = 0; i < data.lines.size(); ++i) {
        const RecordingLine& line = data.lines[i];
        QStringList row{line.date.toString(u"dd.MM.yyyy"_s), line.time.toString(u"HH:mm:ss"_s)};
        const bool measured = lineMeasured(data, i);
        // Each value is printed with its own line's decimals, so the appendix shows the precision
        // of the file. The values must keep the order of QuantityNames to stand under the right
        // header.
        for (std::size_t k = 0; k < line.values.size(); ++k)
            row << (measured ? numbers.format(line.values[k], line.decimals[k]) : QString());
        values.table.rows << row;
    }
    return {heading, values};
}

} // namespace

ReportDocument recordingReport(const RecordingData& given, const QString& fileName, Language language,
                               NumberFormat numbers, const Assessment* chosen, const QDateTime& made,
                               const ReportParts& parts)
{
    // This pointer alone switches the bands on or off for the finding, the chart lines, the
    // stretches and the assessment blocks, so code below must use it and not `chosen`.
    const Assessment* assessment = parts.has(ReportPart::Assessment) ? chosen : nullptr;
    // Data parsed without its companion file: its markers and its stretches without the probe
    // are looked for beside the file.
    std::optional<RecordingData> withCompanion;
    if (!given.markersRead) {
        // The caller's data is const, so the markers are read into a copy, made only in this case.
        // It has to outlive `data`, which refers to it until the function returns.
        withCompanion = given;
        readMarkersOf(*withCompanion, fileName);
    }
    const RecordingData& data = withCompanion ? *withCompanion : given;
    // Made whatever parts are chosen, since the finding, the settings and the assessment read the
    // resultant's entry table[0] too.
    const StatisticsTable table = recordingStatistics(data);
    ReportDocument doc;
    doc.title = reportTitle(language, TextId::RecordingMode);
    doc.creator = u"KAVELO 2.2"_s;
    doc.measuredOn = recordingMeasuredAt(data).day;
    const QVector<Marker> markers = numberedMarkers(data.markers);
    if (parts.has(ReportPart::Finding))
        if (const QString finding = findingText(table[0], recordingMaximumPlace(data, markers, table[0].max),
                                                assessment, language, numbers);
            !finding.isEmpty()) {
            ReportBlock sentences;
            sentences.kind = ReportBlock::Kind::Text;
            sentences.text = finding;
            doc.blocks.push_back(sentences);
        }
    ReportBlock note;
    note.kind = ReportBlock::Kind::Pairs;
    const RecordingHeader& h = data.header;
    // This assigns the pairs while the settings below append to them, so the note has to come
    // first; the other way round it would wipe the settings.
    if (parts.has(ReportPart::Note))
        note.pairs = {{textIn(language, TextId::RecordingNoteDate), h.date},
                      {textIn(language, TextId::RecordingNotePlace), h.place},
                      {textIn(language, TextId::RecordingNoteOperator), h.operatorName},
                      {textIn(language, TextId::RecordingNoteComment), h.comment}};
    // Readings beyond the range count as readings as well: 597 in the statistics and 3 overflows
    // are shown as 600.
    if (parts.has(ReportPart::Settings))
        note.pairs << QList<std::pair<QString, QString>>{
            {textIn(language, TextId::RangeTip), h.range},
            {textIn(language, TextId::FilterTip), h.filter},
            {textIn(language, TextId::IntervalTip), h.interval},
            {textIn(language, TextId::DurationTip), durationShownText(h.duration, language)},
            {textIn(language, TextId::Averaging), h.averaging},
            {textIn(language, TextId::Readings), QString::number(table[0].count + table[0].overflow)}};
    // With both parts left out there are no pairs, and no empty block is pushed.
    if (!note.pairs.isEmpty())
        doc.blocks.push_back(note);

    // The chart of the whole file, drawn as the window draws it, at the page's size.
    auto chart = std::make_shared<ChartRecord>();
    // The size can stay small, because fillReplayChart assigns the times and values of each curve
    // itself.
    chart->allocate(1);
    chart->numbers = numbers;
    fillReplayChart(data, *chart);
    // fillReplayChart sets only the points and the x range, so the y range and the look of the
    // curves are set from here on.
    setChartRange(*chart, data.rangeValue);
    // The chart speaks the report's language, which need not be the active one (kavelo-probe).
    chart->title = textIn(language, TextId::ChartTitle);
    chart->xTitle = textIn(language, TextId::ChartTimeAxis);
    for (std::size_t i = 0; i < 4; ++i) {
        chart->curves[i].shown = 1;
        chart->curves[i].lineWidth = 1;
        chart->curves[i].colour = curveColours()[i];
    }
    const ChartColours colours = backgroundColours(0);
    chart->axisColour = colours.axis;
    if (assessment)
        for (const BandBound& b : bandBounds(*assessment))
            chart->bandLines.push_back({float(b.value), b.colour});
    // The time axis runs in seconds, so 12500 ms becomes 12.5. The markers are drawn even when the
    // marker list is left out.
    for (const Marker& m : markers)
        chart->markerLines.push_back({float(double(m.msecsFromStart) / 1000.0), m.number});
    const std::vector<Segment> segments = recordingSegments(data, markers);
    ReportBlock picture;
    picture.kind = ReportBlock::Kind::Picture;
    // The page holds every block: the chart gives up height for long tables of stretches and
    // markers (the marker list with its heading and header) and for the finding's lines.
    const int tableRows = (parts.has(ReportPart::Stretches) ? int(segments.size()) : 0)
                          + (parts.has(ReportPart::Markers) && !markers.isEmpty() ? int(markers.size()) + 2 : 0)
                          + (parts.has(ReportPart::Finding) ? 2 : 0);
    // Up to 6 rows leave the full 100 mm, and each further row takes 5 mm: 5 stretches and 4
    // markers make 5 + 6 = 11 rows and 75 mm. From 17 rows on the height stays at 45 mm, so the
    // curves remain readable.
    picture.heightMm = std::clamp(100.0 - 5.0 * double(tableRows - 6), 45.0, 100.0);
    const int averaging = std::max(1, data.averagingCount);
    // The page is drawn after this function has returned, so the chart is held by a shared pointer
    // and the rest by value. Do not capture `data` by reference: it may refer to the local copy.
    picture.draw = [chart, colours, averaging](QPainter& p, const QRectF& area, double) {
        p.translate(area.topLeft());
        drawChart(p, area.size().toSize(), *chart, colours, false, averaging);
    };
    if (parts.has(ReportPart::Picture))
        doc.blocks.push_back(picture);

    if (parts.has(ReportPart::Statistics))
        for (ReportBlock& b : statisticsBlocks(table, language, numbers))
            doc.blocks.push_back(std::move(b));
    // The statistics leave these stretches out, so the text that names them goes with the
    // statistics and disappears with them.
    if (parts.has(ReportPart::Statistics) && !data.away.isEmpty()) {
        ReportBlock away;
        away.kind = ReportBlock::Kind::Text;
        away.text = probeAwayText(data.away, language);
        doc.blocks.push_back(away);
    }
    if (assessment)
        for (ReportBlock& b :
             assessmentBlocks(*assessment, table[0], recordingBandRows(data, *assessment, language, numbers),
                              textIn(language, TextId::Time), language, numbers, h.filter))
            doc.blocks.push_back(std::move(b));
    if (parts.has(ReportPart::Stretches) && !segments.empty()) {
        ReportBlock heading = headingBlock(textIn(language, TextId::SegmentsHeading) + u" (V/m)"_s);
        ReportBlock stretches;
        stretches.kind = ReportBlock::Kind::Table;
        stretches.table = segmentTable(segments, assessment, language, numbers);
        doc.blocks.push_back(heading);
        doc.blocks.push_back(stretches);
    }
    if (parts.has(ReportPart::Markers) && !markers.isEmpty())
        for (ReportBlock& b : markerListBlocks(data, markers, language))
            doc.blocks.push_back(std::move(b));
    if (parts.has(ReportPart::Values))
        for (ReportBlock& b : valueAppendixBlocks(data, language, numbers)) {
            // Nothing is pushed after these blocks, so the count, 2 for the heading and the table,
            // marks the tail of the document. A new section belongs before them.
            doc.blocks.push_back(std::move(b));
            ++doc.appendixBlocks;
        }
    doc.footer = reportFooter(language, fileName, made);
    doc.pageOf = textIn(language, TextId::PageOf);
    return doc;
}

} // namespace kavelo
