// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QDate>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace kavelo {

// A report, A4 portrait, as a PDF: a title, then blocks from top to bottom on the first page,
// and a footer at the bottom of every page. The first page holds every block where it can: a
// value of a pairs block (a note) too long for the room left is cut there with "…" and printed
// whole on a page after it; a block that has no room even so starts the next page, as a long
// table goes on over the pages after it; the footer then numbers the pages. Texts are written as text (selectable and searchable);
// pictures are drawn by their block straight into the page, so lines and text in them stay
// sharp at any zoom and pixel pictures are made at the page's print resolution.
struct ReportTable {
    QStringList header;
    QList<QStringList> rows;
    // The background of a row's first cell (a band's colour); invalid: none.
    QList<QColor> firstCellColours;
    // Columns from this one on are right-aligned (numbers).
    int firstNumberColumn = 1;
};

struct ReportBlock {
    enum class Kind { Heading, Pairs, Table, Picture, Text };
    Kind kind = Kind::Text;
    QString text; // Heading, Text
    QList<std::pair<QString, QString>> pairs; // Pairs: label and value, in two columns of pairs
    ReportTable table; // Table
    double heightMm = 0.0; // Picture
    // Picture: draws into `area` (in the painter's units, 1/96 inch); `dotsPerUnit` is how many
    // printed dots one unit holds, for pictures made of pixels.
    std::function<void(QPainter& painter, const QRectF& area, double dotsPerUnit)> draw;
};

// Returns a heading block of `text`.
inline ReportBlock headingBlock(const QString& text)
{
    ReportBlock heading;
    heading.kind = ReportBlock::Kind::Heading;
    heading.text = text;
    return heading;
}

// The author's letterhead at the top of a report's first page, above the title: its lines at
// the left (the first, the name, in bold), the logo at the right in the size given.
struct ReportLetterhead {
    QStringList lines;
    double logoWidthMm = 0.0;
    double logoHeightMm = 0.0;
    std::function<void(QPainter& painter, const QRectF& area)> drawLogo; // empty: no logo
};

struct ReportDocument {
    std::optional<ReportLetterhead> letterhead; // none: the page begins with the title
    QString title;
    std::vector<ReportBlock> blocks;
    QString footer;
    QString pageOf; // "Seite %1 von %2" in the report's language, for a report of several pages
    QString creator; // the PDF's creator field
    QDate measuredOn; // the day measured, which the calibration's age is told for; invalid: not known
    // How many of the last blocks are an appendix (a recording's readings): what is added to the
    // report after it was made (the instrument) goes before them.
    std::size_t appendixBlocks = 0;
};

// The print resolution that pixel pictures are made for, in dots per inch.
inline constexpr int ReportPrintDpi = 300;

// Lays the document out on A4 pages and returns the PDF.
QByteArray reportPdfBytes(const ReportDocument& document);

// Writes the PDF to `path`, as a whole or not at all (an older file stays when it fails);
// returns the reason when it failed.
std::optional<QString> writeReportPdf(const QString& path, const ReportDocument& document);

// Several reports in one PDF (the reports of a visit), each from a page of its own and laid out
// as it would be alone. Every page is numbered of the whole ("Seite 2 von 5") and its footer
// begins with `footerTitle`.
struct ReportBook {
    QString title; // the PDF's title field
    QString creator;
    QString pageOf; // "Seite %1 von %2"
    QString footerTitle;
    std::vector<ReportDocument> documents;
};
// Returns the PDF; `pageCounts`, when given, gets the number of pages each document takes.
QByteArray reportBookPdfBytes(const ReportBook& book, std::vector<int>* pageCounts = nullptr);
// Returns the pages each document takes, as reportBookPdfBytes lays them out.
std::vector<int> reportBookPageCounts(const ReportBook& book);
std::optional<QString> writeReportBookPdf(const QString& path, const ReportBook& book);

// Returns the first page of a report as a picture to look at on screen (`scale` pixels per unit of
// 1/96 inch), without its footer.
QImage reportFirstPageImage(const ReportDocument& document, double scale);

} // namespace kavelo
