// SPDX-License-Identifier: GPL-3.0-or-later
#include "recordingdata/recordingstats.h"

#include <algorithm>
#include <cmath>

namespace kavelo {

namespace {

// The value as its text says: a value read from a file is that already; one made otherwise is
// rounded to its decimals as the file would write it.
double asWritten(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

} // namespace

QuantityReading readingOfLine(const RecordingLine& line)
{
    QuantityReading r;
    for (std::size_t k = 0; k < QuantityCount; ++k)
        r[k] = asWritten(line.values[k], line.decimals[k]);
    return r;
}

bool lineMeasured(const RecordingData& data, std::size_t index)
{
    return data.away.isEmpty() || !withinAway(data.away, lineMsecs(data, index));
}

StatisticsTable recordingStatistics(const RecordingData& data)
{
    StatisticsTable table;
    std::vector<double> values;
    values.reserve(data.lines.size());
    for (std::size_t k = 0; k < QuantityCount; ++k) {
        values.clear();
        for (std::size_t i = 0; i < data.lines.size(); ++i)
            if (lineMeasured(data, i))
                values.push_back(asWritten(data.lines[i].values[k], data.lines[i].decimals[k]));
        table[k] = summarize(values, 0);
    }
    return table;
}

std::vector<double> sortedResultants(const RecordingData& data)
{
    std::vector<double> sorted;
    sorted.reserve(data.lines.size());
    for (std::size_t i = 0; i < data.lines.size(); ++i)
        if (lineMeasured(data, i))
            sorted.push_back(*readingOfLine(data.lines[i])[0]);
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

} // namespace kavelo
