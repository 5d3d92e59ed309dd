// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "archiveviews/archiveput.h"
#include "drawing/reportodt.h"
#include "findings/statistics.h"
#include "findingviews/statisticspanel.h"
#include "measurement/measurementcycle.h"
#include "recordingdata/chart.h"
#include "recordingdata/recordingfiles.h"
#include "recordingdata/recordingrun.h"
#include "recordingdata/sampling.h"
#include "windowparts/leavemeasurement.h"
#include "windowparts/measuringwindow.h"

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
class QTableWidget;
class QTimer;

class TestMarkerPaths;
class TestMisbehavingProbe;
class TestRecordingMode;
class TestRecordingWindow;
class TestWindowFit;
class TestWindowTexts;

namespace kavelo {

class ClickLabel;
class MainWindowHost;
class NoteDialogs;

// The chart picture: holds the drawn chart as an image at its own pixel size and shows it.
class ChartPicture : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    QImage& image() { return m_image; }
    const QImage& image() const { return m_image; }
    // Sets how the chart is drawn afresh into a painter at the picture's size in its
    // coordinates; used instead of the held image while the window is rendered for a picture
    // file, so that a larger picture gets sharp lines and text.
    void setFreshDrawing(std::function<void(QPainter&)> draw) { m_drawFresh = std::move(draw); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    std::function<void(QPainter&)> m_drawFresh;
};

// The recording window: the four current values, the probe status, the duration and a time
// chart of X, Y, Z and the resultant over the chosen duration, with a log line per
// interval. Five timers drive a recording: value labels (m_labelTimer), the measurement cycle
// (m_cycleTimer), sampling into the chart with the end of the duration (m_samplingTimer), the chart redraw
// (m_chartTimer) and the log line (m_logTimer). Run times come from the main window's monotonic
// clock; log lines carry the wall-clock date and time.
class RecordingWindow : public QWidget, public MeasuringWindow {
    Q_OBJECT
public:
    static constexpr int DisplayIntervalMs = 500;
    static constexpr int CycleIntervalMs = 500;
    static constexpr int SamplingIntervalMs = 1000;
    static constexpr int ChartIntervalMs = 1000;
    // m_logTimer by the interval box's index: 1, 2, 4 or 10 seconds.
    static constexpr std::array<int, 4> LogIntervalsMs{1000, 2000, 4000, 10000};

    // The open command's file dialog and question; tests answer them.
    using UnsavedAnswer = LeaveAnswer;
    struct Dialogs {
        std::function<QString(QWidget* parent, const QString& title, const QString& folder)> openFileName;
        AskLeave askUnsaved;
    };

    // Writes its note in `notes`' recording dialog, which outlives the window.
    RecordingWindow(MainWindowHost& host, NoteDialogs& notes, QWidget* parent = nullptr);
    ~RecordingWindow() override;

    void initialize() override;
    void setTitle(const QString& title) override;
    // Ticks the log box and shows the elapsed-time elements.
    void chosen() override;
    // Prepares the start: openLogFile, the note button, and the empty chart.
    void prepareStart() override;
    // Returns whether a start may go ahead. A log that a recording left without its stop (the
    // program ended while it ran) is not replaced before the user has said what becomes of it:
    // saved, discarded, or not now (then nothing starts).
    bool mayStart() override;
    void startMeasurement() override;
    void stopMeasurement() override;
    void detach() override;
    // Shows the note dialog with its save button, which saves the recording (a shown file's
    // note without it: the file is saved already).
    void saveMeasurement() override;
    // Opens a saved recording and shows it: refused while a recording runs; a stopped
    // recording that was not saved is asked about first.
    void openMeasurement() override;
    QWidget* form() override { return this; }
    // Fits the window to `width`: the chart gives way, down to two fifths of its laid-out width;
    // the value column and the chart's options keep their size at the window's right edge.
    void fitWidth(int width) override;
    QList<QAction*> measurementActions() override;

    // Shows the statistics panel of the recording shown: a shown file's lines, or the log lines
    // of this window's recording, updated every second while it runs.
    void showStatistics();
    StatisticsPanel* statisticsPanel() const { return m_statisticsPanel; }
    // Returns the statistics of the recording shown (see showStatistics).
    StatisticsTable statistics() const;
    // Returns the recording shown as a recording data file would hold it: a shown file as read,
    // else the note and the settings the recording was made with, and the log's lines so far;
    // std::nullopt and the reason when there is none.
    std::optional<RecordingData> shownRecording(QString* why) const;
    // Returns the file the recording shown comes from: the shown file, else the log file. No
    // export, report or save may replace it.
    QString sourcePath() const;
    // Asks for a file and writes the recording shown as CSV; true when written.
    bool exportCsv();
    // Asks for a file and writes the one-page PDF report of the recording shown, in the active
    // language and with the chosen assessment; true when written.
    bool saveReport(ReportFormat format = ReportFormat::Pdf);
    // Asks for another recording and shows both compared, the earlier one as before; false when
    // none was chosen or it cannot be compared.
    bool compareWith();
    // Returns what the window holds: running from the start (also while it waits for the first
    // values) to the stop; unsaved from a stop with log lines to the save.
    HeldMeasurement heldMeasurement() const override;
    // Returns where the save dialogs start: the recording folder, with a name of the note's day
    // and place.
    QString proposedPath(const QString& suffix) const;
    bool keepMeasurement() override;
    void dropMeasurement() override;

    // Creates the log file when the log box is ticked; a file that cannot be made is
    // told once and the recording runs without it.
    void openLogFile();
    void closeLogFile();
    // Asks for a file and writes the recording data file; true when written. A failure is
    // told with the file and the reason. It writes this window's recording as the window holds
    // it (also the readings a full disk kept out of the log file), else the log file a
    // recording of an earlier run left, with the settings and markers kept beside it. A
    // recording without a reading is not saved.
    bool saveRecording();
    // Reads a recording data file and shows it: its curves over the whole file, its range and
    // filter in the settings bar, its note read-only. A file that cannot be read is reported to
    // the user and changes nothing; true when shown.
    bool showRecordingFile(const QString& path);
    // Shows a recording of the archive as showRecordingFile does, read only: its marker texts
    // are not changed, and the title says it comes from the archive.
    bool showArchived(const QString& path) override;
    // True while the recording shown comes from the archive.
    bool showsArchived() const { return m_showsFile && m_fromArchive; }
    // Lays out the chart picture, sets the chart's range and draws it.
    void layOutChart();

    // The timers' steps.
    void onLabelTimer(); // display step
    void onCycleTimer(); // measurement step
    void onSamplingTimer(); // sampling step
    void onChartTimer(); // chart redraw
    void onLogTimer(); // log step
    // Stops the five timers: a caller that drives the clock runs the steps itself.
    void stopTimers();

    // Chart options.
    void chooseBackground(int k);
    void setLineWidth(int k);
    void chooseLineWidth(int k);
    void toggleCurve(int i);
    void showNote();

    // Markers: sets one at the running recording's current time (the marker button, M and
    // Ctrl+M) and asks for its text, which may stay empty.
    void setMarker();
    // Asks for the text of marker `number` of the recording shown and keeps it with it.
    void editMarkerText(int number);
    // Returns the markers of the recording shown: a shown file's, else this window's recording's.
    QVector<Marker> markers() const;

    bool running() const { return m_running; }
    // Returns the four values as shown: resultant, X, Y and Z.
    QStringList shownValues() const;
    // True when a saved recording is shown, not a recording of this window.
    bool showsFile() const { return m_showsFile; }
    // True when the last recording stopped with log lines and was not saved since.
    bool hasUnsavedRecording() const { return m_unsaved; }
    MeasurementCycle* cycle() const { return m_cycle; }
    const ChartRecord& chart() const { return m_chart; }
    const RecordingSampler& sampler() const { return m_run->sampler(); }
    const RecordingLog& log() const { return m_run->log(); }
    int backgroundMode() const { return m_backgroundMode; }
    // Returns the readings each drawn point averages over: the chosen averaging, or a shown
    // file's.
    int averagingCount() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void buildElements();
    // Returns the chart frame's place as the window's width has it.
    QRect chartFramePlace() const;
    void buildOptionsPanel();
    // Names the values, the curves' choices, chart and marker list for a screen reader.
    void nameForScreenReader();
    void newCycle();
    // Sets the chart colours of a background mode and redraws.
    void applyBackground(int mode);
    // Frames the line width and background in use.
    void markChosenOptions();
    // Re-applies the current mode (dark when the chart's background is not white).
    void reapplyBackground();
    void redraw();
    void clearHighlight();
    void tellLogTrouble();
    // Shows "Aufz.dauer": the chosen duration, and while the recording runs its elapsed and
    // remaining time.
    void showRecordingTime();
    // Adds the log step's reading to the live statistics; a line without the probe to the
    // stretches without it instead.
    void addLiveReading();
    void refreshStatistics();
    // Sets the chart's lines at the bounds of the chosen assessment's bands.
    void applyBandLines();

    // Shows the marker list and the chart's marker lines as the markers stand.
    void showMarkers();
    // Keeps the markers of this window's recording beside its log file, and beside the file
    // it was saved as.
    void keepMarkers();
    // Keeps the settings of this window's recording beside its log file, from its start on.
    void keepRunRecord(const RecordingHeader& settings);
    QString logPath() const;
    // Asks for a marker's text; std::nullopt when the dialog was cancelled.
    std::optional<QString> askMarkerText(const Marker& marker);
    void buildMarkerElements();
    // Makes the marker list's rows as high as its font's text (which the scaling changes).
    void fitMarkerRows();
    // Puts the marker list, when shown, in the lower part of `room` (the chart frame's inside, in
    // its laid-out places); the chart's place above it, else the whole room.
    QRect placeMarkerList(const QRect& room);
    // Returns the markers' lines on the chart as it shows the recording now.
    std::vector<ChartMarkerLine> markerLinesOnChart() const;

    MainWindowHost& m_host;
    NoteDialogs& m_notes;
    // How much narrower than laid out the chart is, and the laid-out places of what lies right
    // of it, which move left by as much.
    int m_narrowing = 0;
    std::vector<std::pair<QWidget*, QRect>> m_columnPlaces;
    // The markers of this window's recording, and the resultant of each of its log lines
    // (std::nullopt: overflow) for the stretches between them.
    QVector<Marker> m_markers;
    std::vector<std::optional<double>> m_liveResultants;
    // The stretches of this window's recording without the probe, kept beside the markers.
    QVector<AwayStretch> m_away;
    MeasurementCycle* m_cycle = nullptr;
    ChartRecord m_chart;
    ChartCanvas m_canvas;
    ChartColours m_colours = backgroundColours(0);
    int m_backgroundMode = 0;
    int m_sampleInterval = 1;
    int m_recordingDuration = 120;
    int m_chartSpan = 120;
    std::unique_ptr<RecordingRun> m_run;
    bool m_logTroubleTold = false;
    bool m_running = false;
    bool m_unsaved = false;
    bool m_showsFile = false;
    // The shown file is the archive's temporary copy: nothing is written to or beside it.
    bool m_fromArchive = false;
    // The averaging the shown file was recorded with.
    int m_fileAveraging = 0;
    // The shown file's lines, for its statistics and exports.
    std::optional<RecordingData> m_shownFile;
    QString m_shownPath;
    // The file this window's recording was last saved as; empty before its save.
    QString m_savedPath;
    // The readings of this window's recording, one per log line.
    StatisticsAccumulator m_live;
    // Which of resultant, X, Y, Z showed "OVERFL" at the last display step.
    std::array<bool, 4> m_overflow{};
    QPointer<StatisticsPanel> m_statisticsPanel;
    // The settings bar's range, interval, duration, averaging and filter as the recording
    // started: the saved file says them, whatever the boxes were set to after the stop.
    std::optional<RecordingHeader> m_recordedSettings;
    // Returns those settings (the boxes' before any start), without the note.
    RecordingHeader recordedSettings() const;
    // Returns why the log of this window's recording is not being written (the notice the
    // recording gave); empty while it is.
    QString logTrouble() const;
    std::optional<QString> m_logOpenError;
    // The run file beside the log is this window's recording's, and says it runs.
    bool m_runFileWritten = false;
    QString m_title;
    // Counts starts and stops, so a start whose settings exchange ends after a stop does not
    // switch the timers on.
    unsigned m_runGeneration = 0;

    friend class ::TestMarkerPaths;
    friend class ::TestMisbehavingProbe;
    friend class ::TestRecordingMode;
    friend class ::TestRecordingWindow;
    friend class ::TestWindowFit;
    friend class ::TestWindowTexts;

    // The heights of the four line-width samples in twips: a curve is a pixel wide for each 15.
    static constexpr std::array<int, 4> SampleHeights{15, 30, 45, 60};

    // Started, the first values not yet come: no curves drawn, and the recording counts as running.
    bool m_awaitingFirstValues = false;
    // The values as last shown (resultant, X, Y, Z), without unit.
    std::array<QString, 4> m_valueTexts;

    Dialogs m_dialogs;

    QLabel* m_titleLabel = nullptr;
    QFrame* m_chartFrame = nullptr;
    ChartPicture* m_chartPicture = nullptr;
    std::array<QLabel*, 15> m_captions{}; // indices 8 to 14
    QLabel* m_resultantValue = nullptr;
    QLabel* m_xValue = nullptr;
    QLabel* m_yValue = nullptr;
    QLabel* m_zValue = nullptr;
    QLabel* m_durationCaption = nullptr;
    QLabel* m_durationLabel = nullptr;
    QFrame* m_durationFrame = nullptr;
    QLabel* m_statusLabel = nullptr;
    QCheckBox* m_logBox = nullptr;
    std::array<QCheckBox*, 5> m_curveBoxes{}; // indices 1 to 4
    // Colour boxes of curves 1 to 4: Picture7 (X), Picture8 (Y), Picture9 (Z), Picture10 (E).
    std::array<QFrame*, 5> m_colourBoxes{};
    QWidget* m_optionsPanel = nullptr;
    std::array<ClickLabel*, 4> m_lineSamples{};
    std::array<ClickLabel*, 4> m_lineWidthLabels{};
    std::array<ClickLabel*, 2> m_backgroundLabels{};
    QFrame* m_hoverMarker = nullptr;
    // Frames around the chosen line width and the chosen background.
    QFrame* m_widthChoiceFrame = nullptr;
    QFrame* m_backgroundChoiceFrame = nullptr;
    QPushButton* m_noteButton = nullptr;
    QPushButton* m_markerButton = nullptr;
    // Number, time and text of each marker, below the chart; shown while there are markers.
    QTableWidget* m_markerList = nullptr;
    // Statistics, CSV export and report: the window's context menu and entries of "Datei".
    FindingActions m_findingActions;
    ArchiveEntry* m_archiveEntry = nullptr;

    QTimer* m_labelTimer = nullptr;
    QTimer* m_cycleTimer = nullptr;
    QTimer* m_samplingTimer = nullptr;
    QTimer* m_chartTimer = nullptr;
    QTimer* m_logTimer = nullptr;
};

} // namespace kavelo
