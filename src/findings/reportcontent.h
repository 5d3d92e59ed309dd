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

// Returns "Erstellt am … mit KAVELO 2.2 aus der Datei …".
QString reportFooter(Language language, const QString& fileName, const QDateTime& made);

// Returns the report's language by its file suffix: DE, EN, FR, IT, SP; std::nullopt for any
// other.
std::optional<Language> languageOfCode(const QString& code);

} // namespace kavelo
