// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/filelocations.h"
#include "platform/textid.h"

#include <QString>
#include <QTranslator>

#include <array>
#include <memory>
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

// The program's texts: each language's table as its file filled it, the active texts the
// windows take their captions from, and the language they speak. The program owns one and
// installs it (installTextTable), as Qt installs a translator; text() and its siblings read the
// installed one.
class TextTable {
public:
    // Starts with empty active texts in German, no language file read.
    TextTable();
    // Uninstalls the table when it is installed.
    ~TextTable();
    TextTable(const TextTable&) = delete;
    TextTable& operator=(const TextTable&) = delete;

    // Returns the active text `id`, empty while none is active.
    QString text(TextId id) const;
    // Returns text(id), or its German design text while no language has filled it (a message
    // that may come before any language is chosen, or from the command-line tool).
    QString textOrDesign(TextId id) const;
    // Returns the language's text `id` as its file filled it, else its German design text (a
    // report in a language other than the windows').
    QString textIn(Language language, TextId id) const;
    // Returns the language whose texts are active (German also for the design texts).
    Language language() const { return m_language; }
    // Returns the active texts by index.
    const Texts& activeTexts() const { return m_active; }
    // Returns the language's table as its file filled it; empty until loadLanguageFile ran.
    const Texts& languageTexts(Language language) const { return m_languages[std::size_t(language)]; }

    // Reads the language's shipped Windows-1252 file into its languageTexts. On failure the
    // table is left as it was and the reason comes back, naming the file.
    std::optional<QString> loadLanguageFile(Language language, const FileLocations& files);
    // Makes texts 1 to 999 of the language's table the active texts.
    void activateLanguage(Language language);
    // Makes the windows' German design texts the active texts, as when no language file could
    // be activated.
    void activateDesignTexts();
    // Replaces the active text `id`: a window shown with a caption of its own.
    void setText(TextId id, const QString& text);

    // Makes Qt's own texts (the file dialogs, the message boxes' standard buttons) speak the
    // language: Qt's translations of it from Qt's translations folder, in place of those loaded
    // before; English needs none. Returns the reason when they cannot be loaded (Qt's texts then
    // stay English).
    std::optional<QString> useQtTranslations(Language language);

private:
    std::array<Texts, LanguageCount> m_languages;
    Texts m_active;
    Language m_language = Language::German;
    std::unique_ptr<QTranslator> m_qtTranslator;
};

// Makes `table` the one text() and its siblings read, in place of the one installed before;
// nullptr installs none.
void installTextTable(TextTable* table);
// Returns the installed table; nullptr while none is installed.
TextTable* installedTextTable();

// Return the installed table's texts (TextTable::text, textOrDesign, textIn, language); while
// none is installed, no active text (text() is empty) and German.
QString text(TextId id);
QString textOrDesign(TextId id);
QString textIn(Language language, TextId id);
Language activeLanguage();

// Returns "KAVELO.DE" and so on, shipped with the program.
QString languageFileName(Language language);

// Reads one line of a language file, without its line end: returns its index and text, or
// std::nullopt when the line contributes nothing (not starting with a blank, shorter than 7
// characters, or an index outside 0 to 999). The text runs from column 7 to the line's last
// character, which is not part of it.
std::optional<std::pair<int, QString>> parseLanguageLine(const QString& line);

// Fills `table` from the text of a language file (CR LF or LF line ends); later lines with the
// same index replace earlier ones. Returns the number of lines used.
int readLanguageText(const QString& text, Texts& table);

// Returns the windows' German design texts, which apply when no language file could be
// activated.
const Texts& designTexts();

} // namespace kavelo
