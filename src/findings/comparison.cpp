// SPDX-License-Identifier: GPL-3.0-or-later
#include "findings/comparison.h"

#include "common/sharedstate.h"
#include "findings/findingtexts.h"
#include "findings/reportcontent.h"

#include <QFileInfo>

namespace kavelo {

using namespace Qt::StringLiterals;

Change ChangeOf(double before, double after)
{
    Change c;
    c.difference = after - before;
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

std::vector<ReportBlock> ComparisonNotices(const QString& rangeBefore, const QString& rangeAfter,
                                           const QString& filterBefore, const QString& filterAfter, Language language)
{
    std::vector<ReportBlock> blocks;
    const auto notice = [&](const QString& text) {
        ReportBlock b;
        b.kind = ReportBlock::Kind::Text;
        b.text = text;
        blocks.push_back(b);
    };
    if (rangeBefore.trimmed() != rangeAfter.trimmed())
        notice(TextIn(language, FindingText::RangesDiffer).arg(rangeBefore.trimmed(), rangeAfter.trimmed()));
    if (filterBefore.trimmed() != filterAfter.trimmed())
        notice(TextIn(language, FindingText::FiltersDiffer).arg(filterBefore.trimmed(), filterAfter.trimmed()));
    return blocks;
}

ReportBlock ComparedFiles(const QString& beforeName, const QString& beforeNote, const QString& afterName,
                          const QString& afterNote, Language language)
{
    ReportBlock b;
    b.kind = ReportBlock::Kind::Pairs;
    const auto value = [](const QString& name, const QString& note) {
        const QString file = QFileInfo(name).fileName();
        return note.trimmed().isEmpty() ? file : u"%1 (%2)"_s.arg(file, note.trimmed());
    };
    b.pairs = {{TextIn(language, FindingText::Before), value(beforeName, beforeNote)},
               {TextIn(language, FindingText::After), value(afterName, afterNote)}};
    return b;
}

} // namespace kavelo

namespace kavelo {

QDateTime NoteDateTime(const QString& text)
{
    const QString t = text.trimmed();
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
    return shown.isValid() && other.isValid() && other < shown;
}

} // namespace kavelo
