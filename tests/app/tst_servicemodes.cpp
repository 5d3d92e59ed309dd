// SPDX-License-Identifier: GPL-3.0-or-later
// The service windows inside the main window: the calibration editor and the diagnosis
// panel as the menu opens them, and what a mode choice or the end does with them.
#include "../support/testtexts.h"
#include "../support/windowtest.h"

#include "app/commanddispatch.h"
#include "app/mainwindow.h"
#include "calibration/factorfile.h"
#include "common/settingsinforce.h"
#include "common/texttable.h"
#include "display/displaywindow.h"
#include "service/calibrationeditor.h"
#include "service/diagnosispanel.h"
#include "windowparts/settingsbar.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using namespace kavelo;

// Drives a real MainWindow through its menu actions and side-menu commands, and checks which
// window holds the mode, which boxes are enabled and what reaches the factor file. Each test
// starts with loadedMain(), which builds the window on the temporary folder made by init();
// openEditor() works on that window, so it has to come second. The editor's questions are answered
// by callbacks set on the editor object, so a newly opened editor needs them set again. The
// program's end is replaced by a counter, which lets a test go on after exitProgram().
class TestServiceModes : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after m_dir and so destroyed before it: the folder outlives the window that uses
    // it.
    std::unique_ptr<MainWindow> m_main;
    int m_ends = 0;

    // The returned pointer belongs to m_main and is valid until cleanup() or the next call. The
    // default map is empty, so no serial port is on offer.
    MainWindow* loadedMain(const SerialDeviceMap& devices = SerialDeviceMap())
    {
        MainWindowEnvironment env;
        env.files = m_dir->path();
        env.devices = devices;
        env.endProgram = [this] { ++m_ends; };
        m_main = std::make_unique<MainWindow>(env);
        m_main->load();
        m_main->show();
        return m_main.get();
    }

    // Opens the editor from the menu; its questions are answered with `answer`.
    CalibrationEditor* openEditor(CalibrationEditor::LeaveAnswer answer = CalibrationEditor::LeaveAnswer::Cancel,
                                  int* asked = nullptr)
    {
        // The trigger comes before the callbacks are set, so a question raised by leaving an
        // editor already open goes to that editor's own callback, not to `answer`.
        m_main->m_calibrationAction->trigger();
        CalibrationEditor* editor = m_main->commands().calibrationWindow();
        if (editor) {
            editor->m_confirmSave = [](const QString&, const QString&) { return true; };
            // The pointer `asked` is copied into the callback, so the caller's counter has to live
            // as long as the editor may ask.
            editor->m_askUnsaved = [answer, asked](const QString&) {
                if (asked)
                    ++*asked;
                return answer;
            };
        }
        return editor;
    }

private Q_SLOTS:
    void init()
    {
        testTexts().activateDesignTexts();
        // The tests expect German texts and type factors with a decimal comma ("0,5"), so the
        // locale is set before a window is built.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        m_dir = programDir();
        m_ends = 0;
    }
    void cleanup()
    {
        // The window goes first, while its folder still exists.
        m_main.reset();
        deleteTopLevelWindows();
        m_dir.reset();
    }

    void calibrationEditorFromTheMenu()
    {
        MainWindow* main = loadedMain();
        QVERIFY(main->m_calibrationAction->isEnabled());
        // A display run in demo mode, which the editor replaces.
        main->runSideMenuCommand(SideMenuCommand::Display);
        main->runSideMenuCommand(SideMenuCommand::Start);
        QVERIFY(main->commands().displayWindow() && main->commands().displayWindow()->running());

        // A QPointer turns null when its object is destroyed, which is how the end of this test
        // sees the first editor go.
        QPointer<CalibrationEditor> editor = openEditor();
        QVERIFY(editor);
        QCOMPARE(main->settingsInForce().measurementMode, 5);
        // Waits with the event loop running, since the old window need not be gone as soon as the
        // trigger returns.
        QTRY_VERIFY(!main->commands().displayWindow());
        for (QComboBox* box : main->settingsBar()->boxes())
            QVERIFY(!box->isEnabled());
        QVERIFY(main->m_printButton->isEnabled());
        QVERIFY(!main->m_saveButton->isEnabled());
        QCOMPARE(main->commands().modeWindow(), editor.data());
        QCOMPARE(editor->m_serialBox->text(), "DEMO");
        QVERIFY(editor->m_messageLabel->isVisible());

        // The menu entry again: a fresh editor that reads the file again.
        QPointer<CalibrationEditor> again = openEditor();
        QVERIFY(again && again != editor);
        QTRY_VERIFY(editor.isNull());
    }

    // Unsaved edits are asked about when a mode is chosen; cancel keeps the editor.
    void unsavedEditsOnAModeChoice_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("switched");
        QTest::addColumn<bool>("written");
        // Save and discard both let the mode change and differ only in the file; cancel stops the
        // change and leaves the file as it was.
        QTest::newRow("save") << int(CalibrationEditor::LeaveAnswer::Save) << true << true;
        QTest::newRow("discard") << int(CalibrationEditor::LeaveAnswer::Discard) << true << false;
        QTest::newRow("cancel") << int(CalibrationEditor::LeaveAnswer::Cancel) << false << false;
    }
    void unsavedEditsOnAModeChoice()
    {
        QFETCH(int, answer);
        QFETCH(bool, switched);
        QFETCH(bool, written);
        MainWindow* main = loadedMain();
        main->runSideMenuCommand(SideMenuCommand::Display);
        int asked = 0;
        QPointer<CalibrationEditor> editor = openEditor(CalibrationEditor::LeaveAnswer(answer), &asked);
        const QString file = m_dir->filePath(QString::fromLatin1(CurrentFactorFileName));
        // Read with the editor already open, so the comparison at the end sees only what happens
        // from here on.
        const QByteArray before = readAll(file);

        // Nothing edited: no question.
        main->m_calibrationAction->trigger();
        QCOMPARE(asked, 0);
        // The trigger has replaced the editor, so the new one is fetched and given its own
        // counting callback.
        editor = main->commands().calibrationWindow();
        editor->m_askUnsaved = [answer, &asked](const QString&) {
            ++asked;
            return CalibrationEditor::LeaveAnswer(answer);
        };

        // setText() emits textChanged() but not textEdited(), so the editor has to notice the edit
        // without the latter.
        editor->m_rangeFactorBoxes[2]->setText(QStringLiteral("0,5"));
        main->runSideMenuCommand(SideMenuCommand::Display);
        QCOMPARE(asked, 1);
        QCOMPARE(main->commands().displayWindow() != nullptr, switched);
        // Mode 4 goes with the display and 5 with the editor: with "cancel" the mode stays 5, with
        // the other two answers it becomes 4.
        QCOMPARE(main->settingsInForce().measurementMode, switched ? 4 : 5);
        if (!switched)
            QCOMPARE(main->commands().calibrationWindow(), editor.data());
        else
            QTRY_VERIFY(editor.isNull());
        QCOMPARE(readAll(file) != before, written);
    }

    // "Diagnose" opens the first port in its own list and leaves the settings bar's choice
    // ("Demo" here) as it is; the port box's change handler enables port, range and filter.
    void diagnosisFromTheMenu()
    {
        // The port is listed as COM3 but its device path does not exist, so opening it fails and
        // the panel shows the message checked below.
        MainWindow* main = loadedMain(SerialDeviceMap({{"\\Device\\Serial2", "COM3", "/nonexistent/kavelo-port"}}));
        QVERIFY(main->m_diagnosisAction->isEnabled());
        main->runSideMenuCommand(SideMenuCommand::Display);
        main->runSideMenuCommand(SideMenuCommand::Start);
        main->m_diagnosisAction->trigger();
        DiagnosisPanel* panel = main->commands().diagnosisWindow();
        QVERIFY(panel);
        QCOMPARE(main->settingsInForce().measurementMode, 6);
        QTRY_VERIFY(!main->commands().displayWindow());
        SettingsBar* bar = main->settingsBar();
        QCOMPARE(bar->portBox()->currentIndex(), 0);
        QCOMPARE(panel->m_portBox->currentText(), QStringLiteral("COM3"));
        for (QComboBox* box : {bar->portBox(), bar->rangeBox(), bar->filterBox()})
            QVERIFY(box->isEnabled());
        for (QComboBox* box : bar->recordingBoxes())
            QVERIFY(!box->isEnabled());
        QVERIFY(main->m_printButton->isEnabled());
        QCOMPARE(main->commands().modeWindow(), panel);
        QCOMPARE(panel->m_portLabel->text(), "COM3 lässt sich nicht öffnen.");
        // The panel tells the port's trouble itself; the main window adds no message.
        QVERIFY(noticeTexts(main).isEmpty());
    }

    // With no device at all the panel still opens, but says so and keeps its start button
    // disabled.
    void diagnosisWithoutAPort()
    {
        MainWindow* main = loadedMain();
        main->m_diagnosisAction->trigger();
        DiagnosisPanel* panel = main->commands().diagnosisWindow();
        QVERIFY(panel);
        QCOMPARE(main->settingsBar()->portBox()->currentIndex(), 0);
        QVERIFY(main->settingsBar()->portBox()->isEnabled());
        QCOMPARE(panel->m_portLabel->text(), "Keine serielle Schnittstelle gefunden.");
        QVERIFY(!panel->m_startButton->isEnabled());
    }

    // Cancel has to stop the end before endProgram is called, so the counter stays 0; discard lets
    // the same call through and it becomes 1.
    void unsavedEditsAtTheEnd()
    {
        MainWindow* main = loadedMain();
        int asked = 0;
        CalibrationEditor* editor = openEditor(CalibrationEditor::LeaveAnswer::Cancel, &asked);
        editor->m_filterFactorBoxes[0]->setText(QStringLiteral("2"));
        main->commands().exitProgram();
        QCOMPARE(asked, 1);
        QCOMPARE(m_ends, 0);
        QVERIFY(main->isVisible());

        // The cancelled end kept this editor and its edit, so the pointer still holds and the
        // second exitProgram() meets the same unsaved factor.
        editor->m_askUnsaved = [](const QString&) { return CalibrationEditor::LeaveAnswer::Discard; };
        main->commands().exitProgram();
        QCOMPARE(m_ends, 1);
    }
};

QTEST_MAIN(TestServiceModes)
#include "tst_servicemodes.moc"
