// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calibration/factors.h"
#include "common/numberformat.h"
#include "platform/filelocations.h"

#include <QDate>
#include <QString>
#include <array>
#include <optional>

// The calibration factor file (.KFA): 32 lines of Windows-1252 text, CR LF, fixed columns.
// Every read checks the whole file before anything of it is used, so a broken file never
// leaves the live factors as a mixture of two factor sets.
namespace kavelo {

inline constexpr char CurrentFactorFileName[] = "Aktuelle_Faktoren.KFA";
inline constexpr char OriginalFactorFileName[] = "OriginaleFaktoren.KFA";

inline constexpr int FactorFileLineCount = 32;
// File line (from 1) of each value; the array index is the table element and editor box index.
inline constexpr std::array<int, 9> RangeFactorLines{8, 9, 10, 16, 17, 18, 24, 25, 26};
inline constexpr std::array<int, 9> FilterFactorLines{11, 12, 13, 19, 20, 21, 27, 28, 29};
inline constexpr int BatteryFactorLine = 32;

struct FactorFileError {
    QString file; // the path that was read or written
    int line = 0; // line of the fault counted from 1; 0 when the file as a whole failed
    QString reason;

    // Returns "<file>, line <n>: <reason>", or "<file>: <reason>" for line 0.
    QString message() const;
};

// The texts of the calibration editor's boxes: txtSerial, txtDatum, txtMessBereichsKalF(0..8),
// txtMessFilterKalF(0..8) (indices as in the tables) and the hidden txtKalBatt.
struct FactorBoxTexts {
    QString serial;
    QString date;
    std::array<QString, 9> range;
    std::array<QString, 9> filter;
    QString battery;
};

enum class FactorReadMode {
    Start, // every value as written
    Editor, // the X factor of filter 0 is rounded to four decimals and shown in its short form
};

// Returns what a factor of the table element `i` is, in the chosen language ("Messbereichsfaktor X
// 1000 V/m"): in the file's error messages and for a screen reader in the editor.
QString rangeBoxName(std::size_t i);
QString filterBoxName(std::size_t i);

// Everything one read of a factor file yields.
struct FactorFileContents {
    // Value texts: columns 28 to the end, with the decimal separator already swapped to the
    // reader's. serial and date are columns 20 to the end of lines 2 and 3; each is only
    // meaningful when its flag says the line was long enough (more than 14 characters).
    FactorBoxTexts texts;
    bool hasSerial = false;
    bool hasDate = false;
    std::array<float, 9> rangeFactors{};
    std::array<float, 9> filterFactors{};
    float batteryFactor = 0.0f;
};

// Reads and checks the whole file at `path`; touches no shared state. `contents` is written
// only on success. A failure names the first faulty line: file cannot be opened or read,
// fewer than 32 lines, a serial or date line of 15 to 18 characters, a value line shorter
// than 28 characters, a value that is not a number (parsed in `numbers` after the swap to its
// separator) or does not fit a 32-bit float.
std::optional<FactorFileError> readFactorFile(const QString& path, FactorReadMode mode, NumberFormat numbers,
                                              FactorFileContents& contents);

// Reads the program's file `name` (the user's, else the shipped one) at start-up into both
// tables, the battery factor, serial and date of `calibration`. Serial and date change only
// when their line is long enough. On failure nothing changes.
std::optional<FactorFileError> loadFactorsAtStart(const FileLocations& files, const QString& name, NumberFormat numbers,
                                                  Calibration& calibration);

// Loads a file into the editor. `name` is the name of one of the program's files when
// `inProgramDirectory` (the user's copy, else the shipped one), else a complete path. `boxes`
// holds the editor's current texts on entry. On success it holds the file's texts for the 19
// value boxes; serial and date change only when their line is long enough, otherwise they keep
// the text passed in. The tables and battery factor of `calibration` then take the file's
// numbers, and its serial and date the resulting texts. On failure neither `boxes` nor
// `calibration` changes.
std::optional<FactorFileError> loadFactorFile(const FileLocations& files, const QString& name, bool inProgramDirectory,
                                              NumberFormat numbers, FactorBoxTexts& boxes, Calibration& calibration);

// Writes the user's "Aktuelle_Faktoren.KFA" (every line of it, so the shipped file is never
// needed for it) from the editor's texts, with `today` as its
// creation date (boxes.date is not used), then sets both tables of `calibration` from the box
// texts; its battery factor, serial, date and axis factors stay as they are.
// The caller asks the user beforehand. Nothing is written and nothing changes when a factor
// or the battery text is not a number in the user's format (the error's line is the file line
// the value belongs to: see RangeFactorLines, FilterFactorLines, BatteryFactorLine) or the
// serial cannot be stored. The file is replaced atomically: a failed write leaves the
// previous file as it was and no temporary file behind.
std::optional<FactorFileError> saveFactorFile(const FileLocations& files, const FactorBoxTexts& boxes,
                                              const QDate& today, NumberFormat numbers, Calibration& calibration);

// Makes the maker's file at `path` the current factor file: it is read and checked as a
// whole, written as the user's "Aktuelle_Faktoren.KFA" with `today` as its creation date, and
// only then do `calibration` and `boxes` take its values, as loadFactorFile gives them. On
// failure (the file cannot be read completely, or the current file cannot be written) nothing
// changes: neither file, nor `boxes`, nor `calibration`.
std::optional<FactorFileError> installFactorFile(const FileLocations& files, const QString& path, const QDate& today,
                                                 NumberFormat numbers, FactorBoxTexts& boxes, Calibration& calibration);

} // namespace kavelo
