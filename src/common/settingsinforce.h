// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <array>
#include <optional>

// The settings in force and the tables behind the settings bar's entries, shared by every
// window.
namespace kavelo {

// The number of readings the chart averages over, by averaging index (m_averagingBox "  1 ", "  5",
// "10"): the table averagingCounts is filled from.
inline constexpr std::array<int, 3> AveragingCounts{1, 5, 10};

// The settings taken over for the measurement being started.
struct MeasurementSettings {
    int rangeIndex = 0;
    int averagingIndex = 0;
    std::array<int, 3> averagingCounts{0, 0, 0};
    int filterIndex = 0;
    int intervalIndex = 0;
    int durationIndex = 0;
};

inline constexpr std::array<int, 10> DurationMinutes{2, 6, 12, 30, 60, 120, 180, 360, 540, 720};
inline constexpr std::array<int, 10> DurationSeconds{120, 360, 720, 1800, 3600, 7200, 10800, 21600, 32400, 43200};

// The settings in force for one run of the program: the mode chosen, whether the connection
// test is open and what the settings bar took over for the measurement being started. The
// main window owns it and gives it to the settings bar and the windows.
struct SettingsInForce {
    // 0 none chosen yet, 2 grid 3x3, 3 recording, 4 display, 5 calibration editor, 6 diagnosis.
    int measurementMode = 0;
    // Set by the connection test's "Verbindungstest" and cleared by its "Weiter ": while set, a
    // mode choice first continues out of the connection test.
    bool connectionTestActive = false;
    MeasurementSettings taken;
    // The taken-over duration in minutes and in seconds.
    int selectedMinutes = 0;
    int selectedSeconds = 0;

    // Fills taken.averagingCounts with 1, 5, 10; the connection test's settings initialisation
    // and the recording window's load do it, so the chart averages the same whichever way the
    // user came.
    void fillAveragingCounts();
    // Returns the readings the chart averages over for the taken-over averaging index; 1 (no
    // averaging) while the counts are not filled.
    int selectedAveragingCount() const;
};

// Returns the decimals of the number pattern of a range index: "0", "0.0", "0.00" for 1000,
// 100, 10 V/m; std::nullopt for any other index.
std::optional<int> rangeDecimals(int rangeIndex);

// Returns the leading number of a settings bar entry ("  100 V/m" gives 100, "  4 sec" gives 4);
// 0 when the text does not start with a number.
int leadingNumber(const QString& entry);

} // namespace kavelo
