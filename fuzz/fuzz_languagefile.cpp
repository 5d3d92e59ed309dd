// SPDX-License-Identifier: GPL-3.0-or-later
// A language file fills the text table; the table written back as a language file reads again
// to the same table, and no text holds a line break.
#include "fuzzcheck.h"

#include "common/texttable.h"

#include <QStringDecoder>

#include <cstdint>

using namespace kavelo;
using namespace kavelo::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    writeScratch(languageFileName(Language::English), bytes);
    TextTable texts;
    if (const auto error = texts.loadLanguageFile(Language::English, scratchDir()))
        fail("a regular file of a few kilobytes always loads", *error);
    const Texts& table = texts.languageTexts(Language::English);

    QString written;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const QString& text = table[i];
        FUZZ_CHECK(!text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')), text);
        if (!text.isEmpty())
            written += QStringLiteral(" %1  %2\"\r\n").arg(int(i), 3).arg(text);
    }
    Texts again;
    readLanguageText(written, again);
    for (std::size_t i = 0; i < table.size(); ++i)
        FUZZ_CHECK(again[i] == table[i],
                   QStringLiteral("text %1: \"%2\" read back as \"%3\"").arg(i).arg(table[i], again[i]));
    return 0;
}
