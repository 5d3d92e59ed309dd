// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/numberformat.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <variant>

namespace kavelo {

// The note of a measurement: the four texts of the note dialog.
struct GridNote {
    QString date;
    QString place;
    QString who;
    QString comment;
};

// The four value-table texts of one grid point: resultant, X, Y, Z.
using GridPointTexts = std::array<QString, 4>;

// What a grid file holds: the note, the range and filter texts of the settings bar (trimmed),
// and the value-table texts of the points 1 to 9.
struct GridFileContent {
    GridNote note;
    QString rangeText;
    QString filterText;
    std::array<GridPointTexts, 9> points;
};

inline constexpr int GridFileLines = 20;
inline constexpr int GridFirstPointLine = 12;

// Returns the file as it is written: 20 lines, Windows-1252, each ended by CR LF. A line break in a
// note text becomes a blank, so every text stays on its own line.
QByteArray gridFileBytes(const GridFileContent& content);

// Writes the file to a temporary file beside `path` and renames it into place, so a failure
// leaves no half-written file and an older file unchanged. Returns the message for the user
// (naming the file and the reason) when it failed.
std::optional<QString> writeGridFile(const QString& path, const GridFileContent& content);

// Reads the whole file. The texts are taken as they stand except that the numbers of the point
// lines get the separator of `numbers`, the reader's. A file that
// cannot be read, ends before its 20th line or has a point line with fewer than four tabs
// gives the message for the user, naming the file, the line and what is wrong with it.
std::variant<GridFileContent, QString> parseGridFile(const QByteArray& bytes, NumberFormat numbers,
                                                     const QString& fileName);
std::variant<GridFileContent, QString> readGridFile(const QString& path, NumberFormat numbers);

// What one value-table text holds, read the same way by the map, the statistics, the CSV and
// the report: a number as the value table writes it (see readWrittenValue), the overflow text,
// or nothing. Blanks around the text do not count, so a text of blanks is a point not measured;
// a text that is none of these (`unreadable`) counts as not measured too.
struct GridTextValue {
    std::optional<double> value;
    bool overflow = false;
    bool unreadable = false;
    bool measured() const { return value || overflow; }
};
GridTextValue gridTextValueOf(const QString& text);

// Returns the settings bar index a file's range or filter text selects; std::nullopt for a text
// no entry has (the selection then stays as it is). The texts are compared exactly; the
// window's load and the report read the range with this one function.
std::optional<int> rangeIndexOfFileText(const QString& text);
std::optional<int> filterIndexOfFileText(const QString& text);

} // namespace kavelo
