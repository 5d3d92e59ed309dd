// SPDX-License-Identifier: GPL-3.0-or-later
// A factor file either reads, and what the editor saves from it reads again to the same
// factors (also what the editor shows of it, saved and opened again), or it is refused with a
// reason and the factor tables stay as they were.
#include "fuzzcheck.h"

#include "calibration/factorfile.h"
#include "calibration/factors.h"
#include "common/numberformat.h"

#include <QDate>

#include <cstdint>

using namespace kavelo;
using namespace kavelo::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = writeScratch(QString::fromLatin1(CurrentFactorFileName), bytes);
    const NumberFormat numbers = NumberFormat::withDecimalComma(size > 0 && data[0] % 2 == 0);

    Calibration calibration;
    calibration.rangeFactors.fill(-7.0f);
    calibration.filterFactors.fill(-7.0f);
    calibration.batteryFactor = -7.0f;
    if (const auto error =
            loadFactorsAtStart(scratchDir(), QString::fromLatin1(CurrentFactorFileName), numbers, calibration)) {
        FUZZ_CHECK(!error->reason.isEmpty(), error->message());
        for (std::size_t i = 0; i < 9; ++i)
            FUZZ_CHECK(calibration.rangeFactors[i] == -7.0f && calibration.filterFactors[i] == -7.0f, error->message());
        FUZZ_CHECK(calibration.batteryFactor == -7.0f, error->message());
        return 0;
    }

    FactorFileContents first;
    FUZZ_CHECK(!readFactorFile(path, FactorReadMode::Start, numbers, first), QString());
    const QString again = QDir(scratchDir()).filePath(QStringLiteral("again"));
    QDir().mkpath(again);
    if (const auto error = saveFactorFile(again, first.texts, QDate(2026, 12, 15), numbers, calibration))
        fail("what was read can be saved", error->message());
    FactorFileContents second;
    if (const auto error = readFactorFile(QDir(again).filePath(QString::fromLatin1(CurrentFactorFileName)),
                                          FactorReadMode::Start, numbers, second))
        fail("what was saved reads again", error->message());
    FUZZ_CHECK(first.rangeFactors == second.rangeFactors, QString());
    FUZZ_CHECK(first.filterFactors == second.filterFactors, QString());
    FUZZ_CHECK(first.batteryFactor == second.batteryFactor, QString());

    // The editor's way: what it shows of the file, saved and opened again, holds the same factors.
    FactorFileContents shown;
    if (const auto error = readFactorFile(path, FactorReadMode::Editor, numbers, shown))
        fail("a file read at start opens in the editor", error->message());
    if (const auto error = saveFactorFile(again, shown.texts, QDate(2026, 12, 15), numbers, calibration))
        fail("what the editor shows can be saved", error->message());
    FactorFileContents shownAgain;
    if (const auto error = readFactorFile(QDir(again).filePath(QString::fromLatin1(CurrentFactorFileName)),
                                          FactorReadMode::Editor, numbers, shownAgain))
        fail("what the editor saved opens in the editor", error->message());
    // The texts may lose blanks around a number (the file is written trimmed), never its value.
    FUZZ_CHECK(shown.rangeFactors == shownAgain.rangeFactors, QString());
    FUZZ_CHECK(shown.filterFactors == shownAgain.filterFactors,
               shown.texts.filter[0] + QStringLiteral(" became ") + shownAgain.texts.filter[0]);
    FUZZ_CHECK(shown.batteryFactor == shownAgain.batteryFactor, QString());
    return 0;
}
