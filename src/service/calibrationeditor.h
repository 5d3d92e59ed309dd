// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calibration/factorfile.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class TestCalibrationEditor;
class TestInstall;
class TestKeyPaths;
class TestServiceModes;
class TestWindowTexts;

namespace kavelo {

class MainWindowHost;

// The calibration editor: serial number, creation date and the 18 factors of the range and
// filter tables; loads and saves the current factor file and loads a maker's factor file from
// a removable disk. The file work is the factor file's; this is the window around it.
class CalibrationEditor : public QWidget {
    Q_OBJECT
public:
    explicit CalibrationEditor(MainWindowHost& host, QWidget* parent = nullptr);
    ~CalibrationEditor() override;

    QSize sizeHint() const override;

    // What the diskette load's file dialog is asked to show.
    struct OpenFileRequest {
        QString title;
        QString filter;
        QString defaultSuffix;
        QString startFolder;
    };
    enum class LeaveAnswer { Save, Discard, Cancel };

    // Sets up the texts, the main window's file commands, the current factor file, the boxes.
    void initialize();
    // Loads OriginaleFaktoren.KFA from the program's directory ("Herstellerwerte laden",
    // hidden).
    void loadMakerValues();
    // Loads Aktuelle_Faktoren.KFA again ("Benutzerdef. Werte laden").
    void loadUserValues();
    // Saves the boxes as the current factor file, after a question ("Benutzerdef. Werte
    // speichern").
    void saveUserValues();
    // Makes a factor file of the user's choice the current factor file ("Herstellerwerte von
    // Diskette laden"), or, when it cannot be read completely, changes nothing.
    void loadMakerFileFromDiskette();

    // Returns the texts of the 20 boxes; setBoxTexts sets them.
    FactorBoxTexts boxTexts() const;
    void setBoxTexts(const FactorBoxTexts& texts);
    // True when the factor boxes hold other values than the last load or save put there.
    bool hasUnsavedEdits() const;
    // Offers to save unsaved edits before the window goes. False when the user stays (cancel,
    // or a save that failed).
    bool mayClose();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* label(const QString& name, const QRect& place);
    // Loads a factor file into the boxes and tables; a failure is reported to the user and
    // changes nothing.
    bool load(const QString& name, bool inProgramDirectory, const QString& what);
    bool save();
    void showTables();
    void markSaved();
    // Names the serial and date boxes and each factor box for a screen reader.
    void nameForScreenReader();
    // Sets up the keys: Tab in reading order, the arrows in the factor columns, Enter to the
    // next box.
    void setUpKeys();

    MainWindowHost& m_host;
    QLabel* m_headingRange = nullptr;
    QLabel* m_headingFilter = nullptr;
    std::array<QLabel*, 3> m_broadband{};
    FactorBoxTexts m_saved;

    friend class ::TestCalibrationEditor;
    friend class ::TestInstall;
    friend class ::TestKeyPaths;
    friend class ::TestServiceModes;
    friend class ::TestWindowTexts;

    // The dialogs, replaceable so that tests answer them. The file dialog returns the chosen
    // path, empty when cancelled; the confirmation returns true for OK.
    std::function<QString(const OpenFileRequest&)> m_openFileDialog;
    std::function<bool(const QString& text, const QString& title)> m_confirmSave;
    std::function<LeaveAnswer(const QString& text)> m_askUnsaved;

    QLabel* m_titleLabel = nullptr;
    std::array<QLabel*, 2> m_captions{};
    QLineEdit* m_serialBox = nullptr;
    QLineEdit* m_dateBox = nullptr;
    std::array<QLineEdit*, 9> m_rangeFactorBoxes{};
    std::array<QLineEdit*, 9> m_filterFactorBoxes{};
    QLineEdit* m_batteryFactorBox = nullptr;
    QPushButton* m_loadMakerButton = nullptr;
    QPushButton* m_loadUserButton = nullptr;
    QPushButton* m_saveUserButton = nullptr;
    QPushButton* m_loadDisketteButton = nullptr;
    QLabel* m_messageLabel = nullptr;
};

} // namespace kavelo
