#include "recording/recordingwindow.h"

#include "calibration/factors.h"
#include "common/fittext.h"
#include "common/mainwindowhost.h"
#include "common/programtexts.h"
#include "common/settingsbar.h"
#include "common/sharedstate.h"
#include "common/texttable.h"
#include "findings/assessmentchoice.h"
#include "findings/bandview.h"
#include "findings/findingtexts.h"
#include "measurement/displayformat.h"
#include "notes/notedialog.h"
#include "output/picturefile.h"
#include "platform/clicklabel.h"
#include "platform/drawingscale.h"
#include "platform/formelements.h"
#include "platform/inputfile.h"
#include "platform/outputfile.h"
#include "platform/titlelabel.h"
#include "platform/twips.h"
#include "probe/commands.h"
#include "probe/demo.h"
#include "recording/recordingcsv.h"
#include "recording/recordingreport.h"
#include "recording/recordingstats.h"
#include "recording/replay.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

constexpr int WindowWidth = 13405;
constexpr int WindowHeight = 9720;
constexpr int ColumnLeft = 11520;
constexpr int ColumnWidth = 1545;
constexpr int HeadingHeight = 255;
constexpr int ValueHeight = 375;
constexpr int CheckLeft = 13140;
// The options panel's marker keeps this left edge and width beside the width labels.
constexpr int MarkerLeft = 60;
constexpr int MarkerWidth = 1395;
constexpr std::array<int, 4> SampleHeights{15, 30, 45, 60};

ClickLabel* MakeClickLabel(QWidget* parent, const QString& name, QRect rect)
{
    auto* label = new ClickLabel(parent);
    label->setObjectName(name);
    label->setGeometry(rect);
    return label;
}

void SetBackground(QWidget* w, const QColor& colour)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
}

} // namespace

void ChartPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The chart is kept in its own coordinates; drawn larger, the painter scales it.
    if (const double scale = DrawingScale(this); scale != 1.0)
        p.scale(scale, scale);
    if (drawFresh && RenderingPicture())
        drawFresh(p);
    else
        p.drawImage(0, 0, m_image);
}

RecordingWindow::RecordingWindow(MainWindowHost& host, QWidget* parent)
    : QWidget(parent)
    , m_host(host)
{
    // Every caption of the window whole, in every language.
    FitTexts(this);
    setObjectName(u"frmAktMess"_s);
    SetBackground(this, QColor(192, 192, 192));
    buildElements();

    const std::pair<QTimer**, const char*> timers[] = {
        {&Timer1, "Timer1"}, {&Timer2, "Timer2"}, {&Timer3, "Timer3"}, {&Timer4, "Timer4"}, {&Timer6, "Timer6"}};
    for (const auto& [timer, name] : timers) {
        *timer = new QTimer(this);
        (*timer)->setObjectName(QString::fromLatin1(name));
    }
    // The sampling counts whole seconds: keep its ticks close to them.
    Timer3->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, &RecordingWindow::Timer1_Timer);
    connect(Timer2, &QTimer::timeout, this, &RecordingWindow::Timer2_Timer);
    connect(Timer3, &QTimer::timeout, this, &RecordingWindow::Timer3_Timer);
    connect(Timer4, &QTimer::timeout, this, &RecordingWindow::Timer4_Timer);
    connect(Timer6, &QTimer::timeout, this, &RecordingWindow::Timer6_Timer);
    m_run = std::make_unique<RecordingRun>(1, 120, 120, ProtocolIntervalsMs[0]);
    newCycle();

    Picture1->drawFresh = [this](QPainter& p) {
        DrawChart(p, DesignGeometry(Picture1).size(), m_chart, m_colours, StopFlag == 1, averagingCount());
    };
    dialogs.openFileName = [](QWidget* owner, const QString& title, const QString& folder) {
        return QFileDialog::getOpenFileName(owner, title, folder, TextOrDesign(DataFileFilterText));
    };
    dialogs.askUnsaved = AskLeaveQuestion;
}

RecordingWindow::~RecordingWindow()
{
    Unload();
}

void RecordingWindow::buildElements()
{
    lblWindow = MakeTitleLabel(this);
    lblWindow->setGeometry(TwipsRect(0, 0, 18375, 495));

    Picture3 = new QFrame(this);
    Picture3->setObjectName(u"Picture3"_s);
    Picture3->setGeometry(TwipsRect(60, 510, 11325, 9225));
    Picture3->setFrameStyle(QFrame::Box | QFrame::Plain);
    Picture1 = new ChartPicture(Picture3);
    Picture1->setObjectName(u"Picture1"_s);

    const std::tuple<int, int, QLabel**, const char*, bool> rows[] = {
        {8, 540, &lblErsatzFSt, "lblErsatzFSt", true},
        {12, 1200, &lblxWert, "lblxWert", false},
        {9, 1860, &lblyWert, "lblyWert", false},
        {10, 2520, &lblzWert, "lblzWert", false},
    };
    const QString heading = u"QLabel { background: rgb(224, 224, 224); border: 1px solid black; }"_s;
    const QString value = u"QLabel { background: white; border: 1px solid black; }"_s;
    for (const auto& [index, top, label, name, bold] : rows) {
        QLabel* h = MakeLabel(this, u"Label4_%1"_s.arg(index), TwipsRect(ColumnLeft, top, ColumnWidth, HeadingHeight));
        h->setStyleSheet(heading);
        h->setAlignment(Qt::AlignCenter);
        h->setFont(SansFont(8.25, bold));
        Label4[std::size_t(index)] = h;
        *label = MakeLabel(this, QString::fromLatin1(name),
                           TwipsRect(ColumnLeft, top + HeadingHeight, ColumnWidth, ValueHeight));
        (*label)->setStyleSheet(value);
        (*label)->setAlignment(Qt::AlignCenter);
        (*label)->setFont(SansFont(12, bold));
    }

    shpZeit = new QFrame(this);
    shpZeit->setObjectName(u"shpZeit"_s);
    shpZeit->setGeometry(TwipsRect(ColumnLeft - 30, 3180 - 30, ColumnWidth + 60, HeadingHeight + ValueHeight + 60));
    // The labels bear their own borders; a second box around them would look like focus.
    shpZeit->setFrameStyle(QFrame::NoFrame);
    lblZeitHeader = MakeLabel(this, u"lblZeitHeader"_s, TwipsRect(ColumnLeft, 3180, ColumnWidth, HeadingHeight));
    lblZeitHeader->setStyleSheet(heading);
    lblZeitHeader->setAlignment(Qt::AlignCenter);
    lblZeitHeader->setFont(SansFont(8.25, false));
    lblZeit = MakeLabel(this, u"lblZeit"_s, TwipsRect(ColumnLeft, 3180 + HeadingHeight, ColumnWidth, ValueHeight));
    lblZeit->setStyleSheet(value);
    lblZeit->setAlignment(Qt::AlignCenter);
    lblZeit->setFont(SansFont(12, false));
    for (QWidget* w : std::initializer_list<QWidget*>{shpZeit, lblZeitHeader, lblZeit})
        w->hide(); // the mode choice shows them

    Label4[14] = MakeLabel(this, u"Label4_14"_s, TwipsRect(ColumnLeft, 3870, ColumnWidth, HeadingHeight));
    Label4[14]->setStyleSheet(heading);
    Label4[14]->setAlignment(Qt::AlignCenter);
    Label4[14]->setFont(SansFont(8.25, false));
    Label4[14]->setText(u"Status"_s);
    lblStatus =
        MakeLabel(this, u"lblStatus"_s, TwipsRect(ColumnLeft, 3870 + HeadingHeight, ColumnWidth, 2775 - HeadingHeight));
    lblStatus->setStyleSheet(value);
    lblStatus->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblStatus->setFont(SansFont(9.75, false));
    lblStatus->setWordWrap(true);

    chkProtokoll = new QCheckBox(this);
    chkProtokoll->setObjectName(u"chkProtokoll"_s);
    chkProtokoll->hide(); // never visible

    // Check box and colour box beside each value box: curves 4 (E), 1 (X), 2 (Y), 3 (Z).
    const std::tuple<int, int, int, const char*> checks[] = {{4, 540, 780, "Picture10"},
                                                             {1, 1200, 1440, "Picture7"},
                                                             {2, 1860, 2100, "Picture8"},
                                                             {3, 2520, 2760, "Picture9"}};
    for (const auto& [curve, top, boxTop, boxName] : checks) {
        auto* check = new QCheckBox(this);
        check->setObjectName(u"chkSelMessung_%1"_s.arg(curve));
        check->setGeometry(TwipsRect(CheckLeft, top, 240, 240));
        check->setChecked(true);
        chkSelMessung[std::size_t(curve)] = check;
        connect(check, &QCheckBox::clicked, this, [this, c = curve] { chkSelMessung_Click(c); });
        auto* box = new QFrame(this);
        box->setObjectName(QString::fromLatin1(boxName));
        box->setGeometry(TwipsRect(CheckLeft, boxTop, 195, 375));
        box->setFrameStyle(QFrame::Box | QFrame::Plain);
        colourBox[std::size_t(curve)] = box;
    }

    buildOptionsPanel();

    cmdInfo = new QPushButton(this);
    cmdInfo->setObjectName(u"cmdInfo"_s);
    cmdInfo->setGeometry(TwipsRect(11550, 9270, 1515, 435));
    cmdInfo->setToolTip(TextOrDesign(RecordingNoteTipText));
    cmdInfo->setEnabled(false);
    connect(cmdInfo, &QPushButton::clicked, this, &RecordingWindow::cmdInfo_Click);

    findingActions = AddFindingActions(this);
    connect(findingActions.statistics, &QAction::triggered, this, &RecordingWindow::showStatistics);
    connect(findingActions.exportCsv, &QAction::triggered, this, &RecordingWindow::exportCsv);
    connect(findingActions.report, &QAction::triggered, this, &RecordingWindow::saveReport);
    connect(findingActions.compare, &QAction::triggered, this, &RecordingWindow::compareWith);
    connect(&AssessmentChoice::instance(), &AssessmentChoice::changed, this, [this] {
        applyBandLines();
        redraw();
        refreshStatistics();
    });
}

void RecordingWindow::buildOptionsPanel()
{
    Picture2 = new QWidget(this);
    Picture2->setObjectName(u"Picture2"_s);
    Picture2->setGeometry(TwipsRect(ColumnLeft, 6960, ColumnWidth, 2235));
    SetBackground(Picture2, QColor(192, 192, 192));
    Picture2->setMouseTracking(true);
    Picture2->installEventFilter(this);

    Label4[13] = MakeLabel(Picture2, u"Label4_13"_s, TwipsRect(0, 0, ColumnWidth, HeadingHeight));
    Label4[13]->setAlignment(Qt::AlignCenter);
    Label4[13]->setFont(SansFont(8.25, true));

    // The marker lies under the labels it frames.
    shpMarker = new QFrame(Picture2);
    shpMarker->setObjectName(u"shpMarker"_s);
    SetBackground(shpMarker, palette().color(QPalette::Highlight));
    shpMarker->hide();

    const std::array<int, 4> sampleTops{450, 660, 900, 1140};
    const std::array<int, 4> labelTops{360, 570, 810, 1050};
    for (std::size_t k = 0; k < 4; ++k) {
        lblKurve[k] =
            MakeClickLabel(Picture2, u"lblKurve_%1"_s.arg(k), TwipsRect(90, sampleTops[k], 975, SampleHeights[k]));
        lblKurve[k]->setFixedHeight(std::max(1, Px(SampleHeights[k])));
        SetBackground(lblKurve[k], palette().color(QPalette::WindowText));
        lblKurve2[k] = MakeClickLabel(Picture2, u"lblKurve2_%1"_s.arg(k), TwipsRect(1080, labelTops[k], 375, 225));
        lblKurve2[k]->setText(u"%1 pt"_s.arg(k + 1));
        lblKurve2[k]->setFont(SansFont(8.25, false));
        SetBackground(lblKurve2[k], Qt::white);
        lblKurve2[k]->installEventFilter(this);
        connect(lblKurve[k], &ClickLabel::clicked, this, [this, k] { lblKurve_Click(int(k)); });
        connect(lblKurve2[k], &ClickLabel::clicked, this, [this, k] { lblKurve2_Click(int(k)); });
    }
    const std::array<int, 2> hgTops{1410, 1770};
    for (std::size_t k = 0; k < 2; ++k) {
        lblHG[k] = MakeClickLabel(Picture2, u"lblHG_%1"_s.arg(k), TwipsRect(90, hgTops[k], 1305, 315));
        lblHG[k]->setAlignment(Qt::AlignCenter);
        lblHG[k]->setFont(SansFont(9.75, false));
        lblHG[k]->installEventFilter(this);
        connect(lblHG[k], &ClickLabel::clicked, this, [this, k] { lblHG_Click(int(k)); });
    }
    shpWidthChoice = MakeChoiceFrame(Picture2, u"shpWidthChoice"_s);
    shpBackgroundChoice = MakeChoiceFrame(Picture2, u"shpBackgroundChoice"_s);
    SetBackground(lblHG[0], Qt::white);
    SetBackground(lblHG[1], QColor(128, 128, 128));
    QPalette p = lblHG[1]->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    lblHG[1]->setPalette(p);
}

void RecordingWindow::newCycle()
{
    delete m_cycle;
    SettingsBar* bar = m_host.settingsBar();
    m_cycle = new MeasurementCycle(
        m_host.probeLink(), [bar] { return bar->selection(); }, StatusTextStyle::Recording, this);
    connect(m_cycle, &MeasurementCycle::panelText, this,
            [this](int panel, const QString& text) { m_host.setPanelText(panel, text); });
    connect(m_cycle, &MeasurementCycle::batteryWarning, this,
            [this](bool visible, const QString& caption) { m_host.setBatteryWarning(visible, caption); });
    connect(m_cycle, &MeasurementCycle::statusText, lblStatus, &QLabel::setText);
    connect(m_cycle, &MeasurementCycle::finished, this, [this, bar] {
        if (m_cycle)
            m_run->deliver(m_cycle->reading(), bar->cmbMessBereich->currentIndex());
    });
}

void RecordingWindow::Form_Load()
{
    lblWindow->setText(Text(46));
    chkProtokoll->setText(Text(47));
    Label4[8]->setText(Text(48));
    Label4[12]->setText(Text(49));
    Label4[9]->setText(Text(50));
    Label4[10]->setText(Text(51));
    lblZeitHeader->setText(Text(52));
    Label4[13]->setText(Text(54));
    lblHG[0]->setText(Text(55));
    lblHG[1]->setText(Text(56));
    cmdInfo->setText(Text(57));
    findingActions.retranslate();

    m_host.setCommandEnabled(HostCommand::Start, true);
    m_host.setCommandEnabled(HostCommand::Stop, true);
    // The open command shows a saved recording in this window.
    m_host.setCommandEnabled(HostCommand::Replay, true);
    m_host.setCommandEnabled(HostCommand::Save, true);

    setFixedSize(Px(WindowWidth), Px(WindowHeight));

    SettingsBar* bar = m_host.settingsBar();
    ComputeConversionFactors(bar->selection()); // a refusal is told by the start
    // The chart averages as the saved file will say, whichever way led here.
    FillAveragingCounts();

    for (int i = 1; i <= 4; ++i)
        chkSelMessung[std::size_t(i)]->setChecked(true);
    m_sampleInterval = std::max(1, LeadingNumber(bar->cmbMessDT->currentText()));
    m_recordingDuration = SelectedMinutes * 60;
    m_chartSpan = std::max(1, SelectedSeconds);
    const int intervalIndex = std::clamp(bar->cmbMessDT->currentIndex(), 0, 3);
    m_run = std::make_unique<RecordingRun>(m_sampleInterval, m_recordingDuration, m_chartSpan,
                                           ProtocolIntervalsMs[std::size_t(intervalIndex)]);
    m_chart.allocate(m_chartSpan);

    for (int i = 1; i <= 4; ++i)
        SetBackground(colourBox[std::size_t(i)], CurveColours()[std::size_t(i - 1)]);
    for (std::size_t i = 0; i < 4; ++i) {
        CurveRecord& c = m_chart.curves[i];
        c.shown = 1;
        c.lineWidth = 2;
        c.colour = CurveColours()[i];
        c.pointCount = 0;
    }
    m_backgroundMode = 0;
    m_colours = BackgroundColours(0);
    m_chart.axisColour = m_colours.axis;
    markChosenOptions();
    Picture1Properties();

    stopTimers();
    m_running = false;
    StopFlag = 0;
    Timer1->setInterval(DisplayIntervalMs);
    Timer2->setInterval(CycleIntervalMs);
    Timer3->setInterval(SamplingIntervalMs);
    Timer4->setInterval(ChartIntervalMs);
    newCycle();
    const QTime time = m_host.now().time();
    DemoRandom().seed(std::uint32_t(time.minute() * 60 + time.second()));
    move(0, 0);
}

void RecordingWindow::setTitle(const QString& title)
{
    m_title = title;
    lblWindow->setText(title);
}

void RecordingWindow::chosen()
{
    chkProtokoll->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{shpZeit, lblZeitHeader, lblZeit})
        w->show();
    showRecordingTime();
}

void RecordingWindow::prepareStart()
{
    OpenProtokoll();
    cmdInfo->setEnabled(true);
    Picture1Properties();
}

void RecordingWindow::StartMessung()
{
    NoteDialog::discard(NoteKind::Recording);
    const SettingsBar* bar = m_host.settingsBar();
    RecordingHeader settings;
    settings.range = bar->cmbMessBereich->currentText();
    settings.interval = bar->cmbMessDT->currentText();
    settings.duration = bar->cmbMessT->currentText();
    settings.averaging = bar->cmbMessMW->currentText();
    settings.filter = bar->cmbMessFilter->currentText();
    m_recordedSettings = settings;
    const int index = std::clamp(m_host.settingsBar()->cmbMessDT->currentIndex(), 0, 3);
    Timer6->setInterval(ProtocolIntervalsMs[std::size_t(index)]);
    m_run->setProtocolInterval(Timer6->interval());
    stopTimers();
    m_running = false;
    const unsigned generation = ++m_runGeneration;
    StopFlag = 1;
    for (QLabel* label : {lblErsatzFSt, lblxWert, lblyWert, lblzWert})
        label->clear();
    for (CurveRecord& c : m_chart.curves)
        c.pointCount = 0;
    m_live.clear();
    m_shownFile.reset();
    m_overflow = {};
    refreshStatistics();
    reapplyBackground();
    m_run->start(m_host.monotonicMs());
    const MeasureSelection sel = m_host.settingsBar()->selection();
    // In demo mode this returns at once; with the probe the recording begins once the probe
    // has its settings and has given its first values, and its time counts from then.
    SendMeasureSettings(*m_host.probeLink(), this, sel.rangeIndex, sel.filterIndex, [this, generation] {
        if (generation != m_runGeneration || !m_cycle)
            return;
        AfterFirstValues(*m_cycle, [this, generation] {
            if (generation != m_runGeneration)
                return;
            m_run->start(m_host.monotonicMs());
            StopFlag = 0;
            m_running = true;
            Timer1_Timer(); // the first values on screen at once
            showRecordingTime();
            for (QTimer* t : {Timer1, Timer2, Timer3, Timer4, Timer6})
                t->start();
            m_host.setCommandEnabled(HostCommand::Start, false);
            m_host.setCommandEnabled(HostCommand::Stop, true);
        });
    });
}

void RecordingWindow::StopMessung()
{
    stopTimers();
    if (m_running)
        m_unsaved = m_run->protocol().linesWritten() > 0;
    m_running = false;
    ++m_runGeneration;
    StopFlag = 0;
    showRecordingTime();
    SettingsBar* bar = m_host.settingsBar();
    bar->UnlockSettingsBar();
    m_host.setCommandEnabled(HostCommand::Save, true);
    CloseProtokoll();
    bar->cmbMessT->setEnabled(true);
    m_host.setCommandEnabled(HostCommand::Start, true);
    m_host.setCommandEnabled(HostCommand::Stop, true);
    m_host.setCommandEnabled(HostCommand::Replay, true);
}

void RecordingWindow::stopTimers()
{
    for (QTimer* t : {Timer1, Timer2, Timer3, Timer4, Timer6})
        t->stop();
}

void RecordingWindow::Unload()
{
    stopTimers();
    m_running = false;
    ++m_runGeneration;
    cmdInfo->setEnabled(false);
    // The shown file's note goes with it: the next recording's note is a new one to write.
    if (m_showsFile)
        NoteDialog::discard(NoteKind::Recording);
    m_showsFile = false;
    m_shownFile.reset();
    // Its job on the link is dropped with it; replies still on the wire are read but not used.
    delete m_cycle;
    m_cycle = nullptr;
}

void RecordingWindow::closeEvent(QCloseEvent* event)
{
    Unload();
    QWidget::closeEvent(event);
}

void RecordingWindow::OpenProtokoll()
{
    m_protocolOpenError.reset();
    if (!chkProtokoll->isChecked())
        return;
    const QString path = m_host.files().writable(QString::fromLatin1(ProtocolFileName));
    if (const auto error = m_run->protocol().open(path)) {
        m_protocolOpenError = *error;
        m_protocolTroubleTold = true;
        m_host.showNotice(
            u"%1\n\n%2"_s.arg(TextOrDesign(ProtocolUnusableText).arg(*error), TextOrDesign(ProtocolUnusableHintText)));
    }
}

void RecordingWindow::CloseProtokoll()
{
    if (chkProtokoll->isChecked())
        m_run->protocol().close();
}

void RecordingWindow::cmdInfo_Click()
{
    NoteDialog& note = NoteDialog::instance(NoteKind::Recording);
    QPointer<RecordingWindow> self(this);
    note.setSaveAction([self] { return self && self->AufzeichnungSpeichern(); });
    note.showModal(false);
}

void RecordingWindow::Picture1Properties()
{
    // The picture beside the value column: 9560 x 11380 twips in the window's size.
    const int height = Px(WindowHeight - 160);
    const int width = Px(WindowWidth - 200 - 280) - DesignGeometry(lblErsatzFSt).width();
    Picture1->setGeometry(0, 0, width, height);
    SetChartRange(m_chart, m_host.settingsBar()->selection().rangeValue);
    applyBandLines();
    redraw();
}

void RecordingWindow::applyBandLines()
{
    m_chart.bandLines.clear();
    if (const Assessment* a = ChosenAssessment())
        for (const BandBound& b : BandBounds(*a))
            m_chart.bandLines.push_back({float(b.value), b.colour});
}

void RecordingWindow::redraw()
{
    // Redrawn every second for up to 12 hours: only what changed is drawn and repainted.
    const double scale = DrawingScale(Picture1);
    const QRect changed = m_canvas.update(Picture1->image(), DesignGeometry(Picture1).size(), m_chart, m_colours,
                                          StopFlag == 1, averagingCount(), scale);
    if (StopFlag == 1)
        for (QLabel* label : {lblErsatzFSt, lblxWert, lblyWert, lblzWert})
            label->clear();
    if (!changed.isEmpty())
        Picture1->update(ScaledRect(changed, scale).adjusted(-1, -1, 1, 1));
}

int RecordingWindow::averagingCount() const
{
    if (m_showsFile)
        return std::max(1, m_fileAveraging);
    return SelectedAveragingCount();
}

void RecordingWindow::applyBackground(int mode)
{
    m_backgroundMode = mode;
    m_colours = BackgroundColours(mode);
    m_chart.axisColour = m_colours.axis;
    markChosenOptions();
    redraw();
}

void RecordingWindow::markChosenOptions()
{
    FrameChoice(shpBackgroundChoice, lblHG[m_backgroundMode == 1 ? 1 : 0]);
    FrameChoice(shpWidthChoice, lblKurve2[std::size_t(std::clamp(m_chart.curves[0].lineWidth, 1, 4) - 1)]);
}

void RecordingWindow::reapplyBackground()
{
    applyBackground(m_colours.background != QColor(Qt::white) ? 1 : 0);
}

void RecordingWindow::lblHG_Click(int k)
{
    applyBackground(k);
}

void RecordingWindow::lblKurve_Click(int k)
{
    for (CurveRecord& c : m_chart.curves)
        c.lineWidth = SampleHeights[std::size_t(k)] / 15;
}

void RecordingWindow::lblKurve2_Click(int k)
{
    lblKurve_Click(k);
    reapplyBackground();
}

void RecordingWindow::chkSelMessung_Click(int i)
{
    CurveRecord& c = m_chart.curves[std::size_t(i - 1)];
    c.shown = c.shown == 1 ? 0 : 1;
    colourBox[std::size_t(i)]->setVisible(c.shown == 1);
    reapplyBackground();
}

void RecordingWindow::clearHighlight()
{
    for (ClickLabel* l : lblKurve2)
        SetBackground(l, Qt::white);
}

bool RecordingWindow::event(QEvent* event)
{
    if (IsScaleChange(event)) {
        m_canvas.invalidate(); // drawn afresh at the new scale
        redraw();
    }
    return QWidget::event(event);
}

bool RecordingWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
        for (std::size_t k = 0; k < 4; ++k)
            if (watched == lblKurve2[k]) {
                clearHighlight();
                SetBackground(lblKurve2[k], palette().color(QPalette::Highlight));
                const QRect r = DesignGeometry(lblKurve2[k]);
                shpMarker->setGeometry(Px(MarkerLeft), r.top(), Px(MarkerWidth), r.height());
                shpMarker->show();
                shpMarker->lower();
            }
        for (std::size_t k = 0; k < 2; ++k)
            if (watched == lblHG[k]) {
                shpMarker->setGeometry(DesignGeometry(lblHG[k]).adjusted(-Px(30), -Px(30), Px(30), Px(30)));
                shpMarker->show();
                shpMarker->lower();
            }
        if (watched == Picture2 && event->type() == QEvent::MouseMove) {
            shpMarker->hide();
            clearHighlight();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void RecordingWindow::Timer1_Timer()
{
    if (!m_cycle)
        return;
    const int rangeIndex = m_host.settingsBar()->cmbMessBereich->currentIndex();
    const std::optional<int> decimals = RangeDecimals(rangeIndex);
    if (!decimals)
        return;
    const CycleReading& r = m_cycle->reading();
    ProtocolTexts = *ProtocolTextsOf(r, rangeIndex);
    lblErsatzFSt->setText(FieldValueText(r.E, rangeIndex));
    m_overflow = {};
    const std::tuple<QLabel*, float, int> axes[] = {{lblxWert, r.X, 4}, {lblyWert, r.Y, 5}, {lblzWert, r.Z, 6}};
    std::size_t axis = 1;
    for (const auto& [label, value, panel] : axes) {
        label->setText(FieldValueText(value, rangeIndex));
        if (PanelShowsOverflow(m_host.panelText(panel))) {
            label->setText(RecordingOverflowText);
            lblErsatzFSt->setText(RecordingOverflowText);
            m_overflow[0] = m_overflow[axis] = true;
        }
        ++axis;
    }
}

void RecordingWindow::Timer2_Timer()
{
    if (m_cycle)
        m_cycle->tick(); // a cycle still on the wire makes this tick skip
}

void RecordingWindow::showRecordingTime()
{
    if (!m_running || !m_run) {
        lblZeit->setText(DurationShownText(m_host.settingsBar()->cmbMessT->currentText(), ActiveLanguage));
        return;
    }
    // A night's recording: how long it ran and how long it still runs.
    const qint64 elapsed =
        std::clamp<qint64>(RecordingSampler::WholeSeconds(m_run->sampler().recordingStartMs(), m_host.monotonicMs()), 0,
                           m_recordingDuration);
    const auto clock = [](qint64 seconds) {
        return u"%1:%2:%3"_s.arg(seconds / 3600)
            .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    };
    lblZeit->setText(clock(elapsed) + u'\n' + TextOrDesign(TimeLeftText).arg(clock(m_recordingDuration - elapsed)));
}

void RecordingWindow::Timer3_Timer()
{
    const int linesBefore = m_run->protocol().linesWritten();
    const SamplingTick tick = m_run->sample(m_host.monotonicMs(), m_chart, m_host.now());
    if (m_run->protocol().linesWritten() > linesBefore)
        addLiveReading(); // the last interval's line, written by the tick that ends the recording
    if (tick.ended) {
        tellProtocolTrouble();
        StopMessung();
        redraw(); // the finished page, restored when the last tick began a new one
    }
    showRecordingTime();
}

void RecordingWindow::Timer4_Timer()
{
    Picture1Properties();
    refreshStatistics();
}

void RecordingWindow::Timer6_Timer()
{
    if (!chkProtokoll->isChecked())
        return;
    const int linesBefore = m_run->protocol().linesWritten();
    if (!m_run->writeProtocolLine(m_host.now(), m_host.monotonicMs()))
        tellProtocolTrouble();
    if (m_run->protocol().linesWritten() > linesBefore)
        addLiveReading();
}

void RecordingWindow::tellProtocolTrouble()
{
    const std::optional<QString>& error = m_run->protocol().writeError();
    if (m_protocolTroubleTold || !error)
        return;
    m_protocolTroubleTold = true;
    m_host.showNotice(TextOrDesign(ProtocolIncompleteText).arg(*error));
}

} // namespace kavelo
