#pragma once

#include "common/leavemeasurement.h"
#include "common/measuringwindow.h"
#include "findings/statistics.h"
#include "findings/statisticspanel.h"
#include "measurement/measurementcycle.h"
#include "recording/chart.h"
#include "recording/recordingfiles.h"
#include "recording/recordingrun.h"
#include "recording/sampling.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;

namespace kavelo {

class ClickLabel;
class MainWindowHost;

// The chart picture: holds the drawn chart as an image at its own pixel size and shows it.
class ChartPicture : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    QImage& image() { return m_image; }
    const QImage& image() const { return m_image; }
    // Draws the chart afresh into a painter at the picture's size in its coordinates; used
    // instead of the held image while the window is rendered for a picture file, so that a
    // larger picture gets sharp lines and text.
    std::function<void(QPainter&)> drawFresh;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

// The recording window: the four current values, the probe status, the duration and a time
// chart of X, Y, Z and the resultant over the chosen duration, with a protocol line per
// interval. Five timers drive a recording: value labels (Timer1), the measurement cycle
// (Timer2), sampling into the chart with the end of the duration (Timer3), the chart redraw
// (Timer4) and the protocol line (Timer6). Run times come from the main window's monotonic
// clock; protocol lines carry the wall-clock date and time.
class RecordingWindow : public QWidget, public MeasuringWindow {
    Q_OBJECT
public:
    static constexpr int DisplayIntervalMs = 500;
    static constexpr int CycleIntervalMs = 500;
    static constexpr int SamplingIntervalMs = 1000;
    static constexpr int ChartIntervalMs = 1000;
    // Timer6 by the interval box's index: 1, 2, 4 or 10 seconds.
    static constexpr std::array<int, 4> ProtocolIntervalsMs{1000, 2000, 4000, 10000};

    // The open command's file dialog and question; tests answer them.
    using UnsavedAnswer = LeaveAnswer;
    struct Dialogs {
        std::function<QString(QWidget* parent, const QString& title, const QString& folder)> openFileName;
        AskLeave askUnsaved;
    };

    explicit RecordingWindow(MainWindowHost& host, QWidget* parent = nullptr);
    ~RecordingWindow() override;

    void Form_Load() override;
    void setTitle(const QString& title) override;
    // Ticks the protocol box and shows the elapsed-time elements.
    void chosen() override;
    // OpenProtokoll, the note button, and the empty chart.
    void prepareStart() override;
    void StartMessung() override;
    void StopMessung() override;
    void Unload() override;
    // Shows the note dialog with its save button, which saves the recording (a shown file's
    // note without it: the file is saved already).
    void saveMeasurement() override;
    // Opens a saved recording and shows it: refused while a recording runs; a stopped
    // recording that was not saved is asked about first.
    void openMeasurement() override;
    QWidget* form() override { return this; }
    QList<QAction*> measurementActions() override { return findingActions.all(); }

    // The statistics panel of the recording shown: a shown file's lines, or the protocol lines of
    // this window's recording, updated every second while it runs.
    void showStatistics();
    StatisticsPanel* statisticsPanel() const { return m_statisticsPanel; }
    // The statistics of the recording shown (see showStatistics).
    StatisticsTable statistics() const;
    // The recording shown as a recording data file would hold it: a shown file as read, else
    // the note and the settings the recording was made with, and the protocol's lines so far.
    // Nullopt and the reason when there is none.
    std::optional<RecordingData> shownRecording(QString* why) const;
    // The file the recording shown comes from: the shown file, else the protocol file. No export,
    // report or save may replace it.
    QString sourcePath() const;
    // Asks for a file and writes the recording shown as CSV; true when written.
    bool exportCsv();
    // Asks for a file and writes the one-page PDF report of the recording shown, in the active
    // language and with the chosen assessment; true when written.
    bool saveReport();
    // Asks for another recording and shows both compared, the earlier one as before; false when
    // none was chosen or it cannot be compared.
    bool compareWith();
    // Running from the start (also while it waits for the first values) to the stop; unsaved
    // from a stop with protocol lines to the save.
    HeldMeasurement heldMeasurement() const override;
    // Where the save dialogs start: the recording folder, with a name of the note's day and
    // place.
    QString proposedPath(const QString& suffix) const;
    bool keepMeasurement() override;
    void dropMeasurement() override;

    // Creates the protocol file when the protocol box is ticked; a file that cannot be made is
    // told once and the recording runs without it.
    void OpenProtokoll();
    void CloseProtokoll();
    // Asks for a file and writes the recording data file; true when written. A failure is
    // told with the file and the reason.
    bool AufzeichnungSpeichern();
    // Reads a recording data file and shows it: its curves over the whole file, its range and
    // filter in the settings bar, its note read-only. A file that cannot be read is told and
    // changes nothing; true when shown.
    bool showRecordingFile(const QString& path);
    // Lays out the chart picture, sets the chart's range and draws it.
    void Picture1Properties();

    // The timers' steps.
    void Timer1_Timer(); // display step
    void Timer2_Timer(); // measurement step
    void Timer3_Timer(); // sampling step
    void Timer4_Timer(); // chart redraw
    void Timer6_Timer(); // protocol step

    // Chart options.
    void lblHG_Click(int k);
    void lblKurve_Click(int k);
    void lblKurve2_Click(int k);
    void chkSelMessung_Click(int i);
    void cmdInfo_Click();

    int StopFlag = 0;
    // The values as last shown (resultant, X, Y, Z), without unit.
    std::array<QString, 4> ProtocolTexts;

    Dialogs dialogs;

    bool running() const { return m_running; }
    // A saved recording is shown, not a recording of this window.
    bool showsFile() const { return m_showsFile; }
    // The last recording stopped with protocol lines and was not saved since.
    bool hasUnsavedRecording() const { return m_unsaved; }
    MeasurementCycle* cycle() const { return m_cycle; }
    const ChartRecord& chart() const { return m_chart; }
    const RecordingSampler& sampler() const { return m_run->sampler(); }
    const ProtocolFile& protocol() const { return m_run->protocol(); }
    int backgroundMode() const { return m_backgroundMode; }
    // The readings each drawn point averages over: the chosen averaging, or a shown file's.
    int averagingCount() const;

    QLabel* lblWindow = nullptr;
    QFrame* Picture3 = nullptr;
    ChartPicture* Picture1 = nullptr;
    std::array<QLabel*, 15> Label4{}; // indices 8 to 14
    QLabel* lblErsatzFSt = nullptr;
    QLabel* lblxWert = nullptr;
    QLabel* lblyWert = nullptr;
    QLabel* lblzWert = nullptr;
    QLabel* lblZeitHeader = nullptr;
    QLabel* lblZeit = nullptr;
    QFrame* shpZeit = nullptr;
    QLabel* lblStatus = nullptr;
    QCheckBox* chkProtokoll = nullptr;
    std::array<QCheckBox*, 5> chkSelMessung{}; // indices 1 to 4
    // Colour boxes of curves 1 to 4: Picture7 (X), Picture8 (Y), Picture9 (Z), Picture10 (E).
    std::array<QFrame*, 5> colourBox{};
    QWidget* Picture2 = nullptr;
    std::array<ClickLabel*, 4> lblKurve{};
    std::array<ClickLabel*, 4> lblKurve2{};
    std::array<ClickLabel*, 2> lblHG{};
    QFrame* shpMarker = nullptr;
    // Frames around the chosen line width and the chosen background.
    QFrame* shpWidthChoice = nullptr;
    QFrame* shpBackgroundChoice = nullptr;
    QPushButton* cmdInfo = nullptr;
    // Statistics, CSV export and report: the window's context menu and entries of "Datei".
    FindingActions findingActions;

    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    QTimer* Timer3 = nullptr;
    QTimer* Timer4 = nullptr;
    QTimer* Timer6 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void buildElements();
    void buildOptionsPanel();
    void newCycle();
    void stopTimers();
    // Sets the chart colours of a background mode and redraws.
    void applyBackground(int mode);
    // Frames the line width and background in use.
    void markChosenOptions();
    // Re-applies the current mode (dark when the chart's background is not white).
    void reapplyBackground();
    void redraw();
    void clearHighlight();
    void tellProtocolTrouble();
    // "Aufz.dauer": the chosen duration, and while the recording runs its elapsed and remaining
    // time.
    void showRecordingTime();
    // The protocol step's reading into the live statistics.
    void addLiveReading();
    void refreshStatistics();
    // The chart's lines at the bounds of the chosen assessment's bands.
    void applyBandLines();

    MainWindowHost& m_host;
    MeasurementCycle* m_cycle = nullptr;
    ChartRecord m_chart;
    ChartCanvas m_canvas;
    ChartColours m_colours = BackgroundColours(0);
    int m_backgroundMode = 0;
    int m_sampleInterval = 1;
    int m_recordingDuration = 120;
    int m_chartSpan = 120;
    std::unique_ptr<RecordingRun> m_run;
    bool m_protocolTroubleTold = false;
    bool m_running = false;
    bool m_unsaved = false;
    bool m_showsFile = false;
    // The averaging the shown file was recorded with.
    int m_fileAveraging = 0;
    // The shown file's lines, for its statistics and exports.
    std::optional<RecordingData> m_shownFile;
    QString m_shownPath;
    // The readings of this window's recording, one per protocol line.
    StatisticsAccumulator m_live;
    // Which of resultant, X, Y, Z showed "OVERFL" at the last display step.
    std::array<bool, 4> m_overflow{};
    QPointer<StatisticsPanel> m_statisticsPanel;
    // The settings bar's range, interval, duration, averaging and filter as the recording
    // started: the saved file says them, whatever the boxes were set to after the stop.
    std::optional<RecordingHeader> m_recordedSettings;
    // Those settings (the boxes' before any start), without the note.
    RecordingHeader recordedSettings() const;
    // Why the protocol of this window's recording is not being written (the notice the
    // recording gave); empty while it is.
    QString protocolTrouble() const;
    std::optional<QString> m_protocolOpenError;
    QString m_title;
    // Counts starts and stops, so a start whose settings exchange ends after a stop does not
    // switch the timers on.
    unsigned m_runGeneration = 0;
};

} // namespace kavelo
