// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/settingsentries.h"

#include <QComboBox>
#include <QObject>
#include <QPointer>

#include <array>

class QWidget;

namespace kavelo {

struct MeasureSelection; // measurement/measureselection.h
struct SettingsInForce; // common/settingsinforce.h

// The port box `cmbMessTyp`: each time it is opened it asks first for its list to be brought up
// to date (an adapter plugged in since shows up), see SettingsBar::updatePorts.
class PortBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;

Q_SIGNALS:
    // Emitted when the list is about to open.
    void aboutToOpen();
};

// The six drop-down boxes of the main window's toolbar. Their list indices are the settings.
class SettingsBar : public QObject {
    Q_OBJECT
public:
    // Makes the boxes as children of `owner` (the main window places them); the take-over
    // writes `settings`, which must outlive the bar.
    SettingsBar(SettingsInForce& settings, QWidget* owner, const QString& broadbandText = BroadbandDefault);

    // Returns the port box (a PortBox): "Demo" first, then the port names.
    QComboBox* portBox() const { return m_portBox; }
    QComboBox* rangeBox() const { return m_rangeBox; }
    QComboBox* filterBox() const { return m_filterBox; }
    QComboBox* averagingBox() const { return m_averagingBox; }
    QComboBox* intervalBox() const { return m_intervalBox; }
    QComboBox* durationBox() const { return m_durationBox; }

    // Fills the port box: "Demo" first, then the port names.
    void setPorts(const QStringList& portNames);
    // Makes the port box's list afresh from the ports there are now, the chosen entry kept
    // (found by its name). A chosen port that is gone stays chosen and listed, greyed, its tip
    // saying it is not connected, until the user chooses another entry: nothing switches to
    // another port or to "Demo" behind the user's back, and a port plugged in again is there.
    // The box's change handler does not run: the choice stays what it was.
    void updatePorts(const QStringList& portNames);
    // Sets the starting indices before the settings file is read.
    void setStartingIndices();

    MeasureSelection selection() const;

    // Returns the six boxes in their toolbar order: port, range, filter, averaging, interval,
    // duration.
    std::array<QComboBox*, 6> boxes() const;
    // Returns averaging, interval and duration: the boxes that only the recording reads.
    std::array<QComboBox*, 3> recordingBoxes() const;
    // Disables the recording's boxes, which the display and grid modes have no use for.
    void disableRecordingBoxes();

    void takeOverSettings();
    void lockSettingsBar();
    void unlockSettingsBar();

Q_SIGNALS:
    // Emitted by takeOverSettings in recording mode, to show the recording window.
    void showRecordingWindow();
    // Emitted when the port box is about to open its list: the time to call updatePorts.
    void portBoxOpening();

private:
    SettingsInForce& m_settings;
    QComboBox* m_portBox; // a PortBox
    QComboBox* m_rangeBox;
    QComboBox* m_filterBox;
    QComboBox* m_averagingBox;
    QComboBox* m_intervalBox;
    QComboBox* m_durationBox;
};

} // namespace kavelo
