// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/texttable.h"

#include <memory>

// The test's own text table, as the program owns one: a fresh one made and installed, in place
// of the one before (no texts active, German).
inline kavelo::TextTable& freshTestTexts()
{
    static std::unique_ptr<kavelo::TextTable> texts;
    texts = std::make_unique<kavelo::TextTable>();
    kavelo::installTextTable(texts.get());
    return *texts;
}

// The installed text table; a fresh one while none is installed.
inline kavelo::TextTable& testTexts()
{
    if (kavelo::TextTable* installed = kavelo::installedTextTable())
        return *installed;
    return freshTestTexts();
}
