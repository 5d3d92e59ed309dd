// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/recordingcompare.h"

#include "common/programtexts.h"
#include "common/sharedstate.h"
#include "findings/comparison.h"
#include "findings/findingtexts.h"
#include "recording/chart.h"
#include "recording/recordingreport.h"
#include "recording/recordingstats.h"
#include "recording/replay.h"

#include <QFileInfo>

#include <algorithm>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// The chart's curve of the resultant (the file's first value) and the one the second recording
// takes: the first of the chart's four curves, which is otherwise X.
constexpr std::size_t ResultantCurve = 3;
constexpr std::size_t SecondCurve = 0;

// The colour of the recording after the change: the chart's red, far from the resultant's blue.
QColor AfterColour()
{
    return CurveColours()[2];
}

} // namespace

// Takes the time of the first line, or an invalid QDateTime when the recording has no lines; the
// header's date text goes along in both cases, so an empty recording still brings its date.
MeasuredAt RecordingMeasuredAt(const RecordingData& recording)
{
    QDateTime first;
    if (!recording.lines.empty())
        first = QDateTime(recording.lines.front().date, recording.lines.front().time);
    return MeasuredAtOf(first, recording.header.date);
}

// Builds the page from the top down, as blocks are shown in the order they are pushed: the head
// with both recordings' settings, a text for each one with stretches away from the probe, the
// chart, then the heading and table of the statistics. The two recordings keep their roles
// throughout, "before" first, and the difference and ratio are taken from before to after.
ReportDocument RecordingComparisonReport(const RecordingData& before, const QString& beforeName,
                                         const RecordingData& after, const QString& afterName, Language language,
                                         const QDateTime& made)
{
    ReportDocument doc = ComparisonReportHead({beforeName, before.header.date + u' ' + before.header.place,
                                               before.header.range, before.header.filter, RecordingMeasuredAt(before)},
                                              {afterName, after.header.date + u' ' + after.header.place,
                                               after.header.range, after.header.filter, RecordingMeasuredAt(after)},
                                              language);
    // The seconds either one has without the probe are in neither's numbers: the page says so.
    for (const auto& [data, whose] : {std::pair{&before, FindingText::Before}, std::pair{&after, FindingText::After}})
        if (!data->away.isEmpty()) {
            // A recording without such stretches adds no block, so the page gets none, one or two
            // of these texts; the name passed last tells the reader which recording is meant.
            ReportBlock away;
            away.kind = ReportBlock::Kind::Text;
            away.text = ProbeAwayText(data->away, language, TextIn(language, whose));
            doc.blocks.push_back(away);
        }

    // Both resultants on one time axis from each one's start, in the larger range's scale.
    auto chart = std::make_shared<ChartRecord>();
    chart->allocate(1);
    FillReplayChart(before, *chart);
    ChartRecord second;
    second.allocate(1);
    FillReplayChart(after, second);
    // Must come after both charts are filled: it overwrites the first recording's X curve with the
    // second one's resultant. The rest of the second chart is dropped, apart from its time span,
    // which the next line reads.
    chart->curves[SecondCurve] = second.curves[ResultantCurve];
    // The longer recording sets the axis: with spans of 60 and 90 it ends at 90, and the shorter
    // curve stops part of the way.
    chart->xMax = std::max(chart->xMax, second.xMax);
    SetChartRange(*chart, std::max(before.rangeValue, after.rangeValue));
    chart->title = TextIn(language, ChartTitleText);
    chart->xTitle = TextIn(language, ChartTimeAxisText);
    // Curves 1 and 2 still hold the first recording's Y and Z values, so they have to be hidden or
    // they would be drawn beside the two resultants.
    for (std::size_t i = 0; i < 4; ++i)
        chart->curves[i].shown = i == ResultantCurve || i == SecondCurve ? 1 : 0;
    chart->curves[ResultantCurve].colour = CurveColours()[ResultantCurve];
    // The second curve sits in the slot of X and would otherwise be taken for X by its colour.
    chart->curves[SecondCurve].colour = AfterColour();
    for (CurveRecord& curve : chart->curves)
        curve.lineWidth = 1;
    const ChartColours colours = BackgroundColours(0);
    chart->axisColour = colours.axis;
    ReportBlock picture;
    picture.kind = ReportBlock::Kind::Picture;
    picture.heightMm = 100;
    const QString beforeText = TextIn(language, FindingText::Before);
    const QString afterText = TextIn(language, FindingText::After);
    // The drawing runs after this function has returned, so everything is captured by value; the
    // shared pointer keeps the chart alive for as long as the block or a copy of it exists.
    picture.draw = [chart, colours, beforeText, afterText](QPainter& p, const QRectF& area, double) {
        // The chart is drawn from the origin and needs the shift, while the legend below uses the
        // area's own coordinates. Without the restore the legend would be moved by the area's
        // corner a second time.
        p.save();
        p.translate(area.topLeft());
        DrawChart(p, area.size().toSize(), *chart, colours, false, 1);
        p.restore();
        // Which curve is which, at the chart's top right.
        QFont font = p.font();
        font.setPointSizeF(7.5);
        p.setFont(font);
        // Two entries of 75 units fill the 150: a line of 16, a gap of 4 and a text of 55 each.
        // The second entry therefore ends exactly at the right edge, and a longer text needs all
        // these numbers changed together.
        double x = area.right() - 150;
        for (const auto& [text, colour] : {std::pair{beforeText, chart->curves[ResultantCurve].colour},
                                           std::pair{afterText, chart->curves[SecondCurve].colour}}) {
            p.setPen(QPen(colour, 2));
            p.drawLine(QPointF(x, area.top() + 10), QPointF(x + 16, area.top() + 10));
            p.setPen(Qt::black);
            p.drawText(QRectF(x + 20, area.top() + 3, 55, 14), Qt::AlignLeft | Qt::AlignVCenter, text);
            x += 75;
        }
    };
    doc.blocks.push_back(picture);

    ReportBlock heading;
    heading.kind = ReportBlock::Kind::Heading;
    heading.text = TextIn(language, 48).trimmed() + u" (V/m)"_s;
    doc.blocks.push_back(heading);
    const QuantitySummary a = RecordingStatistics(before)[0];
    const QuantitySummary b = RecordingStatistics(after)[0];
    ReportBlock table;
    table.kind = ReportBlock::Kind::Table;
    table.table.header = {TextIn(language, FindingText::Quantity), beforeText, afterText,
                          TextIn(language, FindingText::Difference), TextIn(language, FindingText::Ratio)};
    // The count row ends after the two counts, leaving the difference and ratio columns without
    // cells.
    table.table.rows << QStringList{TextIn(language, FindingText::Count), QString::number(a.count),
                                    QString::number(b.count)};
    // Each entry pairs a label with a pointer to a field, so the loop reads the same field from
    // both summaries; a further statistic of type double takes one more entry here.
    const std::pair<int, double QuantitySummary::*> rows[] = {{FindingText::Min, &QuantitySummary::min},
                                                              {FindingText::Mean, &QuantitySummary::mean},
                                                              {FindingText::Median, &QuantitySummary::median},
                                                              {FindingText::P95, &QuantitySummary::p95},
                                                              {FindingText::Max, &QuantitySummary::max}};
    for (const auto& [text, member] : rows) {
        QStringList row{TextIn(language, text)};
        // A summary without readings has no meaningful minimum or mean, so its cell stays empty
        // instead of showing a number. With 0 readings before and 20 after, the row is the label,
        // an empty cell and a value, and it stops there.
        row << (a.count > 0 ? FormatFixed(a.*member, 2) : QString())
            << (b.count > 0 ? FormatFixed(b.*member, 2) : QString());
        if (a.count > 0 && b.count > 0) {
            // The change is taken from the unrounded values: 1.004 and 1.006 appear as 1.00 and
            // 1.01, but the change handed on is 0.002, not 0.01.
            const Change change = ChangeOf(a.*member, b.*member);
            row << DifferenceText(change) << RatioText(change);
        }
        table.table.rows << row;
    }
    doc.blocks.push_back(table);

    doc.footer = ReportFooter(language,
                              QFileInfo(beforeName).fileName() + u" \u2192 "_s + QFileInfo(afterName).fileName(), made);
    doc.pageOf = TextIn(language, FindingText::PageOf);
    return doc;
}

} // namespace kavelo
