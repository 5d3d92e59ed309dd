// SPDX-License-Identifier: GPL-3.0-or-later
// A grid file either reads, and what the grid window saves from it reads again to the same
// note, range, filter and value table, or it is refused with a message that names the file.
// Reading it from disk gives what reading its bytes gives.
#include "fuzzcheck.h"

#include "grid/gridfile.h"

#include <cstdint>

using namespace kavelo;
using namespace kavelo::fuzz;

namespace {

QString Describe(const GridFileContent& c)
{
    QStringList parts{c.note.date, c.note.place, c.note.who, c.note.comment, c.rangeText, c.filterText};
    for (const GridPointTexts& p : c.points)
        for (const QString& t : p)
            parts << t;
    return parts.join(QLatin1Char('|'));
}

bool Same(const GridFileContent& a, const GridFileContent& b)
{
    return a.note.date == b.note.date && a.note.place == b.note.place && a.note.who == b.note.who
           && a.note.comment == b.note.comment && a.rangeText == b.rangeText && a.filterText == b.filterText
           && a.points == b.points;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const int decimalCommaFlag = size > 0 && data[0] % 2 == 0 ? 0 : 1;
    const QString path = WriteScratch(QStringLiteral("grid.dat"), bytes);

    const auto parsed = ParseGridFile(bytes, decimalCommaFlag, path);
    const auto read = ReadGridFile(path, decimalCommaFlag);
    if (const QString* error = std::get_if<QString>(&parsed)) {
        FUZZ_CHECK(error->contains(path), *error);
        FUZZ_CHECK(std::holds_alternative<QString>(read) && std::get<QString>(read) == *error, *error);
        return 0;
    }
    const GridFileContent& first = std::get<GridFileContent>(parsed);
    FUZZ_CHECK(std::holds_alternative<GridFileContent>(read) && Same(std::get<GridFileContent>(read), first),
               Describe(first));

    // Saved through the window's writer and read again.
    const QString again = QDir(ScratchDir()).filePath(QStringLiteral("again.dat"));
    if (const auto error = WriteGridFile(again, first))
        Fail("what was read can be saved", *error);
    const auto second = ReadGridFile(again, decimalCommaFlag);
    if (const QString* error = std::get_if<QString>(&second))
        Fail("what was saved reads again", *error);
    FUZZ_CHECK(Same(std::get<GridFileContent>(second), first),
               Describe(first) + QStringLiteral("\nread back as\n") + Describe(std::get<GridFileContent>(second)));
    return 0;
}
