// SPDX-License-Identifier: GPL-3.0-or-later
#include "findings/statistics.h"

#include "common/numberformat.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kavelo {

using namespace Qt::StringLiterals;

// Turns field readings into counts, extremes, a mean, a median and a 95th percentile, either in
// one go from an unsorted list or from an accumulator fed reading by reading. Both ways end in the
// same helper, which expects ascending values and their sum. The percentile and the band counts
// also rely on ascending order without checking it.
double percentile(const std::vector<double>& sorted, double p)
{
    if (sorted.empty())
        return 0.0;
    // Four values and p = 95 give 0.95 * 3 = 2.85: the result lies 85 % of the way from the third
    // value to the fourth.
    const double position = std::clamp(p, 0.0, 100.0) / 100.0 * double(sorted.size() - 1);
    const auto low = std::size_t(std::floor(position));
    // At p = 100, or with a single value, low is already the last index, so high is capped to stay
    // inside the vector.
    const std::size_t high = std::min(low + 1, sorted.size() - 1);
    const double fraction = position - double(low);
    return sorted[low] + (sorted[high] - sorted[low]) * fraction;
}

namespace {

QuantitySummary summaryOfSorted(const std::vector<double>& sorted, double sum, int overflow)
{
    QuantitySummary s;
    s.count = int(sorted.size());
    s.overflow = overflow;
    // front() and back() need at least one element; without one the numbers stay 0 and only the
    // counts are set.
    if (sorted.empty())
        return s;
    s.min = sorted.front();
    s.max = sorted.back();
    s.mean = sum / double(sorted.size());
    s.median = percentile(sorted, 50.0);
    s.p95 = percentile(sorted, 95.0);
    return s;
}

} // namespace

QuantitySummary summarize(std::vector<double> values, int overflow)
{
    std::sort(values.begin(), values.end());
    const double sum = std::accumulate(values.begin(), values.end(), 0.0);
    return summaryOfSorted(values, sum, overflow);
}

void StatisticsAccumulator::add(const QuantityReading& reading)
{
    for (std::size_t k = 0; k < QuantityCount; ++k) {
        Series& s = m_series[k];
        if (!reading[k]) {
            ++s.overflow;
            continue;
        }
        const double v = *reading[k];
        s.sorted.insert(std::upper_bound(s.sorted.begin(), s.sorted.end(), v), v);
        s.sum += v;
    }
    // Counted once per call whichever quantities overflowed, so for each quantity count plus
    // overflow equals this number.
    ++m_readings;
}

void StatisticsAccumulator::clear()
{
    m_series = {};
    m_readings = 0;
}

StatisticsTable StatisticsAccumulator::table() const
{
    StatisticsTable t;
    for (std::size_t k = 0; k < QuantityCount; ++k)
        t[k] = summaryOfSorted(m_series[k].sorted, m_series[k].sum, m_series[k].overflow);
    return t;
}

std::vector<int> countsUpTo(const std::vector<double>& sorted, const std::vector<double>& upperBounds)
{
    std::vector<int> counts;
    auto from = sorted.begin();
    for (const double upper : upperBounds) {
        // Values 1, 2, 2, 5 with bounds 2 and 4 give the counts 3 and 0; the 5 lies above the last
        // bound and is counted nowhere.
        const auto to = std::upper_bound(from, sorted.end(), upper);
        counts.push_back(int(to - from));
        from = to;
    }
    return counts;
}

const std::array<QString, QuantityCount>& quantityKeys()
{
    static const std::array<QString, QuantityCount> keys{u"resultant"_s, u"x"_s, u"y"_s, u"z"_s};
    return keys;
}

QByteArray statisticsTsv(const StatisticsTable& table)
{
    QByteArray out("quantity\tn\toverflow\tmin\tmean\tmedian\tp95\tmax\n");
    for (std::size_t k = 0; k < QuantityCount; ++k) {
        const QuantitySummary& s = table[k];
        out +=
            quantityKeys()[k].toLatin1() + '\t' + QByteArray::number(s.count) + '\t' + QByteArray::number(s.overflow);
        // The tab is written even without readings, so the columns stay aligned with the header.
        for (const double v : {s.min, s.mean, s.median, s.p95, s.max})
            out += '\t' + (s.count > 0 ? formatFixedPoint(v, 2).toLatin1() : QByteArray());
        out += '\n';
    }
    return out;
}

} // namespace kavelo
