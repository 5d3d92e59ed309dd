// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "measurement/measurementcycle.h"
#include "windowparts/measuringwindow.h"

#include <QDateTime>
#include <QWidget>

#include <array>

class QLabel;
class QTimer;

class TestDisplayBand;
class TestDisplayMode;
class TestPathsFirstHour;

namespace kavelo {

class MainWindowHost;

// The display mode's window: the resultant and the three axes in large digits, each axis's
// share of the resultant as bar and percentage, and the probe's range and filter. Three timers
// drive a run: the measurement cycle, the value labels, and the twelve-hour run limit.
class DisplayWindow : public QWidget, public MeasuringWindow {
    Q_OBJECT
public:
    static constexpr int RunLimitSeconds = 43200;
    static constexpr int CycleIntervalMs = 500;
    static constexpr int LabelIntervalMs = 500;
    static constexpr int LimitIntervalMs = 1000;

    explicit DisplayWindow(MainWindowHost& host, QWidget* parent = nullptr);
    ~DisplayWindow() override;

    // Sets texts, size, zero values and demo seed; enables start and stop in the main window.
    void initialize() override;
    void setTitle(const QString& title) override;
    void startMeasurement() override;
    void stopMeasurement() override;
    // Stops the timers and lets go of the probe: a cycle still on the wire reports nothing.
    void detach() override;
    QWidget* form() override { return this; }

    // Starts a measurement cycle (the tick is skipped while one is still on the wire).
    void onCycleTimer();
    // Shows the value labels with the bars and percentages, all of the last complete cycle.
    void onLabelTimer();
    // Stops the run once it has reached the run limit.
    void onRunLimitTimer();

    bool running() const { return m_running; }
    // Returns the four values as shown: resultant, X, Y and Z.
    QStringList shownValues() const;
    // Returns the window's cycle; null once the window is unloaded.
    MeasurementCycle* cycle() const { return m_cycle; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildElements();
    // Names the values, shares and status for a screen reader.
    void nameForScreenReader();
    void newCycle();
    // Shows the bars and percentages of the axes' shares of this reading.
    void showRelative(const CycleReading& reading);
    void showBand();
    void stopTimers();

    MainWindowHost& m_host;
    MeasurementCycle* m_cycle = nullptr;
    QDateTime m_runStart;
    bool m_running = false;
    // Counts starts and stops, so a start whose settings exchange ends after a stop (or after
    // a later start) does not switch the timers on.
    unsigned m_runGeneration = 0;

    friend class ::TestDisplayBand;
    friend class ::TestDisplayMode;
    friend class ::TestPathsFirstHour;

    QLabel* m_titleLabel = nullptr;
    std::array<QLabel*, 14> m_captions{}; // indices 8 to 13
    QLabel* m_resultantValue = nullptr;
    QLabel* m_xValue = nullptr;
    QLabel* m_yValue = nullptr;
    QLabel* m_zValue = nullptr;
    QLabel* m_resultantBar = nullptr;
    QLabel* m_resultantPercent = nullptr;
    QLabel* m_xBar = nullptr;
    QLabel* m_xPercent = nullptr;
    QLabel* m_yBar = nullptr;
    QLabel* m_yPercent = nullptr;
    QLabel* m_zBar = nullptr;
    QLabel* m_zPercent = nullptr;
    QLabel* m_statusLabel = nullptr;
    // The band of the current resultant in the chosen assessment, under the resultant's value;
    // hidden while none is chosen.
    QLabel* m_bandLabel = nullptr;

    QTimer* m_labelTimer = nullptr;
    QTimer* m_cycleTimer = nullptr;
    QTimer* m_runLimitTimer = nullptr;
};

} // namespace kavelo
