// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A stand-in for the main window in child-window tests: a real settings bar, probe link and
// device map, and a record of what the child asked the main window to do.

#include "calibration/factors.h"
#include "common/settingsinforce.h"
#include "findings/assessmentchoice.h"
#include "platform/serialdevicemap.h"
#include "probe/commands.h"
#include "probe/portselection.h"
#include "probe/probelink.h"
#include "windowparts/mainwindowhost.h"
#include "windowparts/settingsbar.h"

#include <QComboBox>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <utility>

class FakeHost : public kavelo::MainWindowHost {
public:
    FakeHost()
        : m_bar(new kavelo::SettingsBar(settings, &m_owner))
    {
    }

    // Fills the port box with "Demo" and these names; `index` selects one (0 is "Demo").
    void setPorts(const QStringList& names, int index = 0)
    {
        m_bar->setPorts(names);
        m_bar->portBox()->setCurrentIndex(index);
    }
    // Chooses the probe of the port box's entry, as the main window does when a mode is chosen.
    void choosePortBoxProbe() { m_probes.follow(m_bar->portBox()->currentIndex()); }
    void setDevices(kavelo::SerialDeviceMap devices) { m_devices = std::move(devices); }
    void setNow(const QDateTime& now) { m_now = now; }

    // Returns the state a command was last set to; std::nullopt when the child never touched it.
    std::optional<bool> commandEnabled(kavelo::HostCommand command) const
    {
        std::optional<bool> state;
        for (const auto& [c, enabled] : commandChanges)
            if (c == command)
                state = enabled;
        return state;
    }

    kavelo::SettingsBar* settingsBar() const override { return m_bar; }
    kavelo::ProbeLink* probeLink() const override { return &m_link; }
    kavelo::MeasuringProbe* measuringProbe() const override { return m_probes.current(); }
    kavelo::ProbeChoice* probeChoice() const override { return &m_probes; }
    const kavelo::SerialDeviceMap& devices() const override { return m_devices; }
    kavelo::Calibration& calibration() override { return factors; }
    kavelo::NumberFormat numberFormat() const override { return numbers; }
    kavelo::SettingsInForce& settingsInForce() override { return settings; }
    kavelo::AssessmentChoice& assessmentChoice() override { return assessments; }
    QDateTime now() const override { return m_now; }
    const kavelo::FileLocations& files() const override { return locations; }
    void setProgramDir(const QString& dir) { locations = dir; }
    qint64 monotonicMs() const override { return monotonic; }
    QString askSaveFileName(QWidget*, const QString& title, const QString& folder, const QString& filter) override
    {
        saveDialogs.append({title, folder, filter});
        return saveFileName;
    }

    void showRawAxis(kavelo::Axis axis, int raw) override { rawAxes[axis] = raw; }
    std::optional<int> rawAxis(kavelo::Axis axis) const override
    {
        return rawAxes.contains(axis) ? std::optional<int>(rawAxes.value(axis)) : std::nullopt;
    }
    void showStatusCode(std::optional<int> code) override { statusCode = code; }
    void showBattery(const std::optional<kavelo::BatteryReading>& reading) override { battery = reading; }
    void setCommandEnabled(kavelo::HostCommand command, bool enabled) override
    {
        commandChanges.append({command, enabled});
    }

    void runSideMenuCommand(kavelo::SideMenuCommand command) override
    {
        menuClicks.append(command);
        static const QMap<kavelo::SideMenuCommand, QString> names{
            {kavelo::SideMenuCommand::Display, QStringLiteral("Display")},
            {kavelo::SideMenuCommand::Recording, QStringLiteral("Recording")},
            {kavelo::SideMenuCommand::Grid, QStringLiteral("Grid")},
            {kavelo::SideMenuCommand::Start, QStringLiteral("Start")},
            {kavelo::SideMenuCommand::Stop, QStringLiteral("Stop")}};
        calls.append(QStringLiteral("runSideMenuCommand(SideMenuCommand::%1)").arg(names.value(command)));
    }
    // Closes the child as the main window does: it goes at the next turn of the event loop, so
    // windows passed here must be allocated with new.
    void closeChild(QWidget* child) override
    {
        closedChildren.append(child);
        calls.append(QStringLiteral("closeChild"));
        child->hide();
        child->deleteLater();
    }
    void showNotice(const QString& text) override { notices.append(text); }

    QList<std::pair<kavelo::HostCommand, bool>> commandChanges;
    QList<kavelo::SideMenuCommand> menuClicks;
    QList<const QWidget*> closedChildren; // compared only, they may be gone
    QStringList calls; // runSideMenuCommand and closeChild in the order they came
    QStringList notices;
    QMap<kavelo::Axis, int> rawAxes;
    std::optional<int> statusCode;
    std::optional<kavelo::BatteryReading> battery;
    qint64 monotonic = 0; // the steady clock's milliseconds
    QString saveFileName; // what the save dialog answers; empty: cancelled
    QList<QStringList> saveDialogs; // title, folder and filter of each save dialog shown
    kavelo::FileLocations locations;
    kavelo::Calibration factors; // the calibration in force; all 0 until a test sets it
    kavelo::NumberFormat numbers; // a decimal comma unless a test sets another
    kavelo::SettingsInForce settings; // no mode chosen until a test sets one
    kavelo::AssessmentChoice assessments; // the shipped assessments, none chosen

private:
    QWidget m_owner;
    kavelo::SettingsBar* m_bar;
    mutable kavelo::ProbeLink m_link;
    mutable kavelo::ProbeChoice m_probes{m_link}; // the serial probe until a choice
    kavelo::SerialDeviceMap m_devices;
    QDateTime m_now = QDateTime(QDate(2024, 1, 1), QTime(12, 0));
};
