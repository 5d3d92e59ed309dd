// SPDX-License-Identifier: GPL-3.0-or-later
#include "visitdata/visitreport.h"

#include "common/notedate.h"
#include "common/settingsentries.h"
#include "common/settingsinforce.h"
#include "findings/reportcontent.h"
#include "griddata/gridstats.h"
#include "measurement/displayformat.h"
#include "platform/textid.h"
#include "recordingdata/markers.h"
#include "recordingdata/recordingstats.h"

#include <QFileInfo>

#include <algorithm>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// A text that fits the summary's column; the whole of it stands on the measurement's page.
QString shortened(const QString& text, qsizetype length)
{
    // Line breaks and runs of blanks become single blanks before the length is measured. With a
    // length of 48, a text of 60 characters keeps at most its first 47 and gets the ellipsis as
    // the 48th; trimming avoids a blank before it.
    const QString flat = text.simplified();
    return flat.size() <= length ? flat : flat.left(length - 1).trimmed() + QChar(0x2026);
}

// The note fields of both kinds under common names, so that agreed can pick one through a member
// pointer.
struct NoteTexts {
    QString date;
    QString place;
    QString operatorName;
    QString comment;
};

NoteTexts noteOf(const Measurement& m)
{
    // The values are assigned by position, so their order must follow the fields of NoteTexts,
    // here and for the grid below.
    if (const auto* r = std::get_if<RecordingData>(&m.content))
        return {r->header.date, r->header.place, r->header.operatorName, r->header.comment};
    const GridNote& n = std::get<GridFileContent>(m.content).note;
    return {n.date, n.place, n.who, n.comment};
}

QuantitySummary resultantOf(const Measurement& m)
{
    // The first entry of the statistics is taken as the resultant, for both kinds.
    if (const auto* r = std::get_if<RecordingData>(&m.content))
        return recordingStatistics(*r)[0];
    return gridStatistics(std::get<GridFileContent>(m.content).points)[0];
}

// The days a measurement was made on: a recording's first and last line, else its note's day.
std::pair<QDate, QDate> daysOf(const Measurement& m)
{
    if (const auto* r = std::get_if<RecordingData>(&m.content);
        r && !r->lines.empty() && r->lines.front().date.isValid())
        return {r->lines.front().date, r->lines.back().date};
    // A note date that cannot be read gives an invalid day, which visitReport passes over when it
    // works out the period.
    const auto note = noteMomentOf(noteOf(m).date);
    const QDate day = note ? note->day : QDate();
    return {day, day};
}

// The text all notes share in one field; empty when they differ or none has it.
QString agreed(const std::vector<Measurement>& measurements, QString NoteTexts::*field)
{
    QString agreed;
    for (const Measurement& m : measurements) {
        const QString text = (noteOf(m).*field).trimmed();
        if (agreed.isEmpty())
            agreed = text;
        else if (text != agreed)
            return {};
    }
    return agreed;
}

QString kindOf(const Measurement& m, Language language)
{
    return textIn(language, m.isRecording() ? TextId::RecordingMode : TextId::GridMode);
}

} // namespace

VisitRow summaryRow(const Measurement& measurement, Language language, NumberFormat numbers,
                    const Assessment* assessment)
{
    VisitRow row;
    const NoteTexts note = noteOf(measurement);
    row.kind = kindOf(measurement, language);
    // Empty parts are left out before joining, so a place without a comment gets no trailing
    // comma.
    QStringList placeAndComment;
    for (const QString& text : {note.place.trimmed(), note.comment.trimmed()})
        if (!text.isEmpty())
            placeAndComment << text;
    row.placeAndComment = shortened(placeAndComment.join(u", "_s), 48);
    row.date = note.date.trimmed();
    const QuantitySummary resultant = resultantOf(measurement);
    // Without a counted value the maximum, median and band stay empty instead of showing 0.
    if (resultant.count > 0) {
        row.maximum = numbers.format(resultant.max, 2);
        row.median = numbers.format(resultant.median, 2);
        if (assessment)
            row.band = bandText(*assessment, resultant.max, language, numbers, textIn(language, TextId::PercentOf));
    }
    // A grid point beyond the range is the grid's maximum: more than the range's full scale (or
    // at least a larger value measured), which is also the least its band can be (with "≥", as
    // the windows show the band of such a reading). Without a known range, the file's text.
    if (const auto* grid = std::get_if<GridFileContent>(&measurement.content); grid && resultant.overflow > 0) {
        const std::optional<int> range = rangeIndexOfFileText(grid->rangeText);
        // An unknown range counts as 0 here, so any measured maximum from 0 up passes the test
        // below and is shown in its own right.
        const double fullScale = range ? leadingNumber(RangeEntries.value(*range)) : 0.0;
        const bool measuredMore = resultant.count > 0 && resultant.max >= fullScale;
        // With a full scale of 200, a largest value of 150 gives "> 200", as the overflowed point
        // lies above both; a largest value of 210.5 gives "≥" and that value. Only with neither a
        // known range nor a measured value is the overflow text used.
        row.maximum = measuredMore ? u"\u2265 "_s + numbers.format(resultant.max, 2)
                      : range      ? u"> "_s + numbers.format(fullScale, 0)
                                   : GridOverflowText;
        // Replaces the band set above, which was based on the counted values alone. Without a
        // range or a measured value there is nothing to rate, and the band stays empty.
        if (assessment && (range || measuredMore))
            row.band = u"\u2265 "_s
                       + bandText(*assessment, measuredMore ? resultant.max : fullScale, language, numbers,
                                  textIn(language, TextId::PercentOf));
    }
    // The markers as the recording was read with them, so the count is that of its page.
    if (const auto* recording = std::get_if<RecordingData>(&measurement.content))
        row.markers = int(recording->markers.size());
    return row;
}

// Builds the book in a fixed order: the summary, one report per measurement, one per comparison.
// The contents table gets its rows in that same order, with empty page cells that are filled at
// the end by position, row r belonging to document r + 1. Whoever adds a document or a contents
// row has to keep the two in step, and the contents table must stay the summary's last block.
std::variant<ReportBook, QString> visitReport(const VisitRequest& request)
{
    const Language language = request.language;
    ReportBook book;
    book.creator = u"KAVELO 2.2"_s;
    book.pageOf = textIn(language, TextId::PageOf);
    // A title of blanks alone counts as none and gives way to the standard one.
    const QString title =
        request.title.trimmed().isEmpty() ? reportTitle(language, TextId::Visit) : request.title.trimmed();
    book.title = title;
    book.footerTitle = title;

    ReportDocument summary;
    summary.title = title;
    summary.creator = book.creator;
    summary.pageOf = book.pageOf;
    ReportBlock visit;
    visit.kind = ReportBlock::Kind::Pairs;
    QDate first;
    QDate last;
    // Widens the period over all measurements, starting from invalid dates. Days of 3 May and of 1
    // to 2 May give 1 to 3 May, whatever the order of the files.
    for (const Measurement& m : request.measurements) {
        const auto [from, to] = daysOf(m);
        if (from.isValid() && (!first.isValid() || from < first))
            first = from;
        if (to.isValid() && (!last.isValid() || to > last))
            last = to;
    }
    QString period;
    // A visit on a single day shows that date once instead of a range.
    if (first.isValid())
        period = first == last ? first.toString(u"dd.MM.yyyy"_s)
                               : u"%1 \u2013 %2"_s.arg(first.toString(u"dd.MM.yyyy"_s), last.toString(u"dd.MM.yyyy"_s));
    visit.pairs = {{textIn(language, TextId::Place), agreed(request.measurements, &NoteTexts::place)},
                   {textIn(language, TextId::OperatorName), agreed(request.measurements, &NoteTexts::operatorName)},
                   {textIn(language, TextId::Dates), period}};
    if (request.assessment)
        visit.pairs << std::pair{textIn(language, TextId::AssessmentMenu), request.assessment->name(language)};
    // What the notes do not agree on is left out here; each measurement's row and page has it.
    visit.pairs.removeIf([](const std::pair<QString, QString>& pair) { return pair.second.isEmpty(); });
    summary.blocks.push_back(visit);

    ReportBlock heading = headingBlock(textIn(language, TextId::Measurements) + u" (V/m)"_s);
    summary.blocks.push_back(heading);
    ReportBlock rows;
    rows.kind = ReportBlock::Kind::Table;
    rows.table.header = {u"#"_s, textIn(language, TextId::Kind), textIn(language, TextId::PlaceAndComment),
                         textIn(language, TextId::Date)};
    if (request.assessment)
        rows.table.header << textIn(language, TextId::Band);
    rows.table.header << textIn(language, TextId::Max) << textIn(language, TextId::Median)
                      << textIn(language, TextId::Markers);
    // The optional band column moves the maximum from column 4 to column 5, counted from 0.
    rows.table.firstNumberColumn = request.assessment ? 5 : 4;
    for (std::size_t i = 0; i < request.measurements.size(); ++i) {
        const Measurement& m = request.measurements[i];
        const VisitRow row = summaryRow(m, language, request.numbers, request.assessment);
        QStringList cells{QString::number(i + 1), row.kind, row.placeAndComment, row.date};
        if (request.assessment)
            cells << row.band;
        // A grid gets an empty cell, since a 0 would read as a recording without markers.
        cells << row.maximum << row.median << (m.isRecording() ? QString::number(row.markers) : QString());
        rows.table.rows << cells;
    }
    summary.blocks.push_back(rows);

    // The contents: filled with the pages once the reports are laid out.
    ReportBlock contentsHeading = headingBlock(textIn(language, TextId::Contents));
    summary.blocks.push_back(contentsHeading);
    ReportBlock contents;
    contents.kind = ReportBlock::Kind::Table;
    contents.table.header = {textIn(language, TextId::Page), u"#"_s, textIn(language, TextId::Kind),
                             textIn(language, TextId::File)};
    // The table has the columns 0 to 3, so with 4 none of them is treated as a number column.
    contents.table.firstNumberColumn = 4; // the page number stands left, where a reader looks first
    for (std::size_t i = 0; i < request.measurements.size(); ++i) {
        const Measurement& m = request.measurements[i];
        contents.table.rows << QStringList{QString(), QString::number(i + 1), kindOf(m, language),
                                           QFileInfo(m.path).fileName()};
    }
    // Pairs of different kinds end the report here. The loop that adds the comparison reports
    // depends on this, as it dereferences the optional result of comparisonReport unchecked.
    for (const auto& [before, after] : request.comparisons) {
        if (before.isRecording() != after.isRecording())
            return textIn(language, TextId::OtherKind).arg(QFileInfo(after.path).fileName());
        // A comparison has no number of its own; its "#" cell stays empty.
        contents.table.rows << QStringList{QString(), QString(), textIn(language, TextId::Comparison),
                                           QFileInfo(before.path).fileName() + u" \u2192 "_s
                                               + QFileInfo(after.path).fileName()};
    }
    summary.blocks.push_back(contents);
    summary.footer = textIn(language, TextId::MadeWith).arg(request.made.toString(u"dd.MM.yyyy HH:mm"_s), u"2.2"_s);
    book.documents.push_back(summary);

    for (const Measurement& m : request.measurements)
        book.documents.push_back(
            measurementReport(m, language, request.numbers, request.assessment, request.made, request.parts));
    for (const auto& [before, after] : request.comparisons)
        book.documents.push_back(*comparisonReport(before, after, language, request.numbers, request.made));

    // Each report's first page, counted over the reports before it.
    const std::vector<int> counts = reportBookPageCounts(book);
    // Entry 0 is the summary itself, so the first report starts behind it. With a summary of 1
    // page and reports of 2, 1 and 1 pages, the rows get 2, 4 and 5.
    int page = 1 + counts[0];
    // Taken from the book, as `summary` was copied into it and changes to the local one would no
    // longer show.
    ReportTable& table = book.documents[0].blocks.back().table;
    for (qsizetype r = 0; r < table.rows.size(); ++r) {
        table.rows[r][0] = QString::number(page);
        // Adds the length of the report just listed, so the next row starts after it.
        page += counts[std::size_t(r + 1)];
    }
    return book;
}

} // namespace kavelo
