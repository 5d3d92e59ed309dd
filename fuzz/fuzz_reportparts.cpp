// SPDX-License-Identifier: GPL-3.0-or-later
// Berichtsteile.txt: either refused with a reason naming the file, or a choice with no section a
// kind lacks, and that choice written back reads again to the same choice.
#include "fuzzcheck.h"

#include "findings/reportparts.h"

#include <cstdint>

using namespace kavelo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString file = QStringLiteral("Berichtsteile.txt");
    const auto read = parseReportChoice(bytes, file);
    if (const auto* why = std::get_if<QString>(&read)) {
        FUZZ_CHECK(why->contains(file), *why);
        return 0;
    }
    const ReportChoice& choice = std::get<ReportChoice>(read);
    for (const ReportKind kind : {ReportKind::Recording, ReportKind::Grid})
        for (std::size_t k = 0; k < ReportPartCount; ++k)
            FUZZ_CHECK(!choice.of(kind).has(ReportPart(k))
                           || (kindHasPart(kind, ReportPart(k)) && ReportPart(k) != ReportPart::Instrument),
                       reportPartName(ReportPart(k), kind));
    const QByteArray written = reportChoiceBytes(choice);
    const auto again = parseReportChoice(written, file);
    FUZZ_CHECK(std::holds_alternative<ReportChoice>(again), QString::fromUtf8(written));
    FUZZ_CHECK(std::get<ReportChoice>(again) == choice, QString::fromUtf8(written));
    return 0;
}
