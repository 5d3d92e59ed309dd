// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commanddispatch.h"

#include "app/mainwindow.h"
#include "app/measuringmodes.h"

#include "calibration/factors.h"
#include "common/programtexts.h"
#include "common/settingsinforce.h"
#include "common/texttable.h"
#include "display/displaywindow.h"
#include "measurement/measureselection.h"
#include "output/picturefile.h"
#include "output/printcopy.h"
#include "probe/commands.h"
#include "probe/portselection.h"
#include "probe/probelink.h"
#include "recordingdata/leftrecording.h"
#include "service/calibrationeditor.h"
#include "service/connectiontestwindow.h"
#include "service/diagnosispanel.h"
#include "windowparts/measuringwindow.h"
#include "windowparts/settingsbar.h"
#include "windowparts/settingsfile.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QStandardPaths>
#include <QTimer>

#include <utility>

namespace kavelo {

using namespace Qt::StringLiterals;

CommandDispatch::CommandDispatch(MainWindow& frame)
    : QObject(&frame)
    , m_frame(frame)
    , m_bar(frame.settingsBar())
    , m_link(frame.probeLink())
{
    // The demo hears nothing of the port.
    ProbeChoice* probes = frame.probeChoice();
    connect(probes, &ProbeChoice::portLost, this, &CommandDispatch::reportPortLost);
    connect(probes, &ProbeChoice::portRestored, this, &CommandDispatch::reportPortRestored);
    connect(probes, &ProbeChoice::replyTimedOut, this, [this] {
        reportProbeTrouble(textOrDesign(TextId::NoReplyWithin).arg(m_link->limits().replyTimeoutMs / 1000.0));
    });
}

const MainWindowEnvironment& CommandDispatch::env() const
{
    return m_frame.environment();
}

void CommandDispatch::forget(QWidget* child)
{
    if (child == m_measuring)
        m_measuring = nullptr;
    if (child == m_connectionTest)
        m_connectionTest = nullptr;
    if (child == m_calibration)
        m_calibration = nullptr;
    if (child == m_diagnosis)
        m_diagnosis = nullptr;
}

void CommandDispatch::portChanged()
{
    m_bar->unlockSettingsBar();
    // The port itself changes only at the next mode choice or connection test.
    const MeasuringMode* mode = measuringModeOf(m_frame.settingsInForce().measurementMode);
    if (mode && mode->stopsOnPortChange) {
        if (MeasuringWindow* window = measuringWindow())
            window->stopMeasurement();
    }
}

void CommandDispatch::loadConnectionTest()
{
    auto* test = new ConnectionTestWindow(m_frame);
    test->setAttribute(Qt::WA_DeleteOnClose);
    m_connectionTest = test;
    test->initialize();
    m_frame.showChild(test);
}

void CommandDispatch::openProbePort()
{
    m_portInUse = m_bar->portBox()->currentText();
    const PortOpenResult result =
        m_frame.probeChoice()->openMeasuringPort(m_bar->portBox()->currentIndex(), m_portInUse, m_frame.devices());
    if (result.opened)
        m_probeTroubleReported = false;
    else if (!result.error.isEmpty()) // the demo opens no port
        reportProbeTrouble(result.error);
}

void CommandDispatch::reportProbeTrouble(const QString& reason)
{
    // The connection test and the diagnosis panel show their own results; elsewhere the user
    // hears of it once.
    if (m_probeTroubleReported || m_exiting || m_connectionTest || m_diagnosis)
        return;
    m_probeTroubleReported = true;
    m_frame.showNotice(u"%1\n%2\n\n%3"_s.arg(
        textOrDesign(TextId::ProbeSilent).arg(portInUse()), reason,
        textOrDesign(TextId::ProbeSilentHint).arg(text(TextId::ExtrasMenu), text(TextId::TestConnection))));
}

void CommandDispatch::reportPortLost(const QString& systemText)
{
    m_portLostAt = env().clock();
    if (m_probeTroubleReported || m_exiting || m_connectionTest || m_diagnosis)
        return;
    m_probeTroubleReported = true;
    // The system's own words ("Inappropriate ioctl for device") mean nothing to a user; they
    // follow only as a detail for whoever looks into it.
    m_frame.showNotice(
        u"%1\n\n%2\n\n%3"_s.arg(textOrDesign(TextId::PortLost).arg(portInUse(), m_portLostAt.toString(u"HH:mm:ss"_s)),
                                textOrDesign(TextId::PortLostHint).arg(text(TextId::StartMeasuring)),
                                textOrDesign(TextId::SystemMessage).arg(systemText)));
}

void CommandDispatch::reportPortRestored()
{
    const QDateTime lostAt = std::exchange(m_portLostAt, QDateTime());
    // A later loss is news again.
    m_probeTroubleReported = false;
    // The diagnosis panel tells of its port itself.
    if (m_exiting || m_diagnosis)
        return;
    // A probe switched off meanwhile starts again in its own range and filter: the measuring
    // window's are sent again before its readings count.
    if (measuringWindow() && !m_connectionTest)
        sendMeasureSettings();
    const QString since = lostAt.isValid()
                              ? textOrDesign(TextId::PortRestoredSpan)
                                    .arg(lostAt.toString(u"HH:mm:ss"_s), env().clock().toString(u"HH:mm:ss"_s))
                              : QString();
    m_frame.showNotice(textOrDesign(TextId::PortRestored).arg(portInUse(), since));
}

QString CommandDispatch::portInUse() const
{
    return m_portInUse.isEmpty() ? m_bar->portBox()->currentText() : m_portInUse;
}

void CommandDispatch::closeMeasuringWindows()
{
    m_frame.closeChild(m_connectionTest);
    m_frame.closeChild(m_diagnosis);
    m_frame.closeChild(m_calibration);
    m_frame.closeChild(m_measuring);
    m_frame.setShownFile({});
}

void CommandDispatch::closeMeasuringWindow()
{
    if (MeasuringWindow* window = measuringWindow())
        window->detach();
    m_frame.closeChild(m_measuring);
    m_frame.setShownFile({});
}

bool CommandDispatch::mayCloseCalibrationEditor()
{
    return !m_calibration || m_calibration->mayClose();
}

bool CommandDispatch::mayLeaveMeasurement()
{
    return leaveMeasurement(measuringWindow(), env().askLeaveMeasurement, &m_frame);
}

void CommandDispatch::sendMeasureSettings()
{
    const MeasureSelection sel = m_bar->selection();
    m_frame.measuringProbe()->sendMeasureSettings(this, sel.rangeIndex, sel.filterIndex);
}

void CommandDispatch::runSideMenuCommand(SideMenuCommand command)
{
    // A mode choice closes the calibration editor: its unsaved edits are asked about first. It
    // replaces the measuring window, and so does a start, which chooses the mode afresh: a
    // recording there is asked about too.
    if (measuringModeOfMenu(command) && !mayCloseCalibrationEditor())
        return;
    if ((measuringModeOfMenu(command)
         || (command == SideMenuCommand::Start && measuringModeOf(m_frame.settingsInForce().measurementMode)))
        && !mayLeaveMeasurement())
        return;
    if (command == SideMenuCommand::Start && measuringModeOf(m_frame.settingsInForce().measurementMode))
        if (MeasuringWindow* window = measuringWindow(); window && !window->mayStart())
            return;
    m_frame.hideHighlight(command);
    m_bar->takeOverSettings();
    for (QComboBox* box : m_bar->boxes()) {
        box->setEnabled(true);
        box->setVisible(true);
    }
    m_frame.setCommandEnabled(HostCommand::Print, true);
    m_frame.setCommandEnabled(HostCommand::Start, true);
    // Stop (red in the side menu) is offered while a measurement runs, and only then.
    m_frame.setCommandEnabled(HostCommand::Stop, false);
    m_frame.probeChoice()->follow(m_bar->portBox()->currentIndex());

    if (const MeasuringMode* mode = measuringModeOfMenu(command)) {
        chooseMeasuringMode(*mode);
    } else if (command == SideMenuCommand::Start) {
        startMeasuringMode(measuringModeOf(m_frame.settingsInForce().measurementMode));
    } else if (command == SideMenuCommand::Stop) {
        m_bar->unlockSettingsBar();
        if (const MeasuringMode* current = measuringModeOf(m_frame.settingsInForce().measurementMode))
            stopMeasuringMode(*current);
    }
}

void CommandDispatch::chooseMeasuringMode(const MeasuringMode& mode)
{
    m_frame.settingsInForce().measurementMode = mode.measurementMode;
    if (m_frame.settingsInForce().connectionTestActive && m_connectionTest)
        m_connectionTest->leaveTest();
    for (HostCommand command : mode.enabledOnChoice)
        m_frame.setCommandEnabled(command, true);
    if (!mode.usesRecordingBoxes)
        m_bar->disableRecordingBoxes();
    // The window about to be replaced takes no more probe replies: reopening the port below
    // must not end its cycle with zeros on the status bar.
    if (MeasuringWindow* old = measuringWindow())
        old->detach();
    openProbePort();
    closeMeasuringWindows();
    MeasuringWindow* window = mode.create(m_frame, m_frame.noteDialogs());
    QWidget* form = window->form();
    form->setAttribute(Qt::WA_DeleteOnClose);
    m_measuring = form;
    window->initialize();
    window->setTitle(text(mode.titleText));
    window->chosen();
    m_frame.showChild(form, MainWindow::ChildFit::GrowsWithWindow);
    sendMeasureSettings();
}

void CommandDispatch::startMeasuringMode(const MeasuringMode* mode)
{
    // The mode is chosen afresh: a fresh window, and the settings go to the probe once more.
    if (mode)
        runSideMenuCommand(mode->menuCommand);
    m_frame.probeChoice()->follow(m_bar->portBox()->currentIndex());
    m_bar->lockSettingsBar();
    if (const auto fault = computeConversionFactors(m_frame.calibration(), m_bar->selection())) {
        // Nothing starts with factors that give no field strength; the choice stays open.
        m_bar->unlockSettingsBar();
        if (mode && !mode->usesRecordingBoxes)
            m_bar->disableRecordingBoxes();
        m_frame.showNotice(u"%1\n%2\n\n%3"_s.arg(textOrDesign(TextId::FactorsUnusable), fault->message(),
                                                 textOrDesign(TextId::FactorsUnusableHint)));
        return;
    }
    if (mode) {
        if (MeasuringWindow* window = measuringWindow())
            window->prepareStart();
        for (HostCommand command : mode->disabledOnStart)
            m_frame.setCommandEnabled(command, false);
        sendMeasureSettings();
        if (MeasuringWindow* window = measuringWindow())
            window->startMeasurement();
    }
    m_frame.setCommandEnabled(HostCommand::Start, false);
    m_frame.setCommandEnabled(HostCommand::Stop, true);
}

void CommandDispatch::stopMeasuringMode(const MeasuringMode& mode)
{
    if (!mode.usesRecordingBoxes)
        m_bar->disableRecordingBoxes();
    if (MeasuringWindow* window = measuringWindow())
        window->stopMeasurement();
    for (HostCommand command : mode.enabledOnStop)
        m_frame.setCommandEnabled(command, true);
    m_frame.setCommandEnabled(HostCommand::Stop, false);
}

void CommandDispatch::offerLeftRecording()
{
    const QString log = env().files.writable(QString::fromLatin1(LogFileName));
    QString problem;
    const std::optional<LogRecording> left = findLeftRecording(log, &problem);
    if (!problem.isEmpty())
        m_frame.showNotice(problem);
    if (!left)
        return;
    const QString question = leftRecordingSummary(*left, log) + u"\n\n"_s + textOrDesign(TextId::LeftRecordingAsk);
    switch (askSaveOrDiscard(&m_frame, question, textOrDesign(TextId::Later), u"msgLeftRecording"_s)) {
    case LeaveAnswer::Save:
        // The recording window saves it, as it saves its own: the note, then the file.
        runSideMenuCommand(SideMenuCommand::Recording);
        if (MeasuringWindow* window = measuringWindow(); window && m_frame.settingsInForce().measurementMode == 3)
            window->saveMeasurement();
        break;
    case LeaveAnswer::Discard:
        if (const auto error = markRunEnded(log, env().clock()))
            m_frame.showNotice(*error);
        break;
    case LeaveAnswer::Cancel: break; // asked again at the next start, and before a new recording
    }
}

void CommandDispatch::openConnectionTest()
{
    // The test reopens the port and sets the probe to its own range and filter: a recording
    // ends there, and a measurement left running under it would read in a range it does not
    // convert for. It stops as with "Stop Messung", so the port box is free for the test.
    if (!mayLeaveMeasurement())
        return;
    if (const MeasuringMode* mode = measuringModeOf(m_frame.settingsInForce().measurementMode);
        mode && measuringWindow()) {
        m_bar->unlockSettingsBar();
        stopMeasuringMode(*mode);
    }
    if (!m_connectionTest)
        loadConnectionTest();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(m_connectionTest->parentWidget())) {
        sub->raise();
        m_frame.mdiArea()->setActiveSubWindow(sub);
    }
    for (HostCommand c :
         {HostCommand::Replay, HostCommand::Save, HostCommand::Print, HostCommand::Start, HostCommand::Stop})
        m_frame.setCommandEnabled(c, false);
}

void CommandDispatch::openCalibrationEditor()
{
    if (!mayCloseCalibrationEditor() || !mayLeaveMeasurement())
        return;
    m_bar->takeOverSettings();
    for (QComboBox* box : m_bar->boxes()) {
        box->setEnabled(true);
        box->setVisible(true);
    }
    for (QComboBox* box : m_bar->boxes())
        box->setEnabled(false);
    m_frame.setCommandEnabled(HostCommand::Print, true);
    m_frame.settingsInForce().measurementMode = 5;
    m_frame.closeChild(m_calibration);
    // A measurement left running under the editor could no longer be stopped: Stop acts on
    // the measuring mode, and the editor is the mode now.
    closeMeasuringWindow();
    auto* editor = new CalibrationEditor(m_frame);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    m_calibration = editor;
    editor->initialize();
    m_frame.showChild(editor);
}

void CommandDispatch::openDiagnosis()
{
    if (!mayLeaveMeasurement())
        return;
    for (QComboBox* box : m_bar->boxes())
        box->setEnabled(false);
    m_frame.setCommandEnabled(HostCommand::Print, false);
    m_frame.settingsInForce().measurementMode = 6;
    m_frame.closeChild(m_diagnosis);
    closeMeasuringWindow();
    // The panel talks to a port of its own choosing and leaves the settings bar's as the user
    // chose it (also "Demo"), so the measurement after it runs where it ran before. The change
    // handler runs as for a user's choice.
    portChanged();
    auto* panel = new DiagnosisPanel(m_frame);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    m_diagnosis = panel;
    panel->initialize();
    m_frame.showChild(panel);
}

DiagnosisPanel* CommandDispatch::diagnosisWindow() const
{
    return m_diagnosis;
}

CalibrationEditor* CommandDispatch::calibrationWindow() const
{
    return m_calibration;
}

MeasuringWindow* CommandDispatch::measuringWindow() const
{
    return dynamic_cast<MeasuringWindow*>(m_measuring.data());
}

DisplayWindow* CommandDispatch::displayWindow() const
{
    return qobject_cast<DisplayWindow*>(m_measuring.data());
}

ConnectionTestWindow* CommandDispatch::connectionTestWindow() const
{
    return m_connectionTest;
}

QWidget* CommandDispatch::modeWindow() const
{
    if (m_frame.settingsInForce().measurementMode == 5)
        return m_calibration;
    if (m_frame.settingsInForce().measurementMode == 6)
        return m_diagnosis;
    const MeasuringMode* mode = measuringModeOf(m_frame.settingsInForce().measurementMode);
    MeasuringWindow* window = measuringWindow();
    return mode && window ? window->form() : nullptr;
}

void CommandDispatch::openMeasurement()
{
    const MeasuringMode* mode = measuringModeOf(m_frame.settingsInForce().measurementMode);
    if (MeasuringWindow* window = measuringWindow(); mode && mode->opensFiles && window)
        window->openMeasurement();
}

void CommandDispatch::saveMeasurement()
{
    const MeasuringMode* mode = measuringModeOf(m_frame.settingsInForce().measurementMode);
    if (MeasuringWindow* window = measuringWindow(); mode && mode->savesFiles && window)
        window->saveMeasurement();
}

void CommandDispatch::copyWindow()
{
    if (QWidget* window = modeWindow())
        copyFormToClipboard(window);
}

void CommandDispatch::printWindow()
{
    QWidget* window = modeWindow();
    if (!window)
        return;
    QString why;
    const std::unique_ptr<QPrinter> printer = env().printer(&why);
    if (!printer) {
        m_frame.showNotice(u"%1\n%2"_s.arg(textOrDesign(TextId::CannotPrint), why));
        return;
    }
    if (const auto error = printForm(window, *printer))
        m_frame.showNotice(u"%1\n%2"_s.arg(textOrDesign(TextId::CannotPrint), *error));
}

QStringList CommandDispatch::pictureFilters()
{
    const QString window = text(TextId::PictureWindowSize);
    const QString twice = text(TextId::PictureDoubleSize);
    return {u"PNG, %1 (*.png)"_s.arg(window), u"PNG, %1 (*.png)"_s.arg(twice), u"PDF, %1 (*.pdf)"_s.arg(window),
            u"PDF, %1 (*.pdf)"_s.arg(twice)};
}

void CommandDispatch::saveWindowPicture()
{
    QWidget* window = modeWindow();
    if (!window)
        return;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    const QStringList filters = pictureFilters();
    QString selected = filters.first();
    QString path = env().pictureFileName ? env().pictureFileName(text(TextId::PictureTitle), folder, filters, &selected)
                                         : QFileDialog::getSaveFileName(&m_frame, text(TextId::PictureTitle), folder,
                                                                        filters.join(u";;"_s), &selected);
    if (path.isEmpty())
        return;
    const qsizetype chosen = std::max<qsizetype>(0, filters.indexOf(selected));
    const int scale = chosen % 2 == 0 ? 1 : 2;
    // The name's own extension decides the format; without one the chosen file type adds it.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != u"png"_s && suffix != u"pdf"_s)
        path += chosen < 2 ? u".png"_s : u".pdf"_s;
    if (const auto error = saveFormPicture(window, path, pictureFormatOf(path), scale))
        m_frame.showNotice(u"%1\n%2"_s.arg(textOrDesign(TextId::CannotSavePicture), *error));
    else
        m_frame.showSaved(path);
}

void CommandDispatch::saveSetup()
{
    if (const auto error = saveComboBoxes(*m_bar, env().files))
        m_frame.showNotice(u"%1\n%2"_s.arg(textOrDesign(TextId::CannotSaveSetup), *error));
}

void CommandDispatch::exitProgram()
{
    if (m_exiting || !mayCloseCalibrationEditor() || !mayLeaveMeasurement())
        return;
    m_exiting = true;
    if (m_link->isOpen())
        m_link->close();
    // Child windows from the most recent to the first; each stops its own timers as it closes.
    const QList<QMdiSubWindow*> children = m_frame.mdiArea()->subWindowList(QMdiArea::CreationOrder);
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        (*it)->close();
    for (QWidget* other : QApplication::topLevelWidgets()) {
        if (other != &m_frame && other->isVisible())
            other->close();
    }
    m_frame.stopClock();
    m_frame.close();
    env().endProgram();
}

} // namespace kavelo
