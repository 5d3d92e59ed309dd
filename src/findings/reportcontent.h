// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "drawing/reportpage.h"
#include "findings/assessment.h"
#include "findings/bands.h"
#include "findings/statistics.h"

#include <QDateTime>

namespace kavelo {

// The parts of a report that the recording and the grid share, in the report's language.

// Returns "Bericht: Aufzeichnung" with the kind's text (RecordingMode, GridMode, Comparison,
// Visit).
QString reportTitle(Language language, TextId kindText);

// Returns the heading and the table of minimum, mean, median, 95th percentile and maximum of
// resultant, X, Y and Z with the numbers of readings and overflows (two decimals in `numbers`).
std::vector<ReportBlock> statisticsBlocks(const StatisticsTable& table, Language language, NumberFormat numbers);

// Returns, for an assessment, its name, the band of the maximum resultant, and the band table
// (time or points per band, `amountHeading`), then what the assessment's notes say under it.
std::vector<ReportBlock> assessmentBlocks(const Assessment& assessment, const QuantitySummary& resultant,
                                          const std::vector<BandRow>& bands, const QString& amountHeading,
                                          Language language, NumberFormat numbers, const QString& filterText = {});

// Returns the texts printed under an assessment: its source, its note, and when the measurement's
// filter (`filterText`, as its file has it) is not one the assessment is meant for, that notice.
std::vector<ReportBlock> assessmentNoteBlocks(const Assessment& assessment, const QString& filterText,
                                              Language language);

// Where and when a measurement's maximum was read, for the finding in words.
struct MaximumPlace {
    QTime time; // a recording's: the clock time of the reading; invalid: not said
    QDate day; // valid: the day is said too (a recording over midnight)
    int point = 0; // a grid's point, 1 to 9; 0: none
    int marker = 0; // the number of the marker the maximum follows; 0: none before it
    QString markerText;
    // In place of the number, as a grid point beyond the range has it ("> 1000"); empty: the
    // summary's maximum. `bandFloor` is then the least its band can be.
    QString maximumText;
    std::optional<double> bandFloor;
};

// Returns the finding in words: "Maximum 12,30 V/m um 02:14:05 Uhr, nach Marke 3 „F3 ein“: stark
// auffällig nach SBM-2015. Median 4,10 V/m: schwach auffällig." in the report's language and
// `numbers`; without an assessment no bands, without a marker before the maximum none; empty
// without a reading.
QString findingText(const QuantitySummary& resultant, const MaximumPlace& place, const Assessment* assessment,
                    Language language, NumberFormat numbers);

// Returns "Erstellt am … mit KAVELO 2.2 aus der Datei …".
QString reportFooter(Language language, const QString& fileName, const QDateTime& made);

// Returns the report's language by its file suffix: DE, EN, FR, IT, SP; std::nullopt for any
// other.
std::optional<Language> languageOfCode(const QString& code);

} // namespace kavelo
