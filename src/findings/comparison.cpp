// SPDX-License-Identifier: GPL-3.0-or-later
#include "findings/comparison.h"

#include "common/sharedstate.h"
#include "findings/findingtexts.h"
#include "findings/reportcontent.h"

#include <QFileInfo>

namespace kavelo {

using namespace Qt::StringLiterals;

// Supplies the parts that comparisons of two measurements share: the change between two values
// with its texts, the head of the report, and the order of two measurements by their notes' dates.
// `ChangeOf` produces the `Change` that the two text functions format, and `OtherIsEarlier` rests
// on `NoteDateTime`. Nothing is kept between calls.
Change ChangeOf(double before, double after)
{
    Change c;
    c.difference = after - before;
    // From 50 to 12.5 the difference is -37.5 and the ratio 0.25; from exactly 0 the ratio stays
    // unset and `RatioText` gives an empty text.
    if (before != 0.0)
        c.ratio = after / before;
    return c;
}

QString DifferenceText(const Change& change)
{
    const QString text = FormatFixed(change.difference, 2);
    // A difference that rounds to nothing is no rise.
    return change.difference > 0.0 && text != FormatFixed(0.0, 2) ? u"+"_s + text : text;
}

QString RatioText(const Change& change)
{
    return change.ratio ? FormatFixed(*change.ratio, 2) : QString();
}

ReportDocument ComparisonReportHead(const ComparedFile& before, const ComparedFile& after, Language language)
{
    ReportDocument doc;
    doc.title = ReportTitle(language, FindingText::Comparison);
    doc.creator = u"KAVELO 2.2"_s;

    ReportBlock files;
    files.kind = ReportBlock::Kind::Pairs;
    const auto fileText = [](const ComparedFile& f) {
        const QString name = QFileInfo(f.name).fileName();
        // Both arguments go into one `arg` call, so a "%2" inside a file name is not taken for a
        // placeholder.
        return f.note.trimmed().isEmpty() ? name : u"%1 (%2)"_s.arg(name, f.note.trimmed());
    };
    files.pairs = {{TextIn(language, FindingText::Before), fileText(before)},
                   {TextIn(language, FindingText::After), fileText(after)}};
    doc.blocks.push_back(files);

    const auto notice = [&](const QString& text) {
        ReportBlock b;
        b.kind = ReportBlock::Kind::Text;
        b.text = text;
        doc.blocks.push_back(b);
    };
    // Ranges are compared as trimmed texts, so blanks around them raise no notice, but a different
    // spelling does.
    if (before.range.trimmed() != after.range.trimmed())
        notice(TextIn(language, FindingText::RangesDiffer).arg(before.range.trimmed(), after.range.trimmed()));
    if (before.filter.trimmed() != after.filter.trimmed())
        notice(TextIn(language, FindingText::FiltersDiffer).arg(before.filter.trimmed(), after.filter.trimmed()));
    return doc;
}

} // namespace kavelo

namespace kavelo {

QDateTime NoteDateTime(const QString& text)
{
    const QString t = text.trimmed();
    // The whole text has to match a format. "15.12.2026 17:34" fails with "yy", which takes only
    // "20" and then expects a blank, and goes on to the "yyyy" form. A date without a time means
    // midnight.
    for (const QString& format : {u"dd.MM.yy HH:mm:ss"_s, u"dd.MM.yyyy HH:mm:ss"_s, u"dd.MM.yy HH:mm"_s,
                                  u"dd.MM.yyyy HH:mm"_s, u"dd.MM.yyyy"_s, u"dd.MM.yy"_s}) {
        QDateTime at = QDateTime::fromString(t, format);
        if (at.isValid()) {
            // Two-digit years are of this century, as the program writes them.
            if (at.date().year() < 2000)
                at = at.addYears(100);
            return at;
        }
    }
    return {};
}

bool OtherIsEarlier(const QString& shownDate, const QString& otherDate)
{
    const QDateTime shown = NoteDateTime(shownDate);
    const QDateTime other = NoteDateTime(otherDate);
    // Equal dates also give false, so the shown measurement stays first.
    return shown.isValid() && other.isValid() && other < shown;
}

} // namespace kavelo
