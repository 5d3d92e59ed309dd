// SPDX-License-Identifier: GPL-3.0-or-later
#include "findings/comparison.h"

#include "common/notedate.h"
#include "common/numberformat.h"
#include "findings/reportcontent.h"
#include "platform/outputfile.h"
#include "platform/textid.h"

#include <QFileInfo>

namespace kavelo {

using namespace Qt::StringLiterals;

Change changeOf(double before, double after)
{
    Change c;
    c.difference = after - before;
    if (before != 0.0)
        c.ratio = after / before;
    return c;
}

QString differenceText(const Change& change, NumberFormat numbers)
{
    // The rounded text decides about the plus: 0.004 gives the same text as zero and gets none,
    // 0.006 rounds to 0.01 and gets one.
    const QString text = numbers.format(change.difference, 2);
    // A difference that rounds to nothing is no rise.
    return change.difference > 0.0 && text != numbers.format(0.0, 2) ? u"+"_s + text : text;
}

QString ratioText(const Change& change, NumberFormat numbers)
{
    return change.ratio ? numbers.format(*change.ratio, 2) : QString();
}

MeasuredAt measuredAtOf(const QDateTime& firstReading, const QString& noteDate)
{
    // The first reading wins even when the note names another day; the note is read only without a
    // valid first reading.
    if (firstReading.isValid())
        return {MeasuredAt::Source::FirstReading, firstReading.date(), firstReading.time()};
    if (const auto note = noteMomentOf(noteDate))
        return {MeasuredAt::Source::Note, note->day, note->time};
    return {};
}

std::optional<bool> madeBefore(const MeasuredAt& a, const MeasuredAt& b)
{
    if (a.source == MeasuredAt::Source::None || b.source == MeasuredAt::Source::None)
        return std::nullopt;
    // Different days settle the order on their own, so a missing time matters only when both are
    // of one day.
    if (a.day != b.day)
        return a.day < b.day;
    // Equal times give no answer either, so false always means that a is the later one.
    if (!a.time || !b.time || *a.time == *b.time)
        return std::nullopt;
    return *a.time < *b.time;
}

ReportDocument comparisonReportHead(const ComparedFile& before, const ComparedFile& after, Language language)
{
    ReportDocument doc;
    doc.title = reportTitle(language, TextId::Comparison);
    doc.creator = u"KAVELO 2.2"_s;
    // The report bears the day of the later-named file; it is a null date when that file's day is
    // not known.
    doc.measuredOn = after.made.day;

    ReportBlock files;
    files.kind = ReportBlock::Kind::Pairs;
    const auto fileText = [](const ComparedFile& f) {
        // Both texts go in with one arg call, so a "%2" within a file name is not taken for a
        // place to fill.
        const QString name = QFileInfo(f.name).fileName();
        return f.note.trimmed().isEmpty() ? name : u"%1 (%2)"_s.arg(name, f.note.trimmed());
    };
    files.pairs = {{textIn(language, TextId::Before), fileText(before)},
                   {textIn(language, TextId::After), fileText(after)}};
    doc.blocks.push_back(files);

    // Appends straight to the document, so the notices stand below the pair of files in the order
    // of the calls.
    const auto notice = [&](const QString& text) {
        ReportBlock b;
        b.kind = ReportBlock::Kind::Text;
        b.text = text;
        doc.blocks.push_back(b);
    };
    const auto when = [language](const MeasuredAt& made) {
        if (made.source == MeasuredAt::Source::None)
            return textIn(language, TextId::NoDate);
        const QString day = made.day.toString(u"dd.MM.yyyy"_s);
        const QString at = made.time ? day + u' ' + made.time->toString(u"HH:mm:ss"_s) : day;
        return textIn(language,
                      made.source == MeasuredAt::Source::FirstReading ? TextId::FirstReadingAt : TextId::NoteDateAt)
            .arg(at);
    };
    const std::optional<bool> earlier = madeBefore(before.made, after.made);
    // The first test asks whether there is an answer at all, the second what it is; testing only
    // the optional would take a false for "earlier".
    const TextId order = !earlier ? TextId::OrderUnknown : *earlier ? TextId::BeforeIsEarlier : TextId::BeforeIsLater;
    notice(textIn(language, order).arg(when(before.made), when(after.made)));
    if (before.range.trimmed() != after.range.trimmed())
        notice(textIn(language, TextId::RangesDiffer).arg(before.range.trimmed(), after.range.trimmed()));
    if (before.filter.trimmed() != after.filter.trimmed())
        notice(textIn(language, TextId::FiltersDiffer).arg(before.filter.trimmed(), after.filter.trimmed()));
    return doc;
}

QString comparisonFileName(const QString& beforeName, const QString& afterName, const QString& suffix)
{
    // Only the last suffix is dropped, so "a.b.csv" gives "a.b"; the new suffix is added after the
    // name was made safe.
    const QString name = safeFileName(QFileInfo(beforeName).completeBaseName() + u" \u2013 "_s
                                      + QFileInfo(afterName).completeBaseName());
    return suffix.isEmpty() ? name : name + u'.' + suffix;
}

} // namespace kavelo
