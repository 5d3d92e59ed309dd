// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/texttable.h"
#include "output/reportpage.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace kavelo {

// What the comparison of two measurements of one kind (before and after a change) shares,
// whether they are recordings or grids.

// The change from a value before to one after: the difference in V/m, and after ÷ before,
// which a value of 0 before leaves without a meaning.
struct Change {
    double difference = 0.0;
    std::optional<double> ratio;
};
Change ChangeOf(double before, double after);

// The texts of a change for a table: the difference with a sign ("-12,50") and the ratio with
// two decimals ("0,25"; empty without one).
QString DifferenceText(const Change& change);
QString RatioText(const Change& change);

// One of the two files compared, as the head of a comparison names it.
struct ComparedFile {
    QString name; // the file's path; the head shows its name
    QString note; // the note's date and place
    QString range;
    QString filter;
};

// The head of a comparison report: its title, the two files side by side (which is before,
// which after, with their notes' dates and places), and the notices: files of different ranges
// are compared in V/m; filters that differ are named, since a change of the filter changes the
// readings on its own.
ReportDocument ComparisonReportHead(const ComparedFile& before, const ComparedFile& after, Language language);

} // namespace kavelo

namespace kavelo {

// The date and time a note's date text holds ("15.12.26 17:34:15", also with a four-digit year
// or without seconds); invalid for any other text.
QDateTime NoteDateTime(const QString& text);

// Which of two measurements came first, by their notes' dates: true when `other` is earlier
// than `shown`. Unknown dates keep the shown measurement first.
bool OtherIsEarlier(const QString& shownDate, const QString& otherDate);

} // namespace kavelo
