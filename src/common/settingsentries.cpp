// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/settingsentries.h"

#include "common/programtexts.h"
#include "common/texttable.h"

namespace kavelo {

QString durationShownText(const QString& entry, Language language)
{
    const QString& text = entry;
    const QString hours = QStringLiteral(" std");
    if (!text.endsWith(hours))
        return text;
    // The language's own unit, else the German one, which is also the design text.
    return text.chopped(hours.size()) + QLatin1Char(' ') + textIn(language, TextId::HoursUnit);
}

} // namespace kavelo
