// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace kavelo {

// Text table entries of what a screen reader says where a window's captions do not already
// name an element (common/texttable.h holds the table; all five language files have them).
inline constexpr int CurveColourText = 820; // "Farbe der Kurve %1: %2"
inline constexpr int GreenText = 821; // "grün"
inline constexpr int OrangeText = 822; // "orange"
inline constexpr int RedText = 823; // "rot"
inline constexpr int DarkBlueText = 824; // "dunkelblau"
inline constexpr int ShowCurveText = 825; // "Kurve %1 zeigen"
inline constexpr int LineWidthText = 826; // "Linienstärke %1"
inline constexpr int ShareText = 827; // "%1, Anteil"
inline constexpr int ProgramVersionText = 828; // "Programmversion"
inline constexpr int MeasuringPointText = 829; // "Messpunkt %1"
inline constexpr int PointValueText = 830; // "Messpunkt %1, %2"
inline constexpr int ColourScaleText = 831; // "Farbskala der Karte"
inline constexpr int StatusCodeText = 832; // "Statuscode der Sonde"
inline constexpr int ChartBackgroundText = 833; // "Hintergrund des Diagramms: %1"
inline constexpr int TakeReadingText = 834; // "Messwert am gewählten Punkt aufnehmen"
inline constexpr int FieldMapText = 835; // "Farbkarte der Feldstärke über der Fläche"
inline constexpr int ReplyText = 836; // "Antwort auf %1"
inline constexpr int ProbeCommandText = 837; // "Befehl an die Sonde"
inline constexpr int ReceivedCharactersText = 839; // "Empfangene Zeichen"
inline constexpr int ReplyPartsText = 840; // "Teile und Wert der Antwort"

// Returns the German texts of the entries above.
const std::vector<std::pair<int, QString>>& readerDesignTexts();

} // namespace kavelo
