#include "app/mainwindow.h"

#include "app/artwork.h"
#include "app/commanddispatch.h"
#include "app/measuringmodes.h"
#include "common/fittext.h"
#include "common/formscaling.h"
#include "common/programtexts.h"

#include "calibration/factorfile.h"
#include "calibration/factors.h"
#include "common/measuringwindow.h"
#include "common/portdiscovery.h"
#include "common/settingsbar.h"
#include "common/settingsfile.h"
#include "common/sharedstate.h"
#include "common/texttable.h"
#include "display/displaywindow.h"
#include "findings/assessmentchoice.h"
#include "findings/findingtexts.h"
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
#include "visit/visitdialog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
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
    // Every caption of the window whole, in every language.
    FitTexts(this);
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
            m_notices << u"%1\n%2"_s.arg(TextOrDesign(PortsFileFaultText).arg(SerialPortsFileName), warning);
    }

    m_link = new ProbeLink(this);
    m_bar = new SettingsBar(this);
    m_commands = new CommandDispatch(*this);

    m_mdiArea = new QMdiArea;
    m_mdiArea->setObjectName(u"mdiArea"_s);
    m_mdiArea->setBackground(QColor(171, 171, 171));
    // A screen smaller than the windows were laid out for: what does not fit is scrolled to.
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->installEventFilter(this);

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
    connect(m_bar->cmbMessTyp, &QComboBox::currentIndexChanged, m_commands, &CommandDispatch::cmbMessTyp_Click);
}

MainWindow::~MainWindow()
{
    if (!m_commands->exiting()) {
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
    QAction* windowEntries = mnuDatei->addSeparator();
    connect(mnuDatei, &QMenu::aboutToShow, this, [this, windowEntries] {
        for (const QPointer<QAction>& entry : std::as_const(m_windowEntries))
            if (entry)
                mnuDatei->removeAction(entry);
        MeasuringWindow* window = m_commands->measuringWindow();
        const QList<QAction*> entries = window ? window->measurementActions() : QList<QAction*>();
        m_windowEntries = QList<QPointer<QAction>>(entries.begin(), entries.end());
        mnuDatei->insertActions(windowEntries, entries);
    });
    // The report of a visit takes files of any window, so it follows the open window's entries.
    mnuBerichtMehrere = action(mnuDatei, "mnuBerichtMehrere");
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
    mnuExtras->addSeparator();
    AddAssessmentMenu(mnuExtras, m_env.files, [this](const QString& why) { showNotice(why); });

    connect(mnuBeenden, &QAction::triggered, m_commands, &CommandDispatch::Exitus);
    connect(mnuSaveSetup, &QAction::triggered, m_commands, &CommandDispatch::mnuSaveSetup_Click);
    connect(mnuDisplay, &QAction::triggered, this, [this] { imgMenu_Click(1); });
    connect(mnuAnwLangzeit, &QAction::triggered, this, [this] { imgMenu_Click(3); });
    connect(mnuAnwRechteck, &QAction::triggered, this, [this] { imgMenu_Click(4); });
    connect(mnuReplay, &QAction::triggered, m_commands, &CommandDispatch::mnuReplay_Click);
    connect(mnuSpeichern, &QAction::triggered, m_commands, &CommandDispatch::mnuSpeichern_Click);
    // Pending events run first, so a click that arrives while a reply is awaited is not lost.
    connect(mnuMessStart, &QAction::triggered, this,
            [this] { QTimer::singleShot(0, this, [this] { imgMenu_Click(5); }); });
    connect(mnuMessStop, &QAction::triggered, this,
            [this] { QTimer::singleShot(0, this, [this] { imgMenu_Click(6); }); });
    connect(mnuDrucken, &QAction::triggered, m_commands, &CommandDispatch::mnuDrucken_Click);
    connect(mnuBildSpeichern, &QAction::triggered, m_commands, &CommandDispatch::mnuBildSpeichern_Click);
    connect(mnuBerichtMehrere, &QAction::triggered, this, &MainWindow::openVisitReport);
    connect(mnuCopy, &QAction::triggered, m_commands, &CommandDispatch::mnuCopy_Click);
    connect(mnuAnschluss, &QAction::triggered, m_commands, &CommandDispatch::mnuAnschluss_Click);
    connect(mnuAnwKalib, &QAction::triggered, m_commands, &CommandDispatch::mnuAnwKalib_Click);
    connect(mnuTest, &QAction::triggered, m_commands, &CommandDispatch::mnuTest_Click);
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
    connect(tlbEnd, &QAction::triggered, m_commands, &CommandDispatch::Exitus);
    connect(tlbDrucken, &QAction::triggered, m_commands, &CommandDispatch::mnuDrucken_Click);
    connect(tlbReplay, &QAction::triggered, m_commands, &CommandDispatch::mnuReplay_Click);
    connect(tlbSpeichern, &QAction::triggered, m_commands, &CommandDispatch::mnuSpeichern_Click);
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
    // The panel takes the room left and never widens the window, whatever was saved where.
    m_panels[8]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void MainWindow::openVisitReport()
{
    auto* dialog = new VisitDialog(this, *this);
    dialog->show();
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
    mnuBerichtMehrere->setText(Text(FindingText::VisitReportMenu));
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
    m_commands->cmbMessTyp_Click();
    // 8. The duration tables are constants of the shared state.
    // 9. No mode chosen yet.
    MeasurementMode = 0;
    // 10. Calibration factors.
    if (const auto error = LoadFactorsAtStart(m_env.files, QString::fromLatin1(CurrentFactorFileName)))
        m_notices << u"%1\n%2\n\n%3"_s.arg(TextOrDesign(FactorsNotLoadedText), error->message(),
                                           TextOrDesign(ValuesStayZeroText));
    // 11. The duration list.
    m_bar->cmbMessT->clear();
    m_bar->cmbMessT->addItems(DurationEntries);
    m_bar->cmbMessT->setCurrentIndex(0);
    // The assessment bands and the user's choice of them; a bands file that cannot be used is told.
    if (const auto problem = AssessmentChoice::instance().load(m_env.files))
        m_notices << *problem + u"\n\n"_s + Text(FindingText::ShippedApply);
    // 12. The saved basic settings.
    QString settingsError;
    setComboBoxes(*m_bar, m_env.files, &settingsError);
    if (!settingsError.isEmpty())
        m_notices << u"%1\n%2"_s.arg(TextOrDesign(CannotLoadSetupText), settingsError);
    // 13. The connection test is the first child window.
    m_commands->loadConnectionTest();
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

namespace {

const char* const GrowsWithWindowProperty = "kaveloGrowsWithWindow";

} // namespace

void MainWindow::showChild(QWidget* child, ChildFit fit)
{
    // Borderless and fixed at the top left: the child cannot be moved or resized.
    QMdiSubWindow* sub = m_mdiArea->addSubWindow(child, Qt::SubWindow | Qt::FramelessWindowHint);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setGeometry(QRect(QPoint(0, 0), child->size()));
    if (fit == ChildFit::GrowsWithWindow) {
        child->setProperty(GrowsWithWindowProperty, true);
        fitChildren();
    }
    sub->show();
    sub->raise();
    m_mdiArea->setActiveSubWindow(sub);
}

void MainWindow::showBeside(QWidget* panel)
{
    if (!m_panelDock) {
        m_panelDock = new QDockWidget(this);
        m_panelDock->setObjectName(u"dockPanel"_s);
        m_panelDock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable
                                 | QDockWidget::DockWidgetFloatable);
        m_panelDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
        addDockWidget(Qt::RightDockWidgetArea, m_panelDock);
    }
    if (m_panelDock->widget() != panel) {
        if (QWidget* previous = m_panelDock->widget())
            previous->close(); // one panel at a time: the one of the window now shown
        panel->setWindowFlags(Qt::Widget);
        m_panelDock->setWidget(panel);
        m_panelDock->setWindowTitle(panel->windowTitle());
        connect(panel, &QWidget::windowTitleChanged, m_panelDock, &QDockWidget::setWindowTitle);
        // The dock lets its panel go once it is deleted; an empty dock is not shown.
        connect(
            panel, &QObject::destroyed, m_panelDock,
            [this] {
                if (!m_panelDock->widget())
                    m_panelDock->hide();
            },
            Qt::QueuedConnection);
    }
    panel->show();
    m_panelDock->show();
    m_panelDock->raise();
}

void MainWindow::fitChildren()
{
    // The room the area has at the window's laid-out size: what the frame around it takes stays.
    const QSize designRoom = MainWindowSize - (size() - m_mdiArea->size());
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList()) {
        QWidget* child = sub->widget();
        if (!child || !child->property(GrowsWithWindowProperty).toBool())
            continue;
        const double scale = FormScaleFor(DesignSize(child), m_mdiArea->size(), designRoom);
        sub->resize(ScaleForm(child, scale));
    }
}

void MainWindow::closeChild(QWidget* child)
{
    if (!child)
        return;
    m_commands->forget(child);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget()))
        sub->close();
    else
        child->close();
}

qint64 MainWindow::monotonicMs() const
{
    return m_env.monotonicClock ? m_env.monotonicClock() : MainWindowHost::monotonicMs();
}

QString MainWindow::askSaveFileName(QWidget* parent, const QString& title, const QString& start, const QString& filter)
{
    return m_env.saveFileName ? m_env.saveFileName(title, start, filter)
                              : MainWindowHost::askSaveFileName(parent, title, start, filter);
}

void MainWindow::showSaved(const QString& path)
{
    // The file's folder and name say where it went; the whole path would not fit the panel.
    const QFileInfo file(path);
    const QString shortPath = u"…/%1/%2"_s.arg(file.absoluteDir().dirName(), file.fileName());
    m_panels[8]->setText(TextOrDesign(SavedText).arg(QDir::toNativeSeparators(shortPath)));
    m_panels[8]->setToolTip(QDir::toNativeSeparators(file.absoluteFilePath()));
}

void MainWindow::setShownFile(const QString& path)
{
    const QString program = u"KAVELO 2.2"_s;
    setWindowTitle(path.isEmpty() ? program : u"%1 - %2"_s.arg(QFileInfo(path).fileName(), program));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!m_commands->exiting()) {
        // Closed by the window system: the same way out, this close being its last step.
        event->ignore();
        QTimer::singleShot(0, m_commands, &CommandDispatch::Exitus);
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
    if (watched == m_mdiArea) {
        if (event->type() == QEvent::Resize)
            fitChildren();
        return QMainWindow::eventFilter(watched, event);
    }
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

namespace kavelo {

void MainWindow::imgMenu_Click(int index)
{
    m_commands->imgMenu_Click(index);
}

} // namespace kavelo
