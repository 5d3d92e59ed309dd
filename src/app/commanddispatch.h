// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "windowparts/mainwindowhost.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>

namespace kavelo {

class CalibrationEditor;
class ConnectionTestWindow;
class DiagnosisPanel;
class DisplayWindow;
class MainWindow;
class MeasuringWindow;
class ProbeLink;
class SettingsBar;
struct MainWindowEnvironment;
struct MeasuringMode;

// What the main window's commands do: the mode switching of the side menu and its menu
// entries, start and stop, the service windows, open/save/print/copy/picture routed to the
// window of the current mode, the policy of reporting probe trouble to the user, and the one
// way out of the program. The frame (MainWindow) holds the widgets and calls in here.
class CommandDispatch : public QObject {
    Q_OBJECT
public:
    explicit CommandDispatch(MainWindow& frame);

    // Switches the mode: display, recording, grid, start, stop.
    void runSideMenuCommand(SideMenuCommand command);
    void portChanged();
    void openConnectionTest();
    void openCalibrationEditor();
    void openDiagnosis();
    // Opens a measurement file in the window of the current mode.
    void openMeasurement();
    // Saves through the current mode's note dialog with its save button.
    void saveMeasurement();
    // Copies or prints the window of the current mode.
    void copyWindow();
    void printWindow();
    // Saves the window of the current mode as a PNG or PDF file, at its size or at twice its
    // size ("Als Bild speichern…").
    void saveWindowPicture();
    void saveSetup();
    // Returns the file types the picture dialog offers: PNG and PDF, each at the window's size
    // and at twice that size, in this order.
    static QStringList pictureFilters();

    // Ends the program by the single way out: probe port, child windows, main window, program.
    void exitProgram();
    bool exiting() const { return m_exiting; }

    // Loads the connection test, the first child window.
    void loadConnectionTest();
    // Offers the log of a recording that did not end (the program ended while it ran) for
    // saving: save it (the recording window and its note), discard it, or later.
    void offerLeftRecording();
    // Forgets a child window that is closing: it is no longer the mode's.
    void forget(QWidget* child);

    // Returns the window the current mode prints and copies; null when there is none.
    QWidget* modeWindow() const;
    // Each returns its child window while it is open; null otherwise.
    MeasuringWindow* measuringWindow() const;
    DisplayWindow* displayWindow() const;
    ConnectionTestWindow* connectionTestWindow() const;
    CalibrationEditor* calibrationWindow() const;
    DiagnosisPanel* diagnosisWindow() const;

private:
    const MainWindowEnvironment& env() const;
    void openProbePort();
    void closeMeasuringWindows();
    // Stops and closes the measuring window; a service window takes the main window's place.
    void closeMeasuringWindow();
    // Asks the calibration editor about unsaved edits before it goes; false: it stays.
    bool mayCloseCalibrationEditor();
    // Asks about a recording that the way out would end or drop; false: it stays.
    bool mayLeaveMeasurement();
    void chooseMeasuringMode(const MeasuringMode& mode);
    void startMeasuringMode(const MeasuringMode* mode);
    void stopMeasuringMode(const MeasuringMode& mode);
    void sendMeasureSettings();
    // Reports to the user once that the probe does not answer, until a port opens again.
    void reportProbeTrouble(const QString& reason);
    // Does the same, in plain words, for a port that broke while in use.
    void reportPortLost(const QString& systemText);
    void reportPortRestored();
    QString portInUse() const;

    MainWindow& m_frame;
    SettingsBar* m_bar;
    ProbeLink* m_link;
    bool m_exiting = false;
    bool m_probeTroubleReported = false;
    QDateTime m_portLostAt; // when the port was lost; invalid while it is not
    QString m_portInUse; // the port box entry of the last mode choice
    // The one measuring window (display, recording or grid) while it is open.
    QPointer<QWidget> m_measuring;
    QPointer<ConnectionTestWindow> m_connectionTest;
    QPointer<CalibrationEditor> m_calibration;
    QPointer<DiagnosisPanel> m_diagnosis;
};

} // namespace kavelo
