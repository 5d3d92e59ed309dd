// SPDX-License-Identifier: GPL-3.0-or-later
#include "griddata/gridreport.h"

#include "common/settingsentries.h"
#include "common/settingsinforce.h"
#include "griddata/colourscale.h"
#include "griddata/fieldmap.h"
#include "griddata/gridcompare.h"
#include "griddata/gridstats.h"
#include "measurement/displayformat.h"
#include "platform/textid.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kavelo {

using namespace Qt::StringLiterals;

// Builds the printed report of one grid measurement from the texts of its file. gridReport puts
// the blocks into the document in page order and takes statistics, maximum and band counts from
// the same content, each read through gridTextValueOf. The map is not painted there: its block
// carries a function that calls drawGridMap with a painter later. An overflowing resultant has no
// number, so it is counted separately and described only by a lower bound.
std::vector<BandRow> gridBandRows(const GridFileContent& content, const Assessment& assessment, Language language,
                                  NumberFormat numbers)
{
    std::vector<double> sorted;
    int overflow = 0;
    for (const GridPointTexts& point : content.points) {
        // Index 0 is the resultant; the axis texts play no part in the bands.
        const GridTextValue v = gridTextValueOf(point[0]);
        if (v.overflow)
            ++overflow;
        else if (v.value)
            sorted.push_back(*v.value);
    }
    std::sort(sorted.begin(), sorted.end());
    return bandRows(assessment, countsUpTo(sorted, upperBounds(assessment)), overflow, 0, language, numbers,
                    textIn(language, TextId::Overflow));
}

// Works in three measures: window pixels (`base`), units of the painter's area (`units` per window
// pixel) and pixels of the intermediate image (`factor` per window pixel). The image is painted at
// print resolution, cropped to the rectangle between the outer points and then placed in the area,
// with labels and legend drawn over and below it.
void drawGridMap(QPainter& p, const QRectF& area, double dotsPerUnit, const GridFileContent& content, int rangeIndex,
                 NumberFormat numbers)
{
    ColourScale scale;
    // A range index without a scale leaves the area untouched, as nothing has been painted yet.
    if (!scale.setScale(rangeIndex, numbers))
        return;
    const GridPointTable base = gridPointCoordinates();
    const double legendHeight = 34;
    // Room around the map for the points' labels on its edges.
    const QRectF mapArea = area.adjusted(8, 8, -40, -legendHeight);
    // The map keeps the proportions of the window's (2 : 1 between the outer points).
    const double cropWidth = double(base[6].x - base[0].x);
    // The points run down the columns: index 0 is the top left corner, 2 the bottom left and 6 the
    // top right.
    const double cropHeight = double(base[2].y - base[0].y);
    // The tighter direction decides, so the map fits both ways. A crop of 400 by 200 in a room of
    // 300 by 120 gives min(0.75, 0.6) = 0.6 and a map of 240 by 120.
    const double units = std::min(mapArea.width() / cropWidth, mapArea.height() / cropHeight);
    const QRectF target(mapArea.left(), mapArea.top(), cropWidth * units, cropHeight * units);
    // Map pixels per window pixel, so one map pixel is one printed dot.
    const float factor = float(units * dotsPerUnit);
    GridPointTable points = base;
    const int fullScale = leadingNumber(RangeEntries.value(rangeIndex));
    for (std::size_t k = 0; k < 9; ++k) {
        points[k].x = base[k].x * factor;
        points[k].y = base[k].y * factor;
        points[k].value = gridValueOf(content.points[k][0], fullScale);
    }
    // Rounded up, so a fraction of a pixel at the right or bottom edge is not cut off.
    QImage map(int(std::ceil(MapWidth * factor)), int(std::ceil(MapHeight * factor)), QImage::Format_RGB32);
    map.fill(Qt::white);
    paintFieldMap(map, points, scale);
    // The image covers the whole window map; only the part between the outer points is copied,
    // which is why `target` has the crop's proportions.
    const QRectF source(points[0].x, points[0].y, points[6].x - points[0].x, points[2].y - points[0].y);
    p.drawImage(target, map, source);
    p.setPen(QPen(Qt::black, 0.75));
    p.drawRect(target);

    // The points and their numbers, as the window labels them.
    QFont font = p.font();
    font.setPointSizeF(7.5);
    font.setBold(true);
    p.setFont(font);
    for (std::size_t k = 0; k < 9; ++k) {
        // Uses the same offset and scale as `target`, so the outer points' boxes are centred on
        // the map's edge, for instance point 7 on the top right corner.
        const QPointF at(target.left() + (base[k].x - base[0].x) * units,
                         target.top() + (base[k].y - base[0].y) * units);
        const QRectF box(at.x() - 7, at.y() - 7, 14, 14);
        p.fillRect(box, QColor(0, 0, 255));
        p.setPen(Qt::white);
        p.drawText(box, Qt::AlignCenter, QString::number(k + 1));
    }

    // The legend: the colour strip with its ticks and the range's labels.
    const QRectF strip(target.left(), target.bottom() + 12, target.width(), 10);
    p.drawImage(strip, legendStrip());
    p.setPen(QPen(Qt::black, 0.5));
    p.drawRect(strip);
    // The last tick stands for the full width of the strip, so a tick of half its value lies in
    // the middle.
    const double last = double(LegendTicks.back());
    for (const int tick : LegendTicks) {
        const double x = strip.left() + strip.width() * tick / last;
        p.drawLine(QPointF(x, strip.bottom()), QPointF(x, strip.bottom() + 3));
    }
    font.setBold(false);
    p.setFont(font);
    for (std::size_t i = 0; i < LegendLabelTicks.size(); ++i) {
        // LegendLabelTicks holds positions in LegendTicks, not tick values, hence the double
        // lookup.
        const double x = strip.left() + strip.width() * LegendTicks[std::size_t(LegendLabelTicks[i])] / last;
        const Qt::Alignment align = i == 0                             ? Qt::AlignLeft
                                    : i + 1 == LegendLabelTicks.size() ? Qt::AlignRight
                                                                       : Qt::AlignHCenter;
        // The 60 units wide text box starts at the first tick, ends at the last and is centred on
        // those between, so the outer labels do not stick out beyond the strip.
        const double left = i == 0 ? x : i + 1 == LegendLabelTicks.size() ? x - 60 : x - 30;
        p.drawText(QRectF(left, strip.bottom() + 3, 60, 14), static_cast<int>((align | Qt::AlignTop).toInt()),
                   scale.legendTexts[i]);
    }
    p.drawText(QRectF(strip.right() + 4, strip.top() - 2, 40, 14), Qt::AlignLeft | Qt::AlignVCenter, u"V/m"_s);
}

MaximumPlace gridMaximumPlace(const GridFileContent& content, const QuantitySummary& resultant, NumberFormat numbers)
{
    MaximumPlace place;
    for (std::size_t k = 0; k < 9; ++k) {
        const GridTextValue v = gridTextValueOf(content.points[k][0]);
        // With an overflow the first overflowing point is taken, otherwise the first whose number
        // equals the maximum. On a tie the lowest point number wins.
        if (resultant.overflow > 0 ? v.overflow : v.value && *v.value == resultant.max) {
            place.point = int(k) + 1;
            break;
        }
    }
    if (resultant.overflow > 0) {
        const std::optional<int> range = rangeIndexOfFileText(content.rangeText);
        // An unknown range text gives 0, so a measured maximum of 0 or more then serves as the
        // lower bound.
        const double fullScale = range ? leadingNumber(RangeEntries.value(*range)) : 0.0;
        const bool measuredMore = resultant.count > 0 && resultant.max >= fullScale;
        // With an overflow and a full scale of 100, a largest number of 80 gives "> 100", while
        // 120 gives "≥" and 120 with two decimals. The overflow text itself remains only if there
        // is neither a known range nor such a number.
        place.maximumText = measuredMore ? u"\u2265 "_s + numbers.format(resultant.max, 2)
                            : range      ? u"> "_s + numbers.format(fullScale, 0)
                                         : GridOverflowText;
        // Without either bound bandFloor stays unset, as nothing is known about how high the
        // maximum lies.
        if (range || measuredMore)
            place.bandFloor = measuredMore ? resultant.max : fullScale;
    }
    return place;
}

ReportDocument gridReport(const GridFileContent& content, const QString& fileName, Language language,
                          NumberFormat numbers, const Assessment* chosen, const QDateTime& made,
                          const ReportParts& parts)
{
    // Everything below tests this pointer and not `chosen`, so leaving the section out also
    // removes the tints and the bands from the finding.
    const Assessment* assessment = parts.has(ReportPart::Assessment) ? chosen : nullptr;
    const StatisticsTable table = gridStatistics(content.points);
    ReportDocument doc;
    doc.title = reportTitle(language, TextId::GridMode);
    doc.creator = u"KAVELO 2.2"_s;
    doc.measuredOn = gridMeasuredAt(content).day;
    if (parts.has(ReportPart::Finding))
        if (const QString finding =
                findingText(table[0], gridMaximumPlace(content, table[0], numbers), assessment, language, numbers);
            !finding.isEmpty()) {
            ReportBlock sentences;
            sentences.kind = ReportBlock::Kind::Text;
            sentences.text = finding;
            doc.blocks.push_back(sentences);
        }
    ReportBlock note;
    note.kind = ReportBlock::Kind::Pairs;
    if (parts.has(ReportPart::Note))
        note.pairs = {{textIn(language, TextId::GridNoteDate), content.note.date},
                      {textIn(language, TextId::GridNotePlace), content.note.place},
                      {textIn(language, TextId::GridNoteOperator), content.note.who},
                      {textIn(language, TextId::GridNoteComment), content.note.comment}};
    // Note and settings share one block of pairs; the settings are appended, so either can be left
    // out without affecting the other.
    if (parts.has(ReportPart::Settings))
        note.pairs << QList<std::pair<QString, QString>>{{textIn(language, TextId::RangeTip), content.rangeText},
                                                         {textIn(language, TextId::FilterTip), content.filterText}};
    // With both sections left out there are no pairs and no block.
    if (!note.pairs.isEmpty())
        doc.blocks.push_back(note);

    ReportBlock heading = headingBlock(textIn(language, TextId::Readings) + u" (V/m)"_s);
    if (parts.has(ReportPart::Values))
        doc.blocks.push_back(heading);
    ReportBlock values;
    values.kind = ReportBlock::Kind::Table;
    values.table.header = {textIn(language, TextId::Point), textIn(language, TextId::GridResultant),
                           textIn(language, TextId::GridX), textIn(language, TextId::GridY),
                           textIn(language, TextId::GridZ)};
    for (std::size_t k = 0; k < 9; ++k) {
        const GridPointTexts& texts = content.points[k];
        values.table.rows << QStringList{QString::number(k + 1), texts[0], texts[1], texts[2], texts[3]};
        // Stays an invalid colour without an assessment or for a point without a number, overflow
        // included.
        QColor tint;
        if (const GridTextValue v = gridTextValueOf(texts[0]); assessment && v.value)
            tint = bandTint(assessment->bands[assessment->bandOf(*v.value)].colour);
        // Added for each row, tinted or not, so colours and rows keep the same index.
        values.table.firstCellColours << tint;
    }
    if (parts.has(ReportPart::Values))
        doc.blocks.push_back(values);

    std::array<QString, 9> resultants;
    for (std::size_t k = 0; k < 9; ++k)
        resultants[k] = content.points[k][0];
    const QString missing = missingPointList(resultants);
    // -1 marks a range text that matches no entry; the map is then replaced by a sentence.
    const int rangeIndex = rangeIndexOfFileText(content.rangeText).value_or(-1);
    const bool map = parts.has(ReportPart::Picture);
    if (map && missing.isEmpty() && rangeIndex >= 0) {
        ReportBlock picture;
        picture.kind = ReportBlock::Kind::Picture;
        // The finding's lines come out of the map's height, so the page still holds every block.
        picture.heightMm = parts.has(ReportPart::Finding) ? 68 : 78;
        // The content is captured by value because the function can run after gridReport has
        // returned, when the caller's object may be gone.
        picture.draw = [content, rangeIndex, numbers](QPainter& p, const QRectF& area, double dotsPerUnit) {
            drawGridMap(p, area, dotsPerUnit, content, rangeIndex, numbers);
        };
        doc.blocks.push_back(picture);
    } else if (map) {
        ReportBlock text;
        text.kind = ReportBlock::Kind::Text;
        // Missing points take precedence: if the range is unknown as well, only the points are
        // named.
        text.text = !missing.isEmpty() ? textIn(language, TextId::MapMissingPoints) + u' ' + missing
                                       : textIn(language, TextId::MapUnknownRange).arg(content.rangeText.trimmed());
        doc.blocks.push_back(text);
    }

    if (parts.has(ReportPart::Statistics))
        for (ReportBlock& b : statisticsBlocks(table, language, numbers))
            doc.blocks.push_back(std::move(b));
    if (assessment)
        for (ReportBlock& b :
             assessmentBlocks(*assessment, table[0], gridBandRows(content, *assessment, language, numbers),
                              textIn(language, TextId::Points), language, numbers, content.filterText))
            doc.blocks.push_back(std::move(b));
    doc.footer = reportFooter(language, fileName, made);
    doc.pageOf = textIn(language, TextId::PageOf);
    return doc;
}

} // namespace kavelo
