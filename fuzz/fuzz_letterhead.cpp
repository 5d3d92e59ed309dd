// SPDX-License-Identifier: GPL-3.0-or-later
// Berichtskopf.txt: either refused with a reason naming the file, or a letterhead whose logo lies
// in the user folder, and that letterhead written back reads again to the same letterhead.
#include "fuzzcheck.h"

#include "findings/reporthead.h"

#include <QDir>
#include <QFileInfo>

#include <cstdint>

using namespace kavelo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString userDir = QStringLiteral("/home/user/.local/share/kavelo");
    const QString file = QStringLiteral("Berichtskopf.txt");
    const auto read = parseLetterhead(bytes, userDir, file);
    if (const auto* why = std::get_if<QString>(&read)) {
        FUZZ_CHECK(why->contains(file), *why);
        return 0;
    }
    const Letterhead& head = std::get<Letterhead>(read);
    if (!head.logoPath.isEmpty())
        FUZZ_CHECK(QFileInfo(head.logoPath).path() == userDir, head.logoPath);
    const QByteArray written = letterheadBytes(head);
    const auto again = parseLetterhead(written, userDir, file);
    FUZZ_CHECK(std::holds_alternative<Letterhead>(again), QString::fromUtf8(written));
    FUZZ_CHECK(std::get<Letterhead>(again) == head, QString::fromUtf8(written));
    return 0;
}
