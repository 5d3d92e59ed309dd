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

std::vector<BandRow> recordingBandRows(const RecordingData& data, const Assessment& assessment, Language language,
                                       NumberFormat numbers)
{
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
    return textIn(language, TextId::ProbeAwayMissing)
        .arg(whose.isEmpty() ? name : u"%1 (%2)"_s.arg(name, whose))
        .arg(awaySeconds(away))
        .arg(spans.join(u"; "_s));
}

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
    t.firstNumberColumn = 4;
    for (const Segment& s : segments) {
        const QuantitySummary& r = s.resultant;
        QStringList row{s.number > 1 ? QString::number(s.number - 1) : QString(), markerTimeText(s.fromMsecs),
                        markerTimeText(s.toMsecs), s.text, QString::number(r.count)};
        for (const double v : {r.mean, r.median, r.max})
            row << (r.count > 0 ? numbers.format(v, 2) : QString());
        if (assessment)
            row << (r.count > 0 ? assessment->bands[assessment->bandOf(r.max)].names[std::size_t(language)]
                                : QString());
        t.rows << row;
    }
    return t;
}

ReportDocument recordingReport(const RecordingData& given, const QString& fileName, Language language,
                               NumberFormat numbers, const Assessment* assessment, const QDateTime& made)
{
    // Data parsed without its companion file: its markers and its stretches without the probe
    // are looked for beside the file.
    std::optional<RecordingData> withCompanion;
    if (!given.markersRead) {
        withCompanion = given;
        readMarkersOf(*withCompanion, fileName);
    }
    const RecordingData& data = withCompanion ? *withCompanion : given;
    const StatisticsTable table = recordingStatistics(data);
    ReportDocument doc;
    doc.title = reportTitle(language, TextId::RecordingMode);
    doc.creator = u"KAVELO 2.2"_s;
    doc.measuredOn = recordingMeasuredAt(data).day;
    ReportBlock note;
    note.kind = ReportBlock::Kind::Pairs;
    const RecordingHeader& h = data.header;
    note.pairs = {{textIn(language, TextId::RecordingNoteDate), h.date},
                  {textIn(language, TextId::RecordingNotePlace), h.place},
                  {textIn(language, TextId::RecordingNoteOperator), h.operatorName},
                  {textIn(language, TextId::RecordingNoteComment), h.comment},
                  {textIn(language, TextId::RangeTip), h.range},
                  {textIn(language, TextId::FilterTip), h.filter},
                  {textIn(language, TextId::IntervalTip), h.interval},
                  {textIn(language, TextId::DurationTip), durationShownText(h.duration, language)},
                  {textIn(language, TextId::Averaging), h.averaging},
                  {textIn(language, TextId::Readings), QString::number(table[0].count + table[0].overflow)}};
    doc.blocks.push_back(note);

    // The chart of the whole file, drawn as the window draws it, at the page's size.
    auto chart = std::make_shared<ChartRecord>();
    chart->allocate(1);
    chart->numbers = numbers;
    fillReplayChart(data, *chart);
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
    const QVector<Marker> markers = numberedMarkers(data.markers);
    for (const Marker& m : markers)
        chart->markerLines.push_back({float(double(m.msecsFromStart) / 1000.0), m.number});
    const std::vector<Segment> segments = recordingSegments(data, markers);
    ReportBlock picture;
    picture.kind = ReportBlock::Kind::Picture;
    // The page holds every block: the chart gives up height for a long table of stretches.
    picture.heightMm = std::clamp(100.0 - 5.0 * double(int(segments.size()) - 6), 45.0, 100.0);
    const int averaging = std::max(1, data.averagingCount);
    picture.draw = [chart, colours, averaging](QPainter& p, const QRectF& area, double) {
        p.translate(area.topLeft());
        drawChart(p, area.size().toSize(), *chart, colours, false, averaging);
    };
    doc.blocks.push_back(picture);

    for (ReportBlock& b : statisticsBlocks(table, language, numbers))
        doc.blocks.push_back(std::move(b));
    if (!data.away.isEmpty()) {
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
    if (!segments.empty()) {
        ReportBlock heading;
        heading.kind = ReportBlock::Kind::Heading;
        heading.text = textIn(language, TextId::SegmentsHeading) + u" (V/m)"_s;
        ReportBlock stretches;
        stretches.kind = ReportBlock::Kind::Table;
        stretches.table = segmentTable(segments, assessment, language, numbers);
        doc.blocks.push_back(heading);
        doc.blocks.push_back(stretches);
    }
    doc.footer = reportFooter(language, fileName, made);
    doc.pageOf = textIn(language, TextId::PageOf);
    return doc;
}

} // namespace kavelo
