// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calibration/factors.h"
#include "common/settingsinforce.h"
#include "findings/assessmentchoice.h"
#include "platform/serialdevicemap.h"
#include "windowparts/leavemeasurement.h"
#include "windowparts/mainwindowhost.h"

#include <QDateTime>
#include <QMainWindow>
#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QDockWidget;
class QPrinter;
class QShortcut;
class QUrl;
class QFrame;
class QLabel;
class QMdiArea;
class QMenu;
class QPushButton;
class QStatusBar;
class QTimer;
class QToolBar;

class TestDisplayMode;
class TestGridMode;
class TestKeyPaths;
class TestMainWindow;
class TestRecordingMode;
class TestServiceModes;
class TestWindowFit;
class TestWindowTexts;

namespace kavelo {

class ClickLabel;
class CommandDispatch;
class MeasuringWindow;
class ProbeLink;
struct MeasuringMode;
class SettingsBar;
class DisplayWindow;
class CalibrationEditor;
class DiagnosisPanel;
class NoteDialogs;
class ConnectionTestWindow;
class ArchiveWindow;

// What the main window takes from its surroundings; tests replace each part.
struct MainWindowEnvironment {
    FileLocations files;
    // The serial device map the port box is filled from; the machine's own when absent.
    std::optional<SerialDeviceMap> devices;
    // Date and time of day for the status bar.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    // Milliseconds that never go back; the system's steady clock when absent.
    std::function<qint64()> monotonicClock;
    // The first seed of the demo's random numbers (the display and recording windows seed them
    // again when they start); the program gives the clock's, tests a fixed one.
    std::uint32_t demoSeed = 1;
    // The save dialog: title, starting folder, filter; the system's file dialog when absent.
    std::function<QString(const QString&, const QString&, const QString&)> saveFileName;
    // Ends the program once every window is closed.
    std::function<void()> endProgram;
    // The printer for "Drucken": the system's default printer, or null with the reason.
    std::function<std::unique_ptr<QPrinter>(QString* why)> printer;
    // The save dialog of "Als Bild speichern…": title, starting folder, file types; the chosen
    // path (empty when cancelled) and the chosen file type in `selectedFilter`.
    std::function<QString(const QString&, const QString&, const QStringList&, QString* selectedFilter)> pictureFileName;
    // The question before a recording is left (Save, Discard, Cancel); the program's message box
    // when absent.
    AskLeave askLeaveMeasurement;
    // Shows a file or page in the program the desktop has for it (the manual); false when none
    // could. QDesktopServices::openUrl when absent.
    std::function<bool(const QUrl&)> openUrl;
};

// The frame window: menus, toolbar with the settings bar, side menu, status bar and the
// area that holds every child window. Closing it by any route ends the program.
// Returns the caption of the side menu's battery warning: "A k k u  l a d e n !  U=4,49 V
// (<4,5 V)", in the user's number format.
QString batteryWarningCaption(const BatteryReading& battery, NumberFormat numbers);

class MainWindow : public QMainWindow, public MainWindowHost {
    Q_OBJECT
public:
    explicit MainWindow(MainWindowEnvironment environment, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Runs the loading steps, in their order. Messages for the user are collected, not shown,
    // so that loading never waits on a dialog; showNotices() shows them.
    void load();
    void showNotices();
    void showNotice(const QString& text) override;
    const QStringList& notices() const { return m_notices; }

    // Shows the date and time in the status bar.
    void onClockTimer();
    // Stops the status bar's clock, for the program's end.
    void stopClock();

    // Runs the side-menu command for the child windows, through the dispatch.
    void runSideMenuCommand(SideMenuCommand command) override;
    // Takes the hover highlight off the side menu entry of `command`.
    void hideHighlight(SideMenuCommand command);
    // Returns what the menus, toolbar, side menu and port box do.
    CommandDispatch& commands() const { return *m_commands; }
    const MainWindowEnvironment& environment() const { return m_env; }

    SettingsBar* settingsBar() const override { return m_bar; }
    ProbeLink* probeLink() const override { return m_link; }
    MeasuringProbe* measuringProbe() const override;
    ProbeChoice* probeChoice() const override { return m_probes; }
    QMdiArea* mdiArea() const { return m_mdiArea; }
    const SerialDeviceMap& devices() const override { return m_devices; }
    Calibration& calibration() override { return m_calibration; }
    NumberFormat numberFormat() const override { return m_numbers; }
    SettingsInForce& settingsInForce() override { return m_settings; }
    AssessmentChoice& assessmentChoice() override { return m_assessments; }
    // Returns the note dialogs of the recording and the grid.
    NoteDialogs& noteDialogs() const { return *m_notes; }
    QDateTime now() const override { return m_env.clock(); }
    qint64 monotonicMs() const override;
    const FileLocations& files() const override { return m_env.files; }
    QString askSaveFileName(QWidget* parent, const QString& title, const QString& start,
                            const QString& filter) override;
    // Shows "Gespeichert: …/Aufzeichnung/messung.dat" in the wide panel 8, the whole path as its
    // tip.
    void showSaved(const QString& path) override;
    // Sets "messung.dat - KAVELO 2.2" as the title while the file is shown.
    void setShownFile(const QString& path) override;
    // Returns the label of status bar panel 1 to 8.
    QLabel* panel(int number) const;
    void showRawAxis(Axis axis, int raw) override;
    std::optional<int> rawAxis(Axis axis) const override;
    void showStatusCode(std::optional<int> code) override;
    void showBattery(const std::optional<BatteryReading>& battery) override;
    void setCommandEnabled(HostCommand command, bool enabled) override;
    void closeChild(QWidget* child) override;
    // Docks the panel at the right of the window area (the user may move the dock to the
    // left or float it; it keeps that place for the next panel).
    void showBeside(QWidget* panel) override;
    QDockWidget* panelDock() const { return m_panelDock; }
    // How a child window takes the room of the window area.
    enum class ChildFit {
        AsLaidOut, // at its own size
        GrowsWithWindow, // drawn larger when the main window is larger than its own laid-out size
    };
    // Shows a child window fixed at the top left of the window area; the area scrolls when the
    // child is larger than it.
    void showChild(QWidget* child, ChildFit fit = ChildFit::AsLaidOut);
    // Opens the dialog that makes one report of several files ("Bericht über mehrere
    // Messungen…").
    void openVisitReport();
    // Opens Datei › Archiv (Ctrl+Shift+A), the practice's archive where its settings put it; the window
    // stays made once opened, and shows the archive afresh each time.
    void openArchive();
    ArchiveWindow* archiveWindow() const;
    // Shows the archive's measurement in the recording or grid window, chosen as the side menu
    // chooses it, and names it as the archive's in the title.
    bool showArchived(const ArchivedMeasurement& measurement) override;
    // Opens Extras › Berichtskopf…, the letterhead and instrument of every report.
    void openLetterhead();
    // Opens Extras › Berichtsinhalt…, the sections of every report.
    void openReportParts();
    // Opens the manual in the chosen language in the desktop's browser ("Handbuch", F1), or a
    // notice that says where it was looked for.
    void openManual();
    // Opens "Über KAVELO".
    void openAbout();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildSideMenu();
    void buildStatusBar();
    void buildHelpMenu();
    // Sets up the keys of the menu entries, and the letters of the menus.
    void setUpKeys();
    void applyHelpTexts();
    void updateStopKey();
    // Moves the focus to the next or previous area (F6, Shift+F6: the toolbar's settings, the
    // child window, the panel beside it), since Tab stays within one.
    void focusNextArea(int step);
    // Reads the machine's serial devices and serialports.cfg again (an adapter plugged in while
    // the program runs), and makes the port box's list afresh from them; a fault of the file not
    // reported before is reported to the user.
    void refreshPorts();
    // Returns the machine's serial device map as it is now; the faults of serialports.cfg not
    // reported before are added to `faults` as notices.
    SerialDeviceMap readDevices(QStringList& faults);
    void applyTexts();
    // Names the side menu, toolbar, settings bar and status bar for a screen reader.
    void nameForScreenReader();
    void keepAtTopLeft();
    // Draws the children that grow with the window at the scale the area's room gives.
    void fitChildren();
    void showHighlight(int index);

    MainWindowEnvironment m_env;
    SerialDeviceMap m_devices;
    Calibration m_calibration;
    NumberFormat m_numbers; // from the user's locale as the window loads
    SettingsInForce m_settings;
    AssessmentChoice m_assessments;
    NoteDialogs* m_notes = nullptr;
    SettingsBar* m_bar = nullptr;
    ProbeLink* m_link = nullptr;
    ProbeChoice* m_probes = nullptr;
    std::array<std::optional<int>, 3> m_rawAxes{}; // as panels 4 to 6 show them
    QMdiArea* m_mdiArea = nullptr;
    QDockWidget* m_panelDock = nullptr;
    std::array<QLabel*, 9> m_panels{};
    QStringList m_notices;
    // The faults of serialports.cfg already reported to the user.
    QStringList m_portFileFaults;
    CommandDispatch* m_commands = nullptr;
    // The measuring window's entries in the "Datei" menu while it is open.
    QList<QPointer<QAction>> m_windowEntries;

    friend class ::TestDisplayMode;
    friend class ::TestGridMode;
    friend class ::TestKeyPaths;
    friend class ::TestMainWindow;
    friend class ::TestRecordingMode;
    friend class ::TestServiceModes;
    friend class ::TestWindowFit;
    friend class ::TestWindowTexts;

    // Menus and entries.
    QMenu* m_fileMenu = nullptr;
    QMenu* m_editMenu = nullptr;
    QMenu* m_measureMenu = nullptr;
    QMenu* m_extrasMenu = nullptr;
    QAction* m_openAction = nullptr;
    QAction* m_saveAction = nullptr;
    QAction* m_printAction = nullptr;
    QAction* m_savePictureAction = nullptr;
    QAction* m_visitReportAction = nullptr; // the report of a visit: several measurements in one PDF
    QAction* m_archiveAction = nullptr;
    QPointer<ArchiveWindow> m_archiveWindow;
    QAction* m_quitAction = nullptr;
    QAction* m_copyAction = nullptr;
    QAction* m_displayAction = nullptr;
    QAction* m_recordingAction = nullptr;
    QAction* m_gridAction = nullptr;
    QAction* m_startAction = nullptr;
    QAction* m_stopAction = nullptr;
    QAction* m_calibrationAction = nullptr;
    QAction* m_diagnosisAction = nullptr;
    QAction* m_connectionTestAction = nullptr;
    QAction* m_saveSetupAction = nullptr;
    QAction* m_letterheadAction = nullptr;
    QAction* m_reportPartsAction = nullptr;
    QMenu* m_helpMenu = nullptr;
    QAction* m_manualAction = nullptr;
    QAction* m_aboutAction = nullptr;
    // Esc stops a running measurement (and only while one runs).
    QShortcut* m_stopKey = nullptr;

    // Toolbar buttons by key; positions 2, 6 and 7 are separators.
    QToolBar* m_toolBar = nullptr;
    QAction* m_quitButton = nullptr;
    QAction* m_openButton = nullptr;
    QAction* m_saveButton = nullptr;
    QAction* m_printButton = nullptr;

    // Side menu, indices 1 to 6 (entry 2 is hidden).
    QWidget* m_sideMenu = nullptr;
    QPushButton* m_measureHeading = nullptr;
    std::array<ClickLabel*, 7> m_sideMenuImages{};
    std::array<ClickLabel*, 7> m_sideMenuCaptions{};
    std::array<QFrame*, 7> m_sideMenuFrames{};
    QLabel* m_batteryLabel = nullptr;

    QStatusBar* m_statusBar = nullptr;
    QTimer* m_clockTimer = nullptr;
};

} // namespace kavelo
