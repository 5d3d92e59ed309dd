// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes put into an archive as a measurement file are either refused with a reason that
// names the file, leaving the archive as it was, or stored: what is stored comes out byte for
// byte, and the archive's check finds nothing wrong.
#include "fuzzcheck.h"

#include "archive/archive.h"

#include <cstdint>

using namespace kavelo;
using namespace kavelo::fuzz;

namespace {

Archive& archive()
{
    static std::unique_ptr<Archive> opened = [] {
        ArchiveLocation memory;
        memory.path = QStringLiteral(":memory:");
        auto result = Archive::open(memory);
        if (auto* error = std::get_if<QString>(&result))
            fail("an archive in memory opens", *error);
        return std::move(std::get<std::unique_ptr<Archive>>(result));
    }();
    return *opened;
}

qsizetype measurements()
{
    auto rows = archive().search({});
    if (auto* error = std::get_if<QString>(&rows))
        fail("the archive can be searched", *error);
    return qsizetype(std::get<std::vector<ArchiveRow>>(rows).size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte, when there is one, chooses whether the input comes with a marker file: the
    // bytes after the first line break are its companion's.
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    ArchiveAddition addition;
    addition.file.fileName = QStringLiteral("fuzz.dat");
    addition.numbers = NumberFormat::withDecimalComma(size > 0 && data[0] % 2 == 0);
    if (size > 0 && data[0] % 3 == 0) {
        const qsizetype split = bytes.lastIndexOf("\n\n");
        if (split > 0) {
            addition.file.markerBytes = bytes.mid(split + 2);
            bytes.truncate(split + 1);
        }
    }
    addition.file.bytes = bytes;
    const ArchiveFiling filing{QStringLiteral("Kunde"), QStringLiteral("Ort"), QDate(2026, 5, 11),
                               QStringLiteral("Anna"), QStringLiteral("Besuch")};
    const qsizetype before = measurements();
    const auto added = archive().fileMeasurement(addition, filing);
    if (const QString* error = std::get_if<QString>(&added)) {
        FUZZ_CHECK(error->contains(addition.file.fileName), *error);
        FUZZ_CHECK(measurements() == before, *error);
        return 0;
    }
    const qint64 id = std::get<qint64>(added);
    FUZZ_CHECK(measurements() == before + 1, QString::number(id));
    const auto stored = archive().storedFile(id);
    if (const QString* error = std::get_if<QString>(&stored))
        fail("what was stored can be read", *error);
    const ArchiveFileBytes& out = std::get<ArchiveStoredFile>(stored).file;
    FUZZ_CHECK(out.bytes == addition.file.bytes, QString::fromLatin1(out.bytes.toHex()));
    FUZZ_CHECK(out.markerBytes == addition.file.markerBytes, QString::fromLatin1(out.markerBytes.toHex()));
    const auto faults = archive().check();
    FUZZ_CHECK(std::holds_alternative<QStringList>(faults) && std::get<QStringList>(faults).isEmpty(),
               std::holds_alternative<QString>(faults) ? std::get<QString>(faults)
                                                       : std::get<QStringList>(faults).join(QLatin1Char('\n')));
    // The archive stays small however long the fuzzer runs.
    if (const auto error = archive().removeMeasurement(id))
        fail("a stored measurement can be removed", *error);
    return 0;
}
