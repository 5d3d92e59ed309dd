// SPDX-License-Identifier: GPL-3.0-or-later
// A grid file either reads, and what the grid window saves from it reads again to the same
// note, range, filter and value table, or it is refused with a message that names the file.
// Reading it from disk gives what reading its bytes gives.
#include "fuzzcheck.h"

#include "griddata/gridfile.h"

#include <cstdint>

using namespace kavelo;
using namespace kavelo::fuzz;

namespace {

QString describe(const GridFileContent& c)
{
    QStringList parts{c.note.date, c.note.place, c.note.who, c.note.comment, c.rangeText, c.filterText};
    for (const GridPointTexts& p : c.points)
        for (const QString& t : p)
            parts << t;
    return parts.join(QLatin1Char('|'));
}

bool same(const GridFileContent& a, const GridFileContent& b)
{
    return a.note.date == b.note.date && a.note.place == b.note.place && a.note.who == b.note.who
           && a.note.comment == b.note.comment && a.rangeText == b.rangeText && a.filterText == b.filterText
           && a.points == b.points;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const NumberFormat numbers = NumberFormat::withDecimalComma(size > 0 && data[0] % 2 == 0);
    const QString path = writeScratch(QStringLiteral("grid.dat"), bytes);

    const auto parsed = parseGridFile(bytes, numbers, path);
    const auto read = readGridFile(path, numbers);
    if (const QString* error = std::get_if<QString>(&parsed)) {
        FUZZ_CHECK(error->contains(path), *error);
        FUZZ_CHECK(std::holds_alternative<QString>(read) && std::get<QString>(read) == *error, *error);
        return 0;
    }
    const GridFileContent& first = std::get<GridFileContent>(parsed);
    FUZZ_CHECK(std::holds_alternative<GridFileContent>(read) && same(std::get<GridFileContent>(read), first),
               describe(first));

    // Saved through the window's writer and read again.
    const QString again = QDir(scratchDir()).filePath(QStringLiteral("again.dat"));
    if (const auto error = writeGridFile(again, first))
        fail("what was read can be saved", *error);
    const auto second = readGridFile(again, numbers);
    if (const QString* error = std::get_if<QString>(&second))
        fail("what was saved reads again", *error);
    FUZZ_CHECK(same(std::get<GridFileContent>(second), first),
               describe(first) + QStringLiteral("\nread back as\n") + describe(std::get<GridFileContent>(second)));
    return 0;
}
