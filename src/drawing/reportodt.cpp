// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing/reportodt.h"

#include "platform/outputfile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextTable>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <zip.h>

#include <algorithm>
#include <memory>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

constexpr int UnitsPerInch = 96; // the units the pictures draw in, as on the PDF's page
// Has to agree with the page that stylesXml writes: 210 mm less 15 mm on either side. Pictures,
// the fitting of columns and the footer's tab stop are measured by it.
constexpr double TextWidthMm = 180.0; // A4 less the margins of 15 mm
constexpr auto FontFamily = "DejaVu Sans";
// Marks the first block of each report of a book, so the package can give it its page.
constexpr int DocumentStartProperty = QTextFormat::UserProperty + 1;

double unitsOfMm(double mm)
{
    // One inch is 25.4 mm, so the text width of 180 mm comes to 180 / 25.4 * 96, about 680.3
    // units.
    return mm / 25.4 * UnitsPerInch;
}

QTextCharFormat charFormat(double points, bool bold = false)
{
    QTextCharFormat f;
    f.setFontFamilies({QString::fromLatin1(FontFamily)});
    f.setFontPointSize(points);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    return f;
}

// What Qt's writer leaves out of a table: which row heads it (repeated on each page) and the
// background of each cell (the header's grey, a band's colour).
struct TableLook {
    bool header = false;
    // Has the rows and columns of the table with its header row, so data row r is found at r + 1.
    std::vector<std::vector<QColor>> backgrounds; // by row and column; invalid: none
};

// Fills one QTextDocument with the reports in order, adding at its end. Beside the text it keeps a
// TableLook for each table, in document order, and marks blocks with properties; paragraphRoles
// and withHeadingsAndPages later match both to Qt's XML by counting. So a new kind of table has to
// come through insertTable and a new kind of main-text block through startBlock, or the counts and
// marks go astray.
class OdtBuilder {
public:
    explicit OdtBuilder(QTextDocument& document)
        : m_document(document)
        , m_cursor(&document)
    {
    }

    const std::vector<TableLook>& tables() const { return m_tables; }

    // Appends one report. `index` selects its page style and footer, so it has to be the report's
    // position in the list of footers given to stylesXml.
    void add(const ReportDocument& report, int index)
    {
        // Stays pending until the next startBlock takes it: for the logo, a letterhead line or the
        // title, whichever comes first. The title is written for every report, so the mark finds a
        // block.
        m_documentIndex = index;
        if (report.letterhead)
            letterhead(*report.letterhead);
        paragraph(report.title, charFormat(15, true), 1);
        // The index of the first appendix block: 10 blocks with 3 in the appendix give 7. The
        // count is capped first, as the result is unsigned and 10 - 12 would wrap round; capped,
        // it gives 0 and all blocks are appendix.
        const std::size_t appendix = report.blocks.size() - std::min(report.appendixBlocks, report.blocks.size());
        for (std::size_t i = 0; i < report.blocks.size(); ++i) {
            const ReportBlock& b = report.blocks[i];
            // The appendix begins a page of its own, as on the PDF.
            m_breakBefore = report.appendixBlocks > 0 && i == appendix;
            switch (b.kind) {
            case ReportBlock::Kind::Heading: paragraph(b.text, charFormat(10.5, true), 2); break;
            case ReportBlock::Kind::Text: paragraph(b.text, charFormat(9)); break;
            case ReportBlock::Kind::Pairs: pairs(b.pairs); break;
            case ReportBlock::Kind::Table: table(b.table); break;
            case ReportBlock::Kind::Picture:
                picture(b.heightMm, [&b](QPainter& p, const QRectF& area, double dots) { b.draw(p, area, dots); });
                break;
            }
        }
    }

private:
    // Starts a block of the main text. An empty block at the end is taken: the one every
    // QTextDocument begins with, and the one that follows every table.
    void startBlock(const QTextBlockFormat& format)
    {
        // insertTable leaves the cursor in the table's first cell, so it is moved out to the end
        // before anything is added.
        m_cursor.movePosition(QTextCursor::End);
        QTextBlockFormat f = format;
        if (m_breakBefore) {
            f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            m_breakBefore = false;
        }
        if (m_documentIndex >= 0) {
            f.setProperty(DocumentStartProperty, m_documentIndex);
            m_documentIndex = -1;
        }
        // Filling the waiting empty block instead of adding another keeps a blank line from
        // appearing after a table or at the top of the text.
        if (m_emptyAtEnd)
            m_cursor.setBlockFormat(f);
        else
            m_cursor.insertBlock(f);
        m_emptyAtEnd = false;
    }

    void paragraph(const QString& text, const QTextCharFormat& format, int headingLevel = 0, double belowPoints = 3)
    {
        QTextBlockFormat f;
        f.setHeadingLevel(headingLevel);
        f.setAlignment(Qt::AlignLeft);
        f.setBottomMargin(headingLevel == 0 ? belowPoints : 4);
        f.setTopMargin(headingLevel == 2 ? 6 : 0);
        startBlock(f);
        QString flat = text;
        // Line ends of all three kinds become a break inside the paragraph; a plain '\n' would
        // make QTextCursor start a further block with the same format, marks included. "\r\n" is
        // replaced first, since a '\r' and a '\n' taken singly would give two breaks.
        flat.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n').replace(u'\n', QChar::LineSeparator);
        m_cursor.insertText(flat, format);
    }

    void letterhead(const ReportLetterhead& head)
    {
        if (head.drawLogo && head.logoHeightMm > 0)
            picture(
                head.logoHeightMm, [&head](QPainter& p, const QRectF& area, double) { head.drawLogo(p, area); },
                head.logoWidthMm, Qt::AlignRight);
        // The first line is bold and larger. The last one carries the distance of 12 to the title,
        // the others 0 so that they stand close together; a single line gets both.
        for (qsizetype i = 0; i < head.lines.size(); ++i)
            paragraph(head.lines.at(i), charFormat(i == 0 ? 10 : 9, i == 0), 0, i + 1 == head.lines.size() ? 12 : 0);
    }

    // The cell's text in its own format, aligned.
    static void fillCell(const QTextTableCell& cell, const QString& text, const QTextCharFormat& format,
                         Qt::Alignment alignment)
    {
        // Writes through a cursor of its own, so m_cursor stays where it is. The block belongs to
        // the cell and not to the main text: it gets no marks and paragraphRoles does not list it.
        QTextCursor c = cell.firstCursorPosition();
        QTextBlockFormat f;
        f.setAlignment(alignment);
        c.setBlockFormat(f);
        QString flat = text;
        flat.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n').replace(u'\n', QChar::LineSeparator);
        c.insertText(flat, format);
    }

    // A table after the last block; the empty block Qt puts after it is taken by the next one.
    QTextTable* insertTable(int rows, int columns, bool borders, const QList<QTextLength>& widths = {})
    {
        // With the cursor still in a cell of an earlier table, the new table would be nested in
        // it.
        m_cursor.movePosition(QTextCursor::End);
        QTextTableFormat f;
        f.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        f.setCellSpacing(0);
        f.setCellPadding(2);
        f.setBorderCollapse(true);
        f.setBorder(borders ? 0.5 : 0);
        f.setBorderStyle(borders ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None);
        f.setBorderBrush(QColor(128, 128, 128));
        f.setHeaderRowCount(borders ? 1 : 0);
        if (!widths.isEmpty())
            f.setColumnWidthConstraints(widths);
        QTextTable* table = m_cursor.insertTable(rows, columns, f);
        m_emptyAtEnd = true;
        TableLook look;
        look.header = borders;
        // The colours start out invalid, which means no background. The method table fills in its
        // own through m_tables.back(), so it has to do that before another table is inserted.
        look.backgrounds.assign(std::size_t(rows), std::vector<QColor>(std::size_t(columns)));
        m_tables.push_back(look);
        return table;
    }

    // Each column as wide as its widest text, as the PDF's columns: a table wider than the page
    // takes the room from its text columns, so the numbers stay on one line; when they alone are
    // too wide, every column gives up the same share. Returned as shares of the width.
    static QList<QTextLength> columnShares(const ReportTable& t)
    {
        const qsizetype columns = t.header.size();
        std::vector<double> widths(std::size_t(columns), 0.0);
        QImage page(1, 1, QImage::Format_RGB32); // measured at 96 dots per inch, as the PDF's units
        QFont font(QString::fromLatin1(FontFamily));
        font.setPointSizeF(8.5);
        const QFontMetricsF plain(font, &page);
        font.setBold(true);
        const QFontMetricsF bold(font, &page);
        const double padding = unitsOfMm(3);
        const auto measure = [&](const QStringList& row, const QFontMetricsF& metrics) {
            // A row may differ in length from the header: missing cells add nothing and surplus
            // ones are ignored, as they are in the finished table.
            for (qsizetype c = 0; c < std::min(columns, row.size()); ++c)
                widths[std::size_t(c)] =
                    std::max(widths[std::size_t(c)], metrics.horizontalAdvance(row.at(c)) + padding);
        };
        measure(t.header, bold);
        for (const QStringList& row : t.rows)
            measure(row, plain);
        const double room = unitsOfMm(TextWidthMm);
        double total = 0;
        for (const double w : widths)
            total += w;
        // An example with 680.3 units of room: text columns of 500 and 300 and numbers of 100 in
        // all make 900. The numbers leave 580.3, so the text columns are multiplied by 580.3 /
        // 800, about 0.725, and become 362.7 and 217.6.
        if (total > room) {
            // Columns before firstNumberColumn are text. Clamped, a value outside the table means
            // no text columns or all of them.
            const std::size_t texts = std::size_t(std::clamp<qsizetype>(t.firstNumberColumn, 0, columns));
            double numbers = 0;
            double textWidth = 0;
            for (std::size_t c = 0; c < widths.size(); ++c)
                (c < texts ? textWidth : numbers) += widths[c];
            const double left = room - numbers;
            // Text columns are narrowed just while more than 10 mm each is left on average.
            // Otherwise the widths stay as they are, and turning them into percentages below
            // shrinks all columns alike.
            if (texts > 0 && left > unitsOfMm(10) * double(texts))
                for (std::size_t c = 0; c < texts; ++c)
                    widths[c] *= left / textWidth;
        }
        total = 0;
        for (const double w : widths)
            total += w;
        QList<QTextLength> shares;
        for (const double w : widths)
            shares << QTextLength(QTextLength::PercentageLength,
                                  total > 0 ? 100.0 * w / total : 100.0 / double(columns));
        return shares;
    }

    // Two pairs a row as on the PDF's page, label and value; a single pair takes the whole row.
    void pairs(const QList<std::pair<QString, QString>>& items)
    {
        if (items.isEmpty())
            return;
        // The number of rows is rounded up: 5 pairs at 2 a row need (5 + 1) / 2 = 3 rows, the last
        // one half empty. The pair at index 3 goes to row 1, its label in column 2 and its value
        // in column 3.
        const int perRow = items.size() == 1 ? 1 : 2;
        const int rows = int((items.size() + perRow - 1) / perRow);
        QTextTable* t = insertTable(rows, perRow * 2, false);
        for (qsizetype i = 0; i < items.size(); ++i) {
            const int row = int(i / perRow);
            const int column = int(i % perRow) * 2;
            fillCell(t->cellAt(row, column), items.at(i).first, charFormat(9, true), Qt::AlignLeft);
            fillCell(t->cellAt(row, column + 1), items.at(i).second, charFormat(9), Qt::AlignLeft);
        }
    }

    void table(const ReportTable& source)
    {
        const int columns = int(source.header.size());
        // Qt makes no table without columns and would hand back null, so a table with an empty
        // header is left out along with its rows.
        if (columns == 0)
            return;
        QTextTable* t = insertTable(int(source.rows.size()) + 1, columns, true, columnShares(source));
        // Refers to the look insertTable has just added, so nothing may be added to m_tables while
        // it is in use.
        auto& backgrounds = m_tables.back().backgrounds;
        for (int c = 0; c < columns; ++c) {
            backgrounds[0][std::size_t(c)] = QColor(224, 224, 224);
            fillCell(t->cellAt(0, c), source.header.at(c), charFormat(8.5, true), Qt::AlignLeft);
        }
        for (int r = 0; r < int(source.rows.size()); ++r) {
            const QStringList& row = source.rows.at(r);
            for (int c = 0; c < columns; ++c) {
                // The list of colours may be shorter than the rows; a row without an entry keeps
                // the invalid colour. In the same way value() below gives an empty text where a
                // row is shorter than the header.
                if (c == 0 && r < source.firstCellColours.size())
                    backgrounds[std::size_t(r) + 1][0] = source.firstCellColours.at(r);
                fillCell(t->cellAt(r + 1, c), row.value(c), charFormat(8.5),
                         c >= source.firstNumberColumn ? Qt::AlignRight : Qt::AlignLeft);
            }
        }
    }

    // A picture drawn into pixels at the print resolution, shown as wide as the text (or
    // `widthMm`) on the page.
    void picture(double heightMm, const std::function<void(QPainter&, const QRectF&, double)>& draw,
                 double widthMm = TextWidthMm, Qt::Alignment alignment = Qt::AlignLeft)
    {
        // The picture has two sizes: `units` on the page at 96 per inch, and the image's pixels,
        // which are the units times dotsPerUnit. The painter is scaled by the same factor, so the
        // drawing function works in page units and is told the factor for what depends on the real
        // dots.
        const QSizeF units(unitsOfMm(widthMm), unitsOfMm(heightMm));
        const double dotsPerUnit = double(ReportPrintDpi) / UnitsPerInch;
        QImage image((units * dotsPerUnit).toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The braces end the painter before the image is handed to the document, as an image
            // should not be passed on while it is being painted.
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.scale(dotsPerUnit, dotsPerUnit);
            const QRectF area(QPointF(0, 0), units);
            p.setClipRect(area);
            draw(p, area, dotsPerUnit);
        }
        const int dotsPerMetre = qRound(ReportPrintDpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        // Counted through all reports of the builder, because the name is the resource's key: a
        // second picture of the same name would take the place of the first.
        const QString name = u"picture%1.png"_s.arg(++m_pictures);
        m_document.addResource(QTextDocument::ImageResource, QUrl(name), image);
        QTextBlockFormat f;
        f.setAlignment(alignment);
        startBlock(f);
        QTextImageFormat imageFormat;
        imageFormat.setName(name);
        imageFormat.setWidth(units.width());
        imageFormat.setHeight(units.height());
        m_cursor.insertImage(imageFormat);
    }

    QTextDocument& m_document;
    QTextCursor m_cursor;
    bool m_emptyAtEnd = true;
    int m_documentIndex = -1;
    bool m_breakBefore = false; // the next block begins a page
    int m_pictures = 0;
    std::vector<TableLook> m_tables;
};

// What the package needs to know of each paragraph of the main text, in the order Qt writes them.
struct ParagraphRole {
    // 0 is plain text, 1 a report's title and 2 a heading among its blocks.
    int headingLevel = 0;
    int documentStart = -1; // the report of the book this paragraph begins, else -1
    bool pageBefore = false; // an appendix begins with it, on a page of its own
    Qt::Alignment alignment = Qt::AlignLeft;
};

// Reads the marks of startBlock back from the finished document, one role for each block directly
// in the root frame. Text in cells belongs to the table's own frame and is left out, which is why
// withHeadingsAndPages counts just the paragraphs directly below office:text.
std::vector<ParagraphRole> paragraphRoles(const QTextDocument& document)
{
    std::vector<ParagraphRole> roles;
    for (auto it = document.rootFrame()->begin(); !it.atEnd(); ++it) {
        const QTextBlock block = it.currentBlock();
        if (!block.isValid())
            continue; // a table, written as table:table
        const QTextBlockFormat f = block.blockFormat();
        ParagraphRole role;
        role.headingLevel = f.headingLevel();
        // Tested for first, as intProperty gives 0 for a property that is not set, and 0 would
        // make a plain paragraph the start of the first report.
        role.documentStart = f.hasProperty(DocumentStartProperty) ? f.intProperty(DocumentStartProperty) : -1;
        role.pageBefore = f.pageBreakPolicy().testFlag(QTextFormat::PageBreak_AlwaysBefore);
        role.alignment = f.alignment();
        roles.push_back(role);
    }
    return roles;
}

// Elements and attributes are matched by these namespaces and not by their prefixes, so the
// prefixes Qt chooses do not matter.
constexpr auto OfficeNs = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr auto StyleNs = "urn:oasis:names:tc:opendocument:xmlns:style:1.0";
constexpr auto TextNs = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr auto TableNs = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr auto FoNs = "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0";
constexpr auto SvgNs = "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0";

QString ns(const char* uri)
{
    return QString::fromLatin1(uri);
}

QString headingStyle(int level)
{
    // A style name in ODF cannot hold a space, so it is coded as _20_. stylesXml defines levels 1
    // and 2, the ones OdtBuilder gives; a further level needs its style there.
    return u"Heading_20_%1"_s.arg(level);
}

QString startStyle(int document)
{
    return u"ReportStart%1"_s.arg(document + 1);
}

// The heading that begins an appendix, on a new page.
QString appendixStyle(int level)
{
    return u"ReportAppendix%1"_s.arg(level);
}

QString masterPage(int document)
{
    // Joins two files of the package: a start style in content.xml names the master page that
    // styles.xml defines, so both take the name from here. Report 0 gets Report1.
    return u"Report%1"_s.arg(document + 1);
}

QString alignmentValue(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignRight)
        return u"end"_s;
    if (alignment & Qt::AlignHCenter)
        return u"center"_s;
    return u"start"_s;
}

QString cellStyle(const QColor& background)
{
    // name() gives #rrggbb, and the # is cut off because a style name cannot hold it: the header's
    // grey, 224 three times, becomes ReportCell_e0e0e0. Cells of equal colour share a style.
    return u"ReportCell_%1"_s.arg(background.name().mid(1));
}

void writeStartStyles(QXmlStreamWriter& w, const std::vector<ParagraphRole>& roles)
{
    // An appendix style depends on the heading level alone, so the appendices of several reports
    // share one. A paragraph that begins a report is passed over, as its start style already
    // brings a new page.
    std::vector<int> appendixLevels;
    for (const ParagraphRole& role : roles)
        if (role.pageBefore && role.documentStart < 0
            && std::find(appendixLevels.begin(), appendixLevels.end(), role.headingLevel) == appendixLevels.end())
            appendixLevels.push_back(role.headingLevel);
    for (const int level : appendixLevels) {
        w.writeStartElement(ns(StyleNs), u"style"_s);
        w.writeAttribute(ns(StyleNs), u"name"_s, appendixStyle(level));
        w.writeAttribute(ns(StyleNs), u"family"_s, u"paragraph"_s);
        w.writeAttribute(ns(StyleNs), u"parent-style-name"_s, level > 0 ? headingStyle(level) : u"Standard"_s);
        w.writeStartElement(ns(StyleNs), u"paragraph-properties"_s);
        w.writeAttribute(ns(FoNs), u"break-before"_s, u"page"_s);
        w.writeEndElement();
        w.writeEndElement();
    }
    // One style for each report, since startBlock marks one block with its index. A style that
    // names a master page begins a new page with it, so no break is written here.
    for (const ParagraphRole& role : roles) {
        if (role.documentStart < 0)
            continue;
        w.writeStartElement(ns(StyleNs), u"style"_s);
        w.writeAttribute(ns(StyleNs), u"name"_s, startStyle(role.documentStart));
        w.writeAttribute(ns(StyleNs), u"family"_s, u"paragraph"_s);
        w.writeAttribute(ns(StyleNs), u"parent-style-name"_s,
                         role.headingLevel > 0 ? headingStyle(role.headingLevel) : u"Standard"_s);
        w.writeAttribute(ns(StyleNs), u"master-page-name"_s, masterPage(role.documentStart));
        w.writeStartElement(ns(StyleNs), u"paragraph-properties"_s);
        // The first paragraph may be the logo, which stands at the right. Its alignment was in the
        // style of Qt's that this one replaces, so it is repeated here.
        w.writeAttribute(ns(FoNs), u"text-align"_s, alignmentValue(role.alignment));
        w.writeEndElement();
        w.writeEndElement();
    }
}

// A cell of a bordered table with its background, as Qt's own cells are but for the colour.
void writeCellStyles(QXmlStreamWriter& w, const std::vector<TableLook>& tables)
{
    QStringList written;
    for (const TableLook& table : tables)
        for (const auto& row : table.backgrounds)
            for (const QColor& colour : row) {
                // `written` holds the names already defined, since a style is defined once while
                // its colour may turn up in many cells and tables.
                if (!colour.isValid() || written.contains(cellStyle(colour)))
                    continue;
                written << cellStyle(colour);
                w.writeStartElement(ns(StyleNs), u"style"_s);
                w.writeAttribute(ns(StyleNs), u"name"_s, cellStyle(colour));
                w.writeAttribute(ns(StyleNs), u"family"_s, u"table-cell"_s);
                w.writeStartElement(ns(StyleNs), u"table-cell-properties"_s);
                // The border and padding of insertTable turned into points: 0.5 units * 72 / 96 =
                // 0.375 pt and 2 units = 1.5 pt. A change there belongs here too, or coloured
                // cells will differ from the rest.
                w.writeAttribute(ns(FoNs), u"border"_s, u"0.375pt solid #808080"_s);
                w.writeAttribute(ns(FoNs), u"padding"_s, u"1.5pt"_s);
                w.writeAttribute(ns(FoNs), u"background-color"_s, colour.name());
                w.writeEndElement();
                w.writeEndElement();
            }
}

// Qt writes every paragraph as text:p: the headings become text:h of their outline level and
// heading style, and the first paragraph of each report gets a style that starts its page, whose
// footer is that report's. A bordered table's first row becomes its header row, which a word
// processor repeats on each page, and its cells get their backgrounds.
std::variant<QByteArray, QString> withHeadingsAndPages(const QByteArray& content,
                                                       const std::vector<ParagraphRole>& roles,
                                                       const std::vector<TableLook>& tables)
{
    // Copies the XML token by token and changes it on the way. Qt's output does not say which
    // report block an element came from, so roles and tables are matched by their order; counts
    // that disagree end in an error text rather than in misplaced styles.
    QXmlStreamReader in(content);
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(false);
    int depth = 0;
    // The depth of office:text while the reader is inside it, else -1. A paragraph one level below
    // it is main text, a deeper one belongs to a cell.
    int officeTextDepth = -1;
    std::size_t paragraph = 0;
    // Positions of the current table, row and cell, counted from 0. One set is enough because
    // fillCell puts nothing but text into a cell, so tables do not nest.
    int table = -1;
    int row = -1;
    int cell = -1;
    const auto isText = [&in](const char* name) {
        return in.namespaceUri() == ns(TextNs) && in.name() == QLatin1String(name);
    };
    const auto isTable = [&in](const char* name) {
        return in.namespaceUri() == ns(TableNs) && in.name() == QLatin1String(name);
    };
    const auto look = [&]() -> const TableLook* {
        return table >= 0 && std::size_t(table) < tables.size() ? &tables[std::size_t(table)] : nullptr;
    };
    const QString tableNs = ns(TableNs);
    while (!in.atEnd()) {
        in.readNext();
        switch (in.tokenType()) {
        case QXmlStreamReader::StartDocument: w.writeStartDocument(); break;
        case QXmlStreamReader::EndDocument: w.writeEndDocument(); break;
        case QXmlStreamReader::StartElement: {
            ++depth;
            if (isText("p") && depth == officeTextDepth + 1 && officeTextDepth > 0) {
                if (paragraph >= roles.size())
                    return u"the text has more paragraphs than the report"_s;
                const ParagraphRole& role = roles[paragraph++];
                const bool heading = role.headingLevel > 0;
                w.writeStartElement(ns(TextNs), heading ? u"h"_s : u"p"_s);
                // Qt's style name is held back and the fitting one written below, since an element
                // cannot have the same attribute twice.
                for (const QXmlStreamAttribute& a : in.attributes())
                    if (!(a.namespaceUri() == ns(TextNs) && a.name() == u"style-name"))
                        w.writeAttribute(a);
                // The start of a report goes before the other cases because its style carries the
                // master page; that style rests on the heading style where the paragraph is a
                // heading.
                if (role.documentStart >= 0)
                    w.writeAttribute(ns(TextNs), u"style-name"_s, startStyle(role.documentStart));
                else if (role.pageBefore)
                    w.writeAttribute(ns(TextNs), u"style-name"_s, appendixStyle(role.headingLevel));
                else if (heading)
                    w.writeAttribute(ns(TextNs), u"style-name"_s, headingStyle(role.headingLevel));
                else
                    w.writeAttribute(ns(TextNs), u"style-name"_s,
                                     in.attributes().value(ns(TextNs), u"style-name"_s).toString());
                if (heading)
                    w.writeAttribute(ns(TextNs), u"outline-level"_s, QString::number(role.headingLevel));
                // The element is left open here. Its text and end tag come as later tokens, and
                // writeEndElement closes whichever of h and p was opened.
                break;
            }
            QColor background;
            if (isTable("table")) {
                ++table;
                row = -1;
            } else if (isTable("table-row")) {
                ++row;
                cell = -1;
                // Opened before the row so that it encloses it; the end of the same row closes
                // both.
                if (row == 0 && look() && look()->header)
                    w.writeStartElement(tableNs, u"table-header-rows"_s);
            } else if (isTable("table-cell")) {
                ++cell;
                if (const TableLook* l = look(); l && row >= 0 && std::size_t(row) < l->backgrounds.size() && cell >= 0
                                                 && std::size_t(cell) < l->backgrounds[std::size_t(row)].size())
                    background = l->backgrounds[std::size_t(row)][std::size_t(cell)];
            }
            if (in.namespaceUri() == ns(OfficeNs) && in.name() == u"text")
                officeTextDepth = depth;
            // The namespaces Qt declares on the root, declared before it so that it uses them.
            for (const QXmlStreamNamespaceDeclaration& d : in.namespaceDeclarations())
                w.writeNamespace(d.namespaceUri().toString(), d.prefix().toString());
            w.writeStartElement(in.namespaceUri().toString(), in.name().toString());
            for (const QXmlStreamAttribute& a : in.attributes()) {
                // Qt gives a column's share as a percentage, which ODF has no column width of:
                // its relative width is "n*".
                if (a.namespaceUri() == ns(StyleNs) && a.name() == u"column-width" && a.value().endsWith(u'%')) {
                    // A value of 33.33% becomes 3333*: the factor of 100 keeps two decimals of the
                    // share, as the number is written whole.
                    const double share = a.value().chopped(1).toDouble();
                    w.writeAttribute(ns(StyleNs), u"rel-column-width"_s, u"%1*"_s.arg(qRound(share * 100)));
                    continue;
                }
                if (background.isValid() && a.namespaceUri() == tableNs && a.name() == u"style-name") {
                    w.writeAttribute(tableNs, u"style-name"_s, cellStyle(background));
                    continue;
                }
                w.writeAttribute(a);
            }
            break;
        }
        case QXmlStreamReader::EndElement: {
            // The styles that start each report's pages and the coloured cells, after Qt's own.
            if (in.namespaceUri() == ns(OfficeNs) && in.name() == u"automatic-styles") {
                // Written ahead of the end tag, so the styles are still inside the element. It
                // comes before the text in content.xml, which is why the roles are gathered
                // beforehand and not while copying.
                writeStartStyles(w, roles);
                writeCellStyles(w, tables);
            }
            if (in.namespaceUri() == ns(OfficeNs) && in.name() == u"text")
                officeTextDepth = -1;
            // Worked out while the reader stands on the row's end tag; then the row is closed
            // first and table-header-rows around it second. `row` still has this row's number, as
            // it changes at start tags.
            const bool headerEnds = isTable("table-row") && row == 0 && look() && look()->header;
            w.writeEndElement();
            if (headerEnds)
                w.writeEndElement();
            --depth;
            break;
        }
        case QXmlStreamReader::Characters:
            if (in.isCDATA())
                w.writeCDATA(in.text().toString());
            else
                w.writeCharacters(in.text().toString());
            break;
        default: break;
        }
    }
    // Malformed XML ends the loop as well, so it is asked for before the counts, which would then
    // be short for that reason.
    if (in.hasError())
        return u"the text Qt wrote cannot be read back: %1"_s.arg(in.errorString());
    if (paragraph != roles.size())
        return u"the text has fewer paragraphs than the report"_s;
    // `table` is the index of the last table, so two tables leave it at 1 and none at -1.
    if (table + 1 != int(tables.size()))
        return u"the text has other tables than the report"_s;
    return out;
}

// One report's footer: its text, then the page number as "Seite %1 von %2" gives it.
struct Footer {
    QString text;
    QString pageOf;
};

void writeFooterParagraph(QXmlStreamWriter& w, const Footer& footer)
{
    w.writeStartElement(ns(TextNs), u"p"_s);
    w.writeAttribute(ns(TextNs), u"style-name"_s, u"Footer"_s);
    w.writeCharacters(footer.text);
    // The tab runs to the stop of the Footer style at the right edge of the text, so the page
    // number ends there.
    w.writeEmptyElement(ns(TextNs), u"tab"_s);
    const QString pattern = footer.pageOf.isEmpty() ? u"%1 / %2"_s : footer.pageOf;
    const qsizetype first = pattern.indexOf(u"%1"_s);
    const qsizetype second = pattern.indexOf(u"%2"_s);
    // Holds for a pattern without %1, one without %2 (`second` is then -1) and one with the two in
    // reverse order: the footer shows the page number alone.
    if (first < 0 || second < first) {
        w.writeEmptyElement(ns(TextNs), u"page-number"_s);
        w.writeAttribute(ns(TextNs), u"select-page"_s, u"current"_s);
    } else {
        w.writeCharacters(pattern.left(first));
        w.writeStartElement(ns(TextNs), u"page-number"_s);
        w.writeAttribute(ns(TextNs), u"select-page"_s, u"current"_s);
        w.writeCharacters(u"1"_s);
        w.writeEndElement();
        // In "Seite %1 von %2" the markers stand at 6 and 13. The text between them starts at 8
        // and has 13 - 6 - 2 = 5 characters, " von "; what follows the second marker starts at 15
        // and is empty.
        w.writeCharacters(pattern.mid(first + 2, second - first - 2));
        w.writeStartElement(ns(TextNs), u"page-count"_s);
        w.writeCharacters(u"1"_s);
        w.writeEndElement();
        w.writeCharacters(pattern.mid(second + 2));
    }
    w.writeEndElement();
}

// Writes one paragraph style. An empty `display` or `parent` leaves that attribute out, and an
// outline level above 0 makes the style a heading. The order of the calls matters: an element's
// attributes come before its children, as QXmlStreamWriter cannot add them afterwards.
void writeParagraphStyle(QXmlStreamWriter& w, const QString& name, const QString& display, const QString& parent,
                         double points, bool bold, int outlineLevel, double aboveMm, double belowMm)
{
    w.writeStartElement(ns(StyleNs), u"style"_s);
    w.writeAttribute(ns(StyleNs), u"name"_s, name);
    if (!display.isEmpty())
        w.writeAttribute(ns(StyleNs), u"display-name"_s, display);
    w.writeAttribute(ns(StyleNs), u"family"_s, u"paragraph"_s);
    if (!parent.isEmpty())
        w.writeAttribute(ns(StyleNs), u"parent-style-name"_s, parent);
    if (outlineLevel > 0) {
        w.writeAttribute(ns(StyleNs), u"default-outline-level"_s, QString::number(outlineLevel));
        w.writeAttribute(ns(StyleNs), u"next-style-name"_s, u"Standard"_s);
    }
    w.writeAttribute(ns(StyleNs), u"class"_s, outlineLevel > 0 ? u"text"_s : u"extra"_s);
    w.writeStartElement(ns(StyleNs), u"paragraph-properties"_s);
    w.writeAttribute(ns(FoNs), u"margin-top"_s, u"%1mm"_s.arg(aboveMm));
    w.writeAttribute(ns(FoNs), u"margin-bottom"_s, u"%1mm"_s.arg(belowMm));
    if (outlineLevel > 0)
        w.writeAttribute(ns(FoNs), u"keep-with-next"_s, u"always"_s);
    // Goes by the name, so renaming this style means changing it here, in stylesXml and in
    // writeFooterParagraph.
    if (name == u"Footer") {
        w.writeStartElement(ns(StyleNs), u"tab-stops"_s);
        w.writeStartElement(ns(StyleNs), u"tab-stop"_s);
        w.writeAttribute(ns(StyleNs), u"position"_s, u"%1mm"_s.arg(TextWidthMm));
        w.writeAttribute(ns(StyleNs), u"type"_s, u"right"_s);
        w.writeEndElement();
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeStartElement(ns(StyleNs), u"text-properties"_s);
    w.writeAttribute(ns(StyleNs), u"font-name"_s, QString::fromLatin1(FontFamily));
    w.writeAttribute(ns(FoNs), u"font-size"_s, u"%1pt"_s.arg(points));
    if (bold)
        w.writeAttribute(ns(FoNs), u"font-weight"_s, u"bold"_s);
    w.writeEndElement();
    w.writeEndElement();
}

// The styles Qt's writer leaves out: the font, the paragraph and heading styles, the A4 page
// with the margins of the PDF, and one master page a report with that report's footer.
QByteArray stylesXml(const std::vector<Footer>& footers)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    w.writeNamespace(ns(OfficeNs), u"office"_s);
    w.writeNamespace(ns(StyleNs), u"style"_s);
    w.writeNamespace(ns(TextNs), u"text"_s);
    w.writeNamespace(ns(FoNs), u"fo"_s);
    w.writeNamespace(ns(SvgNs), u"svg"_s);
    w.writeStartElement(ns(OfficeNs), u"document-styles"_s);
    w.writeAttribute(ns(OfficeNs), u"version"_s, u"1.2"_s);

    w.writeStartElement(ns(OfficeNs), u"font-face-decls"_s);
    w.writeStartElement(ns(StyleNs), u"font-face"_s);
    w.writeAttribute(ns(StyleNs), u"name"_s, QString::fromLatin1(FontFamily));
    w.writeAttribute(ns(SvgNs), u"font-family"_s, u"'%1'"_s.arg(QString::fromLatin1(FontFamily)));
    w.writeAttribute(ns(StyleNs), u"font-family-generic"_s, u"swiss"_s);
    w.writeEndElement();
    w.writeEndElement();

    w.writeStartElement(ns(OfficeNs), u"styles"_s);
    w.writeStartElement(ns(StyleNs), u"default-style"_s);
    w.writeAttribute(ns(StyleNs), u"family"_s, u"paragraph"_s);
    w.writeStartElement(ns(StyleNs), u"text-properties"_s);
    w.writeAttribute(ns(StyleNs), u"font-name"_s, QString::fromLatin1(FontFamily));
    w.writeAttribute(ns(FoNs), u"font-size"_s, u"9pt"_s);
    w.writeEndElement();
    w.writeEndElement();
    // The sizes 15, 10.5 and 9 repeat those that OdtBuilder::add gives to the title, the headings
    // and the text, so a change of size is needed in both places.
    writeParagraphStyle(w, u"Standard"_s, QString(), QString(), 9, false, 0, 0, 0);
    writeParagraphStyle(w, headingStyle(1), u"Heading 1"_s, u"Standard"_s, 15, true, 1, 0, 3);
    writeParagraphStyle(w, headingStyle(2), u"Heading 2"_s, u"Standard"_s, 10.5, true, 2, 2, 1);
    writeParagraphStyle(w, u"Footer"_s, QString(), u"Standard"_s, 7.5, false, 0, 0, 0);
    w.writeEndElement();

    // One page layout serves all master pages, which refer to it by the name A4.
    w.writeStartElement(ns(OfficeNs), u"automatic-styles"_s);
    w.writeStartElement(ns(StyleNs), u"page-layout"_s);
    w.writeAttribute(ns(StyleNs), u"name"_s, u"A4"_s);
    w.writeStartElement(ns(StyleNs), u"page-layout-properties"_s);
    w.writeAttribute(ns(FoNs), u"page-width"_s, u"210mm"_s);
    w.writeAttribute(ns(FoNs), u"page-height"_s, u"297mm"_s);
    w.writeAttribute(ns(StyleNs), u"print-orientation"_s, u"portrait"_s);
    for (const char* side : {"margin-top", "margin-bottom", "margin-left", "margin-right"})
        w.writeAttribute(ns(FoNs), QString::fromLatin1(side), u"15mm"_s);
    w.writeEndElement();
    w.writeStartElement(ns(StyleNs), u"footer-style"_s);
    w.writeStartElement(ns(StyleNs), u"header-footer-properties"_s);
    w.writeAttribute(ns(FoNs), u"min-height"_s, u"0mm"_s);
    w.writeAttribute(ns(FoNs), u"margin-top"_s, u"3mm"_s);
    w.writeAttribute(ns(FoNs), u"padding-top"_s, u"1mm"_s);
    w.writeAttribute(ns(FoNs), u"border-top"_s, u"0.5pt solid #808080"_s);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();

    w.writeStartElement(ns(OfficeNs), u"master-styles"_s);
    // The index is that of the report, so masterPage gives the name which the report's start style
    // asks for. The footers therefore have to be in the order of the reports.
    for (std::size_t d = 0; d < footers.size(); ++d) {
        w.writeStartElement(ns(StyleNs), u"master-page"_s);
        w.writeAttribute(ns(StyleNs), u"name"_s, masterPage(int(d)));
        w.writeAttribute(ns(StyleNs), u"page-layout-name"_s, u"A4"_s);
        w.writeStartElement(ns(StyleNs), u"footer"_s);
        writeFooterParagraph(w, footers[d]);
        w.writeEndElement();
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// The manifest Qt wrote, with the styles added.
std::variant<QByteArray, QString> withStylesInManifest(const QByteArray& manifest)
{
    // An ODF package lists its files in the manifest, so the styles.xml that odtBytes adds needs
    // an entry too.
    const QByteArray entry = R"( <manifest:file-entry manifest:media-type="text/xml" manifest:full-path="styles.xml"/>)"
                             "\n";
    const qsizetype end = manifest.lastIndexOf("</manifest:manifest>");
    if (end < 0)
        return u"the package's manifest has no end"_s;
    QByteArray out = manifest;
    out.insert(end, entry);
    return out;
}

// Closes an archive without writing changes, which suits both reading and leaving early on an
// error. After a successful zip_close the pointer has to be released, or the archive would be
// freed twice.
struct ZipArchiveDeleter {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipSourceDeleter {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};

QString zipReason(zip_error_t* error)
{
    return QString::fromUtf8(zip_error_strerror(error));
}

// The entries of a package in their order, with their bytes.
std::variant<std::vector<std::pair<QString, QByteArray>>, QString> zipEntries(const QByteArray& package)
{
    zip_error_t error;
    zip_error_init(&error);
    // The bytes are read in place, and the 0 leaves their ownership with the caller. `package`
    // therefore has to outlive the archive; it does, as the entries are copied out before the
    // return.
    zip_source_t* source = zip_source_buffer_create(package.constData(), zip_uint64_t(package.size()), 0, &error);
    if (!source)
        return zipReason(&error);
    std::unique_ptr<zip_t, ZipArchiveDeleter> archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    // An archive that opens takes over the source; when opening fails, the source still has to be
    // freed here.
    if (!archive) {
        zip_source_free(source);
        return zipReason(&error);
    }
    std::vector<std::pair<QString, QByteArray>> entries;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive.get(), zip_uint64_t(i), 0, &stat) != 0)
            return zipReason(zip_get_error(archive.get()));
        zip_file_t* file = zip_fopen_index(archive.get(), zip_uint64_t(i), 0);
        if (!file)
            return zipReason(zip_get_error(archive.get()));
        // Left unfilled because one read has to fill it whole: fewer bytes than the directory
        // announces count as an error, so no undefined ones are passed on.
        QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
        const zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
        zip_fclose(file);
        if (read != zip_int64_t(stat.size))
            return u"an entry of the package cannot be read"_s;
        entries.emplace_back(QString::fromUtf8(stat.name), bytes);
    }
    return entries;
}

// A package of the entries: the "mimetype" first and stored as it is, as ODF asks, the rest
// compressed.
std::variant<QByteArray, QString> zipPackage(const std::vector<std::pair<QString, QByteArray>>& entries)
{
    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, ZipSourceDeleter> target(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!target)
        return zipReason(&error);
    // Takes a second reference. The archive uses up one when it is closed or discarded and
    // `target` holds the other, so the finished bytes can still be read after zip_close.
    zip_source_keep(target.get());
    std::unique_ptr<zip_t, ZipArchiveDeleter> archive(zip_open_from_source(target.get(), ZIP_TRUNCATE, &error));
    if (!archive) {
        zip_source_free(target.get());
        return zipReason(&error);
    }
    for (const auto& [name, bytes] : entries) {
        // The bytes are not copied: libzip reads them during zip_close, so `entries` has to stay
        // unchanged until then. Once added, the source belongs to the archive; after a failed add
        // it is freed here.
        zip_source_t* source = zip_source_buffer(archive.get(), bytes.constData(), zip_uint64_t(bytes.size()), 0);
        if (!source)
            return zipReason(zip_get_error(archive.get()));
        const zip_int64_t index = zip_file_add(archive.get(), name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            return zipReason(zip_get_error(archive.get()));
        }
        if (name == u"mimetype")
            zip_set_file_compression(archive.get(), zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    // Compressing and writing happen in this call, so errors in the data show up here as well.
    // When it fails the archive stays open, and its deleter discards it.
    if (zip_close(archive.get()) != 0)
        return zipReason(zip_get_error(archive.get()));
    [[maybe_unused]] zip_t* closed = archive.release(); // zip_close has freed it
    if (zip_source_open(target.get()) != 0)
        return zipReason(zip_source_error(target.get()));
    QByteArray out;
    char chunk[65536];
    for (;;) {
        const zip_int64_t n = zip_source_read(target.get(), chunk, sizeof chunk);
        if (n < 0) {
            zip_source_close(target.get());
            return zipReason(zip_source_error(target.get()));
        }
        if (n == 0)
            break;
        out.append(chunk, qsizetype(n));
    }
    zip_source_close(target.get());
    return out;
}

// Makes the package in two passes. Qt first writes the reports' text as ODF; that package is then
// taken apart, content.xml and the manifest are reworked, styles.xml is added and everything is
// packed again. Where `footerTitle` or `pageOf` is empty, each report's own is used. Returns the
// bytes, or a text saying what failed.
std::variant<QByteArray, QString> odtBytes(const std::vector<const ReportDocument*>& documents,
                                           const QString& footerTitle, const QString& pageOf)
{
    QTextDocument text;
    text.setDefaultFont(QFont(QString::fromLatin1(FontFamily), 9));
    OdtBuilder builder(text);
    std::vector<Footer> footers;
    for (std::size_t d = 0; d < documents.size(); ++d) {
        // Reports and footers are added in the same order, so the index marked on a report's first
        // block is also that of its footer.
        builder.add(*documents[d], int(d));
        // The title of the report, or of the book it is a part of, as the PDF's footer has it.
        const QString& title = footerTitle.isEmpty() ? documents[d]->title : footerTitle;
        footers.push_back(
            {title + u" \u2013 "_s + documents[d]->footer, pageOf.isEmpty() ? documents[d]->pageOf : pageOf});
    }
    QByteArray written;
    QBuffer buffer(&written);
    buffer.open(QIODevice::WriteOnly);
    QTextDocumentWriter writer(&buffer, "ODF");
    if (!writer.write(&text))
        return u"Qt's writer of OpenDocument texts failed"_s;
    buffer.close();

    auto read = zipEntries(written);
    if (auto* error = std::get_if<QString>(&read))
        return *error;
    auto entries = std::get<0>(std::move(read));
    bool hasContent = false;
    bool hasManifest = false;
    // The entries are changed in place, which keeps the order Qt wrote them in, and zipPackage
    // keeps it too.
    for (auto& [name, bytes] : entries) {
        if (name == u"content.xml") {
            auto content = withHeadingsAndPages(bytes, paragraphRoles(text), builder.tables());
            if (auto* error = std::get_if<QString>(&content))
                return *error;
            bytes = std::get<QByteArray>(std::move(content));
            hasContent = true;
        } else if (name == u"META-INF/manifest.xml") {
            auto manifest = withStylesInManifest(bytes);
            if (auto* error = std::get_if<QString>(&manifest))
                return *error;
            bytes = std::get<QByteArray>(std::move(manifest));
            hasManifest = true;
        }
    }
    if (!hasContent || !hasManifest)
        return u"Qt's writer left out the content or the manifest"_s;
    // Added after the loop, because growing the vector inside it could leave `name` and `bytes`
    // referring to freed memory.
    entries.emplace_back(u"styles.xml"_s, stylesXml(footers));
    return zipPackage(entries);
}

std::optional<QString> writeBytes(const QString& path, const std::variant<QByteArray, QString>& bytes)
{
    // When the bytes could not be made, the reason is returned with the file's name in front and
    // replaceFile is not called.
    if (const auto* error = std::get_if<QString>(&bytes))
        return u"%1: %2"_s.arg(QFileInfo(path).fileName(), *error);
    return replaceFile(path, std::get<QByteArray>(bytes));
}

} // namespace

std::variant<QByteArray, QString> reportOdtBytes(const ReportDocument& document)
{
    return odtBytes({&document}, QString(), QString());
}

std::variant<QByteArray, QString> reportBookOdtBytes(const ReportBook& book)
{
    std::vector<const ReportDocument*> documents;
    // Taken by reference because the addresses are kept: they point into book.documents and have
    // to hold until odtBytes returns.
    for (const ReportDocument& document : book.documents)
        documents.push_back(&document);
    return odtBytes(documents, book.footerTitle, book.pageOf);
}

std::optional<QString> writeReportOdt(const QString& path, const ReportDocument& document)
{
    return writeBytes(path, reportOdtBytes(document));
}

std::optional<QString> writeReportBookOdt(const QString& path, const ReportBook& book)
{
    return writeBytes(path, reportBookOdtBytes(book));
}

bool isOdtPath(const QString& path)
{
    // Looks at the part after the last dot whatever its case: Report.ODT counts, report.odt.pdf
    // does not.
    return QFileInfo(path).suffix().compare(u"odt"_s, Qt::CaseInsensitive) == 0;
}

QString reportSuffix(ReportFormat format)
{
    // Given without the dot. A format other than Odt is treated as PDF, here and in the functions
    // below.
    return format == ReportFormat::Odt ? u"odt"_s : u"pdf"_s;
}

QString reportFileFilter(ReportFormat format)
{
    return format == ReportFormat::Odt ? u"OpenDocument (*.odt)"_s : u"PDF (*.pdf)"_s;
}

std::optional<QString> writeReport(const QString& path, const ReportDocument& document, ReportFormat format)
{
    return format == ReportFormat::Odt ? writeReportOdt(path, document) : writeReportPdf(path, document);
}

std::optional<QString> writeReportBook(const QString& path, const ReportBook& book, ReportFormat format)
{
    return format == ReportFormat::Odt ? writeReportBookOdt(path, book) : writeReportBookPdf(path, book);
}

} // namespace kavelo
