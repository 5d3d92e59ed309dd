#include "app/mainwindow.h"

#include "app/artwork.h"
#include "app/measuringmodes.h"

#include "calibration/factorfile.h"
#include "calibration/factors.h"
#include "common/measuringwindow.h"
#include "common/portdiscovery.h"
#include "common/settingsbar.h"
#include "common/settingsfile.h"
#include "common/sharedstate.h"
#include "common/texttable.h"
#include "display/displaywindow.h"
#include "measurement/measurementcycle.h"
#include "output/picturefile.h"
#include "output/printcopy.h"
#include "platform/clicklabel.h"
#include "probe/commands.h"
#include "probe/portselection.h"
#include "probe/probelink.h"
#include "service/calibrationeditor.h"
#include "service/connectiontestwindow.h"
#include "service/diagnosispanel.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <utility>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// 15360 x 11520 twips at 15 twips a pixel.
constexpr QSize MainWindowSize(1024, 768);
constexpr int SideMenuWidth = 124;

// The time of day in the user's format, without the zone a long format may carry.
QString TimeText(const QTime& time)
{
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(u"\\s*\\bt+\\b"_s));
    return QLocale().toString(time, format.trimmed());
}

} // namespace

MainWindow::MainWindow(MainWindowEnvironment environment, QWidget* parent)
    : QMainWindow(parent)
    , m_env(std::move(environment))
{
    setObjectName(u"MDIForm1"_s);
    setWindowTitle(u"KAVELO 2.2"_s);
    if (!m_env.endProgram)
        m_env.endProgram = [] { QCoreApplication::exit(0); };
    if (!m_env.printer)
        m_env.printer = DefaultPrinter;
    if (m_env.devices) {
        m_devices = *m_env.devices;
    } else {
        QStringList warnings;
        m_devices = SerialDeviceMap::system(m_env.files, &warnings);
        for (const QString& warning : warnings)
            m_notices << u"Die Datei %1 enthält einen Fehler:\n%2"_s.arg(SerialPortsFileName, warning);
    }

    m_link = new ProbeLink(this);
    m_bar = new SettingsBar(this);

    m_mdiArea = new QMdiArea;
    m_mdiArea->setObjectName(u"mdiArea"_s);
    m_mdiArea->setBackground(QColor(171, 171, 171));

    buildMenus();
    buildToolbar();
    buildSideMenu();
    buildStatusBar();

    auto* central = new QWidget;
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(Picture4);
    row->addWidget(m_mdiArea, 1);
    setCentralWidget(central);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(u"Timer1"_s);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &MainWindow::Timer1_Timer);
    connect(m_bar->cmbMessTyp, &QComboBox::currentIndexChanged, this, &MainWindow::cmbMessTyp_Click);

    connect(m_link, &ProbeLink::portLost, this, &MainWindow::reportPortLost);
    connect(m_link, &ProbeLink::portRestored, this, &MainWindow::reportPortRestored);
    connect(m_link, &ProbeLink::replyTimedOut, this, [this] {
        reportProbeTrouble(u"Keine Antwort innerhalb von %1 s."_s.arg(m_link->limits().replyTimeoutMs / 1000.0));
    });
}

MainWindow::~MainWindow()
{
    if (!m_exiting) {
        m_exiting = true;
        if (!DemoMode && m_link->isOpen())
            m_link->close();
    }
}

void MainWindow::buildMenus()
{
    auto action = [this](QMenu* menu, const char* name) {
        QAction* a = menu->addAction(QString());
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    auto menu = [this](const char* name) {
        QMenu* m = menuBar()->addMenu(QString());
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    mnuDatei = menu("mnuDatei");
    mnuReplay = action(mnuDatei, "mnuReplay");
    mnuSpeichern = action(mnuDatei, "mnuSpeichern");
    mnuDatei->addSeparator();
    mnuDrucken = action(mnuDatei, "mnuDrucken");
    mnuBildSpeichern = action(mnuDatei, "mnuBildSpeichern");
    mnuDatei->addSeparator();
    mnuBeenden = action(mnuDatei, "mnuBeenden");

    mnuEdit = menu("mnuEdit");
    mnuCopy = action(mnuEdit, "mnuCopy");

    mnuMess = menu("mnuMess");
    mnuDisplay = action(mnuMess, "mnuDisplay");
    mnuAnwLangzeit = action(mnuMess, "mnuAnwLangzeit");
    mnuAnwRechteck = action(mnuMess, "mnuAnwRechteck");
    mnuMess->addSeparator();
    mnuMessStart = action(mnuMess, "mnuMessStart");
    mnuMessStop = action(mnuMess, "mnuMessStop");

    mnuExtras = menu("mnuExtras");
    mnuAnwKalib = action(mnuExtras, "mnuAnwKalib");
    mnuTest = action(mnuExtras, "mnuTest");
    mnuAnschluss = action(mnuExtras, "mnuAnschluss");
    mnuExtras->addSeparator();
    mnuSaveSetup = action(mnuExtras, "mnuSaveSetup");

    connect(mnuBeenden, &QAction::triggered, this, &MainWindow::Exitus);
    connect(mnuSaveSetup, &QAction::triggered, this, &MainWindow::mnuSaveSetup_Click);
    connect(mnuDisplay, &QAction::triggered, this, [this] { imgMenu_Click(1); });
    connect(mnuAnwLangzeit, &QAction::triggered, this, [this] { imgMenu_Click(3); });
    connect(mnuAnwRechteck, &QAction::triggered, this, [this] { imgMenu_Click(4); });
    connect(mnuReplay, &QAction::triggered, this, &MainWindow::mnuReplay_Click);
    connect(mnuSpeichern, &QAction::triggered, this, &MainWindow::mnuSpeichern_Click);
    // Pending events run first, so a click that arrives while a reply is awaited is not lost.
    connect(mnuMessStart, &QAction::triggered, this,
            [this] { QTimer::singleShot(0, this, [this] { imgMenu_Click(5); }); });
    connect(mnuMessStop, &QAction::triggered, this,
            [this] { QTimer::singleShot(0, this, [this] { imgMenu_Click(6); }); });
    connect(mnuDrucken, &QAction::triggered, this, &MainWindow::mnuDrucken_Click);
    connect(mnuBildSpeichern, &QAction::triggered, this, &MainWindow::mnuBildSpeichern_Click);
    connect(mnuCopy, &QAction::triggered, this, &MainWindow::mnuCopy_Click);
    connect(mnuAnschluss, &QAction::triggered, this, &MainWindow::mnuAnschluss_Click);
    connect(mnuAnwKalib, &QAction::triggered, this, &MainWindow::mnuAnwKalib_Click);
    connect(mnuTest, &QAction::triggered, this, &MainWindow::mnuTest_Click);
}

void MainWindow::buildToolbar()
{
    Toolbar1 = addToolBar(QString());
    Toolbar1->setObjectName(u"Toolbar1"_s);
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    Toolbar1->setIconSize(QSize(24, 24));
    auto button = [this](const char* key, ToolbarPicture picture) {
        QAction* a = Toolbar1->addAction(QIcon(ToolbarImage(picture)), QString());
        a->setObjectName(QString::fromLatin1(key));
        return a;
    };
    tlbEnd = button("tlbEnd", ToolbarPicture::End);
    Toolbar1->addSeparator();
    tlbReplay = button("tlbReplay", ToolbarPicture::Open);
    tlbSpeichern = button("tlbSpeichern", ToolbarPicture::Save);
    tlbDrucken = button("tlbDrucken", ToolbarPicture::Print);
    Toolbar1->addSeparator();
    Toolbar1->addSeparator();
    for (QComboBox* box : m_bar->boxes()) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        Toolbar1->addWidget(box);
    }
    connect(tlbEnd, &QAction::triggered, this, &MainWindow::Exitus);
    connect(tlbDrucken, &QAction::triggered, this, &MainWindow::mnuDrucken_Click);
    connect(tlbReplay, &QAction::triggered, this, &MainWindow::mnuReplay_Click);
    connect(tlbSpeichern, &QAction::triggered, this, &MainWindow::mnuSpeichern_Click);
}

void MainWindow::buildSideMenu()
{
    Picture4 = new QWidget;
    Picture4->setObjectName(u"Picture4"_s);
    Picture4->setFixedWidth(SideMenuWidth);
    Picture4->setAttribute(Qt::WA_StyledBackground);
    Picture4->setStyleSheet(u"#Picture4 { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                            "stop:0 #dfe6f0, stop:1 #c8d2e0); }"_s);
    auto* column = new QVBoxLayout(Picture4);
    column->setContentsMargins(6, 8, 6, 8);
    column->setSpacing(4);

    Command1 = new QPushButton(Picture4);
    Command1->setObjectName(u"Command1"_s);
    column->addWidget(Command1);
    column->addSpacing(6);

    const std::pair<int, SideMenuPicture> pictures[] = {
        {1, SideMenuPicture::Display}, {2, SideMenuPicture::Recording}, {3, SideMenuPicture::Recording},
        {4, SideMenuPicture::Grid},    {5, SideMenuPicture::Start},     {6, SideMenuPicture::Stop}};
    for (const auto& [i, picture] : pictures) {
        auto* entry = new QWidget(Picture4);
        entry->setObjectName(u"entryMenu_%1"_s.arg(i));
        auto* stack = new QVBoxLayout(entry);
        stack->setContentsMargins(3, 3, 3, 3);
        stack->setSpacing(1);

        auto* frame = new QFrame(entry);
        frame->setObjectName(u"shpMenu_%1"_s.arg(i));
        frame->setStyleSheet(u"#shpMenu_%1 { border: 2px solid #000080; border-radius: 4px; }"_s.arg(i));
        frame->setAttribute(Qt::WA_TransparentForMouseEvents);
        frame->hide();

        auto* image = new ClickLabel(entry);
        image->setObjectName(u"imgMenu_%1"_s.arg(i));
        image->setPixmap(SideMenuImage(picture));
        image->setAlignment(Qt::AlignCenter);
        image->setCursor(Qt::PointingHandCursor);
        image->installEventFilter(this);
        connect(image, &ClickLabel::clicked, this, [this, i = i] { imgMenu_Click(i); });

        // The caption is part of the entry: a user clicks the word as often as the picture.
        auto* caption = new ClickLabel(entry);
        caption->setObjectName(u"lblMenu_%1"_s.arg(i));
        caption->setCursor(Qt::PointingHandCursor);
        caption->installEventFilter(this);
        connect(caption, &ClickLabel::clicked, this, [this, image, i = i] {
            if (image->isEnabled())
                imgMenu_Click(i);
        });
        caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        caption->setWordWrap(true);
        QFont bold = caption->font();
        bold.setBold(true);
        caption->setFont(bold);

        stack->addWidget(image);
        stack->addWidget(caption);
        entry->installEventFilter(this); // keeps the frame around the entry when it resizes
        column->addWidget(entry);

        imgMenu[std::size_t(i)] = image;
        lblMenu[std::size_t(i)] = caption;
        shpMenu[std::size_t(i)] = frame;
        if (i == 2)
            entry->hide(); // "Kurzzeitaufzeichnung": no function
    }

    column->addSpacing(6);
    lblBatt = new QLabel(Picture4);
    lblBatt->setObjectName(u"lblBatt"_s);
    lblBatt->setAlignment(Qt::AlignCenter);
    lblBatt->setWordWrap(true);
    lblBatt->setStyleSheet(u"color: #ff0000; font-weight: bold;"_s);
    lblBatt->hide();
    column->addWidget(lblBatt);
    column->addStretch(1);

    auto* logo = new QLabel(Picture4);
    logo->setObjectName(u"imgLogo"_s);
    logo->setPixmap(ProgramLogo(SideMenuWidth - 12));
    logo->setAlignment(Qt::AlignCenter);
    column->addWidget(logo);
}

void MainWindow::buildStatusBar()
{
    StatusBar1 = statusBar();
    StatusBar1->setObjectName(u"StatusBar1"_s);
    StatusBar1->setSizeGripEnabled(false);
    // Widths that hold the longest text each panel gets.
    const int widths[] = {0, 90, 80, 170, 60, 60, 60, 100, 0};
    for (int i = 1; i <= 8; ++i) {
        auto* label = new QLabel;
        label->setObjectName(u"Panel_%1"_s.arg(i));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setContentsMargins(4, 0, 4, 0);
        if (widths[i] > 0)
            label->setMinimumWidth(widths[i]);
        StatusBar1->addPermanentWidget(label, i == 8 ? 1 : 0);
        m_panels[std::size_t(i)] = label;
    }
    m_panels[8]->setText(u"KAVELO 2.2"_s);
}

QLabel* MainWindow::panel(int number) const
{
    return number >= 1 && number <= 8 ? m_panels[std::size_t(number)] : nullptr;
}

void MainWindow::applyTexts()
{
    mnuDatei->setTitle(Text(1));
    mnuReplay->setText(Text(2));
    mnuSpeichern->setText(Text(3));
    mnuDrucken->setText(Text(4));
    mnuBildSpeichern->setText(Text(PictureMenuText));
    mnuBeenden->setText(Text(5));
    mnuEdit->setTitle(Text(6));
    mnuCopy->setText(Text(7));
    mnuMess->setTitle(Text(8));
    Command1->setText(Text(8));
    const std::pair<QAction*, int> modeEntries[] = {
        {mnuDisplay, 1}, {mnuAnwLangzeit, 3}, {mnuAnwRechteck, 4}, {mnuMessStart, 5}, {mnuMessStop, 6}};
    int index = 9;
    for (const auto& [entry, side] : modeEntries) {
        entry->setText(Text(index));
        lblMenu[std::size_t(side)]->setText(Text(index));
        ++index;
    }
    mnuExtras->setTitle(Text(14));
    mnuAnwKalib->setText(Text(15));
    mnuTest->setText(Text(16));
    mnuAnschluss->setText(Text(17));
    mnuSaveSetup->setText(Text(18));
    tlbEnd->setToolTip(Text(20));
    tlbReplay->setToolTip(Text(21));
    tlbSpeichern->setToolTip(Text(22));
    tlbDrucken->setToolTip(Text(23));
    int tip = 24;
    for (QComboBox* box : m_bar->boxes())
        box->setToolTip(Text(tip++));
}

void MainWindow::LoadMainWindow()
{
    // 1. Texts of menus, side menu and tooltips.
    applyTexts();
    // 2. The filter list, its fourth entry from the text table.
    m_bar->cmbMessFilter->clear();
    m_bar->cmbMessFilter->addItems(FilterEntries);
    m_bar->cmbMessFilter->addItem(Text(19));
    // 3. Status bar tooltips.
    const std::pair<int, int> panelTips[] = {{1, 74}, {2, 75}, {4, 144}, {5, 145}, {6, 146}, {7, 150}};
    for (const auto& [number, text] : panelTips)
        m_panels[std::size_t(number)]->setToolTip(Text(text));
    // 4. The user's decimal separator.
    DecimalCommaFlag = DetectDecimalCommaFlag(QLocale());
    // 5. Size.
    resize(MainWindowSize);
    // 6. The port box: "Demo" and the machine's serial ports.
    m_bar->setPorts(EnumerateSerialPorts(m_devices));
    // 7. Starting indices; the port box's change handler runs as the index is set.
    m_bar->setStartingIndices();
    cmbMessTyp_Click();
    // 8. The duration tables are constants of the shared state.
    // 9. No mode chosen yet.
    MeasurementMode = 0;
    // 10. Calibration factors.
    if (const auto error = LoadFactorsAtStart(m_env.files, QString::fromLatin1(CurrentFactorFileName)))
        m_notices << u"Die Kalibrierfaktoren können nicht geladen werden.\n%1\n\n"
                     "Die Messwerte bleiben 0, bis Kalibrierfaktoren geladen sind."_s.arg(error->message());
    // 11. The duration list.
    m_bar->cmbMessT->clear();
    m_bar->cmbMessT->addItems(DurationEntries);
    m_bar->cmbMessT->setCurrentIndex(0);
    // 12. The saved basic settings.
    QString settingsError;
    setComboBoxes(*m_bar, m_env.files, &settingsError);
    if (!settingsError.isEmpty())
        m_notices << u"Die Grundeinstellungen können nicht geladen werden.\n%1"_s.arg(settingsError);
    // 13. The connection test is the first child window.
    loadConnectionTest();
    // 14. Nothing to print yet (nor to save as a picture).
    setCommandEnabled(HostCommand::Print, false);

    // Start and stop wait for a measuring mode; the continue step of the connection test or a
    // mode choice enables them.
    setCommandEnabled(HostCommand::Start, false);
    setCommandEnabled(HostCommand::Stop, false);
    // Open and save wait for a mode whose measurements are files.
    for (QAction* a : {mnuReplay, mnuSpeichern, tlbReplay, tlbSpeichern})
        a->setEnabled(false);

    Timer1_Timer();
    Timer1->start();
}

void MainWindow::showNotices()
{
    for (const QString& text : std::as_const(m_notices))
        showNotice(text);
    m_notices.clear();
}

void MainWindow::showNotice(const QString& text)
{
    // Not modal for the program: a message never holds up a running measurement.
    auto* box = new QMessageBox(QMessageBox::Warning, u"KAVELO 2.2"_s, text, QMessageBox::Ok, this);
    box->setObjectName(u"msgNotice"_s);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void MainWindow::Timer1_Timer()
{
    const QDateTime now = m_env.clock();
    m_panels[1]->setText(QLocale().toString(now.date(), QLocale::ShortFormat));
    m_panels[2]->setText(TimeText(now.time()));
}

void MainWindow::cmbMessTyp_Click()
{
    m_bar->UnlockSettingsBar();
    // The port itself changes only at the next mode choice or connection test.
    const MeasuringMode* mode = MeasuringModeOf(MeasurementMode);
    if (mode && mode->stopsOnPortChange) {
        if (MeasuringWindow* window = measuringWindow())
            window->StopMessung();
    }
}

QString MainWindow::panelText(int number) const
{
    const QLabel* p = panel(number);
    return p ? p->text() : QString();
}

void MainWindow::setPanelText(int number, const QString& text)
{
    if (QLabel* p = panel(number))
        p->setText(text);
}

void MainWindow::setBatteryWarning(bool visible, const QString& caption)
{
    if (visible)
        lblBatt->setText(caption);
    lblBatt->setVisible(visible);
}

void MainWindow::setCommandEnabled(HostCommand command, bool enabled)
{
    switch (command) {
    case HostCommand::Start:
        imgMenu[5]->setEnabled(enabled);
        mnuMessStart->setEnabled(enabled);
        break;
    case HostCommand::Stop:
        imgMenu[6]->setEnabled(enabled);
        mnuMessStop->setEnabled(enabled);
        break;
    case HostCommand::Replay:
        tlbReplay->setEnabled(enabled);
        mnuReplay->setEnabled(enabled);
        break;
    case HostCommand::Save:
        tlbSpeichern->setEnabled(enabled);
        mnuSpeichern->setEnabled(enabled);
        break;
    case HostCommand::Print:
        tlbDrucken->setEnabled(enabled);
        mnuDrucken->setEnabled(enabled);
        mnuBildSpeichern->setEnabled(enabled);
        break;
    }
}

void MainWindow::showChild(QWidget* child)
{
    // Borderless and fixed at the top left: the child cannot be moved or resized.
    QMdiSubWindow* sub = m_mdiArea->addSubWindow(child, Qt::SubWindow | Qt::FramelessWindowHint);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setGeometry(QRect(QPoint(0, 0), child->size()));
    sub->show();
    sub->raise();
    m_mdiArea->setActiveSubWindow(sub);
}

void MainWindow::closeChild(QWidget* child)
{
    if (!child)
        return;
    if (child == m_measuring)
        m_measuring = nullptr;
    if (child == m_connectionTest)
        m_connectionTest = nullptr;
    if (child == m_calibration)
        m_calibration = nullptr;
    if (child == m_diagnosis)
        m_diagnosis = nullptr;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget()))
        sub->close();
    else
        child->close();
}

void MainWindow::loadConnectionTest()
{
    auto* test = new ConnectionTestWindow(*this);
    test->setAttribute(Qt::WA_DeleteOnClose);
    m_connectionTest = test;
    test->Form_Load();
    showChild(test);
}

void MainWindow::InitMessung()
{
    m_portInUse = m_bar->cmbMessTyp->currentText();
    const PortOpenResult result =
        kavelo::InitMessung(*m_link, m_bar->cmbMessTyp->currentIndex(), m_portInUse, m_devices);
    if (result.opened)
        m_probeTroubleReported = false;
    else if (!DemoMode)
        reportProbeTrouble(result.error);
}

void MainWindow::reportProbeTrouble(const QString& reason)
{
    // The connection test and the diagnosis panel show their own results; elsewhere the user
    // hears of it once.
    if (DemoMode || m_probeTroubleReported || m_exiting || m_connectionTest || m_diagnosis)
        return;
    m_probeTroubleReported = true;
    showNotice(u"Die Sonde antwortet nicht an %1.\n%2\n\n"
               "Solange sie nicht antwortet, zeigt die Messung 0 an. Ob die Sonde antwortet, "
               "prüfen Sie unter \"%3\" > \"%4\"."_s.arg(portInUse(), reason, Text(14), Text(17)));
}

void MainWindow::reportPortLost(const QString& systemText)
{
    m_portLostAt = m_env.clock();
    if (DemoMode || m_probeTroubleReported || m_exiting || m_connectionTest || m_diagnosis)
        return;
    m_probeTroubleReported = true;
    // The system's own words ("Inappropriate ioctl for device") mean nothing to a user; they
    // follow only as a detail for whoever looks into it.
    showNotice(u"Die Verbindung zur Sonde an %1 ist seit %2 Uhr unterbrochen: Die Sonde oder ihr Adapter "
               "wurde entfernt oder ausgeschaltet.\n\nSolange die Sonde nicht verbunden ist, zeigt die "
               "Messung 0 an. Sobald die Sonde wieder angeschlossen ist, verbindet sich das Programm von "
               "selbst; \"%3\" baut die Verbindung ebenfalls neu auf.\n\n(Meldung des Systems: %4)"_s.arg(
                   portInUse(), m_portLostAt.toString(u"HH:mm:ss"_s), Text(12), systemText));
}

void MainWindow::reportPortRestored()
{
    const QDateTime lostAt = std::exchange(m_portLostAt, QDateTime());
    // A later loss is news again.
    m_probeTroubleReported = false;
    // The diagnosis panel tells of its port itself.
    if (DemoMode || m_exiting || m_diagnosis)
        return;
    // A probe switched off meanwhile starts again in its own range and filter: the measuring
    // window's are sent again before its readings count.
    if (measuringWindow() && !m_connectionTest)
        sendMeasureSettings();
    const QString since =
        lostAt.isValid() ? u" (unterbrochen von %1 bis %2 Uhr; in dieser Zeit zeigt die "
                           "Messung 0)"_s.arg(lostAt.toString(u"HH:mm:ss"_s), m_env.clock().toString(u"HH:mm:ss"_s))
                         : QString();
    showNotice(u"Die Verbindung zur Sonde an %1 ist wieder hergestellt%2."_s.arg(portInUse(), since));
}

QString MainWindow::portInUse() const
{
    return m_portInUse.isEmpty() ? m_bar->cmbMessTyp->currentText() : m_portInUse;
}

void MainWindow::closeMeasuringWindows()
{
    closeChild(m_connectionTest);
    closeChild(m_diagnosis);
    closeChild(m_calibration);
    closeChild(m_measuring);
}

void MainWindow::closeMeasuringWindow()
{
    if (MeasuringWindow* window = measuringWindow())
        window->Unload();
    closeChild(m_measuring);
}

bool MainWindow::mayCloseCalibrationEditor()
{
    return !m_calibration || m_calibration->QueryUnload();
}

void MainWindow::sendMeasureSettings()
{
    const MeasureSelection sel = m_bar->selection();
    SendMeasureSettings(*m_link, this, sel.rangeIndex, sel.filterIndex);
}

void MainWindow::imgMenu_Click(int index)
{
    // A mode choice closes the calibration editor: its unsaved edits are asked about first.
    if (MeasuringModeOfMenu(index) && !mayCloseCalibrationEditor())
        return;
    if (index >= 1 && index <= 6)
        shpMenu[std::size_t(index)]->hide();
    m_bar->TakeOverSettings();
    for (QComboBox* box : m_bar->boxes()) {
        box->setEnabled(true);
        box->setVisible(true);
    }
    setCommandEnabled(HostCommand::Print, true);
    setCommandEnabled(HostCommand::Start, true);
    setCommandEnabled(HostCommand::Stop, true);
    DemoMode = m_bar->cmbMessTyp->currentIndex() == 0;

    if (const MeasuringMode* mode = MeasuringModeOfMenu(index)) {
        chooseMeasuringMode(*mode);
    } else if (index == 5) {
        startMeasuringMode(MeasuringModeOf(MeasurementMode));
    } else if (index == 6) {
        m_bar->UnlockSettingsBar();
        if (const MeasuringMode* current = MeasuringModeOf(MeasurementMode))
            stopMeasuringMode(*current);
    }
}

void MainWindow::chooseMeasuringMode(const MeasuringMode& mode)
{
    MeasurementMode = mode.measurementMode;
    if (ConnectionTestActive && m_connectionTest)
        m_connectionTest->Command1_Click();
    for (HostCommand command : mode.enabledOnChoice)
        setCommandEnabled(command, true);
    if (!mode.usesRecordingBoxes)
        m_bar->disableRecordingBoxes();
    // The window about to be replaced takes no more probe replies: reopening the port below
    // must not end its cycle with zeros on the status bar.
    if (MeasuringWindow* old = measuringWindow())
        old->Unload();
    InitMessung();
    closeMeasuringWindows();
    MeasuringWindow* window = mode.create(*this);
    QWidget* form = window->form();
    form->setAttribute(Qt::WA_DeleteOnClose);
    m_measuring = form;
    window->Form_Load();
    window->setTitle(mode.title);
    window->chosen();
    showChild(form);
    if (!DemoMode)
        sendMeasureSettings();
}

void MainWindow::startMeasuringMode(const MeasuringMode* mode)
{
    // The mode is chosen afresh: a fresh window, and the settings go to the probe once more.
    if (mode)
        imgMenu_Click(mode->menuIndex);
    DemoMode = m_bar->cmbMessTyp->currentIndex() == 0;
    m_bar->LockSettingsBar();
    if (const auto fault = ComputeConversionFactors(m_bar->selection())) {
        // Nothing starts with factors that give no field strength; the choice stays open.
        m_bar->UnlockSettingsBar();
        if (mode && !mode->usesRecordingBoxes)
            m_bar->disableRecordingBoxes();
        showNotice(u"Mit diesen Kalibrierfaktoren kann nicht gemessen werden.\n%1\n\n"
                   "Wählen Sie einen anderen Messbereich oder Filter, oder korrigieren Sie die "
                   "Kalibrierfaktoren."_s.arg(fault->message()));
        return;
    }
    if (mode) {
        if (MeasuringWindow* window = measuringWindow())
            window->prepareStart();
        for (HostCommand command : mode->disabledOnStart)
            setCommandEnabled(command, false);
        if (!DemoMode)
            sendMeasureSettings();
        if (MeasuringWindow* window = measuringWindow())
            window->StartMessung();
    }
    setCommandEnabled(HostCommand::Start, false);
    setCommandEnabled(HostCommand::Stop, true);
}

void MainWindow::stopMeasuringMode(const MeasuringMode& mode)
{
    if (!mode.usesRecordingBoxes)
        m_bar->disableRecordingBoxes();
    if (MeasuringWindow* window = measuringWindow())
        window->StopMessung();
    for (HostCommand command : mode.enabledOnStop)
        setCommandEnabled(command, true);
}

void MainWindow::mnuAnschluss_Click()
{
    if (!m_connectionTest)
        loadConnectionTest();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(m_connectionTest->parentWidget())) {
        sub->raise();
        m_mdiArea->setActiveSubWindow(sub);
    }
    for (HostCommand c :
         {HostCommand::Replay, HostCommand::Save, HostCommand::Print, HostCommand::Start, HostCommand::Stop})
        setCommandEnabled(c, false);
}

void MainWindow::mnuAnwKalib_Click()
{
    if (!mayCloseCalibrationEditor())
        return;
    m_bar->TakeOverSettings();
    for (QComboBox* box : m_bar->boxes()) {
        box->setEnabled(true);
        box->setVisible(true);
    }
    for (QComboBox* box : m_bar->boxes())
        box->setEnabled(false);
    setCommandEnabled(HostCommand::Print, true);
    MeasurementMode = 5;
    closeChild(m_calibration);
    // A measurement left running under the editor could no longer be stopped: Stop acts on
    // the measuring mode, and the editor is the mode now.
    closeMeasuringWindow();
    auto* editor = new CalibrationEditor(*this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    m_calibration = editor;
    editor->Form_Load();
    showChild(editor);
}

void MainWindow::mnuTest_Click()
{
    for (QComboBox* box : m_bar->boxes())
        box->setEnabled(false);
    setCommandEnabled(HostCommand::Print, false);
    MeasurementMode = 6;
    closeChild(m_diagnosis);
    closeMeasuringWindow();
    // The first port; its change handler runs as for a user's choice, also when it was
    // selected already. With "Demo" alone there is no port, and the panel says so.
    QComboBox* ports = m_bar->cmbMessTyp;
    if (ports->count() > 1 && ports->currentIndex() != 1)
        ports->setCurrentIndex(1);
    else
        cmbMessTyp_Click();
    auto* panel = new DiagnosisPanel(*this);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    m_diagnosis = panel;
    panel->Form_Load();
    showChild(panel);
}

DiagnosisPanel* MainWindow::diagnosisWindow() const
{
    return m_diagnosis;
}

CalibrationEditor* MainWindow::calibrationWindow() const
{
    return m_calibration;
}

MeasuringWindow* MainWindow::measuringWindow() const
{
    return dynamic_cast<MeasuringWindow*>(m_measuring.data());
}

DisplayWindow* MainWindow::displayWindow() const
{
    return qobject_cast<DisplayWindow*>(m_measuring.data());
}

ConnectionTestWindow* MainWindow::connectionTestWindow() const
{
    return m_connectionTest;
}

QWidget* MainWindow::modeWindow() const
{
    if (MeasurementMode == 5)
        return m_calibration;
    if (MeasurementMode == 6)
        return m_diagnosis;
    const MeasuringMode* mode = MeasuringModeOf(MeasurementMode);
    MeasuringWindow* window = measuringWindow();
    return mode && window ? window->form() : nullptr;
}

void MainWindow::mnuReplay_Click()
{
    const MeasuringMode* mode = MeasuringModeOf(MeasurementMode);
    if (MeasuringWindow* window = measuringWindow(); mode && mode->opensFiles && window)
        window->openMeasurement();
}

void MainWindow::mnuSpeichern_Click()
{
    const MeasuringMode* mode = MeasuringModeOf(MeasurementMode);
    if (MeasuringWindow* window = measuringWindow(); mode && mode->savesFiles && window)
        window->saveMeasurement();
}

qint64 MainWindow::monotonicMs() const
{
    return m_env.monotonicClock ? m_env.monotonicClock() : MainWindowHost::monotonicMs();
}

QString MainWindow::askSaveFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter)
{
    return m_env.saveFileName ? m_env.saveFileName(title, folder, filter)
                              : MainWindowHost::askSaveFileName(parent, title, folder, filter);
}

void MainWindow::mnuCopy_Click()
{
    if (QWidget* window = modeWindow())
        CopyFormToClipboard(window);
}

void MainWindow::mnuDrucken_Click()
{
    QWidget* window = modeWindow();
    if (!window)
        return;
    QString why;
    const std::unique_ptr<QPrinter> printer = m_env.printer(&why);
    if (!printer) {
        showNotice(u"Das Fenster kann nicht gedruckt werden.\n%1"_s.arg(why));
        return;
    }
    if (const auto error = PrintForm(window, *printer))
        showNotice(u"Das Fenster kann nicht gedruckt werden.\n%1"_s.arg(*error));
}

QStringList MainWindow::PictureFilters()
{
    const QString window = Text(PictureWindowSizeText);
    const QString twice = Text(PictureDoubleSizeText);
    return {u"PNG, %1 (*.png)"_s.arg(window), u"PNG, %1 (*.png)"_s.arg(twice), u"PDF, %1 (*.pdf)"_s.arg(window),
            u"PDF, %1 (*.pdf)"_s.arg(twice)};
}

void MainWindow::mnuBildSpeichern_Click()
{
    QWidget* window = modeWindow();
    if (!window)
        return;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    const QStringList filters = PictureFilters();
    QString selected = filters.first();
    QString path = m_env.pictureFileName ? m_env.pictureFileName(Text(PictureTitleText), folder, filters, &selected)
                                         : QFileDialog::getSaveFileName(this, Text(PictureTitleText), folder,
                                                                        filters.join(u";;"_s), &selected);
    if (path.isEmpty())
        return;
    const qsizetype chosen = std::max<qsizetype>(0, filters.indexOf(selected));
    const int scale = chosen % 2 == 0 ? 1 : 2;
    // The name's own extension decides the format; without one the chosen file type adds it.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != u"png"_s && suffix != u"pdf"_s)
        path += chosen < 2 ? u".png"_s : u".pdf"_s;
    if (const auto error = SaveFormPicture(window, path, PictureFormatOf(path), scale))
        showNotice(u"Das Fenster kann nicht als Bild gespeichert werden.\n%1"_s.arg(*error));
}

void MainWindow::mnuSaveSetup_Click()
{
    if (const auto error = SaveComboBoxes(*m_bar, m_env.files))
        showNotice(u"Die Grundeinstellungen können nicht gesichert werden.\n%1"_s.arg(*error));
}

void MainWindow::Exitus()
{
    if (m_exiting || !mayCloseCalibrationEditor())
        return;
    m_exiting = true;
    if (!DemoMode && m_link->isOpen())
        m_link->close();
    // Child windows from the most recent to the first; each stops its own timers as it closes.
    const QList<QMdiSubWindow*> children = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        (*it)->close();
    for (QWidget* other : QApplication::topLevelWidgets()) {
        if (other != this && other->isVisible())
            other->close();
    }
    Timer1->stop();
    close();
    m_env.endProgram();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!m_exiting) {
        // Closed by the window system: the same way out, this close being its last step.
        event->ignore();
        QTimer::singleShot(0, this, &MainWindow::Exitus);
        return;
    }
    event->accept();
}

void MainWindow::keepAtTopLeft()
{
    if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) && pos() != QPoint(0, 0))
        move(0, 0);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    keepAtTopLeft();
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        keepAtTopLeft();
}

void MainWindow::showHighlight(int index)
{
    for (std::size_t i = 1; i < shpMenu.size(); ++i)
        shpMenu[i]->setVisible(int(i) == index);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    for (int i = 1; i <= 6; ++i) {
        if (!imgMenu[std::size_t(i)])
            break; // still being built
        if (watched == imgMenu[std::size_t(i)] || watched == lblMenu[std::size_t(i)]) {
            if (event->type() == QEvent::Enter)
                showHighlight(i);
            else if (event->type() == QEvent::Leave)
                showHighlight(0);
        } else if (watched == shpMenu[std::size_t(i)]->parentWidget() && event->type() == QEvent::Resize) {
            shpMenu[std::size_t(i)]->setGeometry(shpMenu[std::size_t(i)]->parentWidget()->rect());
            shpMenu[std::size_t(i)]->lower();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace kavelo
