#include "service/diagnosispanel.h"

#include "calibration/factors.h"
#include "common/fittext.h"
#include "common/mainwindowhost.h"
#include "common/programtexts.h"
#include "common/settingsbar.h"
#include "common/sharedstate.h"
#include "common/texttable.h"
#include "measurement/measurementcycle.h"
#include "platform/formelements.h"
#include "platform/titlelabel.h"
#include "platform/twips.h"
#include "probe/portselection.h"
#include "probe/probelink.h"
#include "service/connectiontestwindow.h"
#include "service/factorboxes.h"
#include "service/tracepanel.h"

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

constexpr QSize DesignSize(Px(13405), Px(9720));
constexpr int TitleHeight = Px(525);
constexpr QSize ButtonSize(Px(855), Px(495));
// A typed command's reply ends when more characters than this come at once.
constexpr int TypedReplyChunkLimit = 10;

} // namespace

DiagnosisPanel::DiagnosisPanel(MainWindowHost& host, QWidget* parent)
    : QWidget(parent)
    , m_host(host)
{
    // Every caption of the window whole, in every language.
    FitTexts(this);
    setObjectName(u"frmWTest"_s);
    setAutoFillBackground(true);

    lblWindow = MakeTitleLabel(this);
    lblWindow->setText(u"Diagnose"_s);
    lblWindow->setAlignment(Qt::AlignCenter);

    Frame2 = new QGroupBox(u"ComPort auswählen"_s, this);
    Frame2->setObjectName(u"Frame2"_s);
    Frame2->setGeometry(TwipsRect(60, 600, 2115, 3135));
    cmbMessTyp = new QComboBox(Frame2);
    cmbMessTyp->setObjectName(u"cmbMessTyp"_s);
    cmbMessTyp->setGeometry(TwipsRect(210, 360, 1725, 375));
    Label2 = new QLabel(Frame2);
    Label2->setObjectName(u"Label2"_s);
    Label2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label2->setGeometry(TwipsRect(210, 930, 1725, 495));

    const QFont valueFont = SansFont(18);
    const char* const frameNames[4] = {"Frame3", "Frame4", "Frame5", "Frame6"};
    const char* const frameTexts[4] = {"X-Kanal", "Y-Kanal", "Z-Kanal", "Ersatzfeldstärke"};
    const char* const valueNames[4] = {"Picture2", "Picture3", "Picture4", "Picture5"};
    const char* const textNames[3] = {"Text1", "Text2", "Text3"};
    std::array<QLineEdit*, 3> texts{};
    for (std::size_t i = 0; i < 4; ++i) {
        auto* frame = new QGroupBox(QString::fromUtf8(frameTexts[i]), this);
        frame->setObjectName(QString::fromLatin1(frameNames[i]));
        frame->setGeometry(TwipsRect(2280, 600 + int(i) * 1200, 3135, 1095));
        axisFrames[i] = frame;
        if (i < 3) {
            texts[i] = new QLineEdit(frame);
            texts[i]->setObjectName(QString::fromLatin1(textNames[i]));
            texts[i]->setGeometry(TwipsRect(105, 480, 1050, 375));
        }
        valueBoxes[i] = new QLabel(frame);
        valueBoxes[i]->setObjectName(QString::fromLatin1(valueNames[i]));
        valueBoxes[i]->setFont(valueFont);
        valueBoxes[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        valueBoxes[i]->setAutoFillBackground(true);
        valueBoxes[i]->setBackgroundRole(QPalette::Base);
        valueBoxes[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        valueBoxes[i]->setGeometry(TwipsRect(1200, 300, 1830, 690));
    }
    Text1 = texts[0];
    Text2 = texts[1];
    Text3 = texts[2];
    Text1->installEventFilter(this);

    QFont buttonFont = font();
    buttonFont.setPointSize(8);
    const auto button = [&](const char* name, const QString& text, int left, int top) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setFont(buttonFont);
        b->setGeometry(QRect(QPoint(Px(left), Px(top)), ButtonSize));
        m_commandButtons << b;
        return b;
    };
    Command13 = button("Command13", u"TP 30 Hz"_s, 5520, 720);
    Command14 = button("Command14", u"TP 70 Hz"_s, 5520, 1320);
    Command15 = button("Command15", u"HP 1kHz"_s, 5520, 1920);
    Command16 = button("Command16", u"Breitband"_s, 5520, 2520);
    Command6 = button("Command6", u"1000V/m"_s, 6480, 720);
    Command7 = button("Command7", u"100V/m"_s, 6480, 1320);
    Command8 = button("Command8", u"10V/m"_s, 6480, 1920);
    Command3 = button("Command3", u"X"_s, 7440, 720);
    Command2 = button("Command2", u"Y"_s, 7440, 1320);
    Command4 = button("Command4", u"Z"_s, 7440, 1920);
    Command5 = button("Command5", u"Ersatz"_s, 7440, 2520);
    Command17 = button("Command17", u"Akku"_s, 7440, 3120);
    Command18 = button("Command18", u"Read Status"_s, 7440, 3720);
    Command19 = button("Command19", u"Start Diagnose"_s, 2310, 6000);
    Command19->setGeometry(TwipsRect(2310, 6000, 3135, 615));
    Command19->setFont(font());
    Command1 = new QPushButton(u"Beenden"_s, this);
    Command1->setObjectName(u"Command1"_s);
    Command1->setGeometry(TwipsRect(2310, 6840, 3135, 615));
    Command1->hide(); // has no action

    const std::pair<QPushButton*, DiagnosisSetting> settings[] = {
        {Command13, DiagnosisSetting::Tp30Hz},   {Command14, DiagnosisSetting::Tp70Hz},
        {Command15, DiagnosisSetting::Hp1kHz},   {Command16, DiagnosisSetting::Broadband},
        {Command6, DiagnosisSetting::Range1000}, {Command7, DiagnosisSetting::Range100},
        {Command8, DiagnosisSetting::Range10}};
    for (const auto& [b, setting] : settings)
        connect(b, &QPushButton::clicked, this, [this, setting = setting] { sendSetting(setting); });
    connect(Command3, &QPushButton::clicked, this, [this] { readAxis(0); });
    connect(Command2, &QPushButton::clicked, this, [this] { readAxis(1); });
    connect(Command4, &QPushButton::clicked, this, [this] { readAxis(2); });
    connect(Command5, &QPushButton::clicked, this, &DiagnosisPanel::readAllAxes);
    connect(Command17, &QPushButton::clicked, this, &DiagnosisPanel::readBattery);
    connect(Command18, &QPushButton::clicked, this, &DiagnosisPanel::readStatus);
    connect(Command19, &QPushButton::clicked, this, &DiagnosisPanel::startDiagnosis);

    m_trace = std::make_unique<ReplyTracePanel>(this);
    Picture1 = m_trace->picture();
    List1 = m_trace->list();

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
    lblWindow->setGeometry(0, 0, event->size().width(), TitleHeight);
}

QStringList DiagnosisPanel::pictureLines() const
{
    return m_trace->pictureLines();
}

void DiagnosisPanel::initialize()
{
    lblWindow->setText(Text(142));
    Frame2->setTitle(Text(143));
    for (std::size_t i = 0; i < 4; ++i)
        axisFrames[i]->setTitle(Text(144 + int(i)));
    SetWrappedCaption(Command5, Text(148));
    SetWrappedCaption(Command16, Text(149));
    SetWrappedCaption(Command17, Text(150));
    SetWrappedCaption(Command18, Text(151));
    Command19->setText(Text(152));
    Command1->setText(Text(153));

    m_host.setCommandEnabled(HostCommand::Replay, false);
    m_host.setCommandEnabled(HostCommand::Save, false);
    m_host.setCommandEnabled(HostCommand::Print, true);

    // The main window's ports, without "Demo"; the one the settings bar has, else the first.
    cmbMessTyp->clear();
    int chosen = 0;
    if (const SettingsBar* bar = m_host.settingsBar()) {
        for (int i = 1; i < bar->cmbMessTyp->count(); ++i)
            cmbMessTyp->addItem(bar->cmbMessTyp->itemText(i));
        chosen = std::max(0, bar->cmbMessTyp->currentIndex() - 1);
    }
    cmbMessTyp->setCurrentIndex(cmbMessTyp->count() > 0 ? std::min(chosen, cmbMessTyp->count() - 1) : -1);

    resize(DesignSize);
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->setGeometry(QRect(QPoint(0, 0), frame->sizeHint()));
    else
        move(0, 0);

    if (cmbMessTyp->count() == 0) {
        // Nothing to talk to: the panel says so and sends nothing.
        Label2->setText(TextOrDesign(NoSerialPortText));
        setBusy(false);
    } else if (openSelectedPort()) {
        // The port actually opened, not a fixed name.
        Label2->setText(TextOrDesign(PortActiveShortText).arg(cmbMessTyp->currentText()));
    }

    m_offsets = DiagnosisOffsets{};
    m_factors = {RangeFactorTable[0], RangeFactorTable[3], RangeFactorTable[6]};
    Text1->setText(u"xkal="_s + FactorBoxText(m_factors[0]));
    Text2->setText(u"ykal="_s + FactorBoxText(m_factors[1]));
    Text3->setText(u"zkal="_s + FactorBoxText(m_factors[2]));
}

void DiagnosisPanel::initPorts()
{
    if (cmbMessTyp->count() > 0)
        openSelectedPort();
}

bool DiagnosisPanel::openSelectedPort()
{
    ProbeLink* link = m_host.probeLink();
    if (!link || cmbMessTyp->currentIndex() < 0)
        return false;
    const QString entry = cmbMessTyp->currentText();
    const PortOpenResult result = OpenSelectedPort(*link, entry, m_host.devices());
    if (!result.opened) {
        m_openPort.clear();
        Label2->setText(TextOrDesign(PortCannotOpenText).arg(entry));
        Label2->setToolTip(result.error);
        if (result.accessDenied)
            m_host.showNotice(result.error);
        return false;
    }
    m_openPort = entry;
    Label2->setToolTip(QString());
    return true;
}

void DiagnosisPanel::portLost()
{
    // Told once: the port is closed now, and only a new start opens it again.
    if (m_openPort.isEmpty())
        return;
    Label2->setText(TextOrDesign(PortConnectionLostText).arg(m_openPort));
    m_openPort.clear();
}

void DiagnosisPanel::setBusy(bool busy)
{
    m_busy = busy;
    const bool usable = !busy && cmbMessTyp->count() > 0;
    for (QPushButton* b : std::as_const(m_commandButtons))
        b->setEnabled(usable);
}

ProbeStep DiagnosisPanel::tracedStep(const QByteArray& command, std::function<void(int value)> then)
{
    ProbeStep step;
    step.command = command;
    step.onChunk = [this](const QByteArray& chunk) { m_trace->traceChunk(chunk); };
    step.onReply = [this, then = std::move(then)](const ProbeReply& reply) {
        const int value = m_trace->endReply(reply.text);
        LastReplyValue = float(value);
        m_trace->startReply();
        if (then)
            then(value);
    };
    return step;
}

void DiagnosisPanel::run(QList<ProbeStep> steps)
{
    ProbeLink* link = m_host.probeLink();
    if (!link || m_busy || cmbMessTyp->count() == 0)
        return;
    setBusy(true);
    LastReplyValue = 0.0f;
    m_trace->startReply();
    // With this window as the context, a reply that comes after it closed calls nobody.
    link->run(
        this, std::move(steps),
        [this] {
            setBusy(false);
            Q_EMIT commandFinished();
        },
        link->limits().wakeUpReplyTimeoutMs);
}

void DiagnosisPanel::sendSetting(DiagnosisSetting button)
{
    if (m_busy)
        return;
    m_trace->clear();
    // The offsets follow the button whatever the probe answers.
    const QByteArray command = DiagnosisSettingsCommand(button, m_offsets);
    m_offsets = DiagnosisOffsetsAfter(button, m_offsets);
    run({tracedStep(command, {})});
}

void DiagnosisPanel::showAxis(int axis, int value)
{
    const auto i = std::size_t(axis);
    m_values[i] = DiagnosisAxisValue(m_factors[i], value, m_offsets.range);
    valueBoxes[i]->setText(DiagnosisValueText(m_values[i]));
}

void DiagnosisPanel::readAxis(int axis)
{
    if (m_busy || axis < 0 || axis > 2)
        return;
    static const char* const commands[3] = {"MX", "MY", "MZ"};
    m_trace->clear();
    valueBoxes[std::size_t(axis)]->clear();
    valueBoxes[3]->clear();
    run({tracedStep(commands[axis], [this, axis](int value) { showAxis(axis, value); })});
}

void DiagnosisPanel::readAllAxes()
{
    if (m_busy)
        return;
    m_trace->clear();
    for (QLabel* box : valueBoxes)
        box->clear();
    QList<ProbeStep> steps;
    static const char* const commands[3] = {"MX", "MY", "MZ"};
    for (int axis = 0; axis < 3; ++axis)
        steps << tracedStep(commands[axis], [this, axis](int value) {
            showAxis(axis, value);
            if (axis == 2) {
                m_values[3] = Resultant(m_values[0], m_values[1], m_values[2]);
                valueBoxes[3]->setText(DiagnosisValueText(m_values[3]));
            }
        });
    run(steps);
}

void DiagnosisPanel::readBattery()
{
    if (m_busy)
        return;
    m_trace->clear();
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
    if (m_busy || cmbMessTyp->count() == 0)
        return;
    Label2->setText(TextOrDesign(PortIsActiveText).arg(cmbMessTyp->currentText()));
    openSelectedPort();
    m_offsets = DiagnosisOffsets{};
    run({tracedStep(DiagnosisSettingsCommand(DiagnosisSetting::Broadband, m_offsets), {})});
}

void DiagnosisPanel::sendTypedCommand()
{
    if (m_busy || cmbMessTyp->count() == 0)
        return;
    // One line is one command: a pasted line break would send a second one unseen.
    QString typed = Text1->text();
    typed.remove(QLatin1Char('\r'));
    typed.remove(QLatin1Char('\n'));
    Text1->clear();
    Label2->clear();
    ProbeStep step;
    step.command = typed.toLatin1();
    step.onChunk = [this](const QByteArray& chunk) { Label2->setText(Label2->text() + QString::fromLatin1(chunk)); };
    step.onReply = [](const ProbeReply&) {};
    step.endsEarly = [](const QByteArray& chunk) { return chunk.size() > TypedReplyChunkLimit; };
    run({step});
}

bool DiagnosisPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Text1 && event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            sendTypedCommand();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kavelo
