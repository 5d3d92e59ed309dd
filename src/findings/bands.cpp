// SPDX-License-Identifier: GPL-3.0-or-later
#include "findings/bands.h"

#include "common/numberformat.h"
#include "platform/textid.h"

namespace kavelo {

using namespace Qt::StringLiterals;

// Turns an assessment's bands into bounds, colours and table rows ready to show, without keeping
// any state. A bound pairs one band's upper value with the next band's colour, so three bands give
// two bounds. The table rows take the counts in the order of the bands and pass through
// durationText when a reading stands for time.
std::vector<BandBound> bandBounds(const Assessment& assessment)
{
    std::vector<BandBound> bounds;
    for (std::size_t i = 0; i + 1 < assessment.bands.size(); ++i)
        bounds.push_back({assessment.bands[i].upper, assessment.bands[i + 1].colour});
    return bounds;
}

std::vector<double> upperBounds(const Assessment& assessment)
{
    std::vector<double> bounds;
    for (const Band& b : assessment.bands)
        bounds.push_back(b.upper);
    return bounds;
}

QColor bandTint(const QColor& colour)
{
    // Two parts colour to three parts white: 0 becomes 153 and 255 stays 255, so black text keeps
    // its contrast.
    const auto mix = [](int c) { return (c * 2 + 255 * 3) / 5; };
    return QColor(mix(colour.red()), mix(colour.green()), mix(colour.blue()));
}

QColor textColourOn(const QColor& background)
{
    // Green weighs most: pure green gives about 150 and black text, pure red about 76 and white
    // text.
    const double luminance = 0.299 * background.red() + 0.587 * background.green() + 0.114 * background.blue();
    return luminance < 140.0 ? QColor(Qt::white) : QColor(Qt::black);
}

QString durationText(qint64 seconds)
{
    // Hours are neither padded nor wrapped at a day: 3723 gives "1:02:03".
    return u"%1:%2:%3"_s.arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

std::vector<BandRow> bandRows(const Assessment& assessment, const std::vector<int>& counts, int overflow,
                              int secondsEach, Language language, NumberFormat numbers, const QString& overflowName)
{
    // Overflow counts towards the total, so the shares of the bands fall when there is overflow.
    int total = overflow;
    for (const int c : counts)
        total += c;
    const auto amount = [secondsEach](int count) {
        // Widened before the multiplication, which could overflow an int.
        return secondsEach > 0 ? durationText(qint64(count) * secondsEach) : QString::number(count);
    };
    const auto share = [total, numbers](int count) {
        return total > 0 ? numbers.format(100.0 * count / total, 1) + u" %"_s : QString();
    };
    std::vector<BandRow> rows;
    for (std::size_t i = 0; i < assessment.bands.size(); ++i) {
        const int count = i < counts.size() ? counts[i] : 0;
        rows.push_back({assessment.bands[i].names[std::size_t(language)], assessment.bands[i].colour, amount(count),
                        share(count)});
    }
    if (overflow > 0)
        rows.push_back({overflowName, QColor(Qt::white), amount(overflow), share(overflow)});
    return rows;
}

} // namespace kavelo
