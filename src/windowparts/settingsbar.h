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

// The port box `cmbMessTyp`: each time it is opened it asks first for its list to be brought up
// to date (an adapter plugged in since shows up), see SettingsBar::updatePorts.
class PortBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;

Q_SIGNALS:
    // The list is about to open.
    void aboutToOpen();
};

// The six drop-down boxes of the main window's toolbar. Their list indices are the settings.
class SettingsBar : public QObject {
    Q_OBJECT
public:
    // The boxes are created as children of `owner` (the main window places them).
    explicit SettingsBar(QWidget* owner, const QString& broadbandText = BroadbandDefault);

    // The port box (a PortBox): "Demo" first, then the port names.
    QComboBox* portBox() const { return m_portBox; }
    QComboBox* rangeBox() const { return m_rangeBox; }
    QComboBox* filterBox() const { return m_filterBox; }
    QComboBox* averagingBox() const { return m_averagingBox; }
    QComboBox* intervalBox() const { return m_intervalBox; }
    QComboBox* durationBox() const { return m_durationBox; }

    // Port box: "Demo" first, then the port names.
    void setPorts(const QStringList& portNames);
    // The port box's list made afresh from the ports there are now, the chosen entry kept
    // (found by its name). A chosen port that is gone stays chosen and listed, greyed, its tip
    // saying it is not connected, until the user chooses another entry: nothing switches to
    // another port or to "Demo" behind the user's back, and a port plugged in again is there.
    // The box's change handler does not run: the choice stays what it was.
    void updatePorts(const QStringList& portNames);
    // The starting indices before the settings file is read.
    void setStartingIndices();

    MeasureSelection selection() const;

    // The six boxes in their toolbar order: port, range, filter, averaging, interval, duration.
    std::array<QComboBox*, 6> boxes() const;
    // Averaging, interval and duration: the boxes that only the recording reads.
    std::array<QComboBox*, 3> recordingBoxes() const;
    // The display and grid modes have no use for the recording's boxes.
    void disableRecordingBoxes();

    void takeOverSettings();
    void lockSettingsBar();
    void unlockSettingsBar();

Q_SIGNALS:
    // takeOverSettings in recording mode shows the recording window.
    void showRecordingWindow();
    // The port box is about to open its list: the time to call updatePorts.
    void portBoxOpening();

private:
    QComboBox* m_portBox; // a PortBox
    QComboBox* m_rangeBox;
    QComboBox* m_filterBox;
    QComboBox* m_averagingBox;
    QComboBox* m_intervalBox;
    QComboBox* m_durationBox;
};

} // namespace kavelo
