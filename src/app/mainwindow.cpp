// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mainwindow.h"

#include "app/artwork.h"
#include "app/commanddispatch.h"
#include "app/letterheaddialog.h"
#include "app/measuringmodes.h"
#include "archivewindow/archivewindow.h"
#include "common/programtexts.h"
#include "findingviews/assessmentmenu.h"
#include "findingviews/reportpartsdialog.h"
#include "windowparts/fittext.h"
#include "windowparts/formscaling.h"

#include "calibration/factorfile.h"
#include "calibration/factors.h"
#include "common/portdiscovery.h"
#include "common/settingsinforce.h"
#include "common/texttable.h"
#include "display/displaywindow.h"
#include "findings/assessmentchoice.h"
#include "measurement/measurementcycle.h"
#include "notes/notedialog.h"
#include "output/picturefile.h"
#include "output/printcopy.h"
#include "platform/textid.h"
#include "probe/commands.h"
#include "probe/portselection.h"
#include "probe/probelink.h"
#include "service/calibrationeditor.h"
#include "service/connectiontestwindow.h"
#include "service/diagnosispanel.h"
#include "visit/visitdialog.h"
#include "widgets/clicklabel.h"
#include "windowparts/measuringwindow.h"
#include "windowparts/settingsbar.h"
#include "windowparts/settingsfile.h"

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
#include <optional>
#include <tuple>
#include <utility>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// 15360 x 11520 twips at 15 twips a pixel.
constexpr QSize MainWindowSize(1024, 768);

// The time of day in the user's format, without the zone a long format may carry.
QString timeText(const QTime& time)
{
    // The pattern takes out a run of the letter t that stands as a word of its own, with the space
    // before it: "HH:mm:ss t" becomes "HH:mm:ss". Trimming covers a format in which the zone comes
    // first.
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(u"\\s*\\bt+\\b"_s));
    return QLocale().toString(time, format.trimmed());
}

} // namespace

// Builds the objects and widgets of the window and connects them, but leaves captions, lists and
// saved settings to load(). Trouble met here is collected in m_notices, which showNotices() brings
// up later.
MainWindow::MainWindow(MainWindowEnvironment environment, QWidget* parent)
    : QMainWindow(parent)
    , m_env(std::move(environment))
{
    // Every caption of the window whole, in every language.
    fitTexts(this);
    setObjectName(u"MDIForm1"_s);
    setWindowTitle(u"KAVELO 2.2"_s);
    // The environment may replace the way the program ends and the printer; an empty entry gets
    // the normal one, so later code can call both without testing them.
    if (!m_env.endProgram)
        m_env.endProgram = [] { QCoreApplication::exit(0); };
    if (!m_env.printer)
        m_env.printer = defaultPrinter;
    // A device map from the environment is used as it is, and the machine is then not searched,
    // neither here nor in refreshPorts().
    if (m_env.devices) {
        m_devices = *m_env.devices;
    } else {
        QStringList faults;
        m_devices = readDevices(faults);
        m_notices << faults;
    }

    m_link = new ProbeLink(this);
    m_probes = new ProbeChoice(*m_link, this);
    m_probes->demo().seedRandom(m_env.demoSeed);
    m_bar = new SettingsBar(m_settings, this);
    // The command object is given nothing but the frame, so the link, the probes and the settings
    // bar are made before it. The menus connect to it and therefore come after it.
    m_commands = new CommandDispatch(*this);

    m_mdiArea = new QMdiArea;
    m_mdiArea->setObjectName(u"mdiArea"_s);
    m_mdiArea->setBackground(QColor(171, 171, 171));
    // A screen smaller than the windows were laid out for: what does not fit is scrolled to.
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // From here on eventFilter() may be called, although the side menu it also looks at does not
    // exist yet.
    m_mdiArea->installEventFilter(this);

    buildMenus();
    buildHelpMenu();
    buildToolbar();
    buildSideMenu();
    buildStatusBar();
    setUpKeys();

    auto* central = new QWidget;
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_sideMenu);
    row->addWidget(m_mdiArea, 1);
    setCentralWidget(central);
    // Made after the window area, so deleted after the measuring windows in it: they discard
    // their notes as they go.
    m_notes = new NoteDialogs(this);

    m_clockTimer = new QTimer(this);
    m_clockTimer->setObjectName(u"Timer1"_s);
    m_clockTimer->setInterval(1000);
    connect(m_clockTimer, &QTimer::timeout, this, &MainWindow::onClockTimer);
    // Connected before load() sets the starting indices, so setting the port there already reaches
    // portChanged(). The clock timer, in contrast, does not run until load() starts it.
    connect(m_bar->portBox(), &QComboBox::currentIndexChanged, m_commands, &CommandDispatch::portChanged);
    connect(m_bar, &SettingsBar::portBoxOpening, this, &MainWindow::refreshPorts);
}

// Reads the machine's serial devices and appends to `faults` only the warnings not seen before.
// m_portFileFaults remembers them for the life of the window, since the ports are read again
// whenever the port box opens: if the first reading warns of A and the second of A and B, the
// second call reports only B.
SerialDeviceMap MainWindow::readDevices(QStringList& faults)
{
    QStringList warnings;
    SerialDeviceMap devices = SerialDeviceMap::system(m_env.files, &warnings);
    for (const QString& warning : std::as_const(warnings)) {
        if (m_portFileFaults.contains(warning))
            continue;
        m_portFileFaults << warning;
        // The two-argument arg() fills both places in one pass, so a percent sign in the first
        // text cannot be taken for a place to fill.
        faults << u"%1\n%2"_s.arg(textOrDesign(TextId::PortsFileFault).arg(SerialPortsFileName), warning);
    }
    return devices;
}

void MainWindow::refreshPorts()
{
    // A device map given from outside (a test's) stands for the machine as it is.
    if (!m_env.devices) {
        QStringList faults;
        m_devices = readDevices(faults);
        // After the list has opened: the notice does not hold up the choice.
        for (const QString& fault : std::as_const(faults))
            QTimer::singleShot(0, this, [this, fault] { showNotice(fault); });
    }
    // Runs for a given device map too, so the box is refreshed from m_devices in either case.
    m_bar->updatePorts(enumerateSerialPorts(m_devices));
}

MainWindow::~MainWindow()
{
    // After the regular way out the link is left alone. If the window is destroyed without it, an
    // open port is closed here, while the link, a child of this window, still exists: children are
    // deleted after this body.
    if (!m_commands->exiting()) {
        if (m_link->isOpen())
            m_link->close();
    }
}

// Makes the entries without any text, since applyTexts() gives them their captions, and connects
// each to its command. The object names are fixed and do not depend on the language.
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
    m_fileMenu = menu("mnuDatei");
    m_openAction = action(m_fileMenu, "mnuReplay");
    m_saveAction = action(m_fileMenu, "mnuSpeichern");
    m_fileMenu->addSeparator();
    m_printAction = action(m_fileMenu, "mnuDrucken");
    m_savePictureAction = action(m_fileMenu, "mnuBildSpeichern");
    // This separator marks the place for the entries of the open measuring window, which are
    // inserted just before it.
    QAction* windowEntries = m_fileMenu->addSeparator();
    connect(m_fileMenu, &QMenu::aboutToShow, this, [this, windowEntries] {
        // The entries of the last opening go first, or they would pile up with each opening of the
        // menu. They are held by QPointer because they may have been deleted with their window in
        // the meantime. removeAction() only takes an entry out of the menu and does not delete it.
        for (const QPointer<QAction>& entry : std::as_const(m_windowEntries))
            if (entry)
                m_fileMenu->removeAction(entry);
        // Asked anew at each opening, so the menu follows a change of mode. Without a measuring
        // window the list is empty and nothing is inserted.
        MeasuringWindow* window = m_commands->measuringWindow();
        const QList<QAction*> entries = window ? window->measurementActions() : QList<QAction*>();
        m_windowEntries = QList<QPointer<QAction>>(entries.begin(), entries.end());
        m_fileMenu->insertActions(windowEntries, entries);
    });
    // The report of a visit takes files of any window, so it follows the open window's entries.
    m_visitReportAction = action(m_fileMenu, "mnuBerichtMehrere");
    m_archiveAction = action(m_fileMenu, "mnuArchiv");
    m_fileMenu->addSeparator();
    m_quitAction = action(m_fileMenu, "mnuBeenden");

    m_editMenu = menu("mnuEdit");
    m_copyAction = action(m_editMenu, "mnuCopy");

    m_measureMenu = menu("mnuMess");
    m_displayAction = action(m_measureMenu, "mnuDisplay");
    m_recordingAction = action(m_measureMenu, "mnuAnwLangzeit");
    m_gridAction = action(m_measureMenu, "mnuAnwRechteck");
    m_measureMenu->addSeparator();
    m_startAction = action(m_measureMenu, "mnuMessStart");
    m_stopAction = action(m_measureMenu, "mnuMessStop");

    m_extrasMenu = menu("mnuExtras");
    m_calibrationAction = action(m_extrasMenu, "mnuAnwKalib");
    m_diagnosisAction = action(m_extrasMenu, "mnuTest");
    m_connectionTestAction = action(m_extrasMenu, "mnuAnschluss");
    m_extrasMenu->addSeparator();
    m_saveSetupAction = action(m_extrasMenu, "mnuSaveSetup");
    m_letterheadAction = action(m_extrasMenu, "mnuBerichtskopf");
    m_reportPartsAction = action(m_extrasMenu, "mnuBerichtsinhalt");
    m_extrasMenu->addSeparator();
    addAssessmentMenu(m_extrasMenu, m_assessments, m_env.files, [this](const QString& why) { showNotice(why); });

    connect(m_quitAction, &QAction::triggered, m_commands, &CommandDispatch::exitProgram);
    connect(m_saveSetupAction, &QAction::triggered, m_commands, &CommandDispatch::saveSetup);
    // The mode entries go through runSideMenuCommand(), the same path that showArchived() takes.
    connect(m_displayAction, &QAction::triggered, this, [this] { runSideMenuCommand(SideMenuCommand::Display); });
    connect(m_recordingAction, &QAction::triggered, this, [this] { runSideMenuCommand(SideMenuCommand::Recording); });
    connect(m_gridAction, &QAction::triggered, this, [this] { runSideMenuCommand(SideMenuCommand::Grid); });
    connect(m_openAction, &QAction::triggered, m_commands, &CommandDispatch::openMeasurement);
    connect(m_saveAction, &QAction::triggered, m_commands, &CommandDispatch::saveMeasurement);
    // Pending events run first, so a click that arrives while a reply is awaited is not lost.
    connect(m_startAction, &QAction::triggered, this,
            [this] { QTimer::singleShot(0, this, [this] { runSideMenuCommand(SideMenuCommand::Start); }); });
    connect(m_stopAction, &QAction::triggered, this,
            [this] { QTimer::singleShot(0, this, [this] { runSideMenuCommand(SideMenuCommand::Stop); }); });
    connect(m_printAction, &QAction::triggered, m_commands, &CommandDispatch::printWindow);
    connect(m_savePictureAction, &QAction::triggered, m_commands, &CommandDispatch::saveWindowPicture);
    connect(m_visitReportAction, &QAction::triggered, this, &MainWindow::openVisitReport);
    connect(m_archiveAction, &QAction::triggered, this, &MainWindow::openArchive);
    connect(m_letterheadAction, &QAction::triggered, this, &MainWindow::openLetterhead);
    connect(m_reportPartsAction, &QAction::triggered, this, &MainWindow::openReportParts);
    connect(m_copyAction, &QAction::triggered, m_commands, &CommandDispatch::copyWindow);
    connect(m_connectionTestAction, &QAction::triggered, m_commands, &CommandDispatch::openConnectionTest);
    connect(m_calibrationAction, &QAction::triggered, m_commands, &CommandDispatch::openCalibrationEditor);
    connect(m_diagnosisAction, &QAction::triggered, m_commands, &CommandDispatch::openDiagnosis);
}

void MainWindow::openVisitReport()
{
    auto* dialog = new VisitDialog(this, *this);
    dialog->show();
}

// Keeps one archive window, made on first use, and brings it to the front on later calls. load()
// runs on every call, not just the first, so the window is filled afresh each time.
void MainWindow::openArchive()
{
    if (!m_archiveWindow)
        m_archiveWindow = new ArchiveWindow(*this, this);
    m_archiveWindow->show();
    m_archiveWindow->raise();
    m_archiveWindow->activateWindow();
    m_archiveWindow->load();
}

ArchiveWindow* MainWindow::archiveWindow() const
{
    return m_archiveWindow;
}

// Opens an archived measurement in a fresh window of its mode. It switches the mode as the menu
// would, then checks that the switch really took place before handing over the path. False means
// that the measurement is not shown, though the mode may have changed by then.
bool MainWindow::showArchived(const ArchivedMeasurement& measurement)
{
    const SideMenuCommand mode = measurement.recording ? SideMenuCommand::Recording : SideMenuCommand::Grid;
    const MeasuringMode* row = measuringModeOfMenu(mode);
    MeasuringWindow* shown = m_commands->measuringWindow();
    // Remembers the window open before the switch. The QPointer turns null if that window is
    // deleted, so a new window that happens to get the same address is not mistaken for the old
    // one.
    const QPointer<QWidget> before = shown ? shown->form() : nullptr;
    runSideMenuCommand(mode);
    MeasuringWindow* window = m_commands->measuringWindow();
    // A measurement the user kept when asked stays in its window, which is not replaced.
    if (!row || m_settings.measurementMode != row->measurementMode || !window || window->form() == before
        || !window->showArchived(measurement.path))
        return false;
    // Set last, so that it replaces any title set while the window was being opened.
    setWindowTitle(
        u"%1 - KAVELO 2.2"_s.arg(text(TextId::ArchiveFromArchive).arg(QFileInfo(measurement.path).fileName())));
    return true;
}

// Each call makes a new dialog, which reads the stored letterhead afresh. It deletes itself when
// closed, so no pointer to it is kept.
void MainWindow::openLetterhead()
{
    auto* dialog = new LetterheadDialog(this, *this);
    dialog->show();
}

void MainWindow::openReportParts()
{
    auto* dialog = new ReportPartsDialog(this, *this);
    dialog->show();
}

// Panels are numbered from 1 to 8 and the number is the array index, so entry 0 is not handed out.
// Any other number gives null, which the callers test for.
QLabel* MainWindow::panel(int number) const
{
    return number >= 1 && number <= 8 ? m_panels[std::size_t(number)] : nullptr;
}

void MainWindow::applyTexts()
{
    m_fileMenu->setTitle(text(TextId::FileMenu));
    m_openAction->setText(text(TextId::OpenFile));
    m_saveAction->setText(text(TextId::Save));
    m_printAction->setText(text(TextId::Print));
    m_savePictureAction->setText(text(TextId::PictureMenu));
    m_visitReportAction->setText(text(TextId::VisitReportMenu));
    m_archiveAction->setText(text(TextId::ArchiveWindow));
    m_quitAction->setText(text(TextId::Quit));
    m_editMenu->setTitle(text(TextId::EditMenu));
    m_copyAction->setText(text(TextId::Copy));
    m_measureMenu->setTitle(text(TextId::MeasureMenu));
    m_measureHeading->setText(text(TextId::MeasureMenu));
    // Each entry of the menu and its side menu caption say the same.
    const std::tuple<QAction*, int, TextId> modeEntries[] = {{m_displayAction, 1, TextId::DisplayMode},
                                                             {m_recordingAction, 3, TextId::RecordingMode},
                                                             {m_gridAction, 4, TextId::GridMode},
                                                             {m_startAction, 5, TextId::StartMeasuring},
                                                             {m_stopAction, 6, TextId::StopMeasuring}};
    // The middle value is the entry's index in the side menu arrays, the same number that
    // setCommandEnabled() uses for the start and stop images (5 and 6).
    for (const auto& [entry, side, id] : modeEntries) {
        entry->setText(text(id));
        m_sideMenuCaptions[std::size_t(side)]->setText(text(id));
    }
    m_extrasMenu->setTitle(text(TextId::ExtrasMenu));
    m_calibrationAction->setText(text(TextId::CalibrationFactors));
    m_diagnosisAction->setText(text(TextId::Diagnosis));
    m_connectionTestAction->setText(text(TextId::TestConnection));
    m_saveSetupAction->setText(text(TextId::SaveSetup));
    m_letterheadAction->setText(text(TextId::LetterheadMenu));
    m_reportPartsAction->setText(text(TextId::ReportPartsMenu));
    m_quitButton->setToolTip(text(TextId::QuitTip));
    m_openButton->setToolTip(text(TextId::OpenTip));
    m_saveButton->setToolTip(text(TextId::SaveTip));
    m_printButton->setToolTip(text(TextId::PrintTip));
    // The settings bar's boxes from the left: port, range, filter, averaging, interval, duration.
    const std::array<TextId, 6> boxTips{TextId::PortTip,      TextId::RangeTip,    TextId::FilterTip,
                                        TextId::AveragingTip, TextId::IntervalTip, TextId::DurationTip};
    const std::array<QComboBox*, 6> boxes = m_bar->boxes();
    // Tips and boxes are matched by position alone, so a change in the order of
    // SettingsBar::boxes() needs the same change in boxTips.
    for (std::size_t i = 0; i < boxes.size(); ++i)
        boxes[i]->setToolTip(text(boxTips[i]));
    nameForScreenReader();
    applyHelpTexts();
}

// Fills the window built by the constructor; the order of the steps matters. The number format of
// step 4 is used to read the calibration factors in step 10, and the saved settings of step 12 are
// applied only when the lists are filled and the starting indices set, so that they have the last
// word. Problems go to m_notices and do not stop the loading.
void MainWindow::load()
{
    // 1. Texts of menus, side menu and tooltips.
    applyTexts();
    // 2. The filter list, its fourth entry from the text table.
    m_bar->filterBox()->clear();
    m_bar->filterBox()->addItems(FilterEntries);
    m_bar->filterBox()->addItem(text(TextId::BroadbandFilter));
    // 3. Status bar tooltips.
    const std::pair<int, TextId> panelTips[] = {{1, TextId::DatePanelTip}, {2, TextId::TimePanelTip},
                                                {4, TextId::XChannel},     {5, TextId::YChannel},
                                                {6, TextId::ZChannel},     {7, TextId::Battery}};
    for (const auto& [number, textId] : panelTips)
        m_panels[std::size_t(number)]->setToolTip(text(textId));
    // 4. The user's decimal separator.
    m_numbers = NumberFormat::fromLocale(QLocale());
    // 5. Size.
    resize(MainWindowSize);
    // 6. The port box: "Demo" and the machine's serial ports.
    m_bar->setPorts(enumerateSerialPorts(m_devices));
    // 7. Starting indices; the port box's change handler runs as the index is set.
    m_bar->setStartingIndices();
    // A combo box signals only a change of its index, so the handler is also called directly: it
    // then runs even if the index was already the starting one.
    m_commands->portChanged();
    // 8. The duration tables are constants of the shared state.
    // 9. No mode chosen yet.
    m_settings.measurementMode = 0;
    // 10. Calibration factors.
    if (const auto error =
            loadFactorsAtStart(m_env.files, QString::fromLatin1(CurrentFactorFileName), m_numbers, m_calibration))
        m_notices << u"%1\n%2\n\n%3"_s.arg(textOrDesign(TextId::FactorsNotLoaded), error->message(),
                                           textOrDesign(TextId::ValuesStayZero));
    // 11. The duration list.
    m_bar->durationBox()->clear();
    m_bar->durationBox()->addItems(DurationEntries);
    m_bar->durationBox()->setCurrentIndex(0);
    // The assessment bands and the user's choice of them; a bands file that cannot be used is reported.
    if (const auto problem = m_assessments.load(m_env.files))
        m_notices << *problem + u"\n\n"_s + text(TextId::ShippedApply);
    // 12. The saved basic settings.
    QString settingsError;
    // An error comes back as text through settingsError; an empty text means there is nothing to
    // report.
    setComboBoxes(*m_bar, m_env.files, &settingsError);
    if (!settingsError.isEmpty())
        m_notices << u"%1\n%2"_s.arg(textOrDesign(TextId::CannotLoadSetup), settingsError);
    // 13. The connection test is the first child window.
    m_commands->loadConnectionTest();
    // 14. Nothing to print yet (nor to save as a picture).
    setCommandEnabled(HostCommand::Print, false);

    // Start and stop wait for a measuring mode; the continue step of the connection test or a
    // mode choice enables them.
    setCommandEnabled(HostCommand::Start, false);
    setCommandEnabled(HostCommand::Stop, false);
    // Open and save wait for a mode whose measurements are files.
    for (QAction* a : {m_openAction, m_saveAction, m_openButton, m_saveButton})
        a->setEnabled(false);

    // Called once by hand, because the timer first fires a second after its start and the date and
    // time panels would stay empty until then.
    onClockTimer();
    m_clockTimer->start();
}

// Shows what the constructor and load() collected, one box for each notice. The list is emptied
// afterwards, so a second call repeats nothing. showNotice() does not wait for an answer, so
// several boxes can be open together.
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
    // open() returns at once, unlike exec(), and events go on being handled while the box is up.
    // No pointer to the box is kept, which is why it deletes itself on closing.
    box->open();
}

void MainWindow::onClockTimer()
{
    // The clock is read once for both panels, so the date and the time belong together even at
    // midnight. The call is made without a test, so the environment has to supply a clock.
    const QDateTime now = m_env.clock();
    m_panels[1]->setText(QLocale().toString(now.date(), QLocale::ShortFormat));
    m_panels[2]->setText(timeText(now.time()));
}

MeasuringProbe* MainWindow::measuringProbe() const
{
    return m_probes->current();
}

void MainWindow::showRawAxis(Axis axis, int raw)
{
    const auto i = std::size_t(axis);
    m_rawAxes[i] = raw;
    // The X, Y and Z panels are numbers 4, 5 and 6, so the axis value is added to 4: the axis with
    // value 1 goes to panel 5. The raw number is also stored, for rawAxis() to hand back.
    if (QLabel* p = panel(4 + int(axis)))
        p->setText(QString::number(raw));
}

std::optional<int> MainWindow::rawAxis(Axis axis) const
{
    return m_rawAxes[std::size_t(axis)];
}

// An empty code clears the panel, so no old status stays on show.
void MainWindow::showStatusCode(std::optional<int> code)
{
    if (QLabel* p = panel(3))
        p->setText(code ? QString::number(*code) : QString());
}

void MainWindow::showBattery(const std::optional<BatteryReading>& battery)
{
    if (QLabel* p = panel(7))
        p->setText(battery ? battery->text : QString());
    // Without a reading the panel is cleared and the warning hidden. The caption is rebuilt only
    // while the warning is on, as nobody sees it otherwise.
    const bool low = battery && battery->warning;
    if (low)
        m_batteryLabel->setText(batteryWarningCaption(*battery, m_numbers));
    m_batteryLabel->setVisible(low);
}

QString batteryWarningCaption(const BatteryReading& battery, NumberFormat numbers)
{
    // With 4.3 volts the caption ends in "U=4.3 V  (<4.5 V)". The voltage is inserted as the
    // reading carries it, and only the limit is formatted with the user's separator. The 4.5 is
    // plain text here: whether to warn is decided by the reading's `warning` flag, so the two have
    // to agree.
    return textOrDesign(TextId::BatteryLow) + u"  U="_s + battery.volts + u" V  (<"_s + numbers.format(4.5, 1)
           + u" V)"_s;
}

// Switches all the places of a command together, so that the menu entry and its button or side
// menu image cannot differ. Code that enables a command should come through here.
void MainWindow::setCommandEnabled(HostCommand command, bool enabled)
{
    switch (command) {
    case HostCommand::Start:
        m_sideMenuImages[5]->setEnabled(enabled);
        m_startAction->setEnabled(enabled);
        // Called for start and for stop alike, after the entry has changed, so it finds the new
        // state.
        updateStopKey();
        break;
    case HostCommand::Stop:
        m_sideMenuImages[6]->setEnabled(enabled);
        m_stopAction->setEnabled(enabled);
        updateStopKey();
        break;
    case HostCommand::Replay:
        m_openButton->setEnabled(enabled);
        m_openAction->setEnabled(enabled);
        break;
    case HostCommand::Save:
        m_saveButton->setEnabled(enabled);
        m_saveAction->setEnabled(enabled);
        break;
    case HostCommand::Print:
        m_printButton->setEnabled(enabled);
        m_printAction->setEnabled(enabled);
        // Saving a picture has no command of its own: it needs a window to show, just as printing
        // does, and follows that state.
        m_savePictureAction->setEnabled(enabled);
        break;
    }
}

namespace {

// Name of the dynamic property by which showChild() marks a child that scales with the window;
// fitChildren() passes over children without it.
const char* const GrowsWithWindowProperty = "kaveloGrowsWithWindow";

} // namespace

void MainWindow::showChild(QWidget* child, ChildFit fit)
{
    // Borderless and fixed at the top left: the child cannot be moved or resized.
    QMdiSubWindow* sub = m_mdiArea->addSubWindow(child, Qt::SubWindow | Qt::FramelessWindowHint);
    // Closing the frame deletes it together with the child inside, which closeChild() relies on.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setGeometry(QRect(QPoint(0, 0), child->size()));
    if (fit == ChildFit::GrowsWithWindow) {
        // The mark has to be set before fitChildren() runs, or the new child would be skipped.
        // Both come before show(), so the child appears at its final size.
        child->setProperty(GrowsWithWindowProperty, true);
        fitChildren();
    }
    sub->show();
    sub->raise();
    m_mdiArea->setActiveSubWindow(sub);
}

// Shows a panel in the dock at the side of the window. The dock is made on first use and then
// kept, holding one panel at a time; a panel that is already in it is only brought forward again.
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
        // Takes away the flags of a window of its own, so the panel sits inside the dock. Changing
        // the flags hides a widget, hence the show() further down.
        panel->setWindowFlags(Qt::Widget);
        m_panelDock->setWidget(panel);
        m_panelDock->setWindowTitle(panel->windowTitle());
        connect(panel, &QWidget::windowTitleChanged, m_panelDock, &QDockWidget::setWindowTitle);
        // The dock lets its panel go once it is deleted; an empty dock is not shown.
        connect(
            panel, &QObject::destroyed, m_panelDock,
            [this] {
                // The call is queued, so another panel may have moved in before it runs; the dock
                // is then left open.
                if (!m_panelDock->widget())
                    m_panelDock->hide();
            },
            Qt::QueuedConnection);
    }
    panel->show();
    m_panelDock->show();
    m_panelDock->raise();
}

// Scales the marked children to the window area. For the design room, the space now taken by the
// frame is subtracted from the design size: with a window of 1300 by 900 and an area of 1100 by
// 780 the frame takes 200 by 120, which leaves 824 by 648. Runs when a growing child is added and
// whenever the area is resized.
void MainWindow::fitChildren()
{
    // The room the area has at the window's laid-out size: what the frame around it takes stays.
    const QSize designRoom = MainWindowSize - (size() - m_mdiArea->size());
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList()) {
        QWidget* child = sub->widget();
        if (!child || !child->property(GrowsWithWindowProperty).toBool())
            continue;
        // The cast picks out the measuring windows among the children. They are told the new width
        // before the design size is read for the scale.
        if (auto* window = dynamic_cast<MeasuringWindow*>(child))
            window->fitWidth(m_mdiArea->width());
        const double scale = formScaleFor(designSizeOf(child), m_mdiArea->size(), designRoom);
        // scaleForm() returns the size the form now has, and the surrounding frame is set to the
        // same size.
        sub->resize(scaleForm(child, scale));
    }
}

void MainWindow::closeChild(QWidget* child)
{
    if (!child)
        return;
    // Forgotten before it closes, so the commands no longer count it as the window of the mode
    // while its closing runs.
    m_commands->forget(child);
    // A child in the window area is closed through its frame, which deletes both; one that stands
    // elsewhere, such as a separate window, is closed directly. A null child was already turned
    // away above.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget()))
        sub->close();
    else
        child->close();
}

qint64 MainWindow::monotonicMs() const
{
    // Naming the base class calls the default version; the bare name would call this method again
    // without end. askSaveFileName() is built the same way.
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
    // A file run1.txt in the folder data is shown as "…/data/run1.txt"; the tooltip carries the
    // whole path.
    const QString shortPath = u"…/%1/%2"_s.arg(file.absoluteDir().dirName(), file.fileName());
    m_panels[8]->setText(textOrDesign(TextId::Saved).arg(QDir::toNativeSeparators(shortPath)));
    m_panels[8]->setToolTip(QDir::toNativeSeparators(file.absoluteFilePath()));
}

void MainWindow::setShownFile(const QString& path)
{
    const QString program = u"KAVELO 2.2"_s;
    // An empty path stands for no file and leaves the program's name alone in the title.
    setWindowTitle(path.isEmpty() ? program : u"%1 - %2"_s.arg(QFileInfo(path).fileName(), program));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A close passes here twice. The first one is refused and starts exitProgram(); once that has
    // set the exiting state, the next close is accepted. If the way out is given up before that,
    // the window simply stays open.
    if (!m_commands->exiting()) {
        // Closed by the window system: the same way out, this close being its last step.
        event->ignore();
        // Put off until this event is done, so that the way out, which closes windows itself, does
        // not run inside the close event.
        QTimer::singleShot(0, m_commands, &CommandDispatch::exitProgram);
        return;
    }
    event->accept();
}

void MainWindow::keepAtTopLeft()
{
    // A minimized, maximized or full-screen window is placed by the window system and left alone.
    // The test of the position avoids a move when the window is already there.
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
    // A window restored from one of those states is moved back to the corner.
    if (event->type() == QEvent::WindowStateChange)
        keepAtTopLeft();
}

void MainWindow::hideHighlight(SideMenuCommand command)
{
    // The command's value is the index of its frame, so the values of SideMenuCommand and the
    // order of the side menu arrays must match.
    m_sideMenuFrames[std::size_t(command)]->hide();
}

void MainWindow::stopClock()
{
    m_clockTimer->stop();
}

// Shows the frame with this index and hides the others, so at most one entry is lit. Index 0 hides
// them all, as the loop starts at 1: showHighlight(3) lights the third entry, showHighlight(0)
// none.
void MainWindow::showHighlight(int index)
{
    for (std::size_t i = 1; i < m_sideMenuFrames.size(); ++i)
        m_sideMenuFrames[i]->setVisible(int(i) == index);
}

// Watches the window area, to rescale its children, and the side menu, to light the entry under
// the mouse. It only looks on: each event is passed to the base class, whose answer is returned.
bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_mdiArea) {
        if (event->type() == QEvent::Resize)
            fitChildren();
        return QMainWindow::eventFilter(watched, event);
    }
    for (int i = 1; i <= 6; ++i) {
        if (!m_sideMenuImages[std::size_t(i)])
            break; // still being built
        if (watched == m_sideMenuImages[std::size_t(i)] || watched == m_sideMenuCaptions[std::size_t(i)]) {
            // Image and caption count as one entry. Moving from one to the other gives a leave and
            // then an enter, so the highlight ends up on the same entry again.
            if (event->type() == QEvent::Enter)
                showHighlight(i);
            else if (event->type() == QEvent::Leave)
                showHighlight(0);
        } else if (watched == m_sideMenuFrames[std::size_t(i)]->parentWidget() && event->type() == QEvent::Resize) {
            // The highlight lies in no layout, so it is fitted to its parent by hand at each
            // resize and put below its siblings, where it does not cover the image and caption.
            m_sideMenuFrames[std::size_t(i)]->setGeometry(m_sideMenuFrames[std::size_t(i)]->parentWidget()->rect());
            m_sideMenuFrames[std::size_t(i)]->lower();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace kavelo

namespace kavelo {

// The frame keeps no mode logic of its own; it passes the command on, so its callers need not know
// the command object.
void MainWindow::runSideMenuCommand(SideMenuCommand command)
{
    m_commands->runSideMenuCommand(command);
}

} // namespace kavelo
