// SPDX-License-Identifier: GPL-3.0-or-later
// The grid window's statistics panel, its value table tinted by the chosen assessment's bands,
// and its CSV export and report.
#include "../support/fakehost.h"
#include "../support/filelines.h"
#include "../support/filelinks.h"
#include "../support/testtexts.h"

#include "calibration/factors.h"
#include "common/settingsinforce.h"
#include "common/texttable.h"
#include "findings/assessmentchoice.h"
#include "grid/gridwindow.h"
#include "notes/notedialog.h"

#include <QAction>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using namespace kavelo;
using namespace Qt::StringLiterals;

// init fills the cells by hand, so no measurement has to run, and each slot gets a fresh host and
// window. m_dir belongs to the test object instead, so files written by one slot are still there
// in the next.
class TestGridFindings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        testTexts().activateDesignTexts();
        m_host = std::make_unique<FakeHost>();
        m_host->choosePortBoxProbe(); // "Demo"
        m_host->settings.measurementMode = 2;
        m_host->locations = m_dir.path();
        m_host->settingsBar()->rangeBox()->setCurrentIndex(1);
        m_window = std::make_unique<GridWindow>(*m_host, m_notes);
        m_window->initialize();
        // Point 2 overflowed, point 3 is not measured.
        const std::array<QString, 9> resultants{u"0,5"_s, u"OVERFL"_s, QString(), u"3,0"_s, u"5,0"_s,
                                                u"5,1"_s, u"49,0"_s,   u"50,0"_s, u"60,0"_s};
        // The cells count from 1, the array from 0. Point 2, which overflowed, still gets axis
        // values; point 3 stays empty in all four cells.
        for (std::size_t k = 1; k <= 9; ++k) {
            m_window->m_resultantCells[k]->setText(resultants[k - 1]);
            for (QLabel* axis : {m_window->m_xCells[k], m_window->m_yCells[k], m_window->m_zCells[k]})
                axis->setText(resultants[k - 1].isEmpty() ? QString() : u"1,0"_s);
        }
        // The texts were set straight on the labels, so the colours have to be brought up to date
        // by hand.
        m_window->tintValueTable();
    }
    void cleanup()
    {
        // The window was built with a reference to the host, so it has to go first.
        m_window.reset();
        m_host.reset();
    }

    void tableIsTintedByTheBandOfEachPoint()
    {
        GridWindow* w = m_window.get();
        for (std::size_t k = 1; k <= 9; ++k) // no assessment: white, as ever
            QVERIFY(w->m_resultantCells[k]->styleSheet().contains(u"#ffffff"_s));
        QVERIFY(!m_host->assessments.choose(u"Schlafplatz (Vorsorge)"_s));
        const Assessment& a = *m_host->assessments.chosen();
        // Index of the band per point, -1 for white. 0,5 lies in band 0, 3,0 and 5,0 in band 1,
        // 5,1 to 50,0 in band 2 and 60,0 in band 3, so 5,0 still belongs to the lower band. The
        // overflow at point 2 and the missing value at point 3 have no band.
        const std::array<int, 9> bands{0, -1, -1, 1, 1, 2, 2, 2, 3};
        for (std::size_t k = 1; k <= 9; ++k) {
            const QString colour =
                bands[k - 1] < 0 ? u"#ffffff"_s : bandTint(a.bands[std::size_t(bands[k - 1])].colour).name();
            // The axis cells take the colour of their point's resultant, although their own text
            // is 1,0 at each point that has one. Nothing here calls tintValueTable: choosing the
            // assessment has to be enough.
            for (QLabel* label : {w->m_resultantCells[k], w->m_xCells[k], w->m_yCells[k], w->m_zCells[k]})
                QVERIFY2(label->styleSheet().contains(colour), qPrintable(label->styleSheet()));
        }
    }

    void statisticsPanelCountsPointsPerBand()
    {
        GridWindow* w = m_window.get();
        QVERIFY(!m_host->assessments.choose(u"Schlafplatz (Vorsorge)"_s));
        w->m_findingActions.statistics->trigger();
        StatisticsPanel* panel = w->statisticsPanel();
        QVERIFY(panel && panel->isVisible());
        // Nine points less the overflow at point 2 and the unmeasured point 3 leave 7.
        QCOMPARE(panel->m_valueTable->item(0, 1)->text(), u"7"_s); // readings
        QCOMPARE(panel->m_valueTable->item(0, 2)->text(), u"1"_s); // overflow
        QCOMPARE(panel->m_valueTable->item(0, 3)->text(), u"0,50"_s);
        QCOMPARE(panel->m_valueTable->item(0, 7)->text(), u"60,00"_s);
        QCOMPARE(panel->m_bandTable->rowCount(), 5); // four bands and the overflow
        // 0,5 is alone in its band, then come 3,0 and 5,0, then 5,1, 49,0 and 50,0, then 60,0:
        // together the 7 readings. The last 1 is the overflow.
        const QStringList points{u"1"_s, u"2"_s, u"3"_s, u"1"_s, u"1"_s};
        for (int r = 0; r < 5; ++r)
            QCOMPARE(panel->m_bandTable->item(r, 1)->text(), points.at(r));
        QCOMPARE(panel->m_bandTable->item(4, 0)->text(), u"Überlauf"_s);
    }

    void csvAndReportOfTheTable()
    {
        GridWindow* w = m_window.get();
        m_host->saveFileName = m_dir.filePath(u"raster.csv"_s);
        QVERIFY(w->exportCsv());
        const QList<QByteArray> lines = fileLines(m_host->saveFileName);
        // Eight lines stand before the column names at index 8; one line per point follows, so
        // point 2 is at index 10.
        QCOMPARE(lines.size(), 8 + 1 + 9);
        QCOMPARE(lines.at(8).trimmed(), "point;resultant;x;y;z;overflow"); // a decimal comma: semicolons
        // An overflow leaves the resultant empty; the 1 in the last column is what marks it.
        QCOMPARE(lines.at(10).trimmed(), "2;;1,0;1,0;1,0;1");
        m_host->saveFileName = m_dir.filePath(u"raster.pdf"_s);
        QVERIFY(w->saveReport());
        QFile pdf(m_host->saveFileName);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
        QCOMPARE(m_host->notices, QStringList());
    }

    // The CSV and the report never replace the grid file shown, also not through a link to it
    // or a path through a linked folder; the window says why.
    void outputsNeverReplaceTheShownFile()
    {
        GridWindow* w = m_window.get();
        const QString shown = m_dir.filePath(u"shown.dat"_s);
        // QFile::copy does not overwrite, so a file of this name would make the copy fail.
        QFile::remove(shown);
        QVERIFY(QFile::copy(QStringLiteral(KAVELO_TEST_DATA "/points.dat"), shown));
        const QByteArray before = readAll(shown);
        // The path is captured by value because the window keeps this function until cleanup,
        // after the slot's locals are gone.
        w->m_dialogs.openFileName = [shown](QWidget*, const QString&, const QString&) { return shown; };
        w->openGridFile();
        QCOMPARE(m_host->notices, QStringList());
        // True when `count` outputs were refused, each saying why.
        const auto refusedSaying = [this](qsizetype count) {
            // The count is a running total: the notices are not cleared between the two attempts,
            // so the second one expects 2.
            return m_host->notices.size() == count
                   && std::all_of(m_host->notices.cbegin(), m_host->notices.cend(), [](const QString& notice) {
                          return notice.contains(u"aus der die Messung stammt"_s) && notice.contains(u"shown.dat"_s);
                      });
        };
        QFile::remove(m_dir.filePath(u"link.csv"_s));
        QVERIFY(linkFile(shown, m_dir.filePath(u"link.csv"_s)));
        m_host->saveFileName = m_dir.filePath(u"link.csv"_s);
        QVERIFY(!w->exportCsv());
        QVERIFY2(refusedSaying(1), qPrintable(m_host->notices.join(u'\n')));
        QCOMPARE(readAll(shown), before);

        QFile::remove(m_dir.filePath(u"same"_s));
        LINK_FOLDER_OR_SKIP(m_dir.path(), m_dir.filePath(u"same"_s));
        // As text this path differs from the shown one, yet it leads to the same file through the
        // linked folder.
        m_host->saveFileName = m_dir.filePath(u"same/shown.dat"_s);
        QVERIFY(!w->saveReport());
        QVERIFY2(refusedSaying(2), qPrintable(m_host->notices.join(u'\n')));
        QCOMPARE(readAll(shown), before);
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<FakeHost> m_host;
    NoteDialogs m_notes; // outlives the windows, as the main window's does
    std::unique_ptr<GridWindow> m_window;
};

// Widgets need a QApplication, which QTEST_MAIN creates when QtWidgets is in use.
QTEST_MAIN(TestGridFindings)
#include "tst_gridfindings.moc"
