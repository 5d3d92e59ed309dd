// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace kavelo {

// The messages of the ground layers (file reasons, printing, picture files) take their words
// from the program's text table, which lives above them (common/texttable); the table hands
// its lookup down here as the program starts.
using TextLookup = QString (*)(int index);
void setGroundTextLookup(TextLookup lookup);

// Returns the text table's entry `index`; while no table has handed its lookup down (a tool or
// test of the ground layers alone), its German text.
QString groundText(int index);

// Returns the German texts of the entries below, as the program says them without a language
// file.
const std::vector<std::pair<int, QString>>& groundDesignTexts();

// Text table entries of the ground layers' messages.
inline constexpr int FileLineReasonText = 296; // "%1, Zeile %2: %3"
inline constexpr int UnencodableCharText = 304; // "enthält Zeichen, die Windows-1252 nicht speich…"
inline constexpr int FileTooLargeText = 308; // "ist größer als %1 Bytes und damit keine Datei…"
inline constexpr int CannotOpenReasonText = 309; // "kann nicht geöffnet werden (%1)"
inline constexpr int CannotReadReasonText = 310; // "kann nicht gelesen werden (%1)"
inline constexpr int IsAFolderText = 311; // "ist ein Ordner, keine Datei"
inline constexpr int NotRegularFileText = 312; // "ist keine gewöhnliche Datei (sondern eine Pip…"
inline constexpr int NoSuchFileText = 313; // "kann nicht geöffnet werden (Datei nicht vorha…"
inline constexpr int NotComNameText = 314; // ""%1" ist kein Name der Form COMn"
inline constexpr int NoDevicePathText = 315; // "kein Gerätepfad nach %1"
inline constexpr int TooManyBindingsText = 316; // "%1, Zeile %2: %3 bleibt weg: die Liste der Sc…"
inline constexpr int NoDefaultPrinterText = 317; // "Es ist kein Standarddrucker eingerichtet."
inline constexpr int PrinterCannotPrintText = 318; // "Der Drucker "%1" kann nicht drucken."
inline constexpr int PrintJobUnfinishedText = 319; // "Der Druckauftrag konnte nicht abgeschlossen w…"
inline constexpr int PdfNotMadeText = 320; // "Das PDF für %1 kann nicht erzeugt werden."
inline constexpr int PictureNotMadeText = 321; // "Das Bild für %1 kann nicht erzeugt werden."
inline constexpr int CannotCreateReasonText = 322; // "Die Datei %1 kann nicht angelegt werden (%2)."
inline constexpr int CannotWriteReasonText = 323; // "In die Datei %1 kann nicht geschrieben werden…"
inline constexpr int CannotFinishReasonText = 324; // "Die Datei %1 kann nicht fertig geschrieben we…"
inline constexpr int SameFileText = 461; // "Die Datei %1 ist die Datei %2, aus der die Messung stammt…"

} // namespace kavelo
