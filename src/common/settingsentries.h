// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace kavelo {

// Entry texts of the settings bar, blanks included: the measuring windows read the range
// value and the interval back from the text's leading number.
inline const QStringList RangeEntries{QStringLiteral("1000 V/m"), QStringLiteral("  100 V/m"),
                                      QStringLiteral("    10 V/m")};
// The fourth entry, broadband, comes from the text table (German default "Breitband").
inline const QStringList FilterEntries{QStringLiteral("f < 30 Hz"), QStringLiteral("f < 70 Hz"),
                                       QStringLiteral("f > 2 kHz")};
inline const QString BroadbandDefault = QStringLiteral("Breitband");
inline const QStringList AveragingEntries{QStringLiteral("  1 "), QStringLiteral("  5"), QStringLiteral("10")};
inline const QStringList IntervalEntries{QStringLiteral("  1 sec"), QStringLiteral("  2 sec"),
                                         QStringLiteral("  4 sec"), QStringLiteral("10 sec")};
inline const QStringList DurationEntries{
    QStringLiteral("  2 min"), QStringLiteral("  6 min"), QStringLiteral("12 min"),  QStringLiteral("30 min"),
    QStringLiteral("  1 std"), QStringLiteral("  2 std"), QStringLiteral("  3 std"), QStringLiteral("  6 std"),
    QStringLiteral("  9 std"), QStringLiteral("12 std")};
inline const QString DemoPortEntry = QStringLiteral("Demo");

enum class Language; // common/texttable.h

// Returns a duration entry ("12 std", "30 min") as a window or report in `language` shows it:
// the hours with the language's unit ("12 h" in English). A file keeps the entry as it is.
QString durationShownText(const QString& entry, Language language);

} // namespace kavelo
