// SPDX-License-Identifier: GPL-3.0-or-later
#include "recordingdata/recordingcompare.h"

#include "common/numberformat.h"
#include "common/programtexts.h"
#include "findings/comparison.h"
#include "platform/textid.h"
#include "recordingdata/chart.h"
#include "recordingdata/recordingreport.h"
#include "recordingdata/recordingstats.h"
#include "recordingdata/replay.h"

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
QColor afterColour()
{
    return curveColours()[2];
}

} // namespace

// Without lines `first` stays a null QDateTime and front() is not touched, so measuredAtOf has
// only the header's date to go by.
MeasuredAt recordingMeasuredAt(const RecordingData& recording)
{
    QDateTime first;
    if (!recording.lines.empty())
        first = QDateTime(recording.lines.front().date, recording.lines.front().time);
    return measuredAtOf(first, recording.header.date);
}

// Builds the page from the top down: head, notes on missing seconds, chart, heading, table, then
// the footer. The blocks stand in the order they are pushed, so moving a push_back moves that part
// of the report.
ReportDocument recordingComparisonReport(const RecordingData& before, const QString& beforeName,
                                         const RecordingData& after, const QString& afterName, Language language,
                                         NumberFormat numbers, const QDateTime& made)
{
    ReportDocument doc = comparisonReportHead({beforeName, before.header.date + u' ' + before.header.place,
                                               before.header.range, before.header.filter, recordingMeasuredAt(before)},
                                              {afterName, after.header.date + u' ' + after.header.place,
                                               after.header.range, after.header.filter, recordingMeasuredAt(after)},
                                              language);
    // The seconds either one has without the probe are in neither's numbers: the page says so.
    for (const auto& [data, whose] : {std::pair{&before, TextId::Before}, std::pair{&after, TextId::After}})
        if (!data->away.isEmpty()) {
            // At most one note for each recording, the earlier one's first; a recording without
            // stretches adds no block.
            ReportBlock away;
            away.kind = ReportBlock::Kind::Text;
            away.text = probeAwayText(data->away, language, textIn(language, whose));
            doc.blocks.push_back(away);
        }

    // Both resultants on one time axis from each one's start, in the larger range's scale.
    auto chart = std::make_shared<ChartRecord>();
    // Held by a shared pointer because picture.draw keeps it after this function has returned;
    // `second` can stay local, since its one needed curve is copied out.
    chart->allocate(1);
    chart->numbers = numbers;
    fillReplayChart(before, *chart);
    ChartRecord second;
    second.allocate(1);
    fillReplayChart(after, second);
    // Replaces the whole X curve record, so it has to come after `before` is filled in and ahead
    // of the visibility, colour and width settings below, which it would otherwise overwrite.
    chart->curves[SecondCurve] = second.curves[ResultantCurve];
    // The longer recording sets the axis: with ends at 600 and 900 it runs to 900, and the shorter
    // curve simply stops earlier.
    chart->xMax = std::max(chart->xMax, second.xMax);
    setChartRange(*chart, std::max(before.rangeValue, after.rangeValue));
    chart->title = textIn(language, TextId::ChartTitle);
    chart->xTitle = textIn(language, TextId::ChartTimeAxis);
    // Curves 0 and 3 are shown; 1 and 2 still hold the values of `before` and must be hidden.
    for (std::size_t i = 0; i < 4; ++i)
        chart->curves[i].shown = i == ResultantCurve || i == SecondCurve ? 1 : 0;
    chart->curves[ResultantCurve].colour = curveColours()[ResultantCurve];
    chart->curves[SecondCurve].colour = afterColour();
    for (CurveRecord& curve : chart->curves)
        curve.lineWidth = 1;
    const ChartColours colours = backgroundColours(0);
    chart->axisColour = colours.axis;
    ReportBlock picture;
    picture.kind = ReportBlock::Kind::Picture;
    picture.heightMm = 100;
    const QString beforeText = textIn(language, TextId::Before);
    const QString afterText = textIn(language, TextId::After);
    // Captures by value only: the draw function runs later, when references to `before`, `after`
    // or the locals here could be dangling.
    picture.draw = [chart, colours, beforeText, afterText](QPainter& p, const QRectF& area, double) {
        p.save();
        // drawChart gets a size but no position, so the origin moves to the area's corner;
        // restore() then puts it back, as the legend below counts in the area's own coordinates.
        p.translate(area.topLeft());
        drawChart(p, area.size().toSize(), *chart, colours, false, 1);
        p.restore();
        // Which curve is which, at the chart's top right.
        QFont font = p.font();
        font.setPointSizeF(7.5);
        p.setFont(font);
        // Two entries of 75 fill the 150 exactly: with the right edge at 500 they start at 350 and
        // 425, the first with its line to 366 and its text from 370 to 425.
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

    ReportBlock heading = headingBlock(textIn(language, TextId::RecordingResultant).trimmed() + u" (V/m)"_s);
    doc.blocks.push_back(heading);
    // The resultant is entry 0 in the statistics, though it is curve 3 in the chart.
    const QuantitySummary a = recordingStatistics(before)[0];
    const QuantitySummary b = recordingStatistics(after)[0];
    ReportBlock table;
    table.kind = ReportBlock::Kind::Table;
    table.table.header = {textIn(language, TextId::Quantity), beforeText, afterText,
                          textIn(language, TextId::Difference), textIn(language, TextId::Ratio)};
    // A count gets no difference or ratio, so this row ends after three of the five columns.
    table.table.rows << QStringList{textIn(language, TextId::Count), QString::number(a.count),
                                    QString::number(b.count)};
    // Pointers to members let one loop read the same figure from both summaries; a further figure
    // needs only an entry here.
    const std::pair<TextId, double QuantitySummary::*> rows[] = {{TextId::Min, &QuantitySummary::min},
                                                                 {TextId::Mean, &QuantitySummary::mean},
                                                                 {TextId::Median, &QuantitySummary::median},
                                                                 {TextId::P95, &QuantitySummary::p95},
                                                                 {TextId::Max, &QuantitySummary::max}};
    for (const auto& [text, member] : rows) {
        QStringList row{textIn(language, text)};
        // A recording without a counted reading gets an empty cell rather than a number that looks
        // measured. The change needs both: with counts 0 and 12 the row is the name, an empty cell
        // and one value.
        row << (a.count > 0 ? numbers.format(a.*member, 2) : QString())
            << (b.count > 0 ? numbers.format(b.*member, 2) : QString());
        if (a.count > 0 && b.count > 0) {
            // The order matters: before comes first, so 2.00 then 1.00 is a ratio of 0.5, not 2.
            const Change change = changeOf(a.*member, b.*member);
            row << differenceText(change, numbers) << ratioText(change, numbers);
        }
        table.table.rows << row;
    }
    doc.blocks.push_back(table);

    // Only the file names go into the footer, without their folders; the head above got the names
    // as passed in.
    doc.footer = reportFooter(language,
                              QFileInfo(beforeName).fileName() + u" \u2192 "_s + QFileInfo(afterName).fileName(), made);
    doc.pageOf = textIn(language, TextId::PageOf);
    return doc;
}

} // namespace kavelo
