// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "drawing/reportpage.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <variant>

namespace kavelo {

// A report as an OpenDocument text, from the same document the PDF is drawn from: the title and
// the headings as headings (outline levels 1 and 2, which a word processor lists and numbers),
// the pairs and tables as tables, the pictures drawn at the print resolution, and on every page
// a footer with the report's title, its footer text and "Seite 1 von 2". Qt's writer lays down
// the text; the package gets the page, the heading styles and the footers added here.

// Returns the package; the reason when it could not be made.
std::variant<QByteArray, QString> reportOdtBytes(const ReportDocument& document);

// Returns the reports of a book in one package, each from a page of its own, the pages numbered
// of the whole and every footer beginning with the book's `footerTitle`.
std::variant<QByteArray, QString> reportBookOdtBytes(const ReportBook& book);

// Write the package to `path`, as a whole or not at all; the reason, naming the file, when it failed.
std::optional<QString> writeReportOdt(const QString& path, const ReportDocument& document);
std::optional<QString> writeReportBookOdt(const QString& path, const ReportBook& book);

// True when `path` names an OpenDocument text (its suffix is .odt, in any case).
bool isOdtPath(const QString& path);

// The two files a report is written as: to print and hand over, or to go on writing in.
enum class ReportFormat { Pdf, Odt };
// Returns the suffix ("pdf", "odt") and a save dialog's file type of the format.
QString reportSuffix(ReportFormat format);
QString reportFileFilter(ReportFormat format);
// Write the report in the format, as a whole or not at all; the reason when it failed.
std::optional<QString> writeReport(const QString& path, const ReportDocument& document, ReportFormat format);
std::optional<QString> writeReportBook(const QString& path, const ReportBook& book, ReportFormat format);

} // namespace kavelo
