// SPDX-License-Identifier: GPL-3.0-or-later
// An assessment file either reads to assessments whose bands cover every value (rising bounds,
// the last one open, a colour and a name in every language), or it is refused with a message
// that names the file and a line of it; the program then goes on with the shipped assessments.
#include "fuzzcheck.h"

#include "common/programtexts.h"
#include "common/texttable.h"
#include "findings/assessment.h"
#include "findings/bands.h"
#include "findings/statistics.h"
#include "platform/textlines.h"

#include <QRegularExpression>

#include <cstdint>

using namespace kavelo;
using namespace kavelo::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = writeScratch(AssessmentFileName, bytes);
    const auto parsed = parseAssessments(bytes, path);
    QString problem;
    const AssessmentCatalogue loaded = loadAssessments(FileLocations(scratchDir()), &problem);
    if (const QString* error = std::get_if<QString>(&parsed)) {
        FUZZ_CHECK(error->contains(path), *error);
        // A line at fault is named; a file without one assessment has none to name.
        const QRegularExpressionMatch line = QRegularExpression(QStringLiteral("Zeile (\\d+):")).match(*error);
        if (line.hasMatch()) {
            const int number = line.captured(1).toInt();
            FUZZ_CHECK(number >= 1 && number <= splitTextLines(bytes).size(), *error);
        } else {
            FUZZ_CHECK(error->contains(textOrDesign(TextId::NoAssessmentInFile)), *error);
        }
        FUZZ_CHECK(problem == *error, problem);
        FUZZ_CHECK(loaded.assessments.size() == shippedAssessments().assessments.size(), problem);
        return 0;
    }
    FUZZ_CHECK(problem.isEmpty(), problem);
    const AssessmentCatalogue& catalogue = std::get<AssessmentCatalogue>(parsed);
    FUZZ_CHECK(loaded.assessments.size() == catalogue.assessments.size(), path);
    for (const Assessment& a : catalogue.assessments) {
        FUZZ_CHECK(!a.bands.empty() && a.bands.back().open(), a.key());
        FUZZ_CHECK(catalogue.find(a.key()) == &a, a.key());
        // A source or a note is there in every language or in none; each filter named is one the
        // assessment takes.
        for (const LanguageNames* texts : {&a.sources, &a.notes})
            for (const QString& t : *texts)
                FUZZ_CHECK(t.isEmpty() == texts->front().isEmpty(), a.key());
        for (const QString& f : a.filters)
            FUZZ_CHECK(a.suitsFilter(f), a.key());
        for (std::size_t i = 0; i < a.bands.size(); ++i) {
            const Band& b = a.bands[i];
            FUZZ_CHECK(b.colour.isValid(), a.key());
            FUZZ_CHECK(i + 1 == a.bands.size() || (!b.open() && b.upper > 0.0), a.key());
            FUZZ_CHECK(i == 0 || b.upper > a.bands[i - 1].upper, a.key());
            for (const QString& name : b.names)
                FUZZ_CHECK(!name.isEmpty(), a.key());
            // The band's own bound lies in it, just above it lies the next band.
            if (!b.open()) {
                FUZZ_CHECK(a.bandOf(b.upper) == i, a.key());
                const std::vector<int> counts = countsUpTo({b.upper}, upperBounds(a));
                FUZZ_CHECK(counts[i] == 1, a.key());
            }
        }
        for (const QString& name : a.names)
            FUZZ_CHECK(!name.isEmpty(), a.key());
    }
    return 0;
}
