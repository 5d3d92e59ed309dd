// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/connectiontestwindow.h"

#include "common/programtexts.h"
#include "common/readertexts.h"
#include "common/settingsinforce.h"
#include "common/texttable.h"
#include "platform/twips.h"
#include "probe/portselection.h"
#include "probe/probelink.h"
#include "service/tracepanel.h"
#include "widgets/screenreader.h"
#include "widgets/titlelabel.h"
#include "windowparts/fittext.h"
#include "windowparts/mainwindowhost.h"
#include "windowparts/settingsbar.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>

#include <optional>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

constexpr QSize DesignSize(px(13405), px(9720));
constexpr int TitleHeight = px(525);

// Range 1000 V/m with the broadband filter: the probe answers it with its code, and it is a
// sensible setting to leave the probe in.
constexpr int TestSettingsCode = 140;

// The side-menu command that "Weiter " continues with, by the mode that held before: right
// after start and from the display it is the display, otherwise the mode that was chosen.
std::optional<SideMenuCommand> continueCommand(int modeBefore)
{
    switch (modeBefore) {
    case 0:
    case 4: return SideMenuCommand::Display;
    case 2: return SideMenuCommand::Grid;
    case 3: return SideMenuCommand::Recording;
    default: return std::nullopt;
    }
}

QFont boldFont(QFont font, int points)
{
    font.setPointSize(points);
    font.setBold(true);
    return font;
}

QLabel* messageLabel(QWidget* parent, const char* name, const QRect& place)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(boldFont(label->font(), 12));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(place);
    return label;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text, const QRect& place)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(place);
    return button;
}

} // namespace

ConnectionTestWindow::ConnectionTestWindow(MainWindowHost& host, QWidget* parent)
    : QWidget(parent)
    , m_host(host)
{
    // Every caption of the window whole, in every language.
    fitTexts(this);
    setObjectName(u"frmWAnschluss"_s);
    setAutoFillBackground(true);

    m_titleLabel = makeTitleLabel(this);
    m_titleLabel->setText(u"Verbindung zur Sonde testen"_s);
    m_titleLabel->setAlignment(Qt::AlignCenter);

    m_testButton = button(this, "cmdAnschluss", u"Verbindungstest"_s, twipsRect(2610, 1770, 3135, 615));
    connect(m_testButton, &QPushButton::clicked, this, &ConnectionTestWindow::runTest);
    m_resultLabel = messageLabel(this, "lblMsg", twipsRect(600, 3780, 7125, 1005));
    m_portLabel = messageLabel(this, "Label2", twipsRect(600, 4860, 7125, 405));
    m_continueButton = button(this, "Command1", u"Weiter "_s, twipsRect(2610, 6870, 3165, 615));
    connect(m_continueButton, &QPushButton::clicked, this, &ConnectionTestWindow::leaveTest);

    m_trace = std::make_unique<ReplyTracePanel>(this);
    m_traceView = m_trace->picture();
    m_receivedList = m_trace->list();

    resize(DesignSize);
}

ConnectionTestWindow::~ConnectionTestWindow() = default;

QSize ConnectionTestWindow::sizeHint() const
{
    return DesignSize;
}

void ConnectionTestWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_titleLabel->setGeometry(0, 0, event->size().width(), TitleHeight);
}

void ConnectionTestWindow::nameForScreenReader()
{
    nameValueForScreenReader(m_resultLabel, text(TextId::ConnectionTestButton));
    nameValueForScreenReader(m_portLabel, text(TextId::PortTip));
    m_trace->nameForScreenReader();
}

void ConnectionTestWindow::initialize()
{
    m_titleLabel->setText(text(TextId::ConnectionTestTitle));
    m_testButton->setText(text(TextId::ConnectionTestButton));
    m_continueButton->setText(text(TextId::ConnectionTestContinue));
    nameForScreenReader();

    resize(DesignSize);
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->setGeometry(QRect(QPoint(0, 0), frame->sizeHint()));
    else
        move(0, 0);

    // The link hands over everything waiting at the port on each read; nothing to set for that.
    initPorts();
    m_trace->clear();

    m_host.setCommandEnabled(HostCommand::Replay, false);
    m_host.setCommandEnabled(HostCommand::Save, false);
    m_host.setCommandEnabled(HostCommand::Print, false);
}

void ConnectionTestWindow::initPorts()
{
    const SettingsBar* bar = m_host.settingsBar();
    ProbeLink* link = m_host.probeLink();
    if (!bar || !link || bar->portBox()->currentIndex() <= 0)
        return;
    // A port that cannot be opened stays closed: the test is where the user learns of it,
    // as a probe that does not answer. A port the user may not open is reported at once, with
    // what to do about it.
    const PortOpenResult result = openSelectedPort(*link, bar->portBox()->currentText(), m_host.devices());
    if (result.accessDenied && result.error != m_refusalTold)
        m_host.showNotice(result.error);
    m_refusalTold = result.accessDenied ? result.error : QString();
}

void ConnectionTestWindow::runTest()
{
    if (m_testRunning)
        return;
    m_host.settingsInForce().connectionTestActive = true;

    const SettingsBar* bar = m_host.settingsBar();
    ProbeLink* link = m_host.probeLink();
    if (!bar || !link || bar->portBox()->currentIndex() <= 0) {
        m_resultLabel->setText(textOrDesign(TextId::DemoModeActive));
        m_portLabel->setText(textOrDesign(TextId::DemoNeedsNoPort));
        Q_EMIT testFinished();
        return;
    }

    m_trace->clear();
    // Stays until a character from the probe replaces it.
    m_resultLabel->setText(textOrDesign(TextId::ConnectionFaulty));
    link->close();
    m_portLabel->setText(textOrDesign(TextId::PortActive).arg(bar->portBox()->currentText()));
    initPorts();

    m_testRunning = true;
    m_testButton->setEnabled(false);
    m_lastReplyValue = 0.0f;
    m_trace->startReply();

    ProbeStep step;
    step.command = "WS" + QByteArray::number(TestSettingsCode);
    step.onChunk = [this](const QByteArray& chunk) { m_trace->traceChunk(chunk); };
    // A reply cut short by the time limit or a broken port is judged by what did arrive.
    step.onReply = [this](const ProbeReply& reply) { endTest(reply.text); };
    // With this window as the context a reply that comes after the window closed calls nobody.
    link->run(this, {step}, {}, link->limits().wakeUpReplyTimeoutMs);
}

void ConnectionTestWindow::endTest(const QByteArray& received)
{
    m_lastReplyValue = float(m_trace->endReply(received));
    if (m_receivedList->count() > 0)
        m_resultLabel->setText(textOrDesign(TextId::ConnectionGood));
    m_testRunning = false;
    m_testButton->setEnabled(true);
    Q_EMIT testFinished();
}

void ConnectionTestWindow::leaveTest()
{
    m_host.settingsInForce().connectionTestActive = false;
    m_host.setCommandEnabled(HostCommand::Start, true);
    m_host.setCommandEnabled(HostCommand::Stop, true);
    initPorts();

    // Closing lets the main window delete this window; the steps after it use copies only.
    MainWindowHost& host = m_host;
    const SettingsBar* bar = host.settingsBar();
    const int portIndex = bar ? bar->portBox()->currentIndex() : -1;
    const int modeBefore = host.settingsInForce().measurementMode;
    host.closeChild(this);

    if (portIndex <= 0)
        initMeasureSettings(*host.probeChoice(), portIndex, host.settingsInForce());
    if (const auto command = continueCommand(modeBefore))
        host.runSideMenuCommand(*command);
}

QStringList ConnectionTestWindow::pictureLines() const
{
    return m_trace->pictureLines();
}

} // namespace kavelo
