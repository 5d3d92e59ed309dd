// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <array>
#include <optional>

namespace kavelo {

struct AxisTriple {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// Why the factors of a selection cannot be used.
struct AxisFactorFault {
    int axis = 0; // 0 X, 1 Y, 2 Z
    int rangeLine = 0; // factor file line of its range factor
    int filterLine = 0; // factor file line of its filter factor; 0 for broadband
    bool overflow = false; // the product itself does not fit a 32-bit float

    // Returns "the X factor of Aktuelle_Faktoren.KFA, lines 8 and 11, ...": which factor and why.
    QString message() const;
};

// The probe's calibration in force for one run: the program fills it from the current factor
// file at start, the calibration editor's loads and saves change it, and the measurement
// cycle converts with it.
struct Calibration {
    // Index axis * 3 + range (0 = 1000 V/m, 1 = 100 V/m, 2 = 10 V/m); broadband factors per range.
    std::array<float, 9> rangeFactors{};
    // Index axis * 3 + filter (0 = f < 30 Hz, 1 = f < 70 Hz, 2 = f > 2 kHz); broadband has no entry.
    std::array<float, 9> filterFactors{};
    float batteryFactor = 0.0f;
    QString serial;
    QString date;
    // Range factor times filter factor for the current selection; written only by
    // computeAxisFactors.
    AxisTriple axisFactors;

    // Sets axisFactors for a range index (0..2) and filter index (0..3, 3 = broadband factor 1).
    // Any other index leaves its partial factors at 0. Refused, naming the factor file lines,
    // when a product does not fit a 32-bit float, or when `largestInput` (the largest value a
    // factor will multiply) times a factor does not give a finite 32-bit float. axisFactors are
    // then all 0: nothing is ever converted with the factors of another selection.
    std::optional<AxisFactorFault> computeAxisFactors(int rangeIndex, int filterIndex, double largestInput = 0.0);
};

// Returns `text` with its first comma replaced by a point; later commas stay.
QString commaToPoint(const QString& text);

} // namespace kavelo
