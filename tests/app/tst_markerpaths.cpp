// SPDX-License-Identifier: GPL-3.0-or-later
// Markers reached as a person reaches them: set by key and by button while a recording runs,
// their texts typed into the dialog then or later by double-click, the recording saved and
// opened again; its CSV and its report's stretches against a hand computation; a damaged
// companion file beside a recording that still opens.
#include "../support/csvreader.h"
#include "../support/filelines.h"
#include "../support/pdftext.h"
#include "../support/programpath.h"

#include "common/programtexts.h"
#include "common/settingsinforce.h"
#include "common/texttable.h"
#include "findingviews/statisticspanel.h"
#include "recording/recordingwindow.h"
#include "recordingdata/markers.h"
#include "recordingdata/recordingfiles.h"
#include "windowparts/fittext.h"

#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QTableWidget>

using namespace kavelo;
using namespace Qt::StringLiterals;

namespace {

// The recording fixture with markers, copied into the program's recording folder as `name`;
// its path.
QString placeMarkedRecording(ProgramPath& p, const QString& name)
{
    const QString data = p.file(u"Aufzeichnung/"_s + name);
    QDir().mkpath(p.file(u"Aufzeichnung"_s));
    QFile::copy(QDir::cleanPath(QStringLiteral(KAVELO_TEST_DATA "/../../recording/data/marked.dat")), data);
    return data;
}

// The recording fixture with markers opened through the open command, with `marks` as its
// companion file; the window showing it.
RecordingWindow* openMarkedRecording(ProgramPath& p, const QString& name, const QByteArray& marks)
{
    const QString data = placeMarkedRecording(p, name);
    QFile file(markerFilePath(data));
    if (!file.open(QIODevice::WriteOnly) || file.write(marks) != marks.size())
        return nullptr;
    file.close();
    if (!p.start() || !p.click(MenuRecording))
        return nullptr;
    p.answerFile(data);
    if (!p.click(u"tlbReplay"_s) || !p.recording() || !p.recording()->showsFile())
        return nullptr;
    return p.recording();
}

// Writes the report through "Bericht als PDF…" as `name` in the recording folder: its path, or
// empty when the program did not write it as asked.
QString writeReportThroughMenu(ProgramPath& p, const QString& name)
{
    const QString pdf = p.file(u"Aufzeichnung/"_s + name);
    p.answerFile(pdf);
    if (!p.click(u"mnuBerichtPdf"_s) || !p.answered() || !p.unexpected().isEmpty())
        return {};
    return pdf;
}

// Two decimals with the decimal comma, as the German report writes them.
QString german(double v)
{
    return QString::number(v, 'f', 2).replace(u'.', u',');
}

} // namespace

class TestMarkerPaths : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { resetProgramState(); }

    // Three markers at known driven times: M at 3.5 s (text typed then), the button at 7 s,
    // Ctrl+M at 10 s (dialog cancelled, text given later by double-click); saved, opened
    // again: the markers back at their times with their texts.
    void markersSetSavedAndOpenedAgain()
    {
        ProgramPath p;
        QVERIFY(p.start());
        QVERIFY(p.click(MenuRecording));
        QVERIFY(p.pick(u"cmbMessDT"_s, u"1 sec"_s));
        QVERIFY(p.pick(u"cmbMessT"_s, u"2 min"_s));
        QVERIFY(!p.enabled(u"cmdMarke"_s));
        QVERIFY(p.click(MenuStart));
        RecordingWindow* w = p.recording();
        QVERIFY(w && w->running());
        QVERIFY(w->m_markerList->isHidden());

        p.elapse(3500);
        p.answerMarkerText(u"F3 aus"_s);
        p.press(QKeySequence(Qt::Key_M));
        p.elapse(3500);
        p.answerMarkerText(u"Netzfreischalter ein"_s);
        QVERIFY(p.click(u"cmdMarke"_s));
        p.elapse(3000);
        p.answerMarkerText({}, true);
        p.press(QKeySequence(Qt::CTRL | Qt::Key_M));
        QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
        QCOMPARE(w->markers().size(), 3);
        QVERIFY(!w->m_markerList->isHidden());
        QCOMPARE(w->m_markerList->rowCount(), 3);
        // The chart shows a line for each.
        QCOMPARE(w->chart().markerLines.size(), std::size_t(3));

        // The text of marker 3, afterwards.
        p.answerMarkerText(u"FI ein"_s);
        doubleClickMarker(p, w, 2);
        QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
        p.elapse(5000);
        QVERIFY(p.click(MenuStop));
        QVERIFY(!p.enabled(u"cmdMarke"_s));
        // M after the stop sets nothing.
        p.press(QKeySequence(Qt::Key_M));
        QCOMPARE(w->markers().size(), 3);

        const QList<std::tuple<int, qint64, QString>> expected{
            {1, 3500, u"F3 aus"_s}, {2, 7000, u"Netzfreischalter ein"_s}, {3, 10000, u"FI ein"_s}};
        const auto compareMarkers = [&expected](const QVector<Marker>& markers) {
            QCOMPARE(markers.size(), expected.size());
            for (int i = 0; i < markers.size(); ++i)
                QCOMPARE(std::tuple(markers[i].number, markers[i].msecsFromStart, markers[i].text), expected[i]);
        };
        compareMarkers(w->markers());
        // Beside the log file while not saved.
        compareMarkers(readMarkerFile(p.file(u"Protokoll.marks"_s)).markers);

        const QString saved = p.file(u"Aufzeichnung/Keller.dat"_s);
        p.answerNote(u"Keller"_s);
        p.answerFile(saved);
        QVERIFY(p.click(u"tlbSpeichern"_s));
        QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
        QCOMPARE(fileLines(saved).size(), 14 + 15);
        compareMarkers(readMarkerFile(p.file(u"Aufzeichnung/Keller.marks"_s)).markers);

        // A new recording starts without markers; the saved one keeps its own.
        // (Each start makes the window anew.)
        QVERIFY(p.click(MenuStart));
        w = p.recording();
        QVERIFY(w && w->running());
        p.elapse(2000);
        QVERIFY(p.click(MenuStop));
        QVERIFY(w->markers().isEmpty());
        QVERIFY(!QFile::exists(p.file(u"Protokoll.marks"_s)));
        p.answerFile(saved);
        p.answerButton(QMessageBox::Discard); // the new recording is not kept
        QVERIFY(p.click(u"tlbReplay"_s));
        QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
        w = p.recording();
        QVERIFY(w && w->showsFile());
        compareMarkers(w->markers());
        QCOMPARE(w->m_markerList->rowCount(), 3);
        QCOMPARE(w->m_markerList->item(1, 1)->text(), u"0:00:07"_s);
        QCOMPARE(w->m_markerList->item(1, 2)->text(), u"Netzfreischalter ein"_s);
        QVERIFY(p.takeNotices().isEmpty());

        // The CSV: the marker's number on the row nearest to its time (3.5 s: the later row, 4).
        const QString csv = p.file(u"Aufzeichnung/Keller.csv"_s);
        p.answerFile(csv);
        QVERIFY(p.click(u"mnuExportCsv"_s));
        QString why;
        const auto records = testsupport::readCsvStrictly(readAll(csv), ';', &why);
        QVERIFY2(records, qPrintable(why));
        QList<QStringList> rows;
        int markerLines = 0;
        for (const QStringList& r : *records) {
            if (r.first() == u"# marker"_s)
                ++markerLines;
            else if (!r.first().startsWith(u'#'))
                rows << r;
        }
        QCOMPARE(markerLines, 3);
        QCOMPARE(rows.first().last(), u"marker"_s);
        rows.removeFirst();
        QCOMPARE(rows.size(), 15);
        for (int k = 1; k <= 15; ++k)
            QCOMPARE(rows[k - 1].last(), k == 4 ? u"1"_s : k == 7 ? u"2"_s : k == 10 ? u"3"_s : QString());

        // The report's stretches: lines 1-3 before marker 1, 4-6, 7-9, 10-15; numbers by hand
        // from the saved file's resultants.
        std::vector<double> resultants;
        for (const QStringList& r : rows)
            resultants.push_back(QString(r[1]).replace(u',', u'.').toDouble());
        const QString pdf = writeReportThroughMenu(p, u"Keller.pdf"_s);
        QVERIFY2(!pdf.isEmpty(), qPrintable(p.unexpected().join(u'|')));
        const QString text = pdfText(pdf);
        if (text.isEmpty())
            QSKIP("pdftotext (poppler-utils) is missing: scripts/install-deps.sh installs it");
        QVERIFY2(text.contains(textOrDesign(TextId::SegmentsHeading)), qPrintable(text));
        const QList<std::tuple<QString, int, int>> stretches{{u"0:00:00 0:00:03"_s, 0, 3},
                                                             {u"1 0:00:03 0:00:07 F3 aus"_s, 3, 6},
                                                             {u"2 0:00:07 0:00:10 Netzfreischalter ein"_s, 6, 9},
                                                             {u"3 0:00:10 0:00:15 FI ein"_s, 9, 15}};
        for (const auto& [opening, from, to] : stretches) {
            std::vector<double> v(resultants.begin() + from, resultants.begin() + to);
            double sum = 0;
            for (const double x : v)
                sum += x;
            std::sort(v.begin(), v.end());
            const std::size_t n = v.size();
            const double median = n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
            const QString row =
                u"%1 %2 %3 %4 %5"_s.arg(opening).arg(n).arg(german(sum / double(n)), german(median), german(v.back()));
            QVERIFY2(text.contains(row), qPrintable(row + u"\n"_s + text));
        }
    }

    // The marker button, its dialog, the list and the stretches in German and English: captions
    // in the language chosen and whole; pictures of them for a person to look at.
    void markersInTheLanguages_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("code");
        QTest::newRow("German") << 0 << u"DE"_s;
        QTest::newRow("English") << 1 << u"EN"_s;
    }
    void markersInTheLanguages()
    {
        QFETCH(int, language);
        QFETCH(QString, code);
        ProgramPath p;
        QVERIFY(p.start(language));
        QVERIFY(p.click(MenuRecording));
        QVERIFY(p.click(MenuStart));
        RecordingWindow* w = p.recording();
        QVERIFY(w && w->running());
        QCOMPARE(w->m_markerButton->text(), textOrDesign(TextId::MarkerButton));
        QVERIFY(textFits(w->m_markerButton, w->m_markerButton->font()));
        p.elapse(4000);
        QString title;
        p.answer([&title](QWidget* d) {
            auto* dialog = qobject_cast<QInputDialog*>(d);
            if (!dialog)
                return false;
            title = dialog->windowTitle();
            dialog->setTextValue(u"F3"_s);
            dialog->accept();
            return true;
        });
        QVERIFY(p.click(u"cmdMarke"_s));
        QCOMPARE(title, textOrDesign(TextId::MarkerDialogTitle).arg(1).arg(u"0:00:04"_s));
        p.elapse(6000);
        p.answerMarkerText(u"Netzfreischalter"_s);
        QVERIFY(p.click(u"cmdMarke"_s));
        p.elapse(3000);
        QVERIFY(p.click(u"mnuStatistik"_s));
        StatisticsPanel* panel = w->statisticsPanel();
        QVERIFY(panel && panel->m_segmentTable->isVisible());
        QCOMPARE(panel->m_segmentHeading->text(), textOrDesign(TextId::SegmentsHeading) + u" (V/m)"_s);
        QCOMPARE(w->m_markerList->horizontalHeaderItem(2)->text(), textOrDesign(TextId::MarkerText));
        const QString shots = QStringLiteral(KAVELO_SHOTS_DIR);
        QVERIFY(QDir().mkpath(shots));
        QVERIFY(p.main()->grab().save(QDir(shots).filePath(u"recording-markers-%1.png"_s.arg(code))));
        QVERIFY(panel->grab().save(QDir(shots).filePath(u"statistics-markers-%1.png"_s.arg(code))));
        QVERIFY(w->grab().save(QDir(shots).filePath(u"window-markers-%1.png"_s.arg(code))));
        QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
    }

    // Forty markers make a table of stretches longer than the report's first page: it goes on
    // over the next, its header again at the top, and every stretch is there once, none lost
    // below the page or under the footer.
    void longTableOfStretchesGoesOnOverPages()
    {
        ProgramPath p;
        const QString data = placeMarkedRecording(p, u"lang.dat"_s);
        QVERIFY(QFileInfo::exists(data));
        QFile marks(markerFilePath(data));
        QVERIFY(marks.open(QIODevice::WriteOnly));
        constexpr int Markers = 40;
        for (int k = 1; k <= Markers; ++k)
            marks.write(u"%1\t0:00:%2\tStelle-%3\n"_s.arg(k)
                            .arg(QString::number(1.0 + 0.25 * k, 'f', 2).rightJustified(5, u'0'))
                            .arg(k, 3, 10, QLatin1Char('0'))
                            .toUtf8());
        marks.close();
        QVERIFY(p.start());
        QVERIFY(p.click(MenuRecording));
        p.answerFile(data);
        QVERIFY(p.click(u"tlbReplay"_s));
        QVERIFY(p.recording() && p.recording()->showsFile());
        QCOMPARE(p.recording()->m_markerList->rowCount(), Markers);
        const QString pdf = writeReportThroughMenu(p, u"lang.pdf"_s);
        QVERIFY2(!pdf.isEmpty(), qPrintable(p.unexpected().join(u'|')));
        const QString text = pdfText(pdf);
        if (text.isEmpty())
            QSKIP("pdftotext (poppler-utils) is missing: scripts/install-deps.sh installs it");
        for (int k = 1; k <= Markers; ++k) {
            const QString stretch = u"Stelle-%1"_s.arg(k, 3, 10, QLatin1Char('0'));
            QVERIFY2(text.count(stretch) == 1, qPrintable(stretch + u"\n"_s + text));
        }
        const QString second = pdfText(pdf, 2);
        QVERIFY2(second.contains(textOrDesign(TextId::SegmentFrom)) && second.contains(u"Stelle-040"_s),
                 qPrintable(second));
        QVERIFY2(second.contains(u"Seite 2 von 2"_s), qPrintable(second));
        QVERIFY(pdfText(pdf, 1).contains(u"Seite 1 von 2"_s));
    }

    // A marker's text given after the save goes into the saved file's markers as well as the
    // log's; where it cannot go there, the notice names the file and the recording counts
    // as not saved: leaving it asks.
    void markerTextAfterTheSaveGoesWithTheSavedFile_data()
    {
        QTest::addColumn<bool>("blocked");
        QTest::newRow("written") << false;
        QTest::newRow("cannot be written") << true;
    }
    void markerTextAfterTheSaveGoesWithTheSavedFile()
    {
        QFETCH(bool, blocked);
        ProgramPath p;
        QVERIFY(p.start());
        QVERIFY(p.click(MenuRecording));
        QVERIFY(p.pick(u"cmbMessDT"_s, u"1 sec"_s));
        QVERIFY(p.click(MenuStart));
        RecordingWindow* w = p.recording();
        QVERIFY(w && w->running());
        p.elapse(3000);
        p.answerMarkerText(u"F3 aus"_s);
        p.press(QKeySequence(Qt::Key_M));
        p.elapse(3000);
        QVERIFY(p.click(MenuStop));
        const QString saved = p.file(u"Aufzeichnung/Keller.dat"_s);
        const QString savedMarks = p.file(u"Aufzeichnung/Keller.marks"_s);
        p.answerNote(u"Keller"_s);
        p.answerFile(saved);
        QVERIFY(p.click(u"tlbSpeichern"_s));
        QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
        QCOMPARE(readMarkerFile(savedMarks).markers.size(), 1);
        QCOMPARE(w->heldMeasurement(), HeldMeasurement::None);
        if (blocked) {
            // A folder in its place: the saved file's markers cannot be replaced.
            QVERIFY(QFile::remove(savedMarks));
            QVERIFY(QDir().mkdir(savedMarks));
        }

        const QString text = u"F3 aus, Tür zu"_s;
        p.answerMarkerText(text);
        doubleClickMarker(p, w, 0);
        QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
        QCOMPARE(w->markers().first().text, text);
        QCOMPARE(readMarkerFile(p.file(u"Protokoll.marks"_s)).markers.first().text, text);
        const QStringList notices = p.takeNotices();
        if (!blocked) {
            QVERIFY2(notices.isEmpty(), qPrintable(notices.join(u'|')));
            QCOMPARE(readMarkerFile(savedMarks).markers.first().text, text);
            // The saved file holds everything: leaving asks nothing.
            QVERIFY(p.click(MenuDisplay));
            QVERIFY2(p.asked().isEmpty() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
            return;
        }
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices.first().contains(QDir::toNativeSeparators(savedMarks)), qPrintable(notices.first()));
        QCOMPARE(w->heldMeasurement(), HeldMeasurement::Unsaved);
        p.answerButton(QMessageBox::Discard);
        QVERIFY(p.click(MenuDisplay));
        QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
        QCOMPARE(p.asked(), QStringList{textOrDesign(TextId::LeaveUnsaved)});
    }

    // A companion file with a line an editor took the trailing tab of, a line that is no marker
    // and a marker after the recording's end: the first is a marker without text, the others
    // are named and left out of the list and the CSV. A text given to the one without text is
    // saved, and the lines left out stay in the file as they were.
    void editingAMarkerKeepsTheLinesLeftOut()
    {
        ProgramPath p;
        QFile fixture(QDir::cleanPath(QStringLiteral(KAVELO_TEST_DATA "/../../recording/data/textless.marks")));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        RecordingWindow* w = openMarkedRecording(p, u"ohne.dat"_s, fixture.readAll());
        QVERIFY(w);
        const QString marks = markerFilePath(p.file(u"Aufzeichnung/ohne.dat"_s));
        const QString shown = QDir::toNativeSeparators(marks);
        // The fixture's 12 lines, one a second: its end is 13 s after its start.
        const QString opened = textOrDesign(TextId::MarkerLineWrong).arg(3).arg(shown, u"x\t0:00:09\tkaputt"_s)
                               + u"\n"_s
                               + textOrDesign(TextId::MarkerAfterEnd).arg(4).arg(shown, u"0:05:00"_s, u"0:00:13"_s);
        QCOMPARE(p.takeNotices(), QStringList{opened});
        QCOMPARE(listedTexts(w), (QStringList{u"F3 aus"_s, QString()}));

        // No marker on the CSV's last row: the one after the end is not the recording's.
        const QString csv = p.file(u"Aufzeichnung/ohne.csv"_s);
        p.answerFile(csv);
        QVERIFY(p.click(u"mnuExportCsv"_s));
        QString why;
        const auto records = testsupport::readCsvStrictly(readAll(csv), ';', &why);
        QVERIFY2(records, qPrintable(why));
        QCOMPARE(records->last().last(), QString());
        QCOMPARE(std::count_if(records->begin(), records->end(),
                               [](const QStringList& r) { return r.first() == u"# marker"_s; }),
                 2);

        p.answerMarkerText(u"Netzfreischalter ein"_s);
        doubleClickMarker(p, w, 1);
        QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
        QVERIFY(p.takeNotices().isEmpty());
        QCOMPARE(listedTexts(w), (QStringList{u"F3 aus"_s, u"Netzfreischalter ein"_s}));
        QCOMPARE(fileLines(marks), (QList<QByteArray>{"1\t0:00:03.500\tF3 aus", "2\t0:00:07.000\tNetzfreischalter ein",
                                                      "x\t0:00:09\tkaputt", "3\t0:05:00\tnach dem Ende"}));

        // Opened again: the same markers, the same lines named.
        p.answerFile(p.file(u"Aufzeichnung/ohne.dat"_s));
        QVERIFY(p.click(u"tlbReplay"_s));
        w = p.recording();
        QVERIFY(w && w->showsFile());
        QCOMPARE(p.takeNotices(), QStringList{opened});
        QCOMPARE(listedTexts(w), (QStringList{u"F3 aus"_s, u"Netzfreischalter ein"_s}));
    }

    // A companion file of almost the size the reader takes, its times without fractions: the
    // markers as the program writes them would be larger. An edit is refused with the reason,
    // the file stays as it was, and every marker is there when the recording is opened again.
    void markersTooManyToWriteBackStayOnDisk()
    {
        ProgramPath p;
        QByteArray marks;
        const QByteArray text(200, 'a');
        for (int k = 1;; ++k) {
            const QByteArray line =
                QByteArray::number(k) + "\t0:00:0" + QByteArray::number(k % 10) + "\t" + text + "\n";
            if (marks.size() + line.size() > 1024 * 1024)
                break;
            marks += line;
        }
        const int count = int(marks.count('\n'));
        RecordingWindow* w = openMarkedRecording(p, u"viele.dat"_s, marks);
        QVERIFY(w);
        QVERIFY(p.takeNotices().isEmpty());
        QCOMPARE(w->m_markerList->rowCount(), count);
        const QString path = markerFilePath(p.file(u"Aufzeichnung/viele.dat"_s));

        p.answerMarkerText(u"F3 aus"_s);
        doubleClickMarker(p, w, 0);
        QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
        const QStringList notices = p.takeNotices();
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first(),
                 textOrDesign(TextId::MarkersNotSaved)
                     .arg(QDir::toNativeSeparators(path), textOrDesign(TextId::MarkerFileTooLarge).arg(1024 * 1024)));
        QCOMPARE(readAll(path), marks);
        QVERIFY(!listedTexts(w).contains(u"F3 aus"_s));

        p.answerFile(p.file(u"Aufzeichnung/viele.dat"_s));
        QVERIFY(p.click(u"tlbReplay"_s));
        QVERIFY(p.recording() && p.recording()->showsFile());
        QVERIFY(p.takeNotices().isEmpty());
        QCOMPARE(p.recording()->m_markerList->rowCount(), count);
    }

    // A recording saved under a name its own markers would have is refused, in any case of the
    // name, with the reason; nothing is written under it, the note stays open, and the recording
    // is saved under another name.
    void recordingNamedLikeMarkersIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("small") << u"Keller.marks"_s;
        QTest::newRow("capitals") << u"Keller.MARKS"_s;
    }
    void recordingNamedLikeMarkersIsRefused()
    {
        QFETCH(QString, name);
        ProgramPath p;
        QVERIFY(p.start());
        QVERIFY(p.click(MenuRecording));
        QVERIFY(p.click(MenuStart));
        p.elapse(3000);
        p.answerMarkerText(u"F3 aus"_s);
        p.press(QKeySequence(Qt::Key_M));
        p.elapse(3000);
        QVERIFY(p.click(MenuStop));
        QVERIFY(QDir().mkpath(p.file(u"Aufzeichnung"_s)));
        const QString refused = p.file(u"Aufzeichnung/"_s + name);
        p.answerNote(u"Keller"_s);
        p.answerFile(refused);
        // The note is still open after the refusal; it is closed.
        p.answerNote(u"Keller"_s, false);
        QVERIFY(p.click(u"tlbSpeichern"_s));
        QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
        QCOMPARE(p.takeNotices(),
                 QStringList{textOrDesign(TextId::RecordingNotSaved) + u"\n"_s
                             + textOrDesign(TextId::RecordingNamedLikeMarkers).arg(QDir::toNativeSeparators(refused))});
        QVERIFY(!QFileInfo::exists(refused));
        QCOMPARE(p.recording()->heldMeasurement(), HeldMeasurement::Unsaved);

        const QString saved = p.file(u"Aufzeichnung/Keller.dat"_s);
        p.answerNote(u"Keller"_s);
        p.answerFile(saved);
        QVERIFY(p.click(u"tlbSpeichern"_s));
        QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
        QCOMPARE(readRecordingFile(saved).index(), std::size_t(0));
        QCOMPARE(readMarkerFile(p.file(u"Aufzeichnung/Keller.marks"_s)).markers.size(), 1);
    }

    // A companion file written by hand, its third line bad: the recording opens, a notice names
    // the line, the two good markers are listed, and the statistics show their stretches.
    void damagedCompanionFileOpensWithNotice()
    {
        ProgramPath p;
        const QString data = placeMarkedRecording(p, u"markiert.dat"_s);
        QVERIFY(QFileInfo::exists(data));
        QVERIFY(QFile::copy(QDir::cleanPath(QStringLiteral(KAVELO_TEST_DATA "/../../recording/data/marked.marks")),
                            markerFilePath(data)));
        QVERIFY(p.start());
        QVERIFY(p.click(MenuRecording));
        p.answerFile(data);
        QVERIFY(p.click(u"tlbReplay"_s));
        RecordingWindow* w = p.recording();
        QVERIFY(w && w->showsFile());
        const QStringList notices = p.takeNotices();
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first(), textOrDesign(TextId::MarkerLineWrong)
                                      .arg(3)
                                      .arg(QDir::toNativeSeparators(markerFilePath(data)), u"x\t0:00:09\tkaputt"_s));
        QCOMPARE(w->m_markerList->rowCount(), 2);
        QCOMPARE(w->m_markerList->item(0, 2)->text(), u"F3 aus"_s);

        QVERIFY(p.click(u"mnuStatistik"_s));
        StatisticsPanel* panel = w->statisticsPanel();
        QVERIFY(panel && panel->m_segmentTable->isVisible());
        QCOMPARE(panel->m_segmentTable->rowCount(), 3);
        QStringList last;
        for (int c = 0; c < panel->m_segmentTable->columnCount(); ++c)
            last << panel->m_segmentTable->item(2, c)->text();
        QCOMPARE(last, (QStringList{u"2"_s, u"0:00:07"_s, u"0:00:12"_s, u"Netzfreischalter ein"_s, u"6"_s, u"13,00"_s,
                                    u"5,50"_s, u"51,00"_s}));
    }

private:
    // Double-clicks the marker in `row` of the list as a person does: a click, and the second press
    // of the pair.
    static void doubleClickMarker(ProgramPath& p, RecordingWindow* w, int row)
    {
        QTableWidgetItem* item = w->m_markerList->item(row, 0);
        QVERIFY(item);
        const QRect cell = w->m_markerList->visualItemRect(item);
        QTest::mouseClick(w->m_markerList->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(w->m_markerList->viewport(), Qt::LeftButton, {}, cell.center());
        p.settle();
    }

    // The texts of the markers in the list, in its order.
    static QStringList listedTexts(const RecordingWindow* w)
    {
        QStringList texts;
        for (int r = 0; r < w->m_markerList->rowCount(); ++r)
            texts << w->m_markerList->item(r, 2)->text();
        return texts;
    }
};

QTEST_MAIN(TestMarkerPaths)
#include "tst_markerpaths.moc"
