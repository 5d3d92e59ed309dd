// SPDX-License-Identifier: GPL-3.0-or-later
// A probe unplugged in the middle of a recording and plugged in again, as a person does it: the
// recording goes on and writes its lines of 0 while the probe is away, as the file format has
// it. Those seconds are kept in the companion file as a stretch without the probe; the
// statistics panel, the report and a comparison leave them out and say how many seconds are
// missing and when.
#include "../support/filelines.h"
#include "../support/pdftext.h"
#include "../support/programpath.h"

#include "common/programtexts.h"
#include "common/texttable.h"
#include "findingviews/statisticspanel.h"
#include "measurement/measurementcycle.h"
#include "platform/textid.h"
#include "recording/recordingwindow.h"
#include "recordingdata/markers.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTableWidget>

#include <algorithm>

using namespace kavelo;
using namespace Qt::StringLiterals;

namespace {

// The resultant of each log line of a recording data file (after its 14 header lines), as
// the file writes it.
QStringList resultants(const QString& dataFile)
{
    QStringList values;
    const QList<QByteArray> lines = fileLines(dataFile);
    for (qsizetype i = 14; i < lines.size(); ++i)
        values << QString::fromLatin1(lines[i].trimmed().split('\t').value(2));
    return values;
}

double number(const QString& written)
{
    return QString(written).replace(u',', u'.').toDouble();
}

// Two decimals in the user's format (German: a decimal comma, English: a point).
QString fixed(double v)
{
    return QLocale().toString(v, 'f', 2);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A recording of ten lines at 60 V/m a day before, as a "before" file.
QByteArray beforeFile()
{
    QByteArray out = "Messung    \tAufzeichnung\r\nSoftware V.\t2.0\r\nDatum      \t13.12.24 09:00:00\r\n"
                     "Ort        \tKeller\r\nBearbeiter \t\r\nKommentar  \tvor dem Umbau\r\n-----------\r\n"
                     "Bereich    \t100 V/m\r\nIntervall  \t1 sec\r\nDauer      \t2 min\r\nMittelung  \t1 Wert(e)\r\n"
                     "Filter     \tf < 30 Hz\r\n-----------\r\nDatum     \tZeit    \tErsatz\tX\tY\tZ\r\n";
    for (int s = 1; s <= 10; ++s)
        out += "13.12.24\t09:00:" + QByteArray::number(s).rightJustified(2, '0') + "\t60,0\t60,0\t0,0\t0,0\r\n";
    return out;
}

// The row that begins with `start`, or empty.
QString rowOf(const QStringList& rows, const QString& start)
{
    for (const QString& row : rows)
        if (row.startsWith(start + u' '))
            return row;
    return {};
}

} // namespace

class TestProbeAwayPaths : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { resetProgramState(); }

    // A port that cannot be opened is told once a session. A recording started on it later runs
    // with no command sent: its seconds are kept as a stretch without the probe, the panel says
    // so, and no line of 0 counts as a reading.
    void recordingOnAPortThatCannotBeOpenedCountsNoReading()
    {
        ProgramPath p;
        write(p.file(u"serialports.cfg"_s), "COM7 " + p.file(u"no-such-adapter"_s).toUtf8() + "\n");
        QVERIFY(p.start(0));
        QVERIFY(p.pick(u"cmbMessTyp"_s, u"COM7"_s));
        QVERIFY(p.click(MenuDisplay));
        QVERIFY(p.click(MenuStart));
        p.elapse(1000);
        QVERIFY(p.click(MenuStop));
        QCOMPARE(p.takeNotices().size(), 1);

        QVERIFY(p.click(MenuRecording));
        QVERIFY(p.pick(u"cmbMessDT"_s, u"1 sec"_s));
        QVERIFY(p.click(MenuStart));
        RecordingWindow* w = p.recording();
        QVERIFY(w && w->running());
        QVERIFY(p.click(u"mnuStatistik"_s));
        StatisticsPanel* panel = w->statisticsPanel();
        QVERIFY(panel);
        for (int s = 0; s < 6; ++s)
            p.elapse(1000);
        QVERIFY(!p.main()->probeLink()->isOpen());
        const MarkerFileContent companion = readMarkerFile(p.file(u"Protokoll.marks"_s));
        QCOMPARE(companion.away.size(), 1);
        QVERIFY2(awaySeconds(companion.away) >= 5, qPrintable(QString::number(awaySeconds(companion.away))));
        QVERIFY(panel->m_missingLabel->isVisible());
        QVERIFY2(panel->m_missingLabel->text().startsWith(u"Sonde getrennt"_s),
                 qPrintable(panel->m_missingLabel->text()));
        // The resultant's row counts no reading.
        QCOMPARE(panel->m_valueTable->item(0, 1)->text(), u"0"_s);
        QVERIFY(p.click(MenuStop));
    }

    // Four seconds at 50 V/m, the probe pulled out for some ten seconds, plugged in again (a new
    // simulated probe behind the same binding of COM7), four seconds at 30 V/m; stopped, the
    // report written, saved, opened again and compared with a recording from the day before.
    void secondsWithoutTheProbeCountInNoFigure_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("name"); // of the stretch, as the language says it
        QTest::addColumn<QString>("after");
        QTest::newRow("German") << 0 << u"Sonde getrennt"_s << u"nachher"_s;
        QTest::newRow("English") << 1 << u"Probe disconnected"_s << u"after"_s;
    }
    void secondsWithoutTheProbeCountInNoFigure()
    {
        QFETCH(int, language);
        QFETCH(QString, name);
        QFETCH(QString, after);
        ProgramPath p;
        // COM7 is bound to a name that leads to the probe plugged in.
        SimProbe first;
        QVERIFY(first.start({u"--x"_s, u"500"_s}));
        const QString link = first.bind(p.file(u"sonde"_s));
        QVERIFY(!link.isEmpty());
        write(p.file(u"serialports.cfg"_s), "COM7 " + link.toUtf8() + "\n");
        QVERIFY(p.start(language));
        QVERIFY(p.pick(u"cmbMessTyp"_s, u"COM7"_s));
        QVERIFY(p.click(MenuRecording));
        QVERIFY(p.pick(u"cmbMessDT"_s, u"1 sec"_s));
        QVERIFY(p.pick(u"cmbMessT"_s, u"2 min"_s));
        QVERIFY(p.click(MenuStart));
        RecordingWindow* w = p.recording();
        QVERIFY(w && w->running());
        QVERIFY(p.click(u"mnuStatistik"_s));
        StatisticsPanel* panel = w->statisticsPanel();
        QVERIFY(panel);
        p.elapse(4000);
        QCOMPARE(w->cycle()->rawX(), 500);
        QVERIFY(panel->m_missingLabel->isHidden());

        first.kill(); // pulled out
        p.elapse(1000);
        QTRY_VERIFY(!p.main()->probeLink()->isOpen());
        for (int s = 0; s < 9; ++s)
            p.elapse(1000);
        QCOMPARE(p.takeNotices().size(), 1);
        // The panel says it while the recording runs, and the companion file keeps it at once.
        QVERIFY(panel->m_missingLabel->isVisible());
        QVERIFY2(panel->m_missingLabel->text().startsWith(name), qPrintable(panel->m_missingLabel->text()));
        QCOMPARE(readMarkerFile(p.file(u"Protokoll.marks"_s)).away.size(), 1);

        SimProbe back; // plugged in again
        QVERIFY(back.startUnder(link, {u"--x"_s, u"300"_s}));
        QDeadlineTimer found(10000);
        while (w->cycle()->rawX() != 300 && !found.hasExpired()) {
            p.elapse(500);
            QTest::qWait(50);
        }
        QCOMPARE(w->cycle()->rawX(), 300);
        p.elapse(4000);
        QVERIFY(p.click(MenuStop));
        p.takeNotices(); // the connection came back

        // The lines of 0 are in the log, as the file format has it; the stretch without the
        // probe holds every one of them, and no line measured before or after.
        const QString log = p.file(u"Protokoll.tmp"_s);
        QStringList values;
        for (const QByteArray& line : fileLines(log))
            values << QString::fromLatin1(line.trimmed().split('\t').value(2));
        const MarkerFileContent companion = readMarkerFile(p.file(u"Protokoll.marks"_s));
        QCOMPARE(companion.away.size(), 1);
        const AwayStretch away = companion.away.first();
        std::vector<double> measured;
        int zeros = 0;
        for (qsizetype i = 0; i < values.size(); ++i) {
            const bool inStretch = withinAway(companion.away, (i + 1) * 1000);
            if (number(values[i]) == 0.0) {
                ++zeros;
                QVERIFY2(inStretch, qPrintable(u"line %1 of 0 outside the stretch"_s.arg(i + 1)));
            } else if (!inStretch) {
                measured.push_back(number(values[i]));
            }
        }
        QVERIFY2(zeros >= 8, qPrintable(values.join(u' ')));
        // At most the line of the cycle cut by the unplugging came with a value.
        QVERIFY2(away.toMsecs - away.fromMsecs >= zeros * 1000 && away.toMsecs - away.fromMsecs <= (zeros + 1) * 1000,
                 qPrintable(u"%1 to %2, %3 lines of 0"_s.arg(away.fromMsecs).arg(away.toMsecs).arg(zeros)));
        QVERIFY(measured.size() >= 6);
        // More lines of 0 than measured ones: counted, they would make the median 0.
        QVERIFY(zeros > int(measured.size()));
        const double middle = median(measured);
        QVERIFY(middle >= 30.0);
        const QString said =
            textOrDesign(TextId::ProbeAwayMissing)
                .arg(name)
                .arg((away.toMsecs - away.fromMsecs) / 1000)
                .arg(textOrDesign(TextId::AwaySpan).arg(markerTimeText(away.fromMsecs), markerTimeText(away.toMsecs)));

        // The statistics of the recording just made: the measured lines only.
        const auto checkPanel = [&] {
            QVERIFY(p.click(u"mnuStatistik"_s));
            StatisticsPanel* shown = p.recording()->statisticsPanel();
            QVERIFY(shown && shown->isVisible());
            QCOMPARE(shown->m_valueTable->item(0, 1)->text(), QString::number(measured.size()));
            QCOMPARE(shown->m_valueTable->item(0, 3)->text(), fixed(30.0)); // min
            QCOMPARE(shown->m_valueTable->item(0, 5)->text(), fixed(middle));
            QVERIFY(shown->m_missingLabel->isVisible());
            QCOMPARE(shown->m_missingLabel->text(), said);
        };
        checkPanel();
        const QString shots = QStringLiteral(KAVELO_SHOTS_DIR);
        QVERIFY(QDir().mkpath(shots));
        QVERIFY(p.recording()->statisticsPanel()->grab().save(
            QDir(shots).filePath(u"statistics-probe-away-%1.png"_s.arg(QTest::currentDataTag()))));

        // Saved: the data file as its format has it, the stretch in the companion file.
        const QString saved = p.file(u"Aufzeichnung/Keller.dat"_s);
        p.answerNote(u"Keller"_s);
        p.answerFile(saved);
        QVERIFY(p.click(u"tlbSpeichern"_s));
        QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
        QCOMPARE(resultants(saved), values);
        const QByteArray marks = readAll(markerFilePath(saved));
        const QByteArray stretchLine = "Sonde getrennt\t" + markerTimeText(away.fromMsecs).toLatin1() + ".000\t"
                                       + markerTimeText(away.toMsecs).toLatin1() + ".000\n";
        QCOMPARE(marks, stretchLine);

        // Opened again: the panel and the report from the files.
        p.answerFile(saved);
        QVERIFY(p.click(u"tlbReplay"_s));
        QVERIFY(p.recording() && p.recording()->showsFile());
        QVERIFY2(p.takeNotices().isEmpty(), "no notice");
        checkPanel();
        const QString pdf = p.file(u"Aufzeichnung/Keller.pdf"_s);
        p.answerFile(pdf);
        QVERIFY(p.click(u"mnuBerichtPdf"_s));
        QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
        const QString text = pdfText(pdf);
        if (text.isEmpty())
            QSKIP("pdftotext (poppler-utils) is missing: scripts/install-deps.sh installs it");
        QVERIFY2(text.contains(said), qPrintable(said + u"\n"_s + text));
        const QString resultant = textOrDesign(TextId::RecordingResultant).simplified();
        const QString row = rowOf(pdfRows(pdf), resultant);
        const QString expectedRow = u"%1 %2 0 %3"_s.arg(resultant).arg(measured.size()).arg(fixed(30.0));
        QVERIFY2(row.startsWith(expectedRow), qPrintable(expectedRow + u"\n"_s + row));

        // Compared with the day before: the median after the change is that of the measured
        // lines, and the page says which seconds are missing.
        const QString beforePath = p.file(u"Aufzeichnung/vorher.dat"_s);
        write(beforePath, beforeFile());
        p.answerFile(beforePath);
        QVERIFY(p.click(u"tlbReplay"_s));
        p.answerFile(saved);
        QVERIFY(p.click(u"mnuVergleichen"_s));
        const QString comparison = p.file(u"vergleich.pdf"_s);
        p.answerFile(comparison);
        QVERIFY(p.click(u"dlgVergleich/cmdBerichtPdf"_s));
        QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
        const QString compared = pdfText(comparison);
        const QString medians = rowOf(pdfRows(comparison), textOrDesign(TextId::Median));
        const QString expectedMedians = u"%1 %2 %3"_s.arg(textOrDesign(TextId::Median), fixed(60.0), fixed(middle));
        QVERIFY2(medians.startsWith(expectedMedians), qPrintable(expectedMedians + u"\n"_s + medians));
        const QString afterSaid =
            textOrDesign(TextId::ProbeAwayMissing)
                .arg(u"%1 (%2)"_s.arg(name, after))
                .arg((away.toMsecs - away.fromMsecs) / 1000)
                .arg(textOrDesign(TextId::AwaySpan).arg(markerTimeText(away.fromMsecs), markerTimeText(away.toMsecs)));
        QVERIFY2(compared.contains(afterSaid), qPrintable(afterSaid + u"\n"_s + compared));
        QVERIFY(p.click(u"dlgVergleich/cmdSchliessen"_s));
    }
};

QTEST_MAIN(TestProbeAwayPaths)
#include "tst_probeawaypaths.moc"
