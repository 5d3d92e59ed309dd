#include "recording/recordingreport.h"

#include "common/programtexts.h"
#include "common/settingsbar.h"
#include "findings/findingtexts.h"
#include "recording/chart.h"
#include "recording/recordingstats.h"
#include "recording/replay.h"

#include <algorithm>

namespace kavelo {

using namespace Qt::StringLiterals;

std::vector<BandRow> RecordingBandRows(const RecordingData& data, const Assessment& assessment, Language language)
{
    std::vector<double> sorted;
    sorted.reserve(data.lines.size());
    for (const RecordingLine& line : data.lines)
        sorted.push_back(*ReadingOfLine(line)[0]);
    std::sort(sorted.begin(), sorted.end());
    return BandRows(assessment, CountsUpTo(sorted, UpperBounds(assessment)), 0, std::max(1, data.intervalSeconds),
                    language, TextIn(language, FindingText::Overflow));
}

ReportDocument RecordingReport(const RecordingData& data, const QString& fileName, Language language,
                               const Assessment* assessment, const QDateTime& made)
{
    ReportDocument doc;
    doc.title = ReportTitle(language, 10);
    doc.creator = u"KAVELO 2.2"_s;
    ReportBlock note;
    note.kind = ReportBlock::Kind::Pairs;
    const RecordingHeader& h = data.header;
    note.pairs = {{TextIn(language, 80), h.date},
                  {TextIn(language, 81), h.place},
                  {TextIn(language, 82), h.operatorName},
                  {TextIn(language, 83), h.comment},
                  {TextIn(language, 25), h.range},
                  {TextIn(language, 26), h.filter},
                  {TextIn(language, 28), h.interval},
                  {TextIn(language, 29), DurationShownText(h.duration, language)},
                  {TextIn(language, FindingText::Averaging), h.averaging},
                  {TextIn(language, FindingText::Readings), QString::number(data.lines.size())}};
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
    ReportBlock picture;
    picture.kind = ReportBlock::Kind::Picture;
    picture.heightMm = 100;
    const int averaging = std::max(1, data.averagingCount);
    picture.draw = [chart, colours, averaging](QPainter& p, const QRectF& area, double) {
        p.translate(area.topLeft());
        DrawChart(p, area.size().toSize(), *chart, colours, false, averaging);
    };
    doc.blocks.push_back(picture);

    const StatisticsTable table = RecordingStatistics(data);
    for (ReportBlock& b : StatisticsBlocks(table, language))
        doc.blocks.push_back(std::move(b));
    if (assessment)
        for (ReportBlock& b : AssessmentBlocks(*assessment, table[0], RecordingBandRows(data, *assessment, language),
                                               TextIn(language, FindingText::Time), language))
            doc.blocks.push_back(std::move(b));
    doc.footer = ReportFooter(language, fileName, made);
    doc.pageOf = TextIn(language, FindingText::PageOf);
    return doc;
}

} // namespace kavelo
