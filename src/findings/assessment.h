// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/numberformat.h"
#include "common/texttable.h"
#include "platform/filelocations.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>

#include <array>
#include <limits>
#include <optional>
#include <variant>
#include <vector>

namespace kavelo {

// The user's file of assessments, read from the user folder when it is there, else the shipped
// one; the program also carries the shipped file in itself for when neither can be used.
inline const QString AssessmentFileName = QStringLiteral("Bewertungen.txt");

// Names in the five languages, indexed by Language.
using LanguageNames = std::array<QString, LanguageCount>;

// One band of an assessment: the values above the band before it up to and including its upper
// bound (the last band has none).
struct Band {
    double upper = std::numeric_limits<double>::infinity();
    QColor colour;
    LanguageNames names;
    bool open() const { return upper == std::numeric_limits<double>::infinity(); }
};

// A named way to read values: a guidance's or a limit's bands, and for a limit the value as a
// percentage of it.
struct Assessment {
    LanguageNames names;
    double limit = 0.0; // V/m; 0: no limit
    std::vector<Band> bands; // rising bounds, the last one open
    int line = 0; // where it starts in its file
    // Where its numbers are published and what a reader of the report must know to read them by
    // it; empty in a file that does not say.
    LanguageNames sources;
    LanguageNames notes;
    // The filters of the settings bar it is meant for ("f > 2 kHz", "Breitband"); empty: any.
    QStringList filters;

    // Returns the German name, which identifies the assessment in the settings.
    const QString& key() const { return names[0]; }
    QString name(Language language) const { return names[std::size_t(language)]; }
    // Returns the band that holds a value; every value has one.
    std::size_t bandOf(double value) const;
    // Returns the value as a percentage of the limit; std::nullopt without a limit.
    std::optional<double> percentOfLimit(double value) const;
    // Returns whether a measurement with the filter of this text (its file's, in any language)
    // may be read by it: true when it names no filters or the text is no filter known.
    bool suitsFilter(const QString& filterText) const;
};

struct AssessmentCatalogue {
    std::vector<Assessment> assessments;
    // Returns the assessment that has the name in any language, blanks and case aside; null
    // when none has it.
    const Assessment* find(const QString& name) const;
};

// Reads the text of an assessment file. Returns the catalogue, or, for a line that is not of the
// format (see the shipped file), the message naming the file, the line and what is wrong.
std::variant<AssessmentCatalogue, QString> parseAssessments(const QByteArray& bytes, const QString& fileName);

// Returns the shipped assessments as the program carries them.
const QByteArray& shippedAssessmentText();
const AssessmentCatalogue& shippedAssessments();

// Reads the user's assessments (the user's file, else the shipped file). A file that is there but
// cannot be used gives the shipped assessments and the reason in `problem`.
AssessmentCatalogue loadAssessments(const FileLocations& files, QString* problem);

// Returns the band's name with the value as a percentage of the limit when the assessment has one:
// "schwach auffällig" or "über dem Referenzwert (104,0 % von 5000 V/m)" in `numbers` and with
// the language's "of".
QString bandText(const Assessment& assessment, double value, Language language, NumberFormat numbers,
                 const QString& percentOf);

// Returns the value as a percentage of the assessment's limit (which must be above 0) with one
// decimal in `numbers`, or with as many more as it takes to show on which side of
// the limit and of each band's bound the value lies: 5001 V/m of 5000 V/m is "100,02", not
// "100,0"; exactly "100,0" only for the limit itself.
QString percentOfLimitText(const Assessment& assessment, double value, NumberFormat numbers);

} // namespace kavelo
