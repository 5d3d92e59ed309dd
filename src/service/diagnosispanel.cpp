// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/diagnosispanel.h"

#include "calibration/factors.h"
#include "common/programtexts.h"
#include "common/texttable.h"
#include "measurement/measurementcycle.h"
#include "platform/twips.h"
#include "probe/portselection.h"
#include "probe/probelink.h"
#include "service/connectiontestwindow.h"
#include "service/factorboxes.h"
#include "service/tracepanel.h"
#include "widgets/formelements.h"
#include "widgets/screenreader.h"
#include "widgets/titlelabel.h"
#include "windowparts/fittext.h"
#include "windowparts/mainwindowhost.h"
#include "windowparts/settingsbar.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>

#include <algorithm>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// Lays out the diagnosis window and runs its probe commands. A handler wraps its command in a step
// and passes it to run(), which locks the command buttons and gives the steps to the link. Chunks
// and replies come back through the step's callbacks, and the final callback unlocks the buttons
// and emits commandFinished(). The offsets kept from the last setting decide how the axis replies
// are scaled. initialize() has to fill the port list and the factors before any command can go
// out.
constexpr QSize DesignSize(px(13405), px(9720));
constexpr int TitleHeight = px(525);
constexpr QSize ButtonSize(px(855), px(495));
// A typed command's reply ends when more characters than this come at once.
constexpr int TypedReplyChunkLimit = 10;

} // namespace

// Creates the widgets and connections only. The translated captions, the ports and the factors
// come from initialize(); until then the empty port list makes run() return without sending.
DiagnosisPanel::DiagnosisPanel(MainWindowHost& host, QWidget* parent)
    : QWidget(parent)
    , m_host(host)
{
    // Every caption of the window whole, in every language.
    fitTexts(this);
    setObjectName(u"frmWTest"_s);
    setAutoFillBackground(true);

    m_titleLabel = makeTitleLabel(this);
    m_titleLabel->setText(u"Diagnose"_s);
    m_titleLabel->setAlignment(Qt::AlignCenter);

    m_portGroup = new QGroupBox(u"ComPort auswählen"_s, this);
    m_portGroup->setObjectName(u"Frame2"_s);
    m_portGroup->setGeometry(twipsRect(60, 600, 2115, 3135));
    m_portBox = new QComboBox(m_portGroup);
    m_portBox->setObjectName(u"cmbMessTyp"_s);
    m_portBox->setGeometry(twipsRect(210, 360, 1725, 375));
    m_portLabel = new QLabel(m_portGroup);
    m_portLabel->setObjectName(u"Label2"_s);
    m_portLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_portLabel->setWordWrap(true);
    m_portLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_portLabel->setGeometry(twipsRect(210, 930, 1725, 495));

    const QFont valueFont = sansFont(18);
    const char* const frameNames[4] = {"Frame3", "Frame4", "Frame5", "Frame6"};
    const char* const frameTexts[4] = {"X-Kanal", "Y-Kanal", "Z-Kanal", "Ersatzfeldstärke"};
    const char* const valueNames[4] = {"Picture2", "Picture3", "Picture4", "Picture5"};
    const char* const textNames[3] = {"Text1", "Text2", "Text3"};
    std::array<QLineEdit*, 3> texts{};
    // The four frames stand in one column, 1200 twips apart, with tops at 600, 1800, 3000 and
    // 4200. The last one gets no factor box, because the resultant is computed from the three axis
    // values.
    for (std::size_t i = 0; i < 4; ++i) {
        auto* frame = new QGroupBox(QString::fromUtf8(frameTexts[i]), this);
        frame->setObjectName(QString::fromLatin1(frameNames[i]));
        frame->setGeometry(twipsRect(2280, 600 + int(i) * 1200, 3135, 1095));
        m_axisFrames[i] = frame;
        if (i < 3) {
            texts[i] = new QLineEdit(frame);
            texts[i]->setObjectName(QString::fromLatin1(textNames[i]));
            texts[i]->setGeometry(twipsRect(105, 480, 1050, 375));
        }
        m_valueBoxes[i] = new QLabel(frame);
        m_valueBoxes[i]->setObjectName(QString::fromLatin1(valueNames[i]));
        m_valueBoxes[i]->setFont(valueFont);
        m_valueBoxes[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_valueBoxes[i]->setAutoFillBackground(true);
        m_valueBoxes[i]->setBackgroundRole(QPalette::Base);
        m_valueBoxes[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_valueBoxes[i]->setGeometry(twipsRect(1200, 300, 1830, 690));
    }
    m_xFactorBox = texts[0];
    m_yFactorBox = texts[1];
    m_zFactorBox = texts[2];
    // The x factor box doubles as the command line: eventFilter() watches it for the Enter key.
    m_xFactorBox->installEventFilter(this);

    QFont buttonFont = font();
    buttonFont.setPointSize(8);
    // Each button made here also joins m_commandButtons, the list setBusy() locks and unlocks. A
    // command button created without this helper would stay clickable while a reply is pending.
    const auto button = [&](const char* name, const QString& text, int left, int top) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setFont(buttonFont);
        b->setGeometry(QRect(QPoint(px(left), px(top)), ButtonSize));
        m_commandButtons << b;
        return b;
    };
    m_lowPass30Button = button("Command13", u"TP 30 Hz"_s, 5520, 720);
    m_lowPass70Button = button("Command14", u"TP 70 Hz"_s, 5520, 1320);
    m_highPass1kButton = button("Command15", u"HP 1kHz"_s, 5520, 1920);
    m_broadbandButton = button("Command16", u"Breitband"_s, 5520, 2520);
    m_range1000Button = button("Command6", u"1000V/m"_s, 6480, 720);
    m_range100Button = button("Command7", u"100V/m"_s, 6480, 1320);
    m_range10Button = button("Command8", u"10V/m"_s, 6480, 1920);
    m_readXButton = button("Command3", u"X"_s, 7440, 720);
    m_readYButton = button("Command2", u"Y"_s, 7440, 1320);
    m_readZButton = button("Command4", u"Z"_s, 7440, 1920);
    m_readResultantButton = button("Command5", u"Ersatz"_s, 7440, 2520);
    m_batteryButton = button("Command17", u"Akku"_s, 7440, 3120);
    m_statusButton = button("Command18", u"Read Status"_s, 7440, 3720);
    m_startButton = button("Command19", u"Start Diagnose"_s, 2310, 6000);
    m_startButton->setGeometry(twipsRect(2310, 6000, 3135, 615));
    m_startButton->setFont(font());
    m_quitButton = new QPushButton(u"Beenden"_s, this);
    m_quitButton->setObjectName(u"Command1"_s);
    m_quitButton->setGeometry(twipsRect(2310, 6840, 3135, 615));
    m_quitButton->hide(); // has no action

    const std::pair<QPushButton*, DiagnosisSetting> settings[] = {
        {m_lowPass30Button, DiagnosisSetting::Tp30Hz},    {m_lowPass70Button, DiagnosisSetting::Tp70Hz},
        {m_highPass1kButton, DiagnosisSetting::Hp1kHz},   {m_broadbandButton, DiagnosisSetting::Broadband},
        {m_range1000Button, DiagnosisSetting::Range1000}, {m_range100Button, DiagnosisSetting::Range100},
        {m_range10Button, DiagnosisSetting::Range10}};
    // The setting is copied into the handler, which lives on after the local table is gone.
    for (const auto& [b, setting] : settings)
        connect(b, &QPushButton::clicked, this, [this, setting = setting] { sendSetting(setting); });
    connect(m_readXButton, &QPushButton::clicked, this, [this] { readAxis(0); });
    connect(m_readYButton, &QPushButton::clicked, this, [this] { readAxis(1); });
    connect(m_readZButton, &QPushButton::clicked, this, [this] { readAxis(2); });
    connect(m_readResultantButton, &QPushButton::clicked, this, &DiagnosisPanel::readAllAxes);
    connect(m_batteryButton, &QPushButton::clicked, this, &DiagnosisPanel::readBattery);
    connect(m_statusButton, &QPushButton::clicked, this, &DiagnosisPanel::readStatus);
    connect(m_startButton, &QPushButton::clicked, this, &DiagnosisPanel::startDiagnosis);

    m_trace = std::make_unique<ReplyTracePanel>(this);
    m_traceView = m_trace->picture();
    m_receivedList = m_trace->list();

    if (ProbeLink* link = m_host.probeLink())
        connect(link, &ProbeLink::portLost, this, &DiagnosisPanel::portLost);

    resize(DesignSize);
}

DiagnosisPanel::~DiagnosisPanel() = default;

QSize DiagnosisPanel::sizeHint() const
{
    return DesignSize;
}

void DiagnosisPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only the title follows the window's width; the other widgets keep their design positions.
    m_titleLabel->setGeometry(0, 0, event->size().width(), TitleHeight);
}

QStringList DiagnosisPanel::pictureLines() const
{
    return m_trace->pictureLines();
}

void DiagnosisPanel::nameForScreenReader()
{
    setScreenReaderName(m_portBox, m_portGroup->title());
    nameValueForScreenReader(m_portLabel, m_portGroup->title());
    // The axis boxes and values by their channel's frame: "X-Kanal: 512".
    const std::array<QLineEdit*, 3> factorBoxes{m_xFactorBox, m_yFactorBox, m_zFactorBox};
    // The value boxes outnumber the factor boxes by one, so the index is checked before a factor
    // box is named.
    for (std::size_t i = 0; i < m_valueBoxes.size(); ++i) {
        nameValueForScreenReader(m_valueBoxes[i], m_axisFrames[i]->title());
        if (i < factorBoxes.size())
            setScreenReaderName(factorBoxes[i], m_axisFrames[i]->title());
    }
    m_trace->nameForScreenReader();
}

void DiagnosisPanel::initialize()
{
    m_titleLabel->setText(text(TextId::DiagnosisTitle));
    m_portGroup->setTitle(text(TextId::DiagnosisPort));
    const TextId frames[] = {TextId::XChannel, TextId::YChannel, TextId::ZChannel, TextId::DiagnosisResultant};
    for (std::size_t i = 0; i < 4; ++i)
        m_axisFrames[i]->setTitle(text(frames[i]));
    setWrappedCaption(m_readResultantButton, text(TextId::DiagnosisReadResultant));
    setWrappedCaption(m_broadbandButton, text(TextId::DiagnosisBroadband));
    setWrappedCaption(m_batteryButton, text(TextId::Battery));
    setWrappedCaption(m_statusButton, text(TextId::DiagnosisReadStatus));
    m_startButton->setText(text(TextId::DiagnosisStart));
    m_quitButton->setText(text(TextId::DiagnosisQuit));
    // Has to follow the title changes above, since the names are taken from the frame titles.
    nameForScreenReader();

    m_host.setCommandEnabled(HostCommand::Replay, false);
    m_host.setCommandEnabled(HostCommand::Save, false);
    m_host.setCommandEnabled(HostCommand::Print, true);

    // The main window's ports, without "Demo"; the one the settings bar has, else the first.
    m_portBox->clear();
    int chosen = 0;
    if (const SettingsBar* bar = m_host.settingsBar()) {
        // Entry 0 of the settings bar is "Demo", so the copy starts at 1 and the indexes shift by
        // one: bar entry 3 is entry 2 here. With "Demo" or nothing selected there, the first port
        // is chosen.
        for (int i = 1; i < bar->portBox()->count(); ++i)
            m_portBox->addItem(bar->portBox()->itemText(i));
        chosen = std::max(0, bar->portBox()->currentIndex() - 1);
    }
    // An empty list gets index -1, which openSelectedPort() takes as nothing to open.
    m_portBox->setCurrentIndex(m_portBox->count() > 0 ? std::min(chosen, m_portBox->count() - 1) : -1);

    resize(DesignSize);
    // Inside the main window it is the surrounding frame that has to be moved and sized; moving
    // the panel itself would shift it within that frame.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->setGeometry(QRect(QPoint(0, 0), frame->sizeHint()));
    else
        move(0, 0);

    if (m_portBox->count() == 0) {
        // Nothing to talk to: the panel says so and sends nothing.
        m_portLabel->setText(textOrDesign(TextId::NoSerialPort));
        // The buttons still end up disabled, because setBusy() enables them only when there is a
        // port.
        setBusy(false);
    } else if (openSelectedPort()) {
        // The port actually opened, not a fixed name.
        m_portLabel->setText(textOrDesign(TextId::PortActiveShort).arg(m_portBox->currentText()));
    }

    // Back to 1000 V/m and broadband. This resets only the panel's own record; the matching
    // command goes out with startDiagnosis().
    m_offsets = DiagnosisOffsets{};
    const auto& rangeFactors = m_host.calibration().rangeFactors;
    // Every third entry is taken, one for each axis. The smaller ranges need no factors of their
    // own here, as diagnosisAxisValue() derives them by division.
    m_factors = {rangeFactors[0], rangeFactors[3], rangeFactors[6]};
    // The boxes only display the factors. Readings are scaled with m_factors, so typing into a box
    // changes no result.
    m_xFactorBox->setText(u"xkal="_s + factorBoxText(m_factors[0], m_host.numberFormat()));
    m_yFactorBox->setText(u"ykal="_s + factorBoxText(m_factors[1], m_host.numberFormat()));
    m_zFactorBox->setText(u"zkal="_s + factorBoxText(m_factors[2], m_host.numberFormat()));
}

void DiagnosisPanel::initPorts()
{
    if (m_portBox->count() > 0)
        openSelectedPort();
}

bool DiagnosisPanel::openSelectedPort()
{
    ProbeLink* link = m_host.probeLink();
    if (!link || m_portBox->currentIndex() < 0)
        return false;
    const QString entry = m_portBox->currentText();
    // The namespace has to be spelled out: inside this class the plain name finds the member
    // function, which hides the free one.
    const PortOpenResult result = kavelo::openSelectedPort(*link, entry, m_host.devices());
    if (!result.opened) {
        // With no port recorded as open, a later portLost() stays silent and leaves this message
        // in place.
        m_openPort.clear();
        m_portLabel->setText(textOrDesign(TextId::PortCannotOpen).arg(entry));
        m_portLabel->setToolTip(result.error);
        // Only a denied access also raises a notice; other failures show in the label and its
        // tooltip alone.
        if (result.accessDenied)
            m_host.showNotice(result.error);
        return false;
    }
    m_openPort = entry;
    // Removes the error text that an earlier failed attempt may have left.
    m_portLabel->setToolTip(QString());
    return true;
}

void DiagnosisPanel::portLost()
{
    // Told once: the port is closed now, and only a new start opens it again.
    if (m_openPort.isEmpty())
        return;
    // The label is set before the entry is cleared, because the message names the lost port.
    m_portLabel->setText(textOrDesign(TextId::PortConnectionLost).arg(m_openPort));
    m_openPort.clear();
}

void DiagnosisPanel::setBusy(bool busy)
{
    m_busy = busy;
    // Being idle is not enough: without a port in the list the buttons stay disabled, though
    // busy() is false.
    const bool usable = !busy && m_portBox->count() > 0;
    for (QPushButton* b : std::as_const(m_commandButtons))
        b->setEnabled(usable);
}

// Chunks go into the trace as they arrive. When the reply ends, the trace yields its number, which
// is kept in m_lastReplyValue and then handed to `then`.
ProbeStep DiagnosisPanel::tracedStep(const QByteArray& command, std::function<void(int value)> then)
{
    ProbeStep step;
    step.command = command;
    step.onChunk = [this](const QByteArray& chunk) { m_trace->traceChunk(chunk); };
    step.onReply = [this, then = std::move(then)](const ProbeReply& reply) {
        const int value = m_trace->endReply(reply.text);
        m_lastReplyValue = float(value);
        // run() calls startReply() only before the first step, so each finished reply prepares the
        // trace for the next one in a sequence.
        m_trace->startReply();
        // Settings, battery and status commands pass an empty function, as their replies are only
        // traced.
        if (then)
            then(value);
    };
    return step;
}

void DiagnosisPanel::run(QList<ProbeStep> steps)
{
    ProbeLink* link = m_host.probeLink();
    // The last guard for every command. A call turned away here emits no commandFinished(), so a
    // caller must not wait for that signal without checking busy() first.
    if (!link || m_busy || m_portBox->count() == 0)
        return;
    setBusy(true);
    m_lastReplyValue = 0.0f;
    m_trace->startReply();
    // With this window as the context, a reply that comes after it closed calls nobody.
    link->run(
        this, std::move(steps),
        [this] {
            // Unlocked before the signal is emitted, so that a slot connected to commandFinished()
            // can start the next command at once.
            setBusy(false);
            Q_EMIT commandFinished();
        },
        link->limits().wakeUpReplyTimeoutMs);
}

void DiagnosisPanel::sendSetting(DiagnosisSetting button)
{
    // Checked before the trace is cleared; otherwise a call during a running command would wipe
    // the trace of the reply still coming in.
    if (m_busy)
        return;
    m_trace->clear();
    // The offsets follow the button whatever the probe answers.
    const QByteArray command = diagnosisSettingsCommand(button, m_offsets);
    // Later readings are scaled by these offsets. After the 10 V/m button with broadband in force,
    // "WS143" (128 + 3 + 12) is sent and axis values are divided by 100.
    m_offsets = diagnosisOffsetsAfter(button, m_offsets);
    run({tracedStep(command, {})});
}

void DiagnosisPanel::showAxis(int axis, int value)
{
    const auto i = std::size_t(axis);
    // Uses the range in force when the reply arrives. That is still the range of the request,
    // because sendSetting() and startDiagnosis() refuse to change it while a command is running.
    m_values[i] = diagnosisAxisValue(m_factors[i], value, m_offsets.range);
    m_valueBoxes[i]->setText(diagnosisValueText(m_values[i], m_host.numberFormat()));
}

void DiagnosisPanel::readAxis(int axis)
{
    // The range check also protects the array accesses below, since the axis indexes both the
    // commands and the value boxes.
    if (m_busy || axis < 0 || axis > 2)
        return;
    static const char* const commands[3] = {"MX", "MY", "MZ"};
    m_trace->clear();
    m_valueBoxes[std::size_t(axis)]->clear();
    // The resultant shown belongs to an older set of readings, and reading a single axis does not
    // compute a new one.
    m_valueBoxes[3]->clear();
    run({tracedStep(commands[axis], [this, axis](int value) { showAxis(axis, value); })});
}

void DiagnosisPanel::readAllAxes()
{
    if (m_busy)
        return;
    m_trace->clear();
    for (QLabel* box : m_valueBoxes)
        box->clear();
    QList<ProbeStep> steps;
    static const char* const commands[3] = {"MX", "MY", "MZ"};
    for (int axis = 0; axis < 3; ++axis)
        steps << tracedStep(commands[axis], [this, axis](int value) {
            showAxis(axis, value);
            // The resultant is formed in the reply to "MZ", the last step, when X and Y have
            // already been stored by the steps before it. Changing the order of the commands would
            // mix in values from an earlier reading.
            if (axis == 2) {
                m_values[3] = resultant(m_values[0], m_values[1], m_values[2]);
                m_valueBoxes[3]->setText(diagnosisValueText(m_values[3], m_host.numberFormat()));
            }
        });
    run(steps);
}

void DiagnosisPanel::readBattery()
{
    if (m_busy)
        return;
    m_trace->clear();
    // No value box belongs to this command; its number appears in the trace and in
    // m_lastReplyValue.
    run({tracedStep("MB", {})});
}

void DiagnosisPanel::readStatus()
{
    if (m_busy)
        return;
    m_trace->clear();
    run({tracedStep("RS", {})});
}

void DiagnosisPanel::startDiagnosis()
{
    if (m_busy || m_portBox->count() == 0)
        return;
    // Written before the port is opened, so that a failure message from openSelectedPort()
    // replaces it instead of being overwritten.
    m_portLabel->setText(textOrDesign(TextId::PortIsActive).arg(m_portBox->currentText()));
    openSelectedPort();
    m_offsets = DiagnosisOffsets{};
    // With the offsets just reset, this sends "WS140": 128 + 0 + 12.
    run({tracedStep(diagnosisSettingsCommand(DiagnosisSetting::Broadband, m_offsets), {})});
}

void DiagnosisPanel::sendTypedCommand()
{
    if (m_busy || m_portBox->count() == 0)
        return;
    // One line is one command: a pasted line break would send a second one unseen.
    QString typed = m_xFactorBox->text();
    typed.remove(QLatin1Char('\r'));
    typed.remove(QLatin1Char('\n'));
    // Only the displayed text goes; the x factor in m_factors[0] stays in use for readings.
    m_xFactorBox->clear();
    // The label is emptied because it now collects the reply, chunk by chunk, in place of the port
    // message.
    m_portLabel->clear();
    // Built by hand and not with tracedStep(), because this reply belongs in the label and not in
    // the trace.
    ProbeStep step;
    step.command = typed.toLatin1();
    step.onChunk = [this](const QByteArray& chunk) {
        m_portLabel->setText(m_portLabel->text() + QString::fromLatin1(chunk));
    };
    step.onReply = [](const ProbeReply&) {};
    // The size of a single chunk counts, not the total: two chunks of 10 characters do not end the
    // reply, one of 11 does.
    step.endsEarly = [](const QByteArray& chunk) { return chunk.size() > TypedReplyChunkLimit; };
    run({step});
}

bool DiagnosisPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Return and the keypad's Enter both send. The event is still passed on below, so the box
    // handles the key as usual.
    if (watched == m_xFactorBox && event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            sendTypedCommand();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kavelo
