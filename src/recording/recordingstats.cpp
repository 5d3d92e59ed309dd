// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/recordingstats.h"

#include <cmath>

namespace kavelo {

namespace {

// The value as its text says: a value read from a file is that already; one made otherwise is
// rounded to its decimals as the file would write it.
double AsWritten(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

} // namespace

QuantityReading ReadingOfLine(const RecordingLine& line)
{
    QuantityReading r;
    for (std::size_t k = 0; k < QuantityCount; ++k)
        r[k] = AsWritten(line.values[k], line.decimals[k]);
    return r;
}

StatisticsTable RecordingStatistics(const RecordingData& data)
{
    StatisticsTable table;
    std::vector<double> values;
    values.reserve(data.lines.size());
    for (std::size_t k = 0; k < QuantityCount; ++k) {
        values.clear();
        for (const RecordingLine& line : data.lines)
            values.push_back(AsWritten(line.values[k], line.decimals[k]));
        table[k] = Summarize(values, 0);
    }
    return table;
}

} // namespace kavelo
