// SPDX-License-Identifier: GPL-3.0-or-later
// Grid mode through the main window: choice, start and stop, one reading a click (demo and the
// simulated probe on the wire), a click while a reading waits, a stop mid-reading, the map and
// its missing points, the note and the grid file, copy and print with the map.
#include "../support/mainwindowtest.h"
#include "../support/simprobe.h"
#include "../support/windowtest.h"

#include "app/commanddispatch.h"
#include "app/mainwindow.h"
#include "calibration/factors.h"
#include "common/settingsinforce.h"
#include "common/texttable.h"
#include "grid/gridwindow.h"
#include "griddata/fieldmap.h"
#include "notes/notedialog.h"
#include "probe/probelink.h"
#include "widgets/clicklabel.h"
#include "widgets/lineshape.h"
#include "windowparts/settingsbar.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace kavelo;

namespace {

const QStringList ReadingCommands{"MX", "MY", "MZ", "RS", "MB"};

QStringList column(const GridWindow* g, int point)
{
    const GridPointTexts t = g->pointTexts(point);
    return {t[0], t[1], t[2], t[3]};
}

QStringList allTexts(const GridWindow* g)
{
    QStringList all;
    for (int k = 1; k <= 9; ++k)
        all += column(g, k);
    return all;
}

// The cursor's 57 pixels centre on a label's 20 within half a pixel.
bool centredOn(const QWidget* cursor, const QWidget* label)
{
    const QPointF d = QRectF(cursor->geometry()).center() - QRectF(label->geometry()).center();
    return std::abs(d.x()) <= 0.5 && std::abs(d.y()) <= 0.5;
}

} // namespace

class TestGridMode : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        freshProgramState();
        m_dir = programDir();
    }
    void cleanup()
    {
        deleteTopLevelWindows();
        m_sim.stop();
    }

    void choiceStartReadingStop()
    {
        auto w = loadedWindow(SerialDeviceMap());
        w->m_gridAction->trigger();
        QCOMPARE(w->settingsInForce().measurementMode, 2);
        auto* g = grid(w.get());
        QVERIFY(g && g->isVisible());
        QCOMPARE(g->m_titleLabel->text(), "Rastermessung 3x3");
        QVERIFY(allTexts(g).join("").isEmpty());
        QCOMPARE(allTexts(g).size(), 36);
        QVERIFY(!g->m_cube->isVisibleTo(g));
        QVERIFY(!g->m_drawButton->isEnabled() && !g->m_noteButton->isEnabled());
        QVERIFY(g->m_keepMapBox->isChecked() && g->m_quantityButtons[0]->isChecked());
        QCOMPARE(g->selectedPoint(), 1);
        QCOMPARE(g->m_drawButton->text(), "Grafik");
        QCOMPARE(g->m_legendLabels[0]->text(), "<1"); // the starting range, 100 V/m
        QVERIFY(w->m_saveButton->isEnabled() && w->m_openButton->isEnabled() && w->m_printAction->isEnabled());
        // The cursor sits centred on point 1.
        QVERIFY(centredOn(g->m_cube, g->m_pointLabels[1]));

        w->runSideMenuCommand(SideMenuCommand::Start);
        g = grid(w.get());
        QVERIFY(g->m_cube->isVisibleTo(g));
        QVERIFY(g->m_drawButton->isEnabled() && g->m_noteButton->isEnabled());
        QVERIFY(!w->m_openButton->isEnabled() && !w->m_sideMenuImages[5]->isEnabled());

        // Across points 3, 6 and 8: the reading goes to the last one.
        for (int k : {3, 6, 8})
            QTest::mouseMove(g->m_pointLabels[std::size_t(k)]);
        QCOMPARE(g->selectedPoint(), 8);
        QVERIFY(centredOn(g->m_cube, g->m_pointLabels[8]));
        QTest::mouseClick(g->m_cube, Qt::LeftButton, {}, QPoint(2, 2));
        const QStringList col = column(g, 8);
        QVERIFY(!col[0].isEmpty() && !col[1].isEmpty() && !col[2].isEmpty() && !col[3].isEmpty());
        QVERIFY(col[0].contains(',')); // range 100 V/m: one decimal
        QCOMPARE(column(g, 3), QStringList(4, QString()));
        // A second reading replaces the column.
        const float first = g->gridReading().resultant;
        QTest::mouseClick(g->m_cube, Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(g->gridReading().resultant != first);
        QCOMPARE(column(g, 8)[0], QString::number(g->gridReading().resultant, 'f', 1).replace('.', ','));

        // "Notiz" shows the note without its save button; the texts stay when it closes.
        bool saveShown = true;
        QTimer::singleShot(0, [&saveShown, &w] {
            NoteDialog& note = w->noteDialogs().dialog(NoteKind::Grid);
            saveShown = note.m_saveButton->isVisible();
            note.m_operatorBox->setText("M. Muster");
            note.m_closeButton->click();
        });
        QTest::mouseClick(g->m_noteButton, Qt::LeftButton);
        QVERIFY(!saveShown);
        QCOMPARE(w->noteDialogs().dialog(NoteKind::Grid).operatorName(), "M. Muster");

        // The quantity option moves the start of the marker line.
        QTest::mouseClick(g->m_quantityButtons[2], Qt::LeftButton);
        QCOMPARE(g->selectedQuantity(), 2);
        QCOMPARE(g->m_quantityPointer->from().y(), (1290 + 600 + 7) / 15);

        w->runSideMenuCommand(SideMenuCommand::Stop);
        QVERIFY(!g->m_cube->isVisibleTo(g));
        QVERIFY(w->m_openButton->isEnabled() && w->m_sideMenuImages[5]->isEnabled());
        QVERIFY(!column(g, 8)[0].isEmpty());
    }

    // The nine readings from the simulated probe on the wire, at range 100 V/m.
    // The map's four options have a heading, and each says which row of the table it maps.
    void mapOptionsAreLabelled()
    {
        auto w = loadedWindow(SerialDeviceMap());
        w->m_gridAction->trigger();
        auto* g = grid(w.get());
        QVERIFY(g->m_mapChoiceLabel->isVisible());
        QCOMPARE(g->m_mapChoiceLabel->text(), QStringLiteral("Karte"));
        QVERIFY(g->m_mapChoiceLabel->geometry().bottom() < g->m_quantityButtons[0]->geometry().top());
        for (std::size_t row = 0; row < 4; ++row) {
            QVERIFY(!g->m_tableLabels[9 + row]->text().isEmpty());
            QCOMPARE(g->m_quantityButtons[row]->toolTip(),
                     QStringLiteral("Die Karte zeigt die Zeile „%1“").arg(g->m_tableLabels[9 + row]->text()));
        }
    }

    void nineReadingsFromTheProbe()
    {
        auto w = probeWindow();
        QVERIFY(w);
        QVERIFY(m_sim.control("x 500") && m_sim.control("y 120") && m_sim.control("z 30"));
        w->settingsBar()->rangeBox()->setCurrentIndex(1);
        w->runSideMenuCommand(SideMenuCommand::Grid);
        w->runSideMenuCommand(SideMenuCommand::Start);
        QTRY_VERIFY(!w->probeLink()->busy());
        auto* g = grid(w.get());
        m_sim.clearCommands();
        for (int k = 1; k <= 9; ++k) {
            QVERIFY(m_sim.control(QStringLiteral("x %1").arg(100 * k)));
            readAt(g, k);
            QVERIFY(QTest::qWaitFor([g] { return !g->cycle()->busy(); }, 20000));
        }
        QStringList expected;
        for (int k = 0; k < 9; ++k)
            expected += ReadingCommands;
        QCOMPARE(m_sim.commands(), expected);
        QCOMPARE(column(g, 1), (QStringList{"15,9", "10,0", "12,0", "3,0"}));
        QCOMPARE(column(g, 5), (QStringList{"51,5", "50,0", "12,0", "3,0"}));
        QCOMPARE(column(g, 9)[1], "90,0");
        QCOMPARE(w->panel(4)->text(), "900");
        QCOMPARE(w->panel(7)->text(), "Ubat=4,80 V");

        // An overflowing X marks its own text and the resultant.
        QVERIFY(m_sim.control("x 1023"));
        readAt(g, 2);
        QVERIFY(QTest::qWaitFor([g] { return !g->cycle()->busy(); }, 20000));
        QCOMPARE(column(g, 2), (QStringList{"OVERFL", "OVERFL", "12,0", "3,0"}));
    }

    // A click while a reading waits is ignored; a stop while it waits drops it.
    void clicksWhileAReadingWaits()
    {
        auto w = probeWindow();
        QVERIFY(w);
        QVERIFY(m_sim.control("pace on") && m_sim.control("x 500"));
        w->runSideMenuCommand(SideMenuCommand::Grid);
        w->runSideMenuCommand(SideMenuCommand::Start);
        QTRY_VERIFY(!w->probeLink()->busy());
        auto* g = grid(w.get());
        m_sim.clearCommands();

        readAt(g, 4);
        QVERIFY(g->cycle()->busy());
        readAt(g, 7); // ignored: the first reading still waits
        QVERIFY(QTest::qWaitFor([g] { return !g->cycle()->busy(); }, 20000));
        QCOMPARE(m_sim.commands(), ReadingCommands);
        QCOMPARE(column(g, 4)[1], "50,0");
        QCOMPARE(column(g, 7), QStringList(4, QString()));
        QCOMPARE(g->selectedPoint(), 7);

        // A stop while the reply is on the wire: nothing is stored.
        QVERIFY(m_sim.control("x 700"));
        readAt(g, 7);
        QVERIFY(g->cycle()->busy());
        w->runSideMenuCommand(SideMenuCommand::Stop);
        QVERIFY(QTest::qWaitFor([g] { return !g->cycle()->busy(); }, 20000));
        QCOMPARE(column(g, 7), QStringList(4, QString()));
        QCOMPARE(column(g, 4)[1], "50,0");
    }

    void mapWithMissingAndAllPoints()
    {
        auto w = loadedWindow(SerialDeviceMap());
        w->settingsBar()->rangeBox()->setCurrentIndex(0);
        w->runSideMenuCommand(SideMenuCommand::Grid);
        w->runSideMenuCommand(SideMenuCommand::Start);
        auto* g = grid(w.get());
        fillTable(g, {"100", "100", "100", "100", "", "100", "100", "100", "100"});
        QTest::mouseClick(g->m_drawButton, Qt::LeftButton);
        QCOMPARE(noticeTexts(g),
                 QStringList{QString::fromUtf8("Bearbeitung unmöglich. Es fehlen noch die Messpunkte: 5")});
        QVERIFY(mapIsEmpty(g));
        QVERIFY(g->m_cube->isVisibleTo(g));
        qDeleteAll(g->findChildren<QMessageBox*>());

        // All nine equal: one colour, the first column the lowest of the scale.
        fillTable(g, {"85", "85", "85", "85", "85", "85", "85", "85", "85"});
        QTest::mouseClick(g->m_drawButton, Qt::LeftButton);
        QVERIFY(noticeTexts(g).isEmpty());
        QVERIFY(!g->m_cube->isVisibleTo(g) && !g->m_messageLabel->isVisibleTo(g));
        QCOMPARE(QColor(g->m_map->picture().pixel(200, 100)), QColor(254, 213, 4));
        QCOMPARE(QColor(g->m_map->picture().pixel(33, 100)), QColor(255, 255, 255));

        // Copy and print take the map with the window.
        w->m_copyAction->trigger();
        const QImage copied = QGuiApplication::clipboard()->image();
        QCOMPARE(copied.size(), g->size());
        const QPoint inMap = g->m_map->geometry().topLeft() + QPoint(200, 100);
        QCOMPARE(QColor(copied.pixel(inMap)), QColor(254, 213, 4));
        const QString pdf = m_dir->filePath("print.pdf");
        m_printer = [pdf](QString*) {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
            return printer;
        };
        w->m_printButton->trigger();
        QVERIFY(QFileInfo(pdf).size() > 1000);

        // Direct painting: on the screen once, not in the picture, not in a copy.
        g->m_keepMapBox->setChecked(false);
        QTest::mouseClick(g->m_drawButton, Qt::LeftButton);
        QVERIFY(mapIsEmpty(g));
        w->m_copyAction->trigger();
        QCOMPARE(QColor(QGuiApplication::clipboard()->image().pixel(inMap)), QColor(255, 255, 255));

        // "OVERFL" in the Z row counts with the full scale.
        g->m_keepMapBox->setChecked(true);
        g->m_zCells[9]->setText("OVERFL");
        QTest::mouseClick(g->m_quantityButtons[3], Qt::LeftButton);
        QTest::mouseClick(g->m_drawButton, Qt::LeftButton);
        const QColor corner(g->m_map->picture().pixel(631, 298));
        QVERIFY2(corner.red() == 0 && corner.green() == 0 && corner.blue() < 20, qPrintable(corner.name()));
        QCOMPARE(QColor(g->m_map->picture().pixel(100, 60)), QColor(255, 255, 255)); // Z 0 far from it
    }

    void saveAndLoad_data()
    {
        QTest::addColumn<int>("decimalCommaFlag");
        QTest::newRow("comma") << 0;
        QTest::newRow("point") << 1;
    }
    void saveAndLoad()
    {
        QFETCH(int, decimalCommaFlag);
        // The main window takes the separator from the user's number format.
        if (decimalCommaFlag == 1)
            QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        auto w = loadedWindow(SerialDeviceMap());
        QCOMPARE(w->numberFormat(), NumberFormat::withDecimalComma(decimalCommaFlag == 0));
        w->settingsBar()->rangeBox()->setCurrentIndex(2);
        w->settingsBar()->filterBox()->setCurrentIndex(3);
        w->runSideMenuCommand(SideMenuCommand::Grid);
        w->runSideMenuCommand(SideMenuCommand::Start);
        auto* g = grid(w.get());
        for (int k : {1, 2, 4, 5, 6, 7, 9})
            readAt(g, k);
        const QStringList before = allTexts(g);
        QVERIFY(before[0].contains(decimalCommaFlag == 0 ? ',' : '.'));
        w->runSideMenuCommand(SideMenuCommand::Stop);

        // Cancel in the completeness question: no file dialog, no file, the note hidden.
        QStringList asked;
        QString fileDialogTitle;
        const QString path = m_dir->filePath("Rastermessung/messung.dat");
        g->m_dialogs.confirm = [&](QWidget*, const QString& text) {
            asked << text;
            return false;
        };
        g->m_dialogs.saveFileName = [&](QWidget*, const QString& title, const QString& folder, const QString&) {
            fileDialogTitle = title;
            return QDir(folder).filePath("messung.dat");
        };
        saveThroughNote(w.get(), "Halle 3\nTor 2");
        QCOMPARE(asked, QStringList{"Es fehlen noch die Messpunkte: 3, 8"});
        QVERIFY(fileDialogTitle.isEmpty());
        QVERIFY(!QFile::exists(path));
        QVERIFY(!w->noteDialogs().dialog(NoteKind::Grid).isVisible());

        // OK: saved with points 3 and 8 empty.
        g->m_dialogs.confirm = [](QWidget*, const QString&) { return true; };
        saveThroughNote(w.get(), "Halle 3\nTor 2");
        QCOMPARE(fileDialogTitle, "Rastermessung speichern");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.size(), 21);
        QCOMPARE(lines[3], QByteArray("Ort        \tHalle 3 Tor 2\r"));
        QCOMPARE(lines[7], QByteArray("Bereich    \t10 V/m\r"));
        QCOMPARE(lines[8], QByteArray("Filter     \tBreitband\r"));
        QCOMPARE(lines[13], QByteArray("Messpunkt3 \t\t\t\t\r"));

        // Load it back into a fresh window with other selections.
        w->settingsBar()->rangeBox()->setCurrentIndex(0);
        w->settingsBar()->filterBox()->setCurrentIndex(0);
        w->runSideMenuCommand(SideMenuCommand::Grid);
        g = grid(w.get());
        QVERIFY(allTexts(g).join("").isEmpty());
        g->m_dialogs.openFileName = [&](QWidget*, const QString& title, const QString&) {
            fileDialogTitle = title;
            return path;
        };
        w->m_openButton->trigger();
        QCOMPARE(fileDialogTitle, QString::fromUtf8("Rastermessung öffnen"));
        QCOMPARE(allTexts(g), before);
        QCOMPARE(w->settingsBar()->rangeBox()->currentIndex(), 2);
        QCOMPARE(w->settingsBar()->filterBox()->currentIndex(), 3);
        QCOMPARE(w->noteDialogs().dialog(NoteKind::Grid).place(), "Halle 3 Tor 2");
        QCOMPARE(g->m_legendLabels[0]->text(), decimalCommaFlag == 0 ? "<0,1" : "<0.1");
        QVERIFY(g->m_drawButton->isEnabled() && g->m_noteButton->isEnabled());
        QVERIFY(noticeTexts(w.get()).isEmpty());
    }

    // A file that cannot be read completely, or a cancelled dialog, changes nothing: neither
    // the table, the selections and the map, nor the note typed for the measurement.
    void refusedOrCancelledOpenChangesNothing_data()
    {
        QTest::addColumn<QString>("file"); // empty: the dialog is cancelled
        QTest::addColumn<QString>("notice");
        QTest::newRow("cut file") << QDir::cleanPath(QStringLiteral(KAVELO_TEST_DATA "/../../grid/data/fewtabs.dat"))
                                  << "Zeile 16 (Messpunkt 5)";
        QTest::newRow("cancelled") << QString() << QString();
    }
    void refusedOrCancelledOpenChangesNothing()
    {
        QFETCH(QString, file);
        QFETCH(QString, notice);
        auto w = loadedWindow(SerialDeviceMap());
        w->runSideMenuCommand(SideMenuCommand::Grid);
        w->runSideMenuCommand(SideMenuCommand::Start);
        auto* g = grid(w.get());
        fillTable(g, {"1", "2", "3", "4", "5", "6", "7", "8", "9"});
        const QStringList before = allTexts(g);
        g->m_keepMapBox->setChecked(true);
        QTest::mouseClick(g->m_drawButton, Qt::LeftButton);
        const QImage map = g->m_map->picture();
        w->runSideMenuCommand(SideMenuCommand::Stop); // opening waits for the stop
        w->settingsBar()->filterBox()->setCurrentIndex(2);
        w->noteDialogs().dialog(NoteKind::Grid).setTexts("01.02.26", "Halle 3", "Krüger", "Trafo Süd");

        g->m_dialogs.openFileName = [&](QWidget*, const QString&, const QString&) { return file; };
        w->m_openButton->trigger();
        const QStringList notices = noticeTexts(w.get());
        QCOMPARE(notices.size(), notice.isEmpty() ? 0 : 1);
        if (!notice.isEmpty())
            QVERIFY2(notices.first().contains(notice), qPrintable(notices.first()));
        QCOMPARE(allTexts(g), before);
        QCOMPARE(w->settingsBar()->filterBox()->currentIndex(), 2);
        QCOMPARE(g->m_map->picture(), map);
        const NoteDialog& note = w->noteDialogs().dialog(NoteKind::Grid);
        QCOMPARE(QStringList({note.date(), note.place(), note.operatorName(), note.comment()}),
                 QStringList({"01.02.26", "Halle 3", QString::fromUtf8("Krüger"), QString::fromUtf8("Trafo Süd")}));
    }

    // A save that fails tells the file and the reason and keeps the note open.
    void failedSaveIsTold()
    {
        auto w = loadedWindow(SerialDeviceMap());
        w->runSideMenuCommand(SideMenuCommand::Grid);
        auto* g = grid(w.get());
        fillTable(g, {"1", "2", "3", "4", "5", "6", "7", "8", "9"});
        const QString bad = m_dir->filePath("fehlt/messung.dat");
        g->m_dialogs.saveFileName = [&](QWidget*, const QString&, const QString&, const QString&) { return bad; };
        bool stayedOpen = false;
        QTimer::singleShot(0, [&] {
            NoteDialog& note = w->noteDialogs().dialog(NoteKind::Grid);
            note.m_saveButton->click();
            stayedOpen = note.isVisible();
            note.m_closeButton->click();
        });
        w->m_saveButton->trigger();
        QVERIFY(stayedOpen);
        QCOMPARE(noticeTexts(w.get()).size(), 1);
        QVERIFY(noticeTexts(w.get()).first().contains(bad));
    }

private:
    // Fills the value table with whole numbers as the file reader would.
    static void fillTable(GridWindow* g, const std::array<QString, 9>& resultants)
    {
        for (std::size_t k = 1; k <= 9; ++k) {
            g->m_resultantCells[k]->setText(resultants[k - 1]);
            g->m_xCells[k]->setText(resultants[k - 1]);
            g->m_yCells[k]->setText(QStringLiteral("0"));
            g->m_zCells[k]->setText(QStringLiteral("0"));
        }
    }

    // One reading at point k, chosen by moving the mouse onto its label.
    static void readAt(GridWindow* g, int k)
    {
        QTest::mouseMove(g->m_pointLabels[std::size_t(k)]);
        QCOMPARE(g->selectedPoint(), k);
        QTest::mouseClick(g->m_cube, Qt::LeftButton, {}, QPoint(2, 2));
    }

    static bool mapIsEmpty(GridWindow* g)
    {
        QImage white(g->m_map->picture().size(), QImage::Format_RGB32);
        white.fill(Qt::white);
        return g->m_map->picture() == white;
    }

    GridWindow* grid(MainWindow* w) { return dynamic_cast<GridWindow*>(w->commands().measuringWindow()); }

    // The main window's save command with a place typed into the note, then its save button.
    void saveThroughNote(MainWindow* w, const QString& place)
    {
        QTimer::singleShot(0, [w, place] {
            NoteDialog& note = w->noteDialogs().dialog(NoteKind::Grid);
            QVERIFY(note.m_saveButton->isVisible());
            note.m_placeBox->setText(place);
            note.m_saveButton->click();
            if (note.isVisible())
                note.m_closeButton->click();
        });
        w->m_saveAction->trigger();
    }

    std::unique_ptr<MainWindow> loadedWindow(const SerialDeviceMap& devices)
    {
        return loadedMainWindow(
            m_dir->path(), devices, [] { return QDateTime(QDate(2026, 12, 15), QTime(14, 0)); },
            [this](QString* why) { return m_printer(why); });
    }

    std::unique_ptr<MainWindow> probeWindow()
    {
        return probeMainWindow(
            m_sim, m_dir->path(), [] { return QDateTime(QDate(2026, 12, 15), QTime(14, 0)); },
            [this](QString* why) { return m_printer(why); });
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    SimProbe m_sim;
    std::function<std::unique_ptr<QPrinter>(QString*)> m_printer = [](QString*) { return std::unique_ptr<QPrinter>(); };
};

QTEST_MAIN(TestGridMode)
#include "tst_gridmode.moc"
