// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording/recordingwindow.h"

#include "calibration/factors.h"
#include "common/programtexts.h"
#include "common/settingsinforce.h"
#include "common/texttable.h"
#include "findings/assessmentchoice.h"
#include "findings/bands.h"
#include "measurement/displayformat.h"
#include "measurement/measureselection.h"
#include "notes/notedialog.h"
#include "output/picturefile.h"
#include "platform/inputfile.h"
#include "platform/outputfile.h"
#include "platform/textid.h"
#include "platform/twips.h"
#include "probe/commands.h"
#include "probe/demo.h"
#include "probe/portselection.h"
#include "recordingdata/leftrecording.h"
#include "recordingdata/recordingcsv.h"
#include "recordingdata/recordingreport.h"
#include "recordingdata/recordingstats.h"
#include "recordingdata/replay.h"
#include "widgets/clicklabel.h"
#include "widgets/drawingscale.h"
#include "widgets/formelements.h"
#include "widgets/titlelabel.h"
#include "windowparts/fittext.h"
#include "windowparts/mainwindowhost.h"
#include "windowparts/settingsbar.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// Builds the recording window and runs a recording from its start to its stop. Control goes
// through mayStart(), prepareStart() and startMeasurement(); the last returns early, and the
// recording begins in a callback once the first values are in. From then on one timer makes the
// MeasurementCycle read the probe, each finished reading goes to the RecordingRun, and the other
// timers take from the two what they show, chart or log. stopMeasurement() ends this, by command
// or when the duration is over. A generation counter, raised by each start, stop and detach, lets
// late callbacks find out that their recording is gone.
constexpr int WindowWidth = 13405;
constexpr int WindowHeight = 9720;
constexpr int ChartFrameWidth = 11325;
// Places are in twips. The columns must fit side by side: the chart frame ends at 60 + 11325 =
// 11385, the value column runs from 11520 to 13065, and the check boxes from 13140 to 13380, just
// inside the width of 13405.
constexpr int ColumnLeft = 11520;
constexpr int ColumnWidth = 1545;
constexpr int HeadingHeight = 255;
constexpr int ValueHeight = 375;
constexpr int CheckLeft = 13140;

} // namespace

void ChartPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The chart is kept in its own coordinates; drawn larger, the painter scales it.
    if (const double scale = drawingScale(this); scale != 1.0)
        p.scale(scale, scale);
    // The fresh drawing needs both a set function and a rendering for a picture file; on screen
    // the held image is shown, so a repaint costs no new drawing of the chart. Both branches draw
    // in laid-out coordinates, because the scale is already on the painter.
    if (m_drawFresh && renderingPicture())
        m_drawFresh(p);
    else
        p.drawImage(0, 0, m_image);
}

// Leaves a window that is complete but idle: the timers exist without running, and the texts, the
// settings and the real run come with initialize(). buildElements() has to come before newCycle(),
// which connects the cycle to the status label.
RecordingWindow::RecordingWindow(MainWindowHost& host, NoteDialogs& notes, QWidget* parent)
    : QWidget(parent)
    , m_host(host)
    , m_notes(notes)
{
    // Every caption of the window whole, in every language.
    fitTexts(this);
    setObjectName(u"frmAktMess"_s);
    fillBackground(this, QColor(192, 192, 192));
    buildElements();

    // Pairs the address of each timer member with its object name, so that one loop can create the
    // timers and store them in their members.
    const std::pair<QTimer**, const char*> timers[] = {{&m_labelTimer, "Timer1"},
                                                       {&m_cycleTimer, "Timer2"},
                                                       {&m_samplingTimer, "Timer3"},
                                                       {&m_chartTimer, "Timer4"},
                                                       {&m_logTimer, "Timer6"}};
    for (const auto& [timer, name] : timers) {
        *timer = new QTimer(this);
        (*timer)->setObjectName(QString::fromLatin1(name));
    }
    // The sampling counts whole seconds: keep its ticks close to them.
    m_samplingTimer->setTimerType(Qt::PreciseTimer);
    connect(m_labelTimer, &QTimer::timeout, this, &RecordingWindow::onLabelTimer);
    connect(m_cycleTimer, &QTimer::timeout, this, &RecordingWindow::onCycleTimer);
    connect(m_samplingTimer, &QTimer::timeout, this, &RecordingWindow::onSamplingTimer);
    connect(m_chartTimer, &QTimer::timeout, this, &RecordingWindow::onChartTimer);
    connect(m_logTimer, &QTimer::timeout, this, &RecordingWindow::onLogTimer);
    // A stand-by run with default times, since sampler() and log() dereference m_run without a
    // test. initialize() replaces it with one made from the chosen settings.
    m_run = std::make_unique<RecordingRun>(1, 120, 120, LogIntervalsMs[0]);
    m_chart.numbers = m_host.numberFormat();
    newCycle();

    // The function reads the members when it is called, not now, so a picture file gets the chart,
    // colours and averaging in force at that moment.
    m_chartPicture->setFreshDrawing([this](QPainter& p) {
        drawChart(p, designGeometry(m_chartPicture).size(), m_chart, m_colours, m_awaitingFirstValues,
                  averagingCount());
    });
    m_dialogs.openFileName = [](QWidget* owner, const QString& title, const QString& folder) {
        return QFileDialog::getOpenFileName(owner, title, folder, textOrDesign(TextId::DataFileFilter));
    };
    m_dialogs.askUnsaved = askLeaveQuestion;
}

// Detaching here deletes the cycle while m_run and the other members still live. Left to Qt's
// deletion of children, it would go only after they had been destroyed.
RecordingWindow::~RecordingWindow()
{
    detach();
}

// Creates each element once at its laid-out place; most texts are set later by initialize(), so
// that a change of language needs no rebuilding. The order matters at the end: the places of the
// right-hand column are collected when all its elements exist.
void RecordingWindow::buildElements()
{
    m_titleLabel = makeTitleLabel(this);
    m_titleLabel->setGeometry(twipsRect(0, 0, 18375, 495));

    m_chartFrame = new QFrame(this);
    m_chartFrame->setObjectName(u"Picture3"_s);
    m_chartFrame->setGeometry(chartFramePlace());
    m_chartFrame->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_chartPicture = new ChartPicture(m_chartFrame);
    m_chartPicture->setObjectName(u"Picture1"_s);

    // The first number is the caption's index in m_captions, which initialize() uses to set its
    // text; it follows no axis order (X is 12, Y is 9, Z is 10). The tops are 660 apart: 255 for
    // the heading, 375 for the value and a gap of 30.
    const std::tuple<int, int, QLabel**, const char*, bool> rows[] = {
        {8, 540, &m_resultantValue, "lblErsatzFSt", true},
        {12, 1200, &m_xValue, "lblxWert", false},
        {9, 1860, &m_yValue, "lblyWert", false},
        {10, 2520, &m_zValue, "lblzWert", false},
    };
    const QString heading = u"QLabel { background: rgb(224, 224, 224); border: 1px solid black; }"_s;
    const QString value = u"QLabel { background: white; border: 1px solid black; }"_s;
    for (const auto& [index, top, label, name, bold] : rows) {
        QLabel* h = makeLabel(this, u"Label4_%1"_s.arg(index), twipsRect(ColumnLeft, top, ColumnWidth, HeadingHeight));
        h->setStyleSheet(heading);
        h->setAlignment(Qt::AlignCenter);
        h->setFont(sansFont(8.25, bold));
        m_captions[std::size_t(index)] = h;
        *label = makeLabel(this, QString::fromLatin1(name),
                           twipsRect(ColumnLeft, top + HeadingHeight, ColumnWidth, ValueHeight));
        (*label)->setStyleSheet(value);
        (*label)->setAlignment(Qt::AlignCenter);
        (*label)->setFont(sansFont(12, bold));
    }

    m_durationFrame = new QFrame(this);
    m_durationFrame->setObjectName(u"shpZeit"_s);
    // Reaches 30 twips beyond the heading and value on each side: from 3180 - 30 = 3150 down to
    // 3150 + 690 = 3840, which leaves 30 before the status heading at 3870.
    m_durationFrame->setGeometry(
        twipsRect(ColumnLeft - 30, 3180 - 30, ColumnWidth + 60, HeadingHeight + ValueHeight + 60));
    // The labels bear their own borders; a second box around them would look like focus.
    m_durationFrame->setFrameStyle(QFrame::NoFrame);
    m_durationCaption = makeLabel(this, u"lblZeitHeader"_s, twipsRect(ColumnLeft, 3180, ColumnWidth, HeadingHeight));
    m_durationCaption->setStyleSheet(heading);
    m_durationCaption->setAlignment(Qt::AlignCenter);
    m_durationCaption->setFont(sansFont(8.25, false));
    m_durationLabel =
        makeLabel(this, u"lblZeit"_s, twipsRect(ColumnLeft, 3180 + HeadingHeight, ColumnWidth, ValueHeight));
    m_durationLabel->setStyleSheet(value);
    m_durationLabel->setAlignment(Qt::AlignCenter);
    m_durationLabel->setFont(sansFont(12, false));
    for (QWidget* w : std::initializer_list<QWidget*>{m_durationFrame, m_durationCaption, m_durationLabel})
        w->hide(); // the mode choice shows them

    m_captions[14] = makeLabel(this, u"Label4_14"_s, twipsRect(ColumnLeft, 3870, ColumnWidth, HeadingHeight));
    m_captions[14]->setStyleSheet(heading);
    m_captions[14]->setAlignment(Qt::AlignCenter);
    m_captions[14]->setFont(sansFont(8.25, false));
    m_captions[14]->setText(u"Status"_s);
    m_statusLabel =
        makeLabel(this, u"lblStatus"_s, twipsRect(ColumnLeft, 3870 + HeadingHeight, ColumnWidth, 2295 - HeadingHeight));
    m_statusLabel->setStyleSheet(value);
    m_statusLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_statusLabel->setFont(sansFont(9.75, false));
    m_statusLabel->setWordWrap(true);

    // Though hidden, its tick decides whether a log file is opened and whether the log timer
    // writes lines. chosen() sets the tick.
    m_logBox = new QCheckBox(this);
    m_logBox->setObjectName(u"chkProtokoll"_s);
    m_logBox->hide(); // never visible

    // Check box and colour box beside each value box: curves 4 (E), 1 (X), 2 (Y), 3 (Z).
    const std::tuple<int, int, int, const char*> checks[] = {{4, 540, 780, "Picture10"},
                                                             {1, 1200, 1440, "Picture7"},
                                                             {2, 1860, 2100, "Picture8"},
                                                             {3, 2520, 2760, "Picture9"}};
    for (const auto& [curve, top, boxTop, boxName] : checks) {
        auto* check = new QCheckBox(this);
        check->setObjectName(u"chkSelMessung_%1"_s.arg(curve));
        check->setGeometry(twipsRect(CheckLeft, top, 240, 240));
        check->setChecked(true);
        // The curve number itself is the index, so entry 0 stays null and loops over these arrays
        // must run from 1 to 4. The curves in m_chart count from 0: curve 4, the resultant, is
        // m_chart.curves[3].
        m_curveBoxes[std::size_t(curve)] = check;
        // The signal is clicked, not toggled, so the setChecked() calls in initialize() do not run
        // toggleCurve(). The curve number is copied into the function because the loop variable is
        // gone by the time of a click.
        connect(check, &QCheckBox::clicked, this, [this, c = curve] { toggleCurve(c); });
        auto* box = new QFrame(this);
        box->setObjectName(QString::fromLatin1(boxName));
        box->setGeometry(twipsRect(CheckLeft, boxTop, 195, 375));
        box->setFrameStyle(QFrame::Box | QFrame::Plain);
        m_colourBoxes[std::size_t(curve)] = box;
    }

    buildOptionsPanel();

    m_noteButton = new QPushButton(this);
    m_noteButton->setObjectName(u"cmdInfo"_s);
    m_noteButton->setGeometry(twipsRect(11550, 9270, 1515, 435));
    m_noteButton->setToolTip(textOrDesign(TextId::RecordingNoteTip));
    m_noteButton->setEnabled(false);
    connect(m_noteButton, &QPushButton::clicked, this, &RecordingWindow::showNote);
    buildMarkerElements();

    m_findingActions = addFindingActions(this);
    connect(m_findingActions.statistics, &QAction::triggered, this, &RecordingWindow::showStatistics);
    connect(m_findingActions.exportCsv, &QAction::triggered, this, &RecordingWindow::exportCsv);
    connect(m_findingActions.report, &QAction::triggered, this, [this] { saveReport(ReportFormat::Pdf); });
    connect(m_findingActions.reportOdt, &QAction::triggered, this, [this] { saveReport(ReportFormat::Odt); });
    connect(m_findingActions.compare, &QAction::triggered, this, &RecordingWindow::compareWith);
    m_archiveEntry = new ArchiveEntry(this, m_host);
    // The chosen assessment shows in the chart's band lines and in the statistics, so both are
    // renewed. The lines are set before the redraw, which would otherwise still show the old ones.
    connect(&m_host.assessmentChoice(), &AssessmentChoice::changed, this, [this] {
        applyBandLines();
        redraw();
        refreshStatistics();
    });
    // Remembers the laid-out place of each direct child that starts right of the chart frame, for
    // fitWidth() to shift. This must run after the last such element is made and before any
    // narrowing; an element added later would stay where it is. The contents of the options panel
    // are not listed, since they move with the panel.
    for (QObject* child : children())
        if (auto* w = qobject_cast<QWidget*>(child); w && w->x() > m_chartFrame->geometry().right())
            m_columnPlaces.emplace_back(w, w->geometry());
}

QRect RecordingWindow::chartFramePlace() const
{
    // Down to the window's bottom edge, its line included (laid out, it ran a pixel beyond it).
    constexpr int Top = 510;
    // The height is 9720 - 510 = 9210 twips. Only the right edge gives way to the narrowing, which
    // is in pixels and is therefore taken off after the conversion from twips.
    return twipsRect(60, Top, ChartFrameWidth, WindowHeight - Top).adjusted(0, 0, -m_narrowing, 0);
}

// Takes the whole shortfall out of the chart and shifts the column left by the same amount. A
// width above the laid-out one gives a narrowing of 0, so the window does not grow beyond its
// layout.
void RecordingWindow::fitWidth(int width)
{
    const int laidOut = px(WindowWidth);
    // Down to two fifths of its width, where the chart still holds its title.
    const int narrowing = std::clamp(laidOut - width, 0, px(ChartFrameWidth) * 3 / 5);
    if (narrowing == m_narrowing)
        return;
    // Set before chartFramePlace() is called below, which reads it.
    m_narrowing = narrowing;
    // Shifts from the remembered places, not from the present ones, so repeated fits do not add up
    // and a narrowing of 0 restores the layout exactly.
    for (const auto& [w, place] : m_columnPlaces)
        w->setGeometry(place.translated(-narrowing, 0));
    m_chartFrame->setGeometry(chartFramePlace());
    setFixedSize(laidOut - narrowing, px(WindowHeight));
    layOutChart();
}

// Builds the chart's choices: four line widths, each with a sample line and a label, and the light
// and dark backgrounds. The panel and the labels hand their events to eventFilter().
void RecordingWindow::buildOptionsPanel()
{
    m_optionsPanel = new QWidget(this);
    m_optionsPanel->setObjectName(u"Picture2"_s);
    m_optionsPanel->setGeometry(twipsRect(ColumnLeft, 6960, ColumnWidth, 2235));
    fillBackground(m_optionsPanel, QColor(192, 192, 192));
    m_optionsPanel->setMouseTracking(true);
    m_optionsPanel->installEventFilter(this);

    m_captions[13] = makeLabel(m_optionsPanel, u"Label4_13"_s, twipsRect(0, 0, ColumnWidth, HeadingHeight));
    m_captions[13]->setAlignment(Qt::AlignCenter);
    m_captions[13]->setFont(sansFont(8.25, true));

    // The marker lies under the labels it frames.
    m_hoverMarker = new QFrame(m_optionsPanel);
    m_hoverMarker->setObjectName(u"shpMarker"_s);
    fillBackground(m_hoverMarker, palette().color(QPalette::Highlight));
    m_hoverMarker->hide();

    const std::array<int, 4> sampleTops{450, 660, 900, 1140};
    const std::array<int, 4> labelTops{360, 570, 810, 1050};
    // Choices count from 0 while the labels count from 1: k = 0 is shown as "1 pt" and has a
    // sample 15 twips high.
    for (std::size_t k = 0; k < 4; ++k) {
        m_lineSamples[k] = makeClickLabel(m_optionsPanel, u"lblKurve_%1"_s.arg(k),
                                          twipsRect(90, sampleTops[k], 975, SampleHeights[k]));
        // At least one pixel, so that the thinnest sample stays visible if its 15 twips convert to
        // less than one.
        m_lineSamples[k]->setFixedHeight(std::max(1, px(SampleHeights[k])));
        fillBackground(m_lineSamples[k], palette().color(QPalette::WindowText));
        m_lineWidthLabels[k] =
            makeClickLabel(m_optionsPanel, u"lblKurve2_%1"_s.arg(k), twipsRect(1080, labelTops[k], 375, 225));
        m_lineWidthLabels[k]->setText(u"%1 pt"_s.arg(k + 1));
        m_lineWidthLabels[k]->setFont(sansFont(8.25, false));
        fillBackground(m_lineWidthLabels[k], Qt::white);
        m_lineWidthLabels[k]->installEventFilter(this);
        connect(m_lineSamples[k], &ClickLabel::clicked, this, [this, k] { setLineWidth(int(k)); });
        connect(m_lineWidthLabels[k], &ClickLabel::clicked, this, [this, k] { chooseLineWidth(int(k)); });
    }
    const std::array<int, 2> hgTops{1410, 1770};
    for (std::size_t k = 0; k < 2; ++k) {
        m_backgroundLabels[k] =
            makeClickLabel(m_optionsPanel, u"lblHG_%1"_s.arg(k), twipsRect(90, hgTops[k], 1305, 315));
        m_backgroundLabels[k]->setAlignment(Qt::AlignCenter);
        m_backgroundLabels[k]->setFont(sansFont(9.75, false));
        m_backgroundLabels[k]->installEventFilter(this);
        connect(m_backgroundLabels[k], &ClickLabel::clicked, this, [this, k] { chooseBackground(int(k)); });
    }
    m_widthChoiceFrame = makeChoiceFrame(m_optionsPanel, u"shpWidthChoice"_s);
    m_backgroundChoiceFrame = makeChoiceFrame(m_optionsPanel, u"shpBackgroundChoice"_s);
    fillBackground(m_backgroundLabels[0], Qt::white);
    fillBackground(m_backgroundLabels[1], QColor(128, 128, 128));
    // Works on a copy of the label's palette, so that only the text turns white, readable on the
    // dark grey, and the other colours stay as they are.
    QPalette p = m_backgroundLabels[1]->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    m_backgroundLabels[1]->setPalette(p);
}

// Replaces the measurement cycle by a fresh one; deleting the old one also drops its connections.
// m_cycle may be null here, as it is after detach(). The probe and the selection are passed as
// functions, so the cycle can ask for the present ones instead of keeping those of its creation.
void RecordingWindow::newCycle()
{
    delete m_cycle;
    SettingsBar* bar = m_host.settingsBar();
    m_cycle =
        new MeasurementCycle([this] { return m_host.measuringProbe(); }, m_host.calibration(), m_host.numberFormat(),
                             [bar] { return bar->selection(); }, StatusTextStyle::Recording, this);
    connect(m_cycle, &MeasurementCycle::rawAxisRead, this,
            [this](Axis axis, int raw) { m_host.showRawAxis(axis, raw); });
    connect(m_cycle, &MeasurementCycle::statusCodeRead, this,
            [this](std::optional<int> code) { m_host.showStatusCode(code); });
    connect(m_cycle, &MeasurementCycle::batteryRead, this,
            [this](const std::optional<BatteryReading>& battery) { m_host.showBattery(battery); });
    connect(m_cycle, &MeasurementCycle::statusText, m_statusLabel, &QLabel::setText);
    // m_run is looked up at each reading, so a run that initialize() has put in place since is the
    // one that gets it. The range index is the settings bar's at the moment the cycle finishes.
    connect(m_cycle, &MeasurementCycle::finished, this, [this, bar] {
        if (m_cycle)
            m_run->deliver(m_cycle->reading(), bar->rangeBox()->currentIndex(), m_host.numberFormat());
    });
}

// Brings the window to its idle state: texts in the active language, commands for a stopped
// recording, all curves shown, light background, and a new run with the times now chosen. The
// former run and its log object go with the replacement.
void RecordingWindow::initialize()
{
    m_titleLabel->setText(text(TextId::RecordingTitle));
    m_logBox->setText(text(TextId::RecordingLogReadings));
    m_captions[8]->setText(text(TextId::RecordingResultant));
    m_captions[12]->setText(text(TextId::RecordingX));
    m_captions[9]->setText(text(TextId::RecordingY));
    m_captions[10]->setText(text(TextId::RecordingZ));
    m_durationCaption->setText(text(TextId::RecordingDuration));
    m_captions[13]->setText(text(TextId::RecordingChart));
    m_backgroundLabels[0]->setText(text(TextId::ChartLight));
    m_backgroundLabels[1]->setText(text(TextId::ChartDark));
    m_noteButton->setText(text(TextId::RecordingNoteButton));
    m_markerButton->setText(textOrDesign(TextId::MarkerButton));
    m_markerButton->setToolTip(textOrDesign(TextId::MarkerButtonTip));
    m_findingActions.retranslate();
    m_archiveEntry->retranslate();
    nameForScreenReader();

    m_host.setCommandEnabled(HostCommand::Start, true);
    m_host.setCommandEnabled(HostCommand::Stop, false); // until a start
    // The open command shows a saved recording in this window.
    m_host.setCommandEnabled(HostCommand::Replay, true);
    m_host.setCommandEnabled(HostCommand::Save, true);

    // Keeps a narrowing that fitWidth() has already made instead of going back to the full width.
    setFixedSize(px(WindowWidth) - m_narrowing, px(WindowHeight));

    SettingsBar* bar = m_host.settingsBar();
    computeConversionFactors(m_host.calibration(), bar->selection()); // the start reports a refusal
    // The chart averages as the saved file will say, whichever way led here.
    m_host.settingsInForce().fillAveragingCounts();

    for (int i = 1; i <= 4; ++i)
        m_curveBoxes[std::size_t(i)]->setChecked(true);
    // The interval is the number at the start of the box's text, at least 1 so that it is never
    // zero seconds.
    m_sampleInterval = std::max(1, leadingNumber(bar->intervalBox()->currentText()));
    // The duration is chosen in minutes but counted in seconds: 2 minutes give 120.
    m_recordingDuration = m_host.settingsInForce().selectedMinutes * 60;
    m_chartSpan = std::max(1, m_host.settingsInForce().selectedSeconds);
    // A combo box without a selection has index -1; the clamp turns that into 0, so the index
    // always lies within LogIntervalsMs.
    const int intervalIndex = std::clamp(bar->intervalBox()->currentIndex(), 0, 3);
    m_run = std::make_unique<RecordingRun>(m_sampleInterval, m_recordingDuration, m_chartSpan,
                                           LogIntervalsMs[std::size_t(intervalIndex)]);
    m_chart.allocate(m_chartSpan);

    // The boxes count from 1 and the colours from 0. The curves below take their colours from the
    // same list, so each box matches its curve.
    for (int i = 1; i <= 4; ++i)
        fillBackground(m_colourBoxes[std::size_t(i)], curveColours()[std::size_t(i - 1)]);
    for (std::size_t i = 0; i < 4; ++i) {
        CurveRecord& c = m_chart.curves[i];
        c.shown = 1;
        c.lineWidth = 2;
        c.colour = curveColours()[i];
        c.pointCount = 0;
    }
    m_backgroundMode = 0;
    // The axis colour is taken from these colours, so they are set first; layOutChart() then draws
    // with both.
    m_colours = backgroundColours(0);
    m_chart.axisColour = m_colours.axis;
    markChosenOptions();
    layOutChart();

    // Stopped before the intervals are set, since setting the interval of a running timer starts
    // it anew. The log timer gets no interval here: startMeasurement() sets it from the interval
    // box.
    stopTimers();
    m_running = false;
    m_awaitingFirstValues = false;
    m_labelTimer->setInterval(DisplayIntervalMs);
    m_cycleTimer->setInterval(CycleIntervalMs);
    m_samplingTimer->setInterval(SamplingIntervalMs);
    m_chartTimer->setInterval(ChartIntervalMs);
    newCycle();
    const QTime time = m_host.now().time();
    // The seed is the second within the current hour, 0 to 3599: at 14:25:10 it is 25 * 60 + 10 =
    // 1510.
    m_host.probeChoice()->demo().seedRandom(std::uint32_t(time.minute() * 60 + time.second()));
    move(0, 0);
}

void RecordingWindow::setTitle(const QString& title)
{
    m_title = title;
    m_titleLabel->setText(title);
}

void RecordingWindow::chosen()
{
    m_logBox->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{m_durationFrame, m_durationCaption, m_durationLabel})
        w->show();
    showRecordingTime();
}

// Has to run before startMeasurement(), which keeps the run record only if the log is already
// open.
void RecordingWindow::prepareStart()
{
    openLogFile();
    m_noteButton->setEnabled(true);
    layOutChart();
}

// Clears what the previous recording left, then waits in two steps: for the probe to take its
// settings and for the cycle's first values. Only the inner callback sets m_running and starts the
// timers. Until then m_awaitingFirstValues marks the start as under way.
void RecordingWindow::startMeasurement()
{
    m_notes.discard(NoteKind::Recording);
    const SettingsBar* bar = m_host.settingsBar();
    RecordingHeader settings;
    settings.range = bar->rangeBox()->currentText();
    settings.interval = bar->intervalBox()->currentText();
    settings.duration = bar->durationBox()->currentText();
    settings.averaging = bar->averagingBox()->currentText();
    settings.filter = bar->filterBox()->currentText();
    m_recordedSettings = settings;
    keepRunRecord(settings);
    const int index = std::clamp(m_host.settingsBar()->intervalBox()->currentIndex(), 0, 3);
    // Log timer and run must have the same interval: index 2 gives both 4000 ms.
    m_logTimer->setInterval(LogIntervalsMs[std::size_t(index)]);
    m_run->setLogInterval(m_logTimer->interval());
    stopTimers();
    m_running = false;
    // The callbacks below keep this number. If this start makes it 5 and a stop makes it 6 before
    // the probe answers, they see 5 against 6 and return without starting a timer.
    const unsigned generation = ++m_runGeneration;
    m_awaitingFirstValues = true;
    for (QLabel* label : {m_resultantValue, m_xValue, m_yValue, m_zValue})
        label->clear();
    for (CurveRecord& c : m_chart.curves)
        c.pointCount = 0;
    m_live.clear();
    m_shownFile.reset();
    m_archiveEntry->setFile({});
    m_markers.clear();
    m_liveResultants.clear();
    m_away.clear();
    // Markers and stretches without the probe are emptied above first, so that what is kept beside
    // the log is the empty state of this recording.
    keepMarkers(); // no markers of an earlier recording beside the new log
    showMarkers();
    m_overflow = {};
    refreshStatistics();
    reapplyBackground();
    // Gives the run a time base while it waits. It is started again when the first values arrive,
    // so if the probe takes 3 seconds, a recording of 120 seconds still gets its full 120.
    m_run->start(m_host.monotonicMs());
    const MeasureSelection sel = m_host.settingsBar()->selection();
    // In demo mode this returns at once; with the probe the recording begins once the probe
    // has its settings and has given its first values, and its time counts from then.
    m_host.measuringProbe()->sendMeasureSettings(this, sel.rangeIndex, sel.filterIndex, [this, generation] {
        // The probe's answer can come after a stop, a newer start or detach(), which also leaves
        // no cycle to wait for.
        if (generation != m_runGeneration || !m_cycle)
            return;
        afterFirstValues(*m_cycle, [this, generation] {
            // Tested a second time because the recording may have been stopped while the first
            // values were awaited.
            if (generation != m_runGeneration)
                return;
            m_run->start(m_host.monotonicMs());
            m_awaitingFirstValues = false;
            // Set before showRecordingTime(), which would otherwise show the chosen duration
            // instead of the running clock.
            m_running = true;
            onLabelTimer(); // the first values on screen at once
            showRecordingTime();
            for (QTimer* t : {m_labelTimer, m_cycleTimer, m_samplingTimer, m_chartTimer, m_logTimer})
                t->start();
            m_markerButton->setEnabled(true);
            m_host.setCommandEnabled(HostCommand::Start, false);
            m_host.setCommandEnabled(HostCommand::Stop, true);
        });
    });
}

// Ends a recording, and equally a start that still waits for the probe. onSamplingTimer() comes
// here too when the duration is over, so both ways leave the same state.
void RecordingWindow::stopMeasurement()
{
    stopTimers();
    // Has to be asked before m_running is cleared. A stop during the wait for the first values
    // leaves m_unsaved as it was, since that start has recorded nothing.
    if (m_running)
        m_unsaved = m_run->linesMade() > 0;
    m_running = false;
    m_markerButton->setEnabled(false);
    // Makes the callbacks of a start that is still waiting do nothing when they come.
    ++m_runGeneration;
    m_awaitingFirstValues = false;
    showRecordingTime();
    SettingsBar* bar = m_host.settingsBar();
    bar->unlockSettingsBar();
    m_host.setCommandEnabled(HostCommand::Save, true);
    closeLogFile();
    bar->durationBox()->setEnabled(true);
    m_host.setCommandEnabled(HostCommand::Start, true);
    m_host.setCommandEnabled(HostCommand::Stop, false); // nothing runs to be stopped
    m_host.setCommandEnabled(HostCommand::Replay, true);
}

void RecordingWindow::stopTimers()
{
    for (QTimer* t : {m_labelTimer, m_cycleTimer, m_samplingTimer, m_chartTimer, m_logTimer})
        t->stop();
}

// Cuts the window off from the probe and from a shown file. It may run more than once, on closing
// and again on destruction: the second time m_cycle is null and deleting it has no effect. Closing
// the log belongs to stopMeasurement(), not to this.
void RecordingWindow::detach()
{
    stopTimers();
    m_running = false;
    ++m_runGeneration;
    m_noteButton->setEnabled(false);
    // The shown file's note goes with it: the next recording's note is a new one to write.
    if (m_showsFile)
        m_notes.discard(NoteKind::Recording);
    m_showsFile = false;
    m_shownFile.reset();
    m_archiveEntry->setFile({});
    // Its job on the link is dropped with it; replies still on the wire are read but not used.
    delete m_cycle;
    m_cycle = nullptr;
}

void RecordingWindow::closeEvent(QCloseEvent* event)
{
    detach();
    QWidget::closeEvent(event);
}

// A file that cannot be opened does not prevent the recording, whose lines are then kept in
// memory. The reason stays in m_logOpenError until the next opening.
void RecordingWindow::openLogFile()
{
    m_logOpenError.reset();
    if (!m_logBox->isChecked())
        return;
    if (const auto error = m_run->log().open(logPath())) {
        m_logOpenError = *error;
        // Counts as told, so that tellLogTrouble() does not add a second notice about the same
        // log.
        m_logTroubleTold = true;
        m_host.showNotice(
            u"%1\n\n%2"_s.arg(textOrDesign(TextId::LogUnusable).arg(*error), textOrDesign(TextId::LogKeptInMemory)));
    }
}

void RecordingWindow::closeLogFile()
{
    if (m_logBox->isChecked())
        m_run->log().close();
    // The recording ended: its log is no longer one that a crash left.
    if (m_runFileWritten) {
        // Cleared before the marking, so a failure is reported once and not tried again at the
        // next close.
        m_runFileWritten = false;
        if (const auto error = markRunEnded(logPath(), m_host.now()))
            m_host.showNotice(*error);
    }
}

// The one source of the log's path: the log itself, the run record beside it and the search for a
// left recording must all agree on it.
QString RecordingWindow::logPath() const
{
    return m_host.files().writable(QString::fromLatin1(LogFileName));
}

// Writes the settings and the start time beside the log, so that a log left without its stop can
// still be saved with them. Without an open log there is nothing to describe, and m_runFileWritten
// stays false, which also keeps closeLogFile() from marking a record this recording did not write.
void RecordingWindow::keepRunRecord(const RecordingHeader& settings)
{
    m_runFileWritten = false;
    if (!m_run->log().isOpen())
        return;
    const QString path = runFilePath(logPath());
    if (const auto why = writeRunRecord(path, RunRecord{settings, m_host.now(), {}})) {
        // An older one would give this log the settings of another recording.
        QFile::remove(path);
        m_host.showNotice(textOrDesign(TextId::RunFileNotSaved).arg(QDir::toNativeSeparators(path), *why));
        return;
    }
    m_runFileWritten = true;
}

bool RecordingWindow::mayStart()
{
    QString problem;
    const auto left = findLeftRecording(logPath(), &problem);
    if (!left)
        return true;
    const QString question =
        leftRecordingSummary(*left, logPath()) + u"\n\n"_s + textOrDesign(TextId::LeftRecordingStart);
    switch (askSaveOrDiscard(this, question, textOrDesign(TextId::LeaveCancel), u"msgLeftRecording"_s)) {
    // Whether the save went through is judged by looking again: if the user gave it up, the left
    // recording is still found and nothing starts.
    case LeaveAnswer::Save: saveMeasurement(); return !findLeftRecording(logPath(), &problem);
    case LeaveAnswer::Discard:
        // If the end cannot be marked, the user is told, but the start goes ahead because
        // discarding was the answer.
        if (const auto error = markRunEnded(logPath(), m_host.now()))
            m_host.showNotice(*error);
        return true;
    case LeaveAnswer::Cancel: break;
    }
    return false;
}

// The note dialog outlives this window, so its actions hold a QPointer, which turns null when the
// window is destroyed. Saving then reports false and the measurement mode is 0, instead of a use
// of the destroyed window.
void RecordingWindow::showNote()
{
    NoteDialog& note = m_notes.dialog(NoteKind::Recording);
    QPointer<RecordingWindow> self(this);
    note.setSaveAction([self] { return self && self->saveRecording(); },
                       [self] { return self ? self->m_host.settingsInForce().measurementMode : 0; });
    note.showModal(false, this);
}

QStringList RecordingWindow::shownValues() const
{
    return {m_resultantValue->text(), m_xValue->text(), m_yValue->text(), m_zValue->text()};
}

// Shows the cycle's present reading without asking the probe for a new one. For a range without
// known decimals the labels keep their former texts.
void RecordingWindow::onLabelTimer()
{
    if (!m_cycle)
        return;
    const int rangeIndex = m_host.settingsBar()->rangeBox()->currentIndex();
    const std::optional<int> decimals = rangeDecimals(rangeIndex);
    if (!decimals)
        return;
    const CycleReading& r = m_cycle->reading();
    // Dereferenced without a test: logTextsOf() must give texts for every range that
    // rangeDecimals() accepts above.
    m_valueTexts = *logTextsOf(r, rangeIndex, m_host.numberFormat());
    // Set before the loop over the axes, so that an overflowing axis can still replace it.
    m_resultantValue->setText(fieldValueText(r.resultant, rangeIndex, m_host.numberFormat()));
    m_overflow = {};
    const std::tuple<QLabel*, float, Axis> axes[] = {
        {m_xValue, r.x, Axis::X}, {m_yValue, r.y, Axis::Y}, {m_zValue, r.z, Axis::Z}};
    for (const auto& [label, value, axis] : axes) {
        label->setText(fieldValueText(value, rangeIndex, m_host.numberFormat()));
        // Overflow is judged by the raw axis value, not by the converted one; an axis without a
        // raw value counts as 0. One overflowing axis makes the resultant overflow too: for Y,
        // entries 0 and 2 of m_overflow are set.
        if (isOverflow(m_host.rawAxis(axis).value_or(0))) {
            label->setText(RecordingOverflowText);
            m_resultantValue->setText(RecordingOverflowText);
            m_overflow[0] = m_overflow[1 + std::size_t(axis)] = true;
        }
    }
}

void RecordingWindow::onCycleTimer()
{
    if (m_cycle)
        m_cycle->tick(); // a cycle still on the wire makes this tick skip
}

// While nothing runs, shows the chosen duration, otherwise the elapsed and the remaining time. The
// clamp keeps both from going negative when a tick comes late. After 3725 of 7200 seconds the
// label says 1:02:05, with 0:57:55 left.
void RecordingWindow::showRecordingTime()
{
    if (!m_running || !m_run) {
        m_durationLabel->setText(
            durationShownText(m_host.settingsBar()->durationBox()->currentText(), activeLanguage()));
        return;
    }
    // A night's recording: how long it ran and how long it still runs.
    const qint64 elapsed =
        std::clamp<qint64>(RecordingSampler::wholeSeconds(m_run->sampler().recordingStartMs(), m_host.monotonicMs()), 0,
                           m_recordingDuration);
    const auto clock = [](qint64 seconds) {
        return u"%1:%2:%3"_s.arg(seconds / 3600)
            .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    };
    m_durationLabel->setText(clock(elapsed) + u'\n'
                             + textOrDesign(TextId::TimeLeft).arg(clock(m_recordingDuration - elapsed)));
}

// Run times are measured on the monotonic clock, so a change of the system time does not lengthen
// or shorten the recording; the wall clock is passed along for the log line.
void RecordingWindow::onSamplingTimer()
{
    // The run writes the last line itself within sample(), so only a comparison of the counts
    // shows whether one was added.
    const int linesBefore = m_run->linesMade();
    const SamplingTick tick = m_run->sample(m_host.monotonicMs(), m_chart, m_host.now());
    if (m_run->linesMade() > linesBefore)
        addLiveReading(); // the last interval's line, written by the tick that ends the recording
    if (tick.ended) {
        // Told before stopMeasurement() closes the log whose error is asked for.
        tellLogTrouble();
        stopMeasurement();
        redraw(); // the finished page, restored when the last tick began a new one
    }
    showRecordingTime();
}

void RecordingWindow::onChartTimer()
{
    layOutChart();
    refreshStatistics();
}

// The return value tells whether the writing went well, the count whether a line was made. The two
// are tested apart because a reading that a full disk keeps out of the file still belongs to the
// recording and its statistics.
void RecordingWindow::onLogTimer()
{
    if (!m_logBox->isChecked())
        return;
    const int linesBefore = m_run->linesMade();
    if (!m_run->writeLogLine(m_host.now(), m_host.monotonicMs()))
        tellLogTrouble();
    if (m_run->linesMade() > linesBefore)
        addLiveReading();
}

void RecordingWindow::tellLogTrouble()
{
    const std::optional<QString>& error = m_run->log().writeError();
    // Writing can fail again at each interval; the flag leaves it at one notice instead of one per
    // line.
    if (m_logTroubleTold || !error)
        return;
    m_logTroubleTold = true;
    m_host.showNotice(
        u"%1\n\n%2"_s.arg(textOrDesign(TextId::LogIncomplete).arg(*error), textOrDesign(TextId::LogKeptInMemory)));
}

} // namespace kavelo
