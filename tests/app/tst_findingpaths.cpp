// SPDX-License-Identifier: GPL-3.0-or-later
// The findings of a recording reached as a person reaches them: the recording made through the
// side menu, then "Statistik", "Exportieren als CSV…" and "Bericht als PDF…" from the window's
// menu, with the real dialogs answered.
#include "../support/filelines.h"
#include "../support/pdftext.h"
#include "../support/programpath.h"
#include "../support/writesfail.h"

#include "common/programtexts.h"
#include "common/settingsinforce.h"
#include "common/texttable.h"
#include "findingviews/statisticspanel.h"
#include "recording/recordingwindow.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTableWidget>

using namespace kavelo;
using namespace Qt::StringLiterals;

namespace {

// The lines of the log file that hold a reading (a date first).
int logReadings(const QString& path)
{
    int n = 0;
    for (const QByteArray& line : fileLines(path))
        if (!line.isEmpty() && line.at(0) >= '0' && line.at(0) <= '9')
            ++n;
    return n;
}

} // namespace

class TestFindingPaths : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { resetProgramState(); }

    // A demo recording at 1 s, stopped and not saved; then the interval box is set to 10 s for
    // the next one. The export and the report say what the recording was made with: 1 s.
    void unsavedRecordingKeepsItsSettings()
    {
        ProgramPath p;
        QVERIFY(p.start());
        QVERIFY(p.click(MenuRecording));
        QVERIFY(p.pick(u"cmbMessDT"_s, u"1 sec"_s));
        QVERIFY(p.pick(u"cmbMessT"_s, u"6 min"_s));
        QVERIFY(p.click(MenuStart));
        p.elapse(5000);
        QVERIFY(p.click(MenuStop));
        QVERIFY(p.pick(u"cmbMessDT"_s, u"10 sec"_s));
        QVERIFY(p.pick(u"cmbMessT"_s, u"2 min"_s));

        const QString csv = p.file(u"Aufzeichnung/ungespeichert.csv"_s);
        p.answerFile(csv);
        QVERIFY(p.click(u"mnuExportCsv"_s));
        const QByteArray bytes = readAll(csv);
        QVERIFY2(bytes.contains("\r\n# interval;1 sec\r\n"), bytes.constData());
        QVERIFY2(bytes.contains("\r\n# duration;6 min\r\n"), bytes.constData());

        const QString pdf = p.file(u"Aufzeichnung/ungespeichert.pdf"_s);
        p.answerFile(pdf);
        QVERIFY(p.click(u"mnuBerichtPdf"_s));
        QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
        QVERIFY(QFileInfo(pdf).size() > 0);
        const QString text = pdfText(pdf);
        if (text.isEmpty())
            QSKIP("pdftotext (poppler-utils) is missing: scripts/install-deps.sh installs it");
        QVERIFY2(text.contains(u"1 sec"_s) && !text.contains(u"10 sec"_s), qPrintable(text));
        QVERIFY2(text.contains(u"6 min"_s) && !text.contains(u"2 min"_s), qPrintable(text));
    }

    // The live statistics count the recording's readings, which are what its save writes. When
    // the log file cannot be made, or a write to it fails (a full disk), the recording keeps
    // them all the same and the panel says that the log lacks them, with the recording's
    // own notice; the save then writes every one of them.
    void statisticsSayWhenTheLogIsNotWritten_data()
    {
        QTest::addColumn<QString>("trouble");
        QTest::newRow("written") << QString();
        QTest::newRow("cannot be made") << u"folder"_s;
        QTest::newRow("write fails") << u"full"_s;
    }
    void statisticsSayWhenTheLogIsNotWritten()
    {
        QFETCH(QString, trouble);
        ProgramPath p;
        const QString log = p.file(u"Protokoll.tmp"_s);
        if (trouble == u"folder"_s)
            QVERIFY(QDir().mkpath(log)); // a folder in its place: no file can be made
        QVERIFY(p.start());
        QVERIFY(p.click(MenuRecording));
        QVERIFY(p.click(MenuStart));
        QVERIFY(p.click(u"mnuStatistik"_s));
        p.elapse(4000);
        if (trouble == u"full"_s) {
            const WritesFail full;
            p.elapse(3000);
        }
        p.elapse(2000);
        const QStringList notices = p.takeNotices();
        // The panel follows every second; chosen once more it shows this moment's numbers.
        QVERIFY(p.click(u"mnuStatistik"_s));
        auto* panel = p.recording()->statisticsPanel();
        QVERIFY(panel && panel->isVisible());
        const int n = panel->m_valueTable->item(0, 1)->text().toInt();
        if (trouble.isEmpty()) {
            QVERIFY(notices.isEmpty());
            QVERIFY(!panel->m_hintLabel->isVisible());
            QCOMPARE(n, logReadings(log));
            QVERIFY2(n >= 5, qPrintable(QString::number(n)));
            return;
        }
        // The same words as the recording's notice, which was given once.
        QCOMPARE(notices.size(), 1);
        QVERIFY(panel->m_hintLabel->isVisible());
        QCOMPARE(panel->m_hintLabel->text(), notices.first().section(u"\n\n"_s, 0, 0));
        const TextId unusable = trouble == u"folder"_s ? TextId::LogUnusable : TextId::LogIncomplete;
        QVERIFY2(panel->m_hintLabel->text().startsWith(textOrDesign(unusable).section(u"%1"_s, 0, 0)),
                 qPrintable(panel->m_hintLabel->text()));
        QVERIFY2(n >= 5, qPrintable(QString::number(n)));
        // The log holds the readings before the full disk, and none after it.
        if (trouble == u"full"_s)
            QVERIFY2(logReadings(log) >= 3 && logReadings(log) < n, qPrintable(QString::number(logReadings(log))));
        QVERIFY(p.click(MenuStop));
        const QString saved = p.file(u"Aufzeichnung/voll.dat"_s);
        p.answerNote(u"Keller"_s);
        p.answerFile(saved);
        QVERIFY(p.click(u"tlbSpeichern"_s));
        QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
        QCOMPARE(logReadings(saved), n);
    }
};

QTEST_MAIN(TestFindingPaths)
#include "tst_findingpaths.moc"
