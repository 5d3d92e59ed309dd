// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/texttable.h"
#include "platform/filelocations.h"

#include <QDialog>

#include <array>

class QToolButton;

class ProgramPath;
class TestDisplayMode;
class TestMainWindow;

namespace kavelo {

class ClickLabel;

// The start window: the user picks the language the windows will use. Any key press ends the
// program before a main window exists.
class StartWindow : public QDialog {
    Q_OBJECT
public:
    // Makes the start window for language files shipped where `files` says; their folder also
    // becomes the current directory. The chosen language becomes the active one of `texts`.
    StartWindow(const FileLocations& files, TextTable& texts, QWidget* parent = nullptr);

    void chooseLanguage(int index);
    void continueWithoutLanguageFile();

Q_SIGNALS:
    // Emitted when the start window is done and the main window is to be shown. `notice` is a
    // message for the user when the chosen language could not be read (empty otherwise).
    void showMainWindow(const QString& notice);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Names each language button for a screen reader in its language, beside its caption.
    void nameForScreenReader();

    FileLocations m_files;
    TextTable& m_texts;

    friend class ::ProgramPath;
    friend class ::TestDisplayMode;
    friend class ::TestMainWindow;

    // Buttons by language index: 0 German, 1 English, 2 French, 3 Spanish, 4 Italian.
    std::array<QToolButton*, 5> m_languageButtons{};
    ClickLabel* m_designTextsLink = nullptr;
};

} // namespace kavelo
