// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QString>
#include <array>
#include <optional>

// Process-wide values shared by every window for one run of the program.
// They start zeroed; the start-up fills them.
namespace kavelo {

// 0: the user's number format writes a decimal comma; 1: a decimal point.
inline int DecimalCommaFlag = 0;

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

// Applies the rule used at start-up: 0.9 written in the given number format; a comma
// gives 0, then a point gives 1 (a text with both ends at 1); neither keeps 0.
int detectDecimalCommaFlag(const QLocale& locale);

// Returns the user's decimal separator as recorded in DecimalCommaFlag.
QChar decimalSeparator();

// Parses a number written with the user's decimal separator. Leading and trailing blanks
// are allowed; the other separator, or any other stray character, makes the text invalid.
std::optional<double> parseUserNumber(const QString& text);

// Writes value with exactly `decimals` decimals (rounded), using the user's separator.
QString formatFixed(double value, int decimals);
// Writes the same, always with a decimal point (for files and logs that are read by machines).
QString formatFixedPoint(double value, int decimals);

// Returns the decimals of the number pattern of a range index: "0", "0.0", "0.00" for 1000,
// 100, 10 V/m; std::nullopt for any other index.
std::optional<int> rangeDecimals(int rangeIndex);

// Returns the leading number of a settings bar entry ("  100 V/m" gives 100, "  4 sec" gives 4);
// 0 when the text does not start with a number.
int leadingNumber(const QString& entry);

} // namespace kavelo
