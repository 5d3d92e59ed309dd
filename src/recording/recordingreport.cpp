// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/recordingreport.h"

#include "common/programtexts.h"
#include "common/settingsbar.h"
#include "common/sharedstate.h"
#include "findings/findingtexts.h"
#include "recording/chart.h"
#include "recording/recordingstats.h"
#include "recording/replay.h"

#include <algorithm>

namespace kavelo {

using namespace Qt::StringLiterals;

// The resultants are sorted so that they can be counted up to each band's upper bound, and the
// counts become times through the interval. An interval of 0 is taken as 1 second, as lines would
// otherwise stand for no time at all.
std::vector<BandRow> RecordingBandRows(const RecordingData& data, const Assessment& assessment, Language language)
{
    return BandRows(assessment, CountsUpTo(SortedResultants(data), UpperBounds(assessment)), 0,
                    std::max(1, data.intervalSeconds), language, TextIn(language, FindingText::Overflow));
}

// Joins the stretches with semicolons into one sentence that also gives their total in seconds.
// With a name in "whose" the probe's name is followed by it in brackets; an empty one leaves the
// name alone. Without stretches the result is empty.
QString ProbeAwayText(const QVector<AwayStretch>& away, Language language, const QString& whose)
{
    if (away.isEmpty())
        return {};
    QStringList spans;
    for (const AwayStretch& a : away)
        spans << TextIn(language, AwaySpanText).arg(MarkerTimeText(a.fromMsecs), MarkerTimeText(a.toMsecs));
    const QString name = TextIn(language, ProbeAwayNameText);
    return TextIn(language, ProbeAwayMissingText)
        .arg(whose.isEmpty() ? name : u"%1 (%2)"_s.arg(name, whose))
        .arg(AwaySeconds(away))
        .arg(spans.join(u"; "_s));
}

// The assessment may be null: the table then has eight columns, and with one a ninth for the band.
// Header and rows test the same pointer, so the two stay equally wide.
ReportTable SegmentTable(const std::vector<Segment>& segments, const Assessment* assessment, Language language)
{
    ReportTable t;
    t.header = {TextIn(language, MarkerNumberText),    TextIn(language, SegmentFromText),
                TextIn(language, SegmentToText),       TextIn(language, MarkerTextText),
                TextIn(language, FindingText::Count),  TextIn(language, FindingText::Mean),
                TextIn(language, FindingText::Median), TextIn(language, FindingText::Max)};
    if (assessment)
        t.header << TextIn(language, FindingText::Band);
    // The columns 0 to 3 hold the marker's number, the two times and the text; the figures start
    // with the count at index 4.
    t.firstNumberColumn = 4;
    for (const Segment& s : segments) {
        const QuantitySummary& r = s.resultant;
        // The column is headed as the marker's number, which is one less than the stretch's:
        // stretch 3 shows 2, and stretch 1 stays empty.
        QStringList row{s.number > 1 ? QString::number(s.number - 1) : QString(), MarkerTimeText(s.fromMsecs),
                        MarkerTimeText(s.toMsecs), s.text, QString::number(r.count)};
        for (const double v : {r.mean, r.median, r.max})
            row << (r.count > 0 ? FormatFixed(v, 2) : QString());
        // The band is that of the stretch's maximum, not its mean, so a single high reading
        // decides it. A stretch without readings gets an empty cell, as it has no maximum to
        // place.
        if (assessment)
            row << (r.count > 0 ? assessment->bands[assessment->bandOf(r.max)].names[std::size_t(language)]
                                : QString());
        t.rows << row;
    }
    return t;
}

// Collects the blocks in page order from one set of data: the note, the chart, the statistics, the
// stretches without the probe, the assessment and the table of segments. The last three are left
// out when there is nothing to show, and a null assessment also leaves out the band lines and the
// band column.
ReportDocument RecordingReport(const RecordingData& given, const QString& fileName, Language language,
                               const Assessment* assessment, const QDateTime& made)
{
    // Data parsed without its companion file: its markers and its stretches without the probe
    // are looked for beside the file.
    std::optional<RecordingData> withCompanion;
    // The caller's data is const, so the markers are read into a copy, which is made just in this
    // case. The optional lives to the end of the function because the reference below may point
    // into it.
    if (!given.markersRead) {
        withCompanion = given;
        ReadMarkersOf(*withCompanion, fileName);
    }
    const RecordingData& data = withCompanion ? *withCompanion : given;
    const StatisticsTable table = RecordingStatistics(data);
    ReportDocument doc;
    doc.title = ReportTitle(language, 10);
    doc.creator = u"KAVELO 2.2"_s;
    ReportBlock note;
    note.kind = ReportBlock::Kind::Pairs;
    const RecordingHeader& h = data.header;
    // The number of readings adds the overflowed ones back, which the summary counts separately:
    // 118 counted and 2 overflowed give 120.
    note.pairs = {{TextIn(language, 80), h.date},
                  {TextIn(language, 81), h.place},
                  {TextIn(language, 82), h.operatorName},
                  {TextIn(language, 83), h.comment},
                  {TextIn(language, 25), h.range},
                  {TextIn(language, 26), h.filter},
                  {TextIn(language, 28), h.interval},
                  {TextIn(language, 29), DurationShownText(h.duration, language)},
                  {TextIn(language, FindingText::Averaging), h.averaging},
                  {TextIn(language, FindingText::Readings), QString::number(table[0].count + table[0].overflow)}};
    doc.blocks.push_back(note);

    // The chart of the whole file, drawn as the window draws it, at the page's size.
    auto chart = std::make_shared<ChartRecord>();
    chart->allocate(1);
    FillReplayChart(data, *chart);
    SetChartRange(*chart, data.rangeValue);
    // The chart speaks the report's language, which need not be the active one (kavelo-probe).
    chart->title = TextIn(language, ChartTitleText);
    chart->xTitle = TextIn(language, ChartTimeAxisText);
    for (std::size_t i = 0; i < 4; ++i) {
        chart->curves[i].shown = 1;
        chart->curves[i].lineWidth = 1;
        chart->curves[i].colour = CurveColours()[i];
    }
    const ChartColours colours = BackgroundColours(0);
    chart->axisColour = colours.axis;
    if (assessment)
        for (const BandBound& b : BandBounds(*assessment))
            chart->bandLines.push_back({float(b.value), b.colour});
    // The chart's marker lines and the segments are both made from this numbered list, so a number
    // in the picture means the same marker in the table.
    const QVector<Marker> markers = NumberedMarkers(data.markers);
    // Markers are kept in milliseconds and the chart's axis is in seconds: 12500 becomes 12.5.
    for (const Marker& m : markers)
        chart->markerLines.push_back({float(double(m.msecsFromStart) / 1000.0), m.number});
    // Worked out before the picture because their number decides its height.
    const std::vector<Segment> segments = RecordingSegments(data, markers);
    ReportBlock picture;
    picture.kind = ReportBlock::Kind::Picture;
    // The page holds every block: the chart gives up height for a long table of stretches.
    picture.heightMm = std::clamp(100.0 - 5.0 * double(int(segments.size()) - 6), 45.0, 100.0);
    const int averaging = std::max(1, data.averagingCount);
    // The picture is drawn later, when the locals are gone; the shared pointer and the copied
    // values keep what it needs.
    picture.draw = [chart, colours, averaging](QPainter& p, const QRectF& area, double) {
        p.translate(area.topLeft());
        DrawChart(p, area.size().toSize(), *chart, colours, false, averaging);
    };
    doc.blocks.push_back(picture);

    // The loop keeps the returned temporary list alive until it ends, so its blocks can be moved
    // out instead of copied.
    for (ReportBlock& b : StatisticsBlocks(table, language))
        doc.blocks.push_back(std::move(b));
    if (!data.away.isEmpty()) {
        ReportBlock away;
        away.kind = ReportBlock::Kind::Text;
        away.text = ProbeAwayText(data.away, language);
        doc.blocks.push_back(away);
    }
    if (assessment)
        for (ReportBlock& b : AssessmentBlocks(*assessment, table[0], RecordingBandRows(data, *assessment, language),
                                               TextIn(language, FindingText::Time), language))
            doc.blocks.push_back(std::move(b));
    // Tested first so that a recording without segments does not get a heading over an empty
    // table.
    if (!segments.empty()) {
        ReportBlock heading;
        heading.kind = ReportBlock::Kind::Heading;
        heading.text = TextIn(language, SegmentsHeadingText) + u" (V/m)"_s;
        ReportBlock stretches;
        stretches.kind = ReportBlock::Kind::Table;
        stretches.table = SegmentTable(segments, assessment, language);
        doc.blocks.push_back(heading);
        doc.blocks.push_back(stretches);
    }
    doc.footer = ReportFooter(language, fileName, made);
    doc.pageOf = TextIn(language, FindingText::PageOf);
    return doc;
}

} // namespace kavelo
