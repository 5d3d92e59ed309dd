// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/textid.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace kavelo {

// The quantities of a measurement in the order of its files: resultant, X, Y, Z.
inline constexpr int QuantityCount = 4;
// Their names in the statistics and the reports: "Ersatzfeldstärke", "X", "Y", "Z".
inline constexpr std::array<TextId, QuantityCount> QuantityNames{TextId::RecordingResultant, TextId::GridX,
                                                                 TextId::GridY, TextId::GridZ};

// What the readings of one quantity come to. Overflowing readings say only that the field was
// above the range, so they are counted apart and take no part in the numbers.
struct QuantitySummary {
    int count = 0; // readings in the numbers
    int overflow = 0;
    // Valid when count > 0.
    double min = 0.0;
    double mean = 0.0;
    double median = 0.0;
    double p95 = 0.0;
    double max = 0.0;
};

// Resultant, X, Y, Z.
using StatisticsTable = std::array<QuantitySummary, QuantityCount>;

// One reading of the four quantities; std::nullopt for an overflowing one.
using QuantityReading = std::array<std::optional<double>, QuantityCount>;

// Returns the p-th percentile (0 to 100) of values sorted ascending, linear between the two closest
// ranks at the position p / 100 * (n - 1), as numpy's default does. 0 for no values.
double percentile(const std::vector<double>& sorted, double p);

// Returns the summary of values in any order, with `overflow` readings counted apart.
QuantitySummary summarize(std::vector<double> values, int overflow);

// The readings of a measurement that is still running. Each quantity's values are kept in
// order as they come, so a summary costs no sort: the live statistics of a twelve-hour
// recording are asked for every second.
class StatisticsAccumulator {
public:
    void add(const QuantityReading& reading);
    void clear();
    int readings() const { return m_readings; }
    // Returns the values of quantity k that count, sorted ascending.
    const std::vector<double>& sorted(std::size_t k) const { return m_series[k].sorted; }
    StatisticsTable table() const;

private:
    struct Series {
        std::vector<double> sorted;
        double sum = 0.0;
        int overflow = 0;
    };
    std::array<Series, QuantityCount> m_series;
    int m_readings = 0;
};

// Returns the table as `kavelo-probe stats` prints it: a header row "quantity n overflow min mean
// median p95 max", then the rows resultant, x, y, z; tab-separated, numbers with a decimal
// point and two decimals, the numbers of a quantity without readings empty. Lines end with LF.
QByteArray statisticsTsv(const StatisticsTable& table);

// Returns how many of the values (sorted ascending) lie in each band of rising upper bounds
// (a band holds the values above the bound before it up to and including its own; the last
// bound may be infinite).
std::vector<int> countsUpTo(const std::vector<double>& sorted, const std::vector<double>& upperBounds);

// Returns the quantities' names in the files' order, as the table and the CSV header write them.
const std::array<QString, QuantityCount>& quantityKeys();

} // namespace kavelo
