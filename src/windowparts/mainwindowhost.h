// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/numberformat.h"
#include "platform/filelocations.h"
#include "probe/commands.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QString>
#include <QWidget>

#include <optional>

namespace kavelo {

// Asks through the system's save dialog as MainWindowHost::askSaveFileName describes it.
QString askSaveFileNameInDialog(QWidget* parent, const QString& title, const QString& start, const QString& filter);

// A measurement taken out of the archive: its bytes (and its markers beside them) written to a
// temporary file, for the recording or grid window to show read only.
struct ArchivedMeasurement {
    QString path;
    bool recording = true; // else a grid
};

class AssessmentChoice;
struct Calibration;
class MeasuringProbe;
class ProbeChoice;
class ProbeLink;
class SerialDeviceMap;
class SettingsBar;
struct SettingsInForce;

// Commands of the main window that child windows switch on and off. Each stands for a side-menu
// image or toolbar button together with its menu entry, which always change together.
enum class HostCommand {
    Start, // side-menu image 5 and mnuMessStart
    Stop, // side-menu image 6 and mnuMessStop
    Replay, // toolbar button 3 "tlbReplay" and mnuReplay
    Save, // toolbar button 4 "tlbSpeichern" and mnuSpeichern
    Print, // toolbar button 5 "tlbDrucken" and mnuDrucken
};

// The commands of the side menu; each value is its entry's place there, from the top
// ("imgMenu_1" to "imgMenu_6"; entry 2 is hidden and has none).
enum class SideMenuCommand {
    Display = 1,
    Recording = 3,
    Grid = 4,
    Start = 5,
    Stop = 6,
};

// What the measuring and service windows use of the main window. The main window implements
// it; window tests may put a small stand-in in its place.
class MainWindowHost {
public:
    virtual ~MainWindowHost() = default;

    virtual SettingsBar* settingsBar() const = 0;
    // Returns the one probe port of the program.
    virtual ProbeLink* probeLink() const = 0;
    // Returns the probe the port box chose last: the one on the port, or the demo's.
    virtual MeasuringProbe* measuringProbe() const = 0;
    // Returns where the port box's choice of probe is applied.
    virtual ProbeChoice* probeChoice() const = 0;
    virtual const SerialDeviceMap& devices() const = 0;
    // Returns the probe's calibration in force: the cycles convert with it, the calibration
    // editor changes it.
    virtual Calibration& calibration() = 0;
    // Returns how the user writes decimal numbers: the windows show, read and save numbers in it.
    virtual NumberFormat numberFormat() const = 0;
    // Returns the mode chosen and the settings taken over for the measurement being started.
    virtual SettingsInForce& settingsInForce() = 0;
    // Returns the user's choice of assessment ("Extras"): the windows read their findings
    // against it and follow its `changed`.
    virtual AssessmentChoice& assessmentChoice() = 0;
    // Returns where the program's files are read and written, and the default folders of saved
    // measurements lie.
    virtual const FileLocations& files() const = 0;
    // Returns the date and time of day, from the same clock as the status bar.
    virtual QDateTime now() const = 0;
    // Returns the milliseconds of a clock that never goes back (midnight, daylight saving and a
    // clock set by hand leave it alone), for run times and intervals.
    virtual qint64 monotonicMs() const
    {
        static const QElapsedTimer clock = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }();
        return clock.elapsed();
    }
    // Asks the user for a file to save to (asking before an existing file is replaced); empty
    // when the user cancels. `start` is the folder to start in, or a file in it whose name the
    // dialog proposes; a name typed without a suffix gets the suffix of `filter` ("*.dat").
    virtual QString askSaveFileName(QWidget* parent, const QString& title, const QString& start, const QString& filter)
    {
        return askSaveFileNameInDialog(parent, title, start, filter);
    }
    // Shows in the status bar what was saved and where.
    virtual void showSaved(const QString& /*path*/) { }
    // Sets the file a measuring window shows, named in the main window's title; empty for none.
    virtual void setShownFile(const QString& /*path*/) { }
    // Shows a raw axis reading of the probe in its status bar panel and keeps it.
    virtual void showRawAxis(Axis axis, int raw) = 0;
    // Returns the raw reading of the axis shown last; std::nullopt before the first. It stays
    // while demo cycles run, which read no raw values.
    virtual std::optional<int> rawAxis(Axis axis) const = 0;
    // Shows the probe's status code in the status bar; std::nullopt clears it.
    virtual void showStatusCode(std::optional<int> code) = 0;
    // Shows the battery reading in the status bar, and the side menu's warning while it is low;
    // std::nullopt clears the panel and hides the warning.
    virtual void showBattery(const std::optional<BatteryReading>& battery) = 0;
    virtual void setCommandEnabled(HostCommand command, bool enabled) = 0;

    // Chooses a measuring mode, or starts or stops the chosen one, as the side menu does.
    virtual void runSideMenuCommand(SideMenuCommand command) = 0;
    // Closes a child window that the main window shows.
    virtual void closeChild(QWidget* child) = 0;
    // Shows the user a non-blocking message box.
    virtual void showNotice(const QString& text) = 0;
    // Shows a measurement of the archive in the recording or grid window, read only, the window's
    // title saying where it comes from; false when it is not shown (the user kept a recording
    // that runs, or the file cannot be read: the user has been told).
    virtual bool showArchived(const ArchivedMeasurement& /*measurement*/) { return false; }
    // Shows a panel of a measuring window (its statistics) beside the measurement, not over it:
    // the main window docks it at its side. The panel stays the window's: it goes with it.
    virtual void showBeside(QWidget* panel)
    {
        panel->show();
        panel->raise();
    }
};

} // namespace kavelo
