// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing/reportpage.h"

#include "platform/outputfile.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextLayout>

#include <algorithm>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// The page is laid out in units of 1/96 inch, as a screen's pixels: the drawings of the windows
// (chart, map) keep their proportions of lines and text.
constexpr int UnitsPerInch = 96;
constexpr double MarginMm = 15.0;

double mm(double mm)
{
    return mm / 25.4 * UnitsPerInch;
}

QFont reportFont(double points, bool bold = false)
{
    QFont f(u"DejaVu Sans"_s);
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    // Without ligatures ("fi", "ff"), so a search or a copy of the text finds its letters.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

// The lines `text` takes in `width` with `font` on `device`: broken between words, and inside a
// word that is wider than the line, so no text is ever cut off at the side.
QStringList wrappedLines(const QString& text, const QFont& font, QPaintDevice* device, double width)
{
    QString flat = text;
    flat.replace(u"\r\n"_s, u" "_s).replace(u'\r', u' ').replace(u'\n', u' ');
    QTextLayout layout(flat, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << flat.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    if (lines.isEmpty())
        lines << QString();
    return lines;
}

// A text cut to fit one line of `width`, ending in "…".
QString withEllipsis(QString line, const QFontMetricsF& metrics, double width)
{
    const QString ellipsis(QChar(0x2026));
    line = line.trimmed();
    while (!line.isEmpty() && metrics.horizontalAdvance(line + ellipsis) > width)
        line.chop(1);
    return line.trimmed() + ellipsis;
}

// A value of a pairs block too long for its box: on the first page it is cut with "…", and it
// follows whole on a page after it, under its label.
struct ContinuedText {
    QString label;
    QString text;
};

// Lays the blocks out from the top of `area` down. With `drawing` false it only measures, so the
// report can find how much room the note may take before anything is drawn.
class Layout {
public:
    Layout(QPainter& painter, const QRectF& page, bool drawing, int maxValueLines)
        : p(painter)
        , area(page)
        , y(page.top())
        , draw(drawing)
        , maxLines(maxValueLines)
    {
    }

    // The title over as many lines as it takes, broken between words, with a rule under it.
    void title(const QString& text)
    {
        p.setFont(reportFont(15, true));
        const double lineHeight = QFontMetricsF(p.font()).height() * 1.2;
        for (const QString& line : wrappedLines(text, p.font(), p.device(), area.width())) {
            if (draw)
                p.drawText(QRectF(area.left(), y, area.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                           line.trimmed());
            y += lineHeight;
        }
        if (draw) {
            p.setPen(QPen(QColor(0, 0, 128), 1.5));
            p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
            p.setPen(Qt::black);
        }
        y += mm(3);
    }

    // The lines at the left, the logo at the right, as high as the taller of the two.
    void letterhead(const ReportLetterhead& head)
    {
        double lineY = y;
        for (qsizetype i = 0; i < head.lines.size(); ++i) {
            p.setFont(reportFont(i == 0 ? 10 : 9, i == 0));
            const double lineHeight = QFontMetricsF(p.font()).height();
            const double width = area.width() - mm(head.logoWidthMm) - mm(4);
            for (const QString& line : wrappedLines(head.lines.at(i), p.font(), p.device(), width)) {
                if (draw)
                    p.drawText(QRectF(area.left(), lineY, width, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
                lineY += lineHeight;
            }
        }
        double bottom = lineY;
        if (head.drawLogo && head.logoHeightMm > 0) {
            const QRectF logo(area.right() - mm(head.logoWidthMm), y, mm(head.logoWidthMm), mm(head.logoHeightMm));
            if (draw) {
                p.save();
                p.setClipRect(logo);
                head.drawLogo(p, logo);
                p.restore();
            }
            bottom = std::max(bottom, logo.bottom());
        }
        y = bottom + mm(4);
    }

    static QFont headingFont() { return reportFont(10.5, true); }
    // The room a heading takes, with the space above and below it.
    double headingHeight() const { return mm(1.5) + QFontMetricsF(headingFont(), p.device()).height() + mm(1); }

    void heading(const QString& text)
    {
        p.setFont(headingFont());
        if (draw)
            p.drawText(QRectF(area.left(), y + mm(1.5), area.width(), headingHeight() - mm(2.5)),
                       Qt::AlignLeft | Qt::AlignVCenter, text);
        y += headingHeight();
    }

    void text(const QString& t)
    {
        p.setFont(reportFont(9));
        const QRectF bounds = p.boundingRect(QRectF(area.left(), y, area.width(), area.height()), Qt::TextWordWrap, t);
        if (draw)
            p.drawText(QRectF(area.left(), y, area.width(), bounds.height()), Qt::TextWordWrap, t);
        y += bounds.height() + mm(1);
    }

    // Two pairs a row (label, value, label, value); a single pair takes the whole row. A value
    // longer than maxLines lines is cut with "…" and kept whole in `continued`.
    void pairs(const QList<std::pair<QString, QString>>& items)
    {
        const int perRow = items.size() == 1 ? 1 : 2;
        const double columnWidth = area.width() / perRow;
        p.setFont(reportFont(9, true));
        double labelWidth = 0;
        for (const auto& item : items)
            labelWidth = std::max(labelWidth, QFontMetricsF(p.font()).horizontalAdvance(item.first) + mm(3));
        labelWidth = std::min(labelWidth, columnWidth * 0.5);
        const QFont valueFont = reportFont(9);
        const QFontMetricsF metrics(valueFont, p.device());
        const double lineHeight = metrics.height();
        const double valueWidth = columnWidth - labelWidth - mm(2);
        for (qsizetype i = 0; i < items.size(); i += perRow) {
            const qsizetype end = std::min(i + perRow, items.size());
            std::vector<QStringList> values;
            for (qsizetype j = i; j < end; ++j) {
                QStringList lines = wrappedLines(items.at(j).second, valueFont, p.device(), valueWidth);
                if (maxLines > 0 && lines.size() > maxLines) {
                    lines.resize(maxLines);
                    lines.last() = withEllipsis(lines.last(), metrics, valueWidth);
                    continued.push_back({items.at(j).first, items.at(j).second});
                }
                values.push_back(lines);
            }
            qsizetype rowLines = 1;
            for (const QStringList& lines : values)
                rowLines = std::max(rowLines, lines.size());
            const double rowHeight = lineHeight * double(rowLines);
            if (draw) {
                for (qsizetype j = i; j < end; ++j) {
                    const double left = area.left() + columnWidth * double(j - i);
                    p.setFont(reportFont(9, true));
                    p.drawText(QRectF(left, y, labelWidth, rowHeight), Qt::AlignLeft | Qt::AlignTop, items.at(j).first);
                    p.setFont(valueFont);
                    const QStringList& lines = values[std::size_t(j - i)];
                    for (qsizetype k = 0; k < lines.size(); ++k)
                        p.drawText(QRectF(left + labelWidth, y + lineHeight * double(k), valueWidth, lineHeight),
                                   Qt::AlignLeft | Qt::AlignTop, lines.at(k));
                }
            }
            y += rowHeight + mm(0.6);
        }
        y += mm(1);
    }

    double tableRowHeight() const { return QFontMetricsF(reportFont(8.5), p.device()).height() + mm(1.2); }

    // The rest of the blocks go on the next page.
    void breakPage()
    {
        ++breaks;
        if (pageBreak)
            pageBreak();
        y = area.top();
    }

    // Each column as wide as its widest text; wider than the page, the widest text columns give
    // up the room (cut to one width, the narrower ones kept), so the numbers stay whole; when they
    // alone are too wide, every column gives up the same share.
    std::vector<double> columnWidths(const ReportTable& t)
    {
        const qsizetype columns = t.header.size();
        std::vector<double> widths(std::size_t(columns), 0.0);
        const auto measure = [&](const QStringList& row, bool bold) {
            p.setFont(reportFont(8.5, bold));
            const QFontMetricsF fm(p.font());
            for (qsizetype c = 0; c < std::min(columns, row.size()); ++c)
                widths[std::size_t(c)] = std::max(widths[std::size_t(c)], fm.horizontalAdvance(row.at(c)) + mm(3));
        };
        measure(t.header, true);
        for (const QStringList& row : t.rows)
            measure(row, false);
        double total = 0;
        for (const double w : widths)
            total += w;
        if (total > area.width()) {
            const std::size_t texts = std::size_t(std::clamp<qsizetype>(t.firstNumberColumn, 0, columns));
            double numbers = 0;
            for (std::size_t c = texts; c < widths.size(); ++c)
                numbers += widths[c];
            const double room = area.width() - numbers;
            if (texts > 0 && room > mm(10) * double(texts)) {
                std::vector<double> sorted(widths.begin(), widths.begin() + std::ptrdiff_t(texts));
                std::sort(sorted.begin(), sorted.end());
                double kept = 0;
                double cap = room;
                for (std::size_t k = 0; k < texts; ++k) {
                    const double rest = double(texts - k);
                    if (kept + sorted[k] * rest >= room) {
                        cap = (room - kept) / rest;
                        break;
                    }
                    kept += sorted[k];
                }
                for (std::size_t c = 0; c < texts; ++c)
                    widths[c] = std::min(widths[c], cap);
            } else {
                for (double& w : widths)
                    w *= area.width() / total;
            }
        }
        return widths;
    }

    // A table longer than the room left goes on over the pages after it, its header again at the
    // top of each; one that has not even room for its header and a row starts on the next page.
    void table(const ReportTable& t)
    {
        const qsizetype columns = t.header.size();
        if (columns == 0)
            return;
        const double rowHeight = tableRowHeight();
        const auto fits = [&](int rows) { return y + rowHeight * rows <= area.bottom(); };
        if (!fits(t.rows.isEmpty() ? 1 : 2) && y > area.top()) {
            breakPage();
            movedWhole = true;
        }
        // Measuring only, the page's room is all that counts.
        const std::vector<double> widths = draw ? columnWidths(t) : std::vector<double>();
        const auto drawRow = [&](const QStringList& row, bool bold, const QColor& firstColour) {
            if (!draw) {
                y += rowHeight;
                return;
            }
            double x = area.left();
            p.setFont(reportFont(8.5, bold));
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
                // A text wider than its cell ends in "…" rather than running into the next one.
                const QRectF inner = cell.adjusted(mm(1), 0, -mm(1), 0);
                const QString text = c < row.size() ? row.at(c) : QString();
                p.drawText(inner, static_cast<int>(align.toInt()),
                           QFontMetricsF(p.font()).elidedText(text, Qt::ElideRight, inner.width()));
                x += widths[std::size_t(c)];
            }
            y += rowHeight;
        };
        drawRow(t.header, true, QColor());
        for (qsizetype r = 0; r < t.rows.size(); ++r) {
            if (!fits(1)) {
                breakPage();
                drawRow(t.header, true, QColor());
            }
            drawRow(t.rows.at(r), false, r < t.firstCellColours.size() ? t.firstCellColours.at(r) : QColor());
        }
        y += mm(2);
    }

    void picture(const ReportBlock& b, double dotsPerUnit)
    {
        const QRectF r(area.left(), y, area.width(), mm(b.heightMm));
        if (draw) {
            p.save();
            p.setClipRect(r);
            b.draw(p, r, dotsPerUnit);
            p.restore();
        }
        y = r.bottom() + mm(2);
    }

    void block(const ReportBlock& b, double dotsPerUnit)
    {
        switch (b.kind) {
        case ReportBlock::Kind::Heading: heading(b.text); break;
        case ReportBlock::Kind::Text: text(b.text); break;
        case ReportBlock::Kind::Pairs: pairs(b.pairs); break;
        case ReportBlock::Kind::Table: table(b.table); break;
        case ReportBlock::Kind::Picture: picture(b, dotsPerUnit); break;
        }
    }

    // The room a block other than a table takes, measured alone.
    double heightOf(const ReportBlock& b, double dotsPerUnit)
    {
        Layout measure(p, QRectF(area.left(), 0, area.width(), 1e9), false, maxLines);
        measure.block(b, dotsPerUnit);
        return measure.y;
    }

    void blocks(const ReportDocument& document, double dotsPerUnit)
    {
        if (document.letterhead)
            letterhead(*document.letterhead);
        title(document.title);
        const std::size_t appendix = document.blocks.size() - std::min(document.appendixBlocks, document.blocks.size());
        for (std::size_t i = 0; i < document.blocks.size(); ++i) {
            const ReportBlock& b = document.blocks[i];
            // The appendix begins a page of its own; the report before it still fits its first.
            if (document.appendixBlocks > 0 && i == appendix && y > area.top())
                breakPage();
            const ReportBlock* next = i + 1 < document.blocks.size() ? &document.blocks[i + 1] : nullptr;
            const bool beforeTable = next && next->kind == ReportBlock::Kind::Table;
            if (b.kind == ReportBlock::Kind::Heading && beforeTable) {
                // A table's heading goes with its header and first row.
                if (y > area.top() && y + headingHeight() + 2 * tableRowHeight() > area.bottom()) {
                    breakPage();
                    movedWhole = true;
                }
            } else if (b.kind != ReportBlock::Kind::Table && y > area.top()) {
                // A block that the rest of the page cannot hold starts the next page rather than
                // run off this one; a heading goes with the block under it.
                double height = heightOf(b, dotsPerUnit);
                if (b.kind == ReportBlock::Kind::Heading && next)
                    height += heightOf(*next, dotsPerUnit);
                if (y + height > area.bottom() && height <= area.height())
                    breakPage();
            }
            block(b, dotsPerUnit);
            if (b.kind != ReportBlock::Kind::Table && y > area.bottom())
                spilled = true;
        }
    }

    // The whole texts of the values cut on the first page, line by line over as many pages as
    // they take; `newPage` is called before each page. Returns the number of pages.
    int continuation(const std::function<void()>& newPage)
    {
        int pages = 0;
        const QFont font = reportFont(9);
        const double lineHeight = QFontMetricsF(font, p.device()).height();
        const auto startPage = [&] {
            newPage();
            ++pages;
            y = area.top();
        };
        for (const ContinuedText& c : continued) {
            if (pages == 0 || y + lineHeight * 3 > area.bottom())
                startPage();
            heading(c.label);
            p.setFont(font);
            for (const QString& line : wrappedLines(c.text, font, p.device(), area.width())) {
                if (y + lineHeight > area.bottom())
                    startPage();
                p.setFont(font);
                if (draw)
                    p.drawText(QRectF(area.left(), y, area.width(), lineHeight), Qt::AlignLeft | Qt::AlignTop, line);
                y += lineHeight;
            }
            y += mm(2);
        }
        return pages;
    }

    QPainter& p;
    QRectF area;
    double y;
    bool draw;
    int maxLines;
    std::vector<ContinuedText> continued;
    // Called where a table goes on to the next page, before anything of that page is drawn.
    std::function<void()> pageBreak;
    int breaks = 0; // pages a table went on to
    bool spilled = false; // a block other than a table ran below the page
    bool movedWhole = false; // a table, or its heading, went to the next page before a row of it was drawn
};

} // namespace

namespace {

// Writes the documents one after the other, each from a page of its own. Every page gets its
// document's footer after `footerTitle`; the pages are numbered of the whole when `numbered` is
// set, else only when there are more than one. `pageCounts`, when given, gets the pages each
// document takes.
QByteArray documentsPdfBytes(const std::vector<const ReportDocument*>& documents, const QString& title,
                             const QString& creator, const QString& pageOf, const QString& footerTitle, bool numbered,
                             std::vector<int>* pageCounts, bool countOnly = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(UnitsPerInch);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm), QPageLayout::Millimeter));
        writer.setTitle(title);
        writer.setCreator(creator);
        QPainter painter(&writer);
        const QRectF page(QPointF(0, 0), QSizeF(writer.width(), writer.height()));
        // The footer's place is kept free at the bottom.
        painter.setFont(reportFont(7.5));
        const double footerHeight = QFontMetricsF(painter.font()).height() * 2.4;
        const QRectF body = page.adjusted(0, 0, 0, -footerHeight);
        const double dotsPerUnit = double(ReportPrintDpi) / UnitsPerInch;

        // The first page of a document holds every block, only a long table going on over the
        // pages after it: the values of the pairs (the note) take as many lines as leave room for
        // the rest, and those cut there follow whole on the pages after that.
        std::vector<int> valueLines;
        std::vector<int> counts;
        for (const ReportDocument* document : documents) {
            // Best all on the first page; else a long table that begins there and goes on;
            // else the shortest note.
            int maxValueLines = 1;
            int best = 0;
            for (const int lines : {0, 12, 8, 6, 5, 4, 3, 2, 1}) {
                Layout trial(painter, body, false, lines);
                trial.blocks(*document, dotsPerUnit);
                const int fit = trial.spilled ? 0 : trial.breaks == 0 ? 2 : trial.movedWhole ? 0 : 1;
                if (fit > best) {
                    best = fit;
                    maxValueLines = lines;
                }
                if (best == 2)
                    break;
            }
            Layout counting(painter, body, false, maxValueLines);
            counting.blocks(*document, dotsPerUnit);
            valueLines.push_back(maxValueLines);
            counts.push_back(1 + counting.breaks + counting.continuation([] {}));
        }
        int pages = 0;
        for (const int count : counts)
            pages += count;
        if (pageCounts)
            *pageCounts = counts;
        if (countOnly)
            return {};

        int pageNumber = 0;
        const ReportDocument* current = nullptr;
        const auto footer = [&] {
            ++pageNumber;
            const QRectF box(page.left(), page.bottom() - footerHeight, page.width(), footerHeight);
            painter.setPen(QPen(QColor(128, 128, 128), 0.5));
            painter.drawLine(box.topLeft(), box.topRight());
            painter.setPen(Qt::black);
            painter.setFont(reportFont(7.5));
            QRectF textBox = box;
            if (numbered || pages > 1) {
                const QString pattern = pageOf.isEmpty() ? u"%1 / %2"_s : pageOf;
                const QString number = pattern.arg(pageNumber).arg(pages);
                painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, number);
                textBox.setRight(box.right() - QFontMetricsF(painter.font()).horizontalAdvance(number) - mm(4));
            }
            const QString text =
                footerTitle.isEmpty() ? current->footer : footerTitle + u" \u2013 "_s + current->footer;
            painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text);
        };
        for (std::size_t d = 0; d < documents.size(); ++d) {
            current = documents[d];
            if (d > 0)
                writer.newPage();
            Layout layout(painter, body, true, valueLines[d]);
            layout.pageBreak = [&] {
                footer();
                writer.newPage();
            };
            layout.blocks(*current, dotsPerUnit);
            footer();
            layout.continuation([&] {
                writer.newPage();
                footer();
            });
        }
    }
    buffer.close();
    return bytes;
}

} // namespace

QByteArray reportPdfBytes(const ReportDocument& document)
{
    return documentsPdfBytes({&document}, document.title, document.creator, document.pageOf, QString(), false, nullptr);
}

QByteArray reportBookPdfBytes(const ReportBook& book, std::vector<int>* pageCounts)
{
    std::vector<const ReportDocument*> documents;
    for (const ReportDocument& document : book.documents)
        documents.push_back(&document);
    return documentsPdfBytes(documents, book.title, book.creator, book.pageOf, book.footerTitle, true, pageCounts);
}

std::vector<int> reportBookPageCounts(const ReportBook& book)
{
    std::vector<const ReportDocument*> documents;
    for (const ReportDocument& document : book.documents)
        documents.push_back(&document);
    std::vector<int> counts;
    documentsPdfBytes(documents, book.title, book.creator, book.pageOf, book.footerTitle, true, &counts, true);
    return counts;
}

QImage reportFirstPageImage(const ReportDocument& document, double scale)
{
    const QSizeF pageMm = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    const QSizeF size(mm(pageMm.width()), mm(pageMm.height()));
    QImage image((size * scale).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body(mm(MarginMm), mm(MarginMm), size.width() - 2 * mm(MarginMm), size.height() - 2 * mm(MarginMm));
    Layout layout(painter, body, true, 0);
    // The first page alone: what goes on to the next one is not drawn over it.
    layout.pageBreak = [&layout] { layout.draw = false; };
    layout.blocks(document, scale);
    return image;
}

std::optional<QString> writeReportPdf(const QString& path, const ReportDocument& document)
{
    return replaceFile(path, reportPdfBytes(document));
}

std::optional<QString> writeReportBookPdf(const QString& path, const ReportBook& book)
{
    return replaceFile(path, reportBookPdfBytes(book));
}

} // namespace kavelo
