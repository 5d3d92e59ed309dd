// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/notedate.h"

#include <QRegularExpression>

namespace kavelo {

using namespace Qt::StringLiterals;

// Both patterns put hour, minute and second into groups 4 to 6, so the time is read the same way
// whichever one matched.
std::optional<NoteMoment> noteMomentOf(const QString& text)
{
    // The day stands first; a time after it counts only when it is one as a whole.
    static const QRegularExpression dayFirst(
        u"^\\s*(\\d{1,2})[./-](\\d{1,2})[./-](\\d{2}|\\d{4})(?=\\s|$)(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?(?=\\s|$))?"_s);
    static const QRegularExpression yearFirst(
        u"^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})(?=[\\sT]|$)(?:(?:\\s+|T)(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?(?=\\s|$))?"_s);
    int day = 0;
    int month = 0;
    int year = 0;
    // The order of the two attempts does not matter: one needs four digits at the start, the other
    // takes at most two before its separator.
    QRegularExpressionMatch m = yearFirst.match(text);
    if (m.hasMatch()) {
        year = m.captured(1).toInt();
        month = m.captured(2).toInt();
        day = m.captured(3).toInt();
    } else if (m = dayFirst.match(text); m.hasMatch()) {
        day = m.captured(1).toInt();
        month = m.captured(2).toInt();
        year = m.captured(3).toInt();
        if (m.captured(3).size() == 2)
            year += 2000; // "Heute" writes two digits
    } else {
        return std::nullopt;
    }
    NoteMoment moment{QDate(year, month, day), std::nullopt};
    // An impossible day such as 31.2.26 rejects the whole text, while an impossible time such as
    // 25:00 only leaves the time out.
    if (!moment.day.isValid())
        return std::nullopt;
    // Missing seconds give an empty group, which toInt turns into 0: "6.1.26 9:05" has the time
    // 09:05:00.
    if (m.hasCaptured(4)) {
        const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        if (time.isValid())
            moment.time = time;
    }
    return moment;
}

QString noteNowText(const QDateTime& t)
{
    return t.toString(u"dd.MM.yy HH:mm:ss"_s);
}

QString withoutLineBreaks(const QString& text)
{
    QString out = text;
    // The pair goes first; otherwise CR LF would become two blanks.
    out.replace(u"\r\n"_s, u" "_s);
    for (QChar& c : out)
        if (c == u'\r' || c == u'\n' || c == QChar(0x2028) || c == QChar(0x2029))
            c = u' ';
    return out;
}

} // namespace kavelo
