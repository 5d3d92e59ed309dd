// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/filelocations.h"

#include <QString>

#include <array>
#include <optional>

namespace kavelo {

// The languages in the order of the start window's buttons (cmdSprache index).
enum class Language { German = 0, English = 1, French = 2, Spanish = 3, Italian = 4 };
inline constexpr int LanguageCount = 5;

// Indices 0 to 999, all that the language file's three index columns can hold: 1 to 200 are
// the windows' captions, later ones the texts the program added since; 0 is stored but never
// shown.
inline constexpr int TextCount = 1000;
using Texts = std::array<QString, TextCount>;

// The active texts the windows take their captions from while they load.
inline Texts TextTable;
// The language whose texts are active (German also for the design texts).
inline Language ActiveLanguage = Language::German;

// Texts of saving a window as a picture and of opening a saved recording.
inline constexpr int PictureMenuText = 180; // "Als Bild speichern…" (menu Datei)
inline constexpr int PictureTitleText = 181; // the save dialog's title
inline constexpr int PictureWindowSizeText = 182; // "Fenstergröße" in the dialog's file types
inline constexpr int PictureDoubleSizeText = 183; // "doppelte Größe"
inline constexpr int ReplayTitleText = 184; // the open dialog's title in recording mode
inline constexpr int ReplayUnsavedText = 185; // the question before an unsaved recording is left
inline constexpr int ReplayRefusedText = 186; // the open command while a recording runs

// The question before a recording is left: its three buttons and its two questions.
inline constexpr int LeaveSaveText = 193; // "Speichern"
inline constexpr int LeaveDiscardText = 194; // "Verwerfen"
inline constexpr int LeaveCancelText = 195; // "Abbrechen"
inline constexpr int LeaveRunningText = 196; // a running recording
inline constexpr int LeaveUnsavedText = 197; // a stopped recording not saved

// Returns TextTable[index], or an empty text for an index outside the table.
QString text(int index);
// Returns text(index), or its German design text while no language has filled it (a message
// that may come before any language is chosen, or from the command-line tool).
QString textOrDesign(int index);

// Returns "KAVELO.DE" and so on, shipped with the program.
QString languageFileName(Language language);

// Returns each language's table as its file filled it; empty until loadLanguageFile ran.
Texts& languageTable(Language language);

// Reads one line of a language file, without its line end: returns its index and text, or
// std::nullopt when the line contributes nothing (not starting with a blank, shorter than 7
// characters, or an index outside 0 to 999). The text runs from column 7 to the line's last
// character, which is not part of it.
std::optional<std::pair<int, QString>> parseLanguageLine(const QString& line);

// Fills `table` from the text of a language file (CR LF or LF line ends); later lines with the
// same index replace earlier ones. Returns the number of lines used.
int readLanguageText(const QString& text, Texts& table);

// Reads the language's shipped Windows-1252 file into its languageTable. On failure the table
// is left as it was and the reason comes back, naming the file.
std::optional<QString> loadLanguageFile(Language language, const FileLocations& files);

// Copies texts 1 to 999 of the language's table into TextTable.
void activateLanguage(Language language);

// Makes Qt's own texts (the file dialogs, the message boxes' standard buttons) speak the
// language: Qt's translations of it from Qt's translations folder, in place of those loaded
// before; English needs none. Returns the reason when they cannot be loaded (Qt's texts then stay
// English).
std::optional<QString> useQtTranslations(Language language);

// Returns the windows' German design texts, which apply when no language file could be
// activated.
const Texts& designTexts();
void activateDesignTexts();

} // namespace kavelo
