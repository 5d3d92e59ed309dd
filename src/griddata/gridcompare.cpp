// SPDX-License-Identifier: GPL-3.0-or-later
#include "griddata/gridcompare.h"

#include "common/settingsentries.h"
#include "common/settingsinforce.h"
#include "griddata/fieldmap.h"
#include "griddata/gridreport.h"
#include "platform/textid.h"

#include <QFileInfo>

namespace kavelo {

using namespace Qt::StringLiterals;

// Compares two grid files point by point on their resultant texts and builds the report of the
// result. The report takes both grids through one check first: either both maps are drawn side by
// side on a common colour scale, or the reasons against them are printed. The table and the
// largest reduction follow in both cases, since they need only the points that hold numbers on
// both sides.
MeasuredAt gridMeasuredAt(const GridFileContent& grid)
{
    return measuredAtOf({}, grid.note.date);
}

GridComparison compareGrids(const GridFileContent& before, const GridFileContent& after)
{
    GridComparison c;
    double largest = 0.0;
    for (std::size_t k = 0; k < 9; ++k) {
        GridPointChange& point = c.points[k];
        point.before = gridTextValueOf(before.points[k][0]).value;
        point.after = gridTextValueOf(after.points[k][0]).value;
        // A point without a number on either side keeps no change and cannot become the largest
        // reduction.
        if (!point.before || !point.after)
            continue;
        point.change = changeOf(*point.before, *point.after);
        // A reduction is a negative difference, and largest starts at 0, so rises and unchanged
        // points never count. With differences -3, -5, -5 the index stays at 1, because an equal
        // later point does not replace the first.
        if (-point.change->difference > largest) {
            largest = -point.change->difference;
            c.largestReduction = k;
        }
    }
    return c;
}

namespace {

// Both maps need every point and a known range; otherwise the reason, as a grid's report
// gives it.
QString whyNoMap(const GridFileContent& content, Language language)
{
    std::array<QString, 9> resultants;
    for (std::size_t k = 0; k < 9; ++k)
        resultants[k] = content.points[k][0];
    // Points are checked before the range, so a grid that fails both gives only the missing
    // points. An overflow text counts as measured and does not prevent the map.
    if (const QString missing = missingPointList(resultants); !missing.isEmpty())
        return textIn(language, TextId::MapMissingPoints) + u' ' + missing;
    if (!rangeIndexOfFileText(content.rangeText))
        return textIn(language, TextId::MapUnknownRange).arg(content.rangeText.trimmed());
    // An empty text means that the map can be drawn.
    return {};
}

} // namespace

ReportDocument gridComparisonReport(const GridFileContent& before, const QString& beforeName,
                                    const GridFileContent& after, const QString& afterName, Language language,
                                    NumberFormat numbers, const QDateTime& made)
{
    ReportDocument doc = comparisonReportHead({beforeName, before.note.date + u' ' + before.note.place,
                                               before.rangeText, before.filterText, gridMeasuredAt(before)},
                                              {afterName, after.note.date + u' ' + after.note.place, after.rangeText,
                                               after.filterText, gridMeasuredAt(after)},
                                              language);

    const QString beforeText = textIn(language, TextId::Before);
    const QString afterText = textIn(language, TextId::After);
    const QString whyBefore = whyNoMap(before, language);
    const QString whyAfter = whyNoMap(after, language);
    if (whyBefore.isEmpty() && whyAfter.isEmpty()) {
        // One colour scale for both: the range of the larger full scale.
        const int a = *rangeIndexOfFileText(before.rangeText);
        // Both indices hold a value here, because whyNoMap returns a reason for a range it cannot
        // read.
        const int b = *rangeIndexOfFileText(after.rangeText);
        // The lookup clamps to the scale's ends: on the 10 V/m scale, 50 V/m would look the same
        // as 10 V/m. The larger range keeps such values of the other grid apart.
        const int rangeIndex = leadingNumber(RangeEntries.value(a)) >= leadingNumber(RangeEntries.value(b)) ? a : b;
        ReportBlock picture;
        picture.kind = ReportBlock::Kind::Picture;
        picture.heightMm = 62;
        // Everything is captured by value, because the document keeps this function and draws
        // after the locals here are gone.
        picture.draw = [before, after, rangeIndex, numbers, beforeText, afterText](QPainter& p, const QRectF& area,
                                                                                   double dotsPerUnit) {
            const double half = area.width() / 2;
            const double captionHeight = 16;
            QFont font = p.font();
            font.setPointSizeF(8.5);
            font.setBold(true);
            for (int side = 0; side < 2; ++side) {
                // For an area 500 wide, the parts start at 0 and 250 and are 244 wide, which
                // leaves a gap of 6 after each.
                const QRectF part(area.left() + half * side, area.top(), half - 6, area.height());
                p.setFont(font);
                p.setPen(Qt::black);
                p.drawText(QRectF(part.left() + 8, part.top(), part.width(), captionHeight),
                           Qt::AlignLeft | Qt::AlignVCenter, side == 0 ? beforeText : afterText);
                // Painter settings changed by drawGridMap must not reach the other side's caption.
                p.save();
                drawGridMap(p, part.adjusted(0, captionHeight, 0, 0), dotsPerUnit, side == 0 ? before : after,
                            rangeIndex, numbers);
                p.restore();
            }
        };
        doc.blocks.push_back(picture);
    } else {
        for (const auto& [side, why] : {std::pair{beforeText, whyBefore}, std::pair{afterText, whyAfter}}) {
            // One grid without a map is enough to drop both pictures; the side that has no reason
            // adds no line.
            if (why.isEmpty())
                continue;
            ReportBlock text;
            text.kind = ReportBlock::Kind::Text;
            // Both values go in with one arg call, so a percent sign in the file's range text is
            // not taken for a placeholder.
            text.text = u"%1: %2"_s.arg(side, why);
            doc.blocks.push_back(text);
        }
    }

    const GridComparison comparison = compareGrids(before, after);
    ReportBlock heading = headingBlock(textIn(language, TextId::RecordingResultant).trimmed() + u" (V/m)"_s);
    doc.blocks.push_back(heading);
    ReportBlock table;
    table.kind = ReportBlock::Kind::Table;
    table.table.header = {textIn(language, TextId::Point), beforeText, afterText, textIn(language, TextId::Difference),
                          textIn(language, TextId::Ratio)};
    for (std::size_t k = 0; k < 9; ++k) {
        const GridPointChange& point = comparison.points[k];
        // The texts as each file holds them ("OVERFL" too); the change where both are numbers.
        QStringList row{QString::number(k + 1), before.points[k][0].trimmed(), after.points[k][0].trimmed()};
        // Without a change the row ends after three cells, under a header of five.
        if (point.change)
            row << differenceText(*point.change, numbers) << ratioText(*point.change, numbers);
        table.table.rows << row;
    }
    doc.blocks.push_back(table);
    ReportBlock reduction;
    reduction.kind = ReportBlock::Kind::Text;
    // The test asks whether there is a reduction at all, so index 0 (point 1) passes too. The
    // point's change is then present, and the minus sign prints the reduction as a positive
    // number.
    if (const auto k = comparison.largestReduction)
        reduction.text = textIn(language, TextId::LargestReduction)
                             .arg(*k + 1)
                             .arg(numbers.format(-comparison.points[*k].change->difference, 2));
    else
        reduction.text = textIn(language, TextId::NoReduction);
    doc.blocks.push_back(reduction);

    // Only the file names go into the footer, without their folders.
    doc.footer = reportFooter(language,
                              QFileInfo(beforeName).fileName() + u" \u2192 "_s + QFileInfo(afterName).fileName(), made);
    doc.pageOf = textIn(language, TextId::PageOf);
    return doc;
}

} // namespace kavelo
