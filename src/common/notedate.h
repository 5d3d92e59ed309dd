// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

namespace kavelo {

// The day and, where the text gives one after it, the time of day that a note's date text
// names, in the forms the note dialog takes: "16.12.26 01:03:38" as "Heute" writes it,
// "16.12.2026", "6.1.26 9:05", "16/12/26", "16-12-2026", "2026-12-16" (also "2026-12-16 10:15").
// Two-digit years are of this century; std::nullopt for a text that names no day.
struct NoteMoment {
    QDate day;
    std::optional<QTime> time;
};
std::optional<NoteMoment> noteMomentOf(const QString& text);

// Returns the date text that "Heute" writes into a note: "16.12.26 01:03:38".
QString noteNowText(const QDateTime& t);

// Returns the text with its line breaks (CR LF, CR, LF, U+2028, U+2029) turned into one blank
// each.
QString withoutLineBreaks(const QString& text);

} // namespace kavelo
