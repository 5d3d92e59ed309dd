// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/displaywindow.h"

#include "calibration/factors.h"
#include "common/readertexts.h"
#include "common/settingsinforce.h"
#include "common/texttable.h"
#include "findings/assessmentchoice.h"
#include "findings/bands.h"
#include "findingviews/bandlabel.h"
#include "measurement/displayformat.h"
#include "measurement/measureselection.h"
#include "platform/textid.h"
#include "platform/twips.h"
#include "probe/commands.h"
#include "probe/portselection.h"
#include "widgets/formelements.h"
#include "widgets/screenreader.h"
#include "widgets/titlelabel.h"
#include "windowparts/fittext.h"
#include "windowparts/mainwindowhost.h"
#include "windowparts/settingsbar.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>

#include <QTimer>
#include <cmath>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// Shows the field strength as it is measured: a resultant and three axis values, their bars and
// percentages, a status line and an assessment band. initialize prepares the window, and
// startMeasurement sends the settings to the probe and starts three timers once they are in place.
// The cycle timer drives the MeasurementCycle, the label timer copies its last complete reading to
// the labels, and the third ends a run that has reached its limit. m_runGeneration changes with
// each start, stop and detach, which makes a late answer to an earlier start ineffective. Layout
// numbers are twips, converted to pixels by twipsRect and px.
constexpr int BarWidthTwips = 6405;
constexpr int HeadingHeight = 540;
constexpr int ValueHeight = 1215;
constexpr int BarHeight = 405;
constexpr int PercentHeight = 495;

QFont digitFont()
{
    return sansFont(48);
}

QLabel* makeLabel(QWidget* parent, const QString& name, int left, int top, int width, int height)
{
    // The qualified name reaches the makeLabel of the enclosing namespace, which takes a finished
    // rectangle; this overload only converts the twips.
    return kavelo::makeLabel(parent, name, twipsRect(left, top, width, height));
}

} // namespace

DisplayWindow::DisplayWindow(MainWindowHost& host, QWidget* parent)
    : QWidget(parent)
    , m_host(host)
{
    // Every caption of the window whole, in every language.
    fitTexts(this);
    setObjectName(u"frmDisplay"_s);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(p);
    buildElements();

    // The timers are created stopped and without an interval; initialize sets the intervals. It
    // has to run before a measurement starts, because a QTimer left at interval 0 fires as often
    // as the event loop allows.
    m_labelTimer = new QTimer(this);
    m_labelTimer->setObjectName(u"Timer1"_s);
    m_cycleTimer = new QTimer(this);
    m_cycleTimer->setObjectName(u"Timer2"_s);
    m_runLimitTimer = new QTimer(this);
    m_runLimitTimer->setObjectName(u"Timer3"_s);
    connect(m_labelTimer, &QTimer::timeout, this, &DisplayWindow::onLabelTimer);
    connect(m_cycleTimer, &QTimer::timeout, this, &DisplayWindow::onCycleTimer);
    connect(m_runLimitTimer, &QTimer::timeout, this, &DisplayWindow::onRunLimitTimer);
    // Has to follow buildElements, because it connects the cycle's status text to m_statusLabel.
    newCycle();
}

DisplayWindow::~DisplayWindow()
{
    // Also needed when the window is destroyed without having been closed. After a close it does
    // no harm: the timers are already stopped and the cycle pointer is null.
    detach();
}

void DisplayWindow::buildElements()
{
    m_titleLabel = makeTitleLabel(this);
    m_titleLabel->setGeometry(twipsRect(0, 0, 18375, HeadingHeight));

    // The frame behind the bars goes first so the bars lie on it.
    m_captions[11] = makeLabel(this, u"Label4_11"_s, 6690, 540, 6465, 8175);
    m_captions[11]->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_captions[11]->setFont(sansFont(12, true));
    m_captions[11]->setStyleSheet(u"#Label4_11 { background: white; border: 1px solid #808080; }"_s);

    // The first number is both the index in m_captions and the ending of the object name, so 8
    // gives "Label4_8". initialize sets the captions by these numbers, and 8 also selects centred
    // text for the resultant, so the rows cannot be renumbered alone.
    const std::tuple<int, int, QLabel**, const char*, int, const char*> rows[] = {
        {8, 540, &m_resultantValue, "lblErsatzFSt", 1110, "#00ff00"},
        {12, 2670, &m_xValue, "lblxWert", 3210, "#ffff80"},
        {9, 4740, &m_yValue, "lblyWert", 5310, "#ffff80"},
        {10, 6930, &m_zValue, "lblzWert", 7500, "#ffff80"},
    };
    for (const auto& [index, headingTop, value, name, valueTop, colour] : rows) {
        QLabel* heading = makeLabel(this, u"Label4_%1"_s.arg(index), 150, headingTop, BarWidthTwips, HeadingHeight);
        heading->setFont(sansFont(24, true));
        heading->setFrameStyle(QFrame::Panel | QFrame::Raised);
        heading->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_captions[std::size_t(index)] = heading;

        const QString objectName = QString::fromLatin1(name);
        *value = makeLabel(this, objectName, 150, valueTop, BarWidthTwips, ValueHeight);
        (*value)->setFont(digitFont());
        (*value)->setStyleSheet(
            u"#%1 { background: black; color: %2; }"_s.arg(objectName, QString::fromLatin1(colour)));
        (*value)->setAlignment(index == 8 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    }

    // Bars start at full width. The percentage labels get a translucent background so that they do
    // not cover what lies behind them.
    const std::tuple<QLabel**, const char*, int, QLabel**, const char*, int, int> bars[] = {
        {&m_resultantBar, "lblE", 1110, &m_resultantPercent, "lblEProzent", 6810, 1560},
        {&m_xBar, "lblX", 3210, &m_xPercent, "lblXProzent", 6750, 3630},
        {&m_yBar, "lblY", 5310, &m_yPercent, "lblYProzent", 6750, 5820},
        {&m_zBar, "lblZ", 7500, &m_zPercent, "lblZProzent", 6720, 7950},
    };
    for (const auto& [bar, barName, barTop, percent, percentName, percentLeft, percentTop] : bars) {
        *bar = makeLabel(this, QString::fromLatin1(barName), 6720, barTop, BarWidthTwips, BarHeight);
        (*bar)->setAutoFillBackground(true);
        *percent =
            makeLabel(this, QString::fromLatin1(percentName), percentLeft, percentTop, BarWidthTwips, PercentHeight);
        (*percent)->setFont(sansFont(24, false));
        (*percent)->setAttribute(Qt::WA_TranslucentBackground);
    }

    m_captions[13] = makeLabel(this, u"Label4_13"_s, 180, 9000, 3705, HeadingHeight);
    m_captions[13]->setFont(sansFont(24, true));
    m_captions[13]->setText(u"Status:"_s);
    m_statusLabel = makeLabel(this, u"lblStatus"_s, 3990, 9000, 9165, HeadingHeight);
    m_statusLabel->setFont(sansFont(24, true));
    m_statusLabel->setAlignment(Qt::AlignCenter);

    // In the gap under the resultant's value, where nothing else lies.
    m_bandLabel = makeLabel(this, u"lblBewertung"_s, 150, 1110 + ValueHeight + 30, BarWidthTwips, 285);
    m_bandLabel->setFont(sansFont(9, true));
    m_bandLabel->setAlignment(Qt::AlignCenter);
    m_bandLabel->hide();
    // A new choice of assessment takes effect at once, also while no measurement is running and
    // the label timer is stopped.
    connect(&m_host.assessmentChoice(), &AssessmentChoice::changed, this, &DisplayWindow::showBand);
}

// Takes its state from the text of the resultant label, so that label must be set first. An empty
// label means that there is nothing to assess, and a null assessment is passed; an overflow counts
// as shown although it has no usable number.
void DisplayWindow::showBand()
{
    const bool overflow = m_resultantValue->text() == OverflowText;
    const bool shown = overflow || !m_resultantValue->text().isEmpty();
    // The band of the value as it is shown, rounded to the range's decimals.
    const int decimals = rangeDecimals(m_host.settingsBar()->rangeBox()->currentIndex()).value_or(0);
    // With range index 1 there is one decimal and the scale is 10: 12.34 becomes 123.4, is rounded
    // to 123 and gives 12.3. An unknown range index falls back to whole numbers.
    const double scale = std::pow(10.0, decimals);
    const double value = m_cycle ? std::round(double(m_cycle->reading().resultant) * scale) / scale : 0.0;
    kavelo::showBand(m_bandLabel, shown ? m_host.assessmentChoice().chosen() : nullptr, value, overflow,
                     m_host.numberFormat());
}

// Replaces the cycle with a fresh one, which drops the old readings. The old object is deleted
// first, and its signal connections go with it, so each signal is connected once however often
// this runs.
void DisplayWindow::newCycle()
{
    delete m_cycle;
    SettingsBar* bar = m_host.settingsBar();
    // The probe and the selection are passed as functions, so the cycle can ask for the current
    // ones when it needs them instead of keeping those from its creation.
    m_cycle =
        new MeasurementCycle([this] { return m_host.measuringProbe(); }, m_host.calibration(), m_host.numberFormat(),
                             [bar] { return bar->selection(); }, StatusTextStyle::Display, this);
    connect(m_cycle, &MeasurementCycle::rawAxisRead, this,
            [this](Axis axis, int raw) { m_host.showRawAxis(axis, raw); });
    connect(m_cycle, &MeasurementCycle::statusCodeRead, this,
            [this](std::optional<int> code) { m_host.showStatusCode(code); });
    connect(m_cycle, &MeasurementCycle::batteryRead, this,
            [this](const std::optional<BatteryReading>& battery) { m_host.showBattery(battery); });
    connect(m_cycle, &MeasurementCycle::statusText, m_statusLabel, &QLabel::setText);
}

void DisplayWindow::initialize()
{
    m_titleLabel->setText(text(TextId::DisplayTitle));
    m_captions[8]->setText(text(TextId::DisplayResultant));
    m_captions[12]->setText(text(TextId::DisplayX));
    m_captions[9]->setText(text(TextId::DisplayY));
    m_captions[10]->setText(text(TextId::DisplayZ));
    m_captions[11]->setText(text(TextId::DisplayRelative));
    // The spoken names are built from the active texts, so they are renewed here together with the
    // visible captions and follow a change of language.
    nameForScreenReader();

    setFixedSize(px(13405), px(9720));

    m_host.setCommandEnabled(HostCommand::Start, true);
    m_host.setCommandEnabled(HostCommand::Stop, false); // until a start
    m_host.setCommandEnabled(HostCommand::Replay, false);
    m_host.setCommandEnabled(HostCommand::Save, false);

    const MeasureSelection sel = m_host.settingsBar()->selection();
    computeConversionFactors(m_host.calibration(), sel); // the start reports a refusal

    // Timers off, values and drift 0: a fresh cycle.
    stopTimers();
    m_running = false;
    // The new cycle is created after the timers have stopped and the conversion factors have been
    // computed for the current selection.
    newCycle();

    const QTime time = m_host.now().time();
    // The seed is the second within the hour, 0 to 3599: at 14:05:30 it is 5 * 60 + 30 = 330. The
    // hour plays no part, so the same minute and second give the same seed.
    m_host.probeChoice()->demo().seedRandom(std::uint32_t(time.minute() * 60 + time.second()));

    m_labelTimer->setInterval(LabelIntervalMs);
    m_cycleTimer->setInterval(CycleIntervalMs);
    m_runLimitTimer->setInterval(LimitIntervalMs);

    move(0, 0);

    const std::pair<QLabel*, QColor> colours[] = {{m_resultantBar, QColor(0, 0, 128)},
                                                  {m_xBar, QColor(0, 255, 0)},
                                                  {m_yBar, QColor(255, 128, 0)},
                                                  {m_zBar, QColor(255, 0, 0)}};
    for (const auto& [bar, colour] : colours) {
        QPalette p = bar->palette();
        p.setColor(QPalette::Window, colour);
        bar->setPalette(p);
    }
    // Only the three axis bars shrink to nothing. The resultant's bar keeps its full width and its
    // percentage is set once below, as showRelative updates the axes alone.
    for (QLabel* bar : {m_xBar, m_yBar, m_zBar})
        bar->resize(0, bar->height());
    for (QLabel* percent : {m_xPercent, m_yPercent, m_zPercent})
        percent->clear();
    m_resultantPercent->setText(fullSharePercentText(m_host.numberFormat()));
}

void DisplayWindow::nameForScreenReader()
{
    // Each value by its caption: "x-Wert: 12,3 V/m".
    const std::tuple<QLabel*, QLabel*, TextId> values[] = {
        {m_resultantValue, m_resultantPercent, TextId::DisplayResultant},
        {m_xValue, m_xPercent, TextId::DisplayX},
        {m_yValue, m_yPercent, TextId::DisplayY},
        {m_zValue, m_zPercent, TextId::DisplayZ}};
    for (const auto& [value, percent, caption] : values) {
        nameValueForScreenReader(value, text(caption));
        // The percentage has no caption of its own on the window, so its spoken name is formed by
        // putting the value's caption into the ShareSpoken text.
        nameValueForScreenReader(percent, text(TextId::ShareSpoken).arg(spokenCaption(text(caption))));
    }
    nameValueForScreenReader(m_statusLabel, u"Status"_s);
    nameValueForScreenReader(m_bandLabel, text(TextId::AssessmentMenu));
}

void DisplayWindow::setTitle(const QString& title)
{
    m_titleLabel->setText(title);
}

void DisplayWindow::startMeasurement()
{
    stopTimers();
    m_running = false;
    // The number is captured by the callback below. If a second start raises the counter from 1 to
    // 2 before the first answer arrives, that answer still carries 1 and is dropped, so only the
    // latest start can set the timers going.
    const unsigned generation = ++m_runGeneration;
    // Empty labels also tell showBand that there is no value, so values of the run before are not
    // assessed as new ones.
    for (QLabel* value : {m_resultantValue, m_xValue, m_yValue, m_zValue})
        value->clear();
    m_runStart = m_host.now();
    const MeasureSelection sel = m_host.settingsBar()->selection();
    // In demo mode this returns at once; with the probe the run begins once the probe has
    // its settings, and the twelve hours count from then.
    m_host.measuringProbe()->sendMeasureSettings(this, sel.rangeIndex, sel.filterIndex, [this, generation] {
        if (generation != m_runGeneration)
            return;
        m_runStart = m_host.now();
        m_running = true;
        m_labelTimer->start();
        m_cycleTimer->start();
        m_runLimitTimer->start();
    });
}

// The last values stay on the labels; only the timers and the commands change. The cycle is kept
// too, so a later start goes on with the same object.
void DisplayWindow::stopMeasurement()
{
    stopTimers();
    m_running = false;
    // Covers a stop that comes while the probe is still taking its settings: without the new
    // number the pending callback would start the timers after the stop.
    ++m_runGeneration;
    m_host.setCommandEnabled(HostCommand::Start, true);
    m_host.setCommandEnabled(HostCommand::Stop, false);
}

void DisplayWindow::stopTimers()
{
    m_labelTimer->stop();
    m_cycleTimer->stop();
    m_runLimitTimer->stop();
}

// Cuts the window off from the measurement without touching the host's commands. Afterwards
// m_cycle is null, which the timer methods and showBand check for, until initialize creates a new
// cycle.
void DisplayWindow::detach()
{
    stopTimers();
    m_running = false;
    // A settings callback still pending then finds a different number and does not start the
    // timers of a detached window.
    ++m_runGeneration;
    // Its job on the link is dropped with it; replies still on the wire are read but not used.
    delete m_cycle;
    m_cycle = nullptr;
}

void DisplayWindow::closeEvent(QCloseEvent* event)
{
    detach();
    QWidget::closeEvent(event);
}

void DisplayWindow::onCycleTimer()
{
    if (m_cycle)
        m_cycle->tick(); // a cycle still on the wire makes this tick skip
}

void DisplayWindow::showRelative(const CycleReading& reading)
{
    // The full bar width is passed in pixels, so the returned widths can be used directly. The
    // shares are read in the order x, y, z, which both label arrays below must keep.
    const std::array<AxisShare, 3> shares = relativeShares(reading, px(BarWidthTwips), m_host.numberFormat());
    QLabel* const percents[] = {m_xPercent, m_yPercent, m_zPercent};
    QLabel* const bars[] = {m_xBar, m_yBar, m_zBar};
    for (std::size_t i = 0; i < 3; ++i) {
        percents[i]->setText(shares[i].percentText);
        bars[i]->resize(shares[i].barWidth, bars[i]->height());
    }
}

// The texts exactly as displayed, in the fixed order resultant, x, y, z; they are empty after a
// start until the first label tick and may hold the overflow text.
QStringList DisplayWindow::shownValues() const
{
    return {m_resultantValue->text(), m_xValue->text(), m_yValue->text(), m_zValue->text()};
}

void DisplayWindow::onLabelTimer()
{
    if (!m_cycle)
        return;
    const int rangeIndex = m_host.settingsBar()->rangeBox()->currentIndex();
    // Numbers, bars and percentages of one and the same complete cycle: the last one the
    // cycle finished (a cycle renews its reading only once all its replies are in).
    const CycleReading r = m_cycle->reading();
    showRelative(r);
    // Written before the axes are looked at, because an overflow found there has to replace it.
    m_resultantValue->setText(fieldValueText(r.resultant, rangeIndex, m_host.numberFormat()));
    const std::tuple<QLabel*, float, Axis> axes[] = {
        {m_xValue, r.x, Axis::X}, {m_yValue, r.y, Axis::Y}, {m_zValue, r.z, Axis::Z}};
    for (const auto& [label, value, axis] : axes) {
        label->setText(fieldValueText(value, rangeIndex, m_host.numberFormat()));
        // One overflowing axis is enough to make the resultant unusable. If only y overflows, y
        // and the resultant show the overflow text while x and z keep their numbers. An axis
        // without a raw value is judged as 0.
        if (isOverflow(m_host.rawAxis(axis).value_or(0))) {
            label->setText(OverflowText);
            m_resultantValue->setText(OverflowText);
        }
    }
    // Comes last because it reads the resultant label, which is final only after the loop.
    showBand();
}

void DisplayWindow::onRunLimitTimer()
{
    // The elapsed time is computed afresh from the host's clock at each tick, so the limit does
    // not depend on counting ticks. The run ends at the first tick at or after the limit, by the
    // same path as a stop by command.
    if (m_running && elapsedRunSeconds(m_runStart, m_host.now()) >= RunLimitSeconds)
        stopMeasurement();
}

} // namespace kavelo
