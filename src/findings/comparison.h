// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/numberformat.h"
#include "common/texttable.h"
#include "drawing/reportpage.h"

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
Change changeOf(double before, double after);

// Returns the texts of a change for a table: the difference with a sign ("-12,50") and the
// ratio with two decimals ("0,25"; empty without one), in `numbers`.
QString differenceText(const Change& change, NumberFormat numbers);
QString ratioText(const Change& change, NumberFormat numbers);

// When a measurement was made, as far as its file tells, and where that was read: the date and
// time of its first reading (a recording's data lines carry them), else its note's date (with
// the time where the note gives one); none when neither names a day.
struct MeasuredAt {
    enum class Source { None, FirstReading, Note };
    Source source = Source::None;
    QDate day;
    std::optional<QTime> time;
};
// Returns when a measurement was made; `firstReading` invalid: the file holds no reading with a
// date.
MeasuredAt measuredAtOf(const QDateTime& firstReading, const QString& noteDate);

// Returns whether `a` was made before `b`; std::nullopt when their times do not tell: one of
// them is not known, both are the same moment, or both are of one day and one has no time of
// day.
std::optional<bool> madeBefore(const MeasuredAt& a, const MeasuredAt& b);

// One of the two files compared, as the head of a comparison names it.
struct ComparedFile {
    QString name; // the file's path; the head shows its name
    QString note; // the note's date and place
    QString range;
    QString filter;
    MeasuredAt made;
};

// Returns the head of a comparison report: its title, the two files side by side (which is before,
// which after, with their notes' dates and places), which is the earlier by their times (and a
// warning when the one named before is the later), and the notices: files of different ranges
// are compared in V/m; filters that differ are named, since a change of the filter changes the
// readings on its own.
ReportDocument comparisonReportHead(const ComparedFile& before, const ComparedFile& after, Language language);

// Returns the name a save dialog proposes for the report of a comparison: both files' names without
// their suffixes, before first ("Küche vorher – Küche nachher.pdf"), made safe as a file name.
QString comparisonFileName(const QString& beforeName, const QString& afterName, const QString& suffix);

} // namespace kavelo
