/*
 * Draws a report document onto an A4 page and returns the PDF's bytes, or passes them on to be
 * written to a file. The blocks are drawn in the document's order by a layout that keeps one
 * position, y: each drawing method starts there and moves it below what it drew. They share one
 * painter, so a method that draws text sets its own font first, and the pen is left black for the
 * next. The footer comes last, in a strip kept out of the layout's area. No further page is begun,
 * so the blocks have to fit above that strip.
 */
#include "output/reportpage.h"

#include "platform/outputfile.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <algorithm>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// The page is laid out in units of 1/96 inch, as a screen's pixels: the drawings of the windows
// (chart, map) keep their proportions of lines and text.
constexpr int UnitsPerInch = 96;
constexpr double MarginMm = 15.0;

// Turns millimetres into page units: 25.4 mm give 96 units, 3 mm about 11.3.
double Mm(double mm)
{
    return mm / 25.4 * UnitsPerInch;
}

QFont ReportFont(double points, bool bold = false)
{
    QFont f(u"DejaVu Sans"_s);
    // Where the named family is missing, the hint makes Qt choose another sans-serif font. Widths
    // and heights are measured from the font in use, so the layout follows it.
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    // Without ligatures ("fi", "ff"), so a search or a copy of the text finds its letters.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

// Holds the painter by reference, so the painter must outlive it. The area's left edge and width
// stay fixed; y is the part that changes from call to call.
class Layout {
public:
    Layout(QPainter& painter, const QRectF& page)
        : p(painter)
        , area(page)
        , y(page.top())
    {
    }

    void title(const QString& text)
    {
        p.setFont(ReportFont(15, true));
        const QRectF r(area.left(), y, area.width(), QFontMetricsF(p.font()).height() * 1.2);
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text);
        y = r.bottom();
        p.setPen(QPen(QColor(0, 0, 128), 1.5));
        p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        // The blue pen is for the rule alone; text drawn later takes the painter's current pen.
        p.setPen(Qt::black);
        y += Mm(3);
    }

    void heading(const QString& text)
    {
        y += Mm(1.5);
        p.setFont(ReportFont(10.5, true));
        const double h = QFontMetricsF(p.font()).height();
        p.drawText(QRectF(area.left(), y, area.width(), h), Qt::AlignLeft | Qt::AlignVCenter, text);
        y += h + Mm(1);
    }

    void text(const QString& t)
    {
        p.setFont(ReportFont(9));
        // Only the width limits the wrapping here. The height found decides both the rectangle
        // drawn into and how far y moves.
        const QRectF bounds = p.boundingRect(QRectF(area.left(), y, area.width(), area.height()), Qt::TextWordWrap, t);
        p.drawText(QRectF(area.left(), y, area.width(), bounds.height()), Qt::TextWordWrap, t);
        y += bounds.height() + Mm(1);
    }

    // Two pairs a row (label, value, label, value); a single pair takes the whole row.
    void pairs(const QList<std::pair<QString, QString>>& items)
    {
        // Five pairs make rows of two, two and one, the last leaving its right half empty. An
        // empty list draws no row and adds only the closing gap.
        const int perRow = items.size() == 1 ? 1 : 2;
        const double columnWidth = area.width() / perRow;
        p.setFont(ReportFont(9, true));
        double labelWidth = 0;
        for (const auto& item : items)
            labelWidth = std::max(labelWidth, QFontMetricsF(p.font()).horizontalAdvance(item.first) + Mm(3));
        // Labels are measured in bold, as they are drawn, and the widest sets the width for both
        // columns. The cap at half a column keeps room for the values: a column of 340 units gives
        // labels at most 170.
        labelWidth = std::min(labelWidth, columnWidth * 0.5);
        p.setFont(ReportFont(9));
        const double lineHeight = QFontMetricsF(p.font()).height();
        for (qsizetype i = 0; i < items.size(); i += perRow) {
            const qsizetype end = std::min(i + perRow, items.size());
            // The row is measured before it is drawn, since the longer value of the two sets the
            // height for both. Measuring relies on the regular font, which is set before the loop
            // and is again the current one after each row's drawing.
            double rowHeight = lineHeight;
            for (qsizetype j = i; j < end; ++j) {
                const QRectF valueRect(area.left() + columnWidth * double(j - i) + labelWidth, y,
                                       columnWidth - labelWidth - Mm(2), area.height());
                rowHeight =
                    std::max(rowHeight, p.boundingRect(valueRect, Qt::TextWordWrap, items.at(j).second).height());
            }
            for (qsizetype j = i; j < end; ++j) {
                const double left = area.left() + columnWidth * double(j - i);
                p.setFont(ReportFont(9, true));
                p.drawText(QRectF(left, y, labelWidth, rowHeight), Qt::AlignLeft | Qt::AlignTop, items.at(j).first);
                p.setFont(ReportFont(9));
                p.drawText(QRectF(left + labelWidth, y, columnWidth - labelWidth - Mm(2), rowHeight), Qt::TextWordWrap,
                           items.at(j).second);
            }
            y += rowHeight + Mm(0.6);
        }
        y += Mm(1);
    }

    void table(const ReportTable& t)
    {
        p.setFont(ReportFont(8.5));
        const QFontMetricsF m(p.font());
        const qsizetype columns = t.header.size();
        // The header decides the number of columns; without one nothing is drawn and y stays where
        // it is.
        if (columns == 0)
            return;
        std::vector<double> widths(std::size_t(columns), 0.0);
        // Widens each column to its widest text plus 3 mm. Cells beyond the header's columns are
        // ignored, and a short row leaves the remaining widths alone.
        const auto measure = [&](const QStringList& row, bool bold) {
            p.setFont(ReportFont(8.5, bold));
            const QFontMetricsF fm(p.font());
            for (qsizetype c = 0; c < std::min(columns, row.size()); ++c)
                widths[std::size_t(c)] = std::max(widths[std::size_t(c)], fm.horizontalAdvance(row.at(c)) + Mm(3));
        };
        measure(t.header, true);
        for (const QStringList& row : t.rows)
            measure(row, false);
        // The page is about 680 units wide between its margins. Columns adding up to 850 would
        // each be multiplied by 0.8, so one of 100 becomes 80 and the table ends at the right
        // margin.
        double total = 0;
        for (const double w : widths)
            total += w;
        // Wider than the page: every column gives up the same share.
        if (total > area.width())
            for (double& w : widths)
                w *= area.width() / total;
        const double rowHeight = m.height() + Mm(1.2);
        // Fills come first, then the frame, then the text, so that no fill covers them. Bold also
        // marks the header row: it gets the grey ground and left-aligned titles, even over number
        // columns.
        const auto drawRow = [&](const QStringList& row, bool bold, const QColor& firstColour) {
            double x = area.left();
            p.setFont(ReportFont(8.5, bold));
            for (qsizetype c = 0; c < columns; ++c) {
                const QRectF cell(x, y, widths[std::size_t(c)], rowHeight);
                if (c == 0 && firstColour.isValid())
                    p.fillRect(cell, firstColour);
                if (bold)
                    p.fillRect(cell, QColor(224, 224, 224));
                p.setPen(QPen(QColor(128, 128, 128), 0.5));
                p.drawRect(cell);
                p.setPen(Qt::black);
                const Qt::Alignment align =
                    (c >= t.firstNumberColumn && !bold ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
                // The text keeps 1 mm from the frame on both sides, taken from the 3 mm added in
                // measuring. A row shorter than the header still gets its empty framed cells.
                p.drawText(cell.adjusted(Mm(1), 0, -Mm(1), 0), static_cast<int>(align.toInt()),
                           c < row.size() ? row.at(c) : QString());
                x += widths[std::size_t(c)];
            }
            y += rowHeight;
        };
        drawRow(t.header, true, QColor());
        // The colour list may be shorter than the rows; an invalid colour leaves the first cell
        // unfilled.
        for (qsizetype r = 0; r < t.rows.size(); ++r)
            drawRow(t.rows.at(r), false, r < t.firstCellColours.size() ? t.firstCellColours.at(r) : QColor());
        y += Mm(2);
    }

    void picture(const ReportBlock& b, double dotsPerUnit)
    {
        const QRectF r(area.left(), y, area.width(), Mm(b.heightMm));
        // The block's own drawing may change pen, font or clip; restoring the painter keeps that
        // from the blocks after it. The clip holds the drawing inside its height.
        p.save();
        p.setClipRect(r);
        b.draw(p, r, dotsPerUnit);
        p.restore();
        y = r.bottom() + Mm(2);
    }

    QPainter& p;
    QRectF area;
    double y;
};

} // namespace

QByteArray ReportPdfBytes(const ReportDocument& document)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // Must come before the width and height are read below, as both are counted in this
        // resolution. A4 less two margins of 15 mm is 180 mm, about 680 units.
        writer.setResolution(UnitsPerInch);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm), QPageLayout::Millimeter));
        writer.setTitle(document.title);
        writer.setCreator(document.creator);
        QPainter painter(&writer);
        const QRectF page(QPointF(0, 0), QSizeF(writer.width(), writer.height()));
        // The footer's place is kept free at the bottom.
        painter.setFont(ReportFont(7.5));
        // Measured in the footer's own font, the strip has room for two lines and a little space.
        const double footerHeight = QFontMetricsF(painter.font()).height() * 2.4;
        Layout layout(painter, page.adjusted(0, 0, 0, -footerHeight));
        layout.title(document.title);
        const double dotsPerUnit = double(ReportPrintDpi) / UnitsPerInch;
        for (const ReportBlock& b : document.blocks) {
            switch (b.kind) {
            case ReportBlock::Kind::Heading: layout.heading(b.text); break;
            case ReportBlock::Kind::Text: layout.text(b.text); break;
            case ReportBlock::Kind::Pairs: layout.pairs(b.pairs); break;
            case ReportBlock::Kind::Table: layout.table(b.table); break;
            case ReportBlock::Kind::Picture: layout.picture(b, dotsPerUnit); break;
            }
        }
        const QRectF footer(page.left(), page.bottom() - footerHeight, page.width(), footerHeight);
        painter.setPen(QPen(QColor(128, 128, 128), 0.5));
        painter.drawLine(footer.topLeft(), footer.topRight());
        painter.setPen(Qt::black);
        painter.setFont(ReportFont(7.5));
        painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, document.footer);
    }
    // The painter and then the writer have gone with the block above, which completes the PDF;
    // closing the buffer or taking the bytes earlier would cut it short.
    buffer.close();
    return bytes;
}

std::optional<QString> WriteReportPdf(const QString& path, const ReportDocument& document)
{
    return ReplaceFile(path, ReportPdfBytes(document));
}

} // namespace kavelo
