// SPDX-License-Identifier: GPL-3.0-or-later
// Before and after, and the report of a visit, reached as a person reaches them: a saved
// measurement opened in its window, "Vergleichen mit…" from the window's menu, and "Bericht über
// mehrere Messungen…" from the menu "Datei", with the real dialogs answered.
#include "../support/filelines.h"
#include "../support/pdftext.h"
#include "../support/programpath.h"
#include "../support/smallmeasurements.h"

#include "grid/gridwindow.h"
#include "platform/textid.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace kavelo;
using namespace Qt::StringLiterals;

namespace {

QString fixturePath(const QString& name)
{
    // The fixtures of the suites of the recording's and the grid's files.
    return QDir::cleanPath(QStringLiteral(KAVELO_TEST_DATA "/../../") + name);
}

// A copy of a fixture in the program's folder, as a user keeps the files of a visit.
QString copied(ProgramPath& p, const QString& fixture)
{
    const QString copy = p.file(QFileInfo(fixture).fileName());
    if (!QFile::exists(copy) && !QFile::copy(fixturePath(fixture), copy))
        qFatal("cannot copy %s", qPrintable(fixture));
    return copy;
}

// A recording of five readings at 100 V/m taken on `day` ("14.12.24") from 10:15:02, whose
// note's date is `noteDate` (written as it stands, as a user typed it).
QString recordingFile(ProgramPath& p, const QString& name, const QString& day, const QString& noteDate, int level)
{
    return fiveReadingRecording(p.file(name), day, noteDate, u"K\u00fcche"_s, level);
}

// A grid at 100 V/m with every point measured, whose note's date is `noteDate`.
QString gridFile(ProgramPath& p, const QString& name, const QString& noteDate, int level)
{
    return nineReadingGrid(p.file(name), noteDate, u"K\u00fcche"_s, level);
}

} // namespace

class TestVisitPaths : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        resetProgramState();
        if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty()
            || QStandardPaths::findExecutable(u"pdfinfo"_s).isEmpty())
            QSKIP("pdftotext and pdfinfo (poppler-utils) are missing: scripts/install-deps.sh installs them");
    }

    // A saved measurement is shown, another of its kind is chosen with "Vergleichen mit…": the
    // comparison opens beside the window and saves as a PDF page. The earlier one is "before",
    // whichever of the two the window shows.
    void compareWithAnotherFile_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QStringList>("texts");
        const QStringList recordings{u"Vergleich vorher \u2013 nachher"_s,
                                     u"Ersatzfeldstärke"_s,
                                     u"stats_recording.dat \u2192 visit_after.dat"_s,
                                     u"-42,00"_s,
                                     u"0,16"_s,
                                     u"-25,00"_s};
        QTest::newRow("recording, the earlier shown")
            << MenuRecording << u"tools/data/stats_recording.dat"_s << u"tools/data/visit_after.dat"_s << recordings;
        QTest::newRow("recording, the later shown")
            << MenuRecording << u"tools/data/visit_after.dat"_s << u"tools/data/stats_recording.dat"_s << recordings;
        QTest::newRow("grid") << MenuGrid << u"grid/data/after.dat"_s << u"grid/data/before.dat"_s
                              << QStringList{u"before.dat \u2192 after.dat"_s,
                                             u"Größte Abnahme: Punkt 9, um 50,00 V/m"_s,
                                             u"Die Filter unterscheiden sich: vorher f < 30 Hz, nachher f < 70 Hz"_s,
                                             u"-36,00"_s, u"+3,00"_s};
    }
    void compareWithAnotherFile()
    {
        QFETCH(QString, menu);
        QFETCH(QString, shown);
        QFETCH(QString, chosen);
        QFETCH(QStringList, texts);
        ProgramPath p;
        QVERIFY(p.start());
        QVERIFY(p.click(menu));
        p.answerFile(copied(p, shown));
        QVERIFY(p.click(u"tlbReplay"_s));
        QCOMPARE(p.text(u"mnuVergleichen"_s), u"Vergleichen mit…"_s);
        p.answerFile(copied(p, chosen));
        QVERIFY(p.click(u"mnuVergleichen"_s));
        QVERIFY(p.find(u"dlgVergleich/lblSeite"_s));
        const QString pdf = p.file(u"vergleich.pdf"_s);
        p.answerFile(pdf);
        QVERIFY(p.click(u"dlgVergleich/cmdBerichtPdf"_s));
        QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
        QVERIFY2(p.takeNotices().isEmpty(), "no notice");
        QCOMPARE(pdfPages(pdf), 1);
        const QString text = pdfText(pdf);
        for (const QString& t : texts)
            QVERIFY2(text.contains(t), qPrintable(t + u" not in: "_s + text));
        QVERIFY(p.click(u"dlgVergleich/cmdSchliessen"_s));
    }

    // Before is the earlier measurement by the first readings' times, whatever the notes say and
    // whichever of the two the window shows; a grid's file keeps no reading's time, so its note
    // tells, in any form the note takes. The page says which is earlier and why, or that the
    // files do not tell; the report proposes a name of both files, before first.
    void compareOrdersByTheTimesOfTheMeasurements_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("earlierNote"); // of vom14.dat
        QTest::addColumn<QString>("laterNote"); // of vom16.dat
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("order");
        const QString byReadings = u"Vorher ist die frühere Messung: vorher 14.12.2024 10:15:02 (erster Messwert), "
                                   u"nachher 16.12.2024 10:15:02 (erster Messwert)."_s;
        const QString vom14 = u"vom14.dat"_s;
        const QString vom16 = u"vom16.dat"_s;
        QTest::newRow("recordings, the notes say the opposite, the later shown")
            << MenuRecording << u"16.12.24 09:00:00"_s << u"14.12.24 09:00:00"_s << vom16 << vom14 << byReadings;
        QTest::newRow("recordings, the notes say the opposite, the earlier shown")
            << MenuRecording << u"16.12.24 09:00:00"_s << u"14.12.24 09:00:00"_s << vom14 << vom14 << byReadings;
        QTest::newRow("recordings, no note dates, the later shown")
            << MenuRecording << QString() << QString() << vom16 << vom14 << byReadings;
        QTest::newRow("recordings, notes in other forms, the later shown")
            << MenuRecording << u"2024-12-20"_s << u"1/12/24 8:00"_s << vom16 << vom14 << byReadings;
        QTest::newRow("grids, a slashed date and a year first, the later shown")
            << MenuGrid << u"14/12/2024"_s << u"2024-12-16 09:30"_s << vom16 << vom14
            << u"Vorher ist die frühere Messung: vorher 14.12.2024 (Datum der Notiz), nachher 16.12.2024 "
               u"09:30:00 (Datum der Notiz)."_s;
        QTest::newRow("grids, one-digit day and month, the later shown")
            << MenuGrid << u"14.12.24 18:00"_s << u"6.1.25"_s << vom16 << vom14
            << u"Vorher ist die frühere Messung: vorher 14.12.2024 18:00:00 (Datum der Notiz), nachher "
               u"06.01.2025 (Datum der Notiz)."_s;
        QTest::newRow("grids, one without a date: the shown one is before")
            << MenuGrid << QString() << u"16.12.24"_s << vom16 << vom16
            << u"Welche Messung die frühere ist, sagen die Dateien nicht: vorher 16.12.2024 (Datum der Notiz), "
               u"nachher ohne Datum."_s;
    }
    void compareOrdersByTheTimesOfTheMeasurements()
    {
        QFETCH(QString, menu);
        QFETCH(QString, earlierNote);
        QFETCH(QString, laterNote);
        QFETCH(QString, shown);
        QFETCH(QString, before);
        QFETCH(QString, order);
        ProgramPath p;
        if (menu == MenuRecording) {
            // The earlier one the higher: after the change the field went down.
            recordingFile(p, u"vom14.dat"_s, u"14.12.24"_s, earlierNote, 50);
            recordingFile(p, u"vom16.dat"_s, u"16.12.24"_s, laterNote, 10);
        } else {
            gridFile(p, u"vom14.dat"_s, earlierNote, 50);
            gridFile(p, u"vom16.dat"_s, laterNote, 10);
        }
        const QString other = shown == u"vom14.dat"_s ? u"vom16.dat"_s : u"vom14.dat"_s;
        const QString after = before == shown ? other : shown;
        QVERIFY(p.start());
        QVERIFY(p.click(menu));
        p.answerFile(p.file(shown));
        QVERIFY(p.click(u"tlbReplay"_s));
        p.answerFile(p.file(other));
        QVERIFY(p.click(u"mnuVergleichen"_s));
        QVERIFY(p.find(u"dlgVergleich/lblSeite"_s));
        const QString pdf = p.file(u"vergleich.pdf"_s);
        p.answerFile(pdf);
        QVERIFY(p.click(u"dlgVergleich/cmdBerichtPdf"_s));
        QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
        QVERIFY(p.takeNotices().isEmpty());
        QCOMPARE(p.proposedNames().last(), QFileInfo(before).completeBaseName() + u" \u2013 "_s
                                               + QFileInfo(after).completeBaseName() + u".pdf"_s);
        const QString text = pdfText(pdf);
        // The two sides in the head, the footer names them before → after.
        QVERIFY2(text.contains(u"vorher "_s + before) && text.contains(u"nachher "_s + after), qPrintable(text));
        QVERIFY2(text.contains(before + u" \u2192 "_s + after), qPrintable(text));
        QVERIFY2(text.contains(order), qPrintable(order + u" not in: "_s + text));
        if (menu == MenuRecording && before == u"vom14.dat"_s)
            QVERIFY2(text.contains(u"-40,00"_s), qPrintable(text)); // the median fell by 40 V/m
    }

    // "Bericht als PDF…" of a comparison never replaces either file compared: the one the
    // window shows nor the one chosen to compare with.
    void comparisonReportNeverReplacesAComparedFile_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<bool>("overShown");
        QTest::newRow("recording, over the chosen file") << MenuRecording << false;
        QTest::newRow("recording, over the shown file") << MenuRecording << true;
        QTest::newRow("grid, over the chosen file") << MenuGrid << false;
        QTest::newRow("grid, over the shown file") << MenuGrid << true;
    }
    void comparisonReportNeverReplacesAComparedFile()
    {
        QFETCH(QString, menu);
        QFETCH(bool, overShown);
        ProgramPath p;
        const bool recording = menu == MenuRecording;
        const QString shown = recording ? recordingFile(p, u"a.dat"_s, u"14.12.24"_s, QString(), 50)
                                        : gridFile(p, u"a.dat"_s, u"14.12.24"_s, 50);
        const QString chosen = recording ? recordingFile(p, u"b.dat"_s, u"16.12.24"_s, QString(), 10)
                                         : gridFile(p, u"b.dat"_s, u"16.12.24"_s, 10);
        const QByteArray shownBytes = readAll(shown);
        const QByteArray chosenBytes = readAll(chosen);
        QVERIFY(p.start());
        QVERIFY(p.click(menu));
        p.answerFile(shown);
        QVERIFY(p.click(u"tlbReplay"_s));
        p.answerFile(chosen);
        QVERIFY(p.click(u"mnuVergleichen"_s));
        p.answerFile(overShown ? shown : chosen);
        p.answerButton(QMessageBox::Yes); // the dialog's question: replace the file?
        QVERIFY(p.click(u"dlgVergleich/cmdBerichtPdf"_s));
        QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
        const QStringList notices = p.takeNotices();
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices.first().startsWith(text(TextId::ReportNotSaved)), qPrintable(notices.first()));
        QCOMPARE(readAll(shown), shownBytes);
        QCOMPARE(readAll(chosen), chosenBytes);
    }

    // A grid measured and saved compares under the name it was saved as, in the window and in
    // its PDF, not as "Rastermessung 3x3".
    void savedGridComparesUnderItsName()
    {
        ProgramPath p;
        const QString other = gridFile(p, u"vorher.dat"_s, QString(), 50);
        QVERIFY(p.start());
        QVERIFY(p.click(MenuGrid));
        QVERIFY(p.click(MenuStart));
        for (int k = 1; k <= 9; ++k)
            QVERIFY(p.click(u"frmRFMess/lblMessPunkt_%1"_s.arg(k)));
        QVERIFY(p.click(MenuStop));
        p.answerNote(u"Halle 3"_s);
        p.answerFile(p.file(u"halle.dat"_s));
        QVERIFY(p.click(u"tlbSpeichern"_s));
        QVERIFY(QFile::exists(p.file(u"halle.dat"_s)));
        p.answerFile(other);
        QVERIFY(p.click(u"mnuVergleichen"_s));
        auto* page = qobject_cast<QWidget*>(p.find(u"dlgVergleich/lblSeite"_s));
        QVERIFY(page);
        QVERIFY2(page->accessibleDescription().contains(u"halle.dat"_s), qPrintable(page->accessibleDescription()));
        const QString pdf = p.file(u"vergleich.pdf"_s);
        p.answerFile(pdf);
        QVERIFY(p.click(u"dlgVergleich/cmdBerichtPdf"_s));
        QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
        QCOMPARE(p.proposedNames().last(), u"halle \u2013 vorher.pdf"_s);
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(u"halle.dat \u2192 vorher.dat"_s), qPrintable(text));
        QVERIFY2(!text.contains(u"Rastermessung 3x3"_s), qPrintable(text));
    }

    // One file as both before and after is refused with that reason: one entry chosen in both
    // boxes, one file added twice, or in the window the shown file chosen to compare with.
    void oneFileIsNotComparedWithItself_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("one entry in both boxes") << u"both boxes"_s;
        QTest::newRow("one file added twice") << u"added twice"_s;
        QTest::newRow("the shown file chosen in the window") << u"window"_s;
    }
    void oneFileIsNotComparedWithItself()
    {
        QFETCH(QString, way);
        ProgramPath p;
        const QString file = recordingFile(p, u"a.dat"_s, u"14.12.24"_s, QString(), 50);
        const QString other = recordingFile(p, u"b.dat"_s, u"16.12.24"_s, QString(), 10);
        QVERIFY(p.start());
        QVERIFY(p.click(MenuRecording));
        if (way == u"window"_s) {
            p.answerFile(file);
            QVERIFY(p.click(u"tlbReplay"_s));
            p.answerFile(file);
            QVERIFY(p.click(u"mnuVergleichen"_s));
            QVERIFY(!p.find(u"dlgVergleich/lblSeite"_s));
        } else {
            QVERIFY(p.click(u"mnuBerichtMehrere"_s));
            for (const QString& f : {file, way == u"added twice"_s ? file : other}) {
                p.answerFile(f);
                QVERIFY(p.click(u"dlgBesuch/cmdHinzufuegen"_s));
            }
            QVERIFY(p.pick(u"dlgBesuch/cmbVorher"_s, u"1. a.dat"_s));
            QVERIFY(p.pick(u"dlgBesuch/cmbNachher"_s, way == u"added twice"_s ? u"2. a.dat"_s : u"1. a.dat"_s));
            QVERIFY(p.click(u"dlgBesuch/cmdVergleich"_s));
            QCOMPARE(qobject_cast<QListWidget*>(p.find(u"dlgBesuch/lstVergleiche"_s))->count(), 0);
        }
        QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
        QCOMPARE(p.takeNotices(), QStringList{text(TextId::SameFileTwice).arg(QDir::toNativeSeparators(file))});
    }

    // A file of the other kind is refused with the reason, and nothing opens.
    void compareRefusesTheOtherKind()
    {
        ProgramPath p;
        QVERIFY(p.start());
        QVERIFY(p.click(MenuRecording));
        p.answerFile(copied(p, u"tools/data/stats_recording.dat"_s));
        QVERIFY(p.click(u"tlbReplay"_s));
        p.answerFile(copied(p, u"grid/data/before.dat"_s));
        QVERIFY(p.click(u"mnuVergleichen"_s));
        QCOMPARE(p.takeNotices().size(), 1);
        QVERIFY(!p.find(u"dlgVergleich/lblSeite"_s));
    }

    // The report of a visit from the menu "Datei": three files added one by one, one
    // comparison, a title; one PDF of 1 + 3 + 1 pages, numbered "Seite n von 5".
    void visitReportFromTheMenu()
    {
        ProgramPath p;
        QVERIFY(p.start());
        QVERIFY(p.click(MenuRecording));
        QCOMPARE(p.text(u"mnuBerichtMehrere"_s), u"Bericht über mehrere Messungen…"_s);
        QVERIFY(p.click(u"mnuBerichtMehrere"_s));
        for (const QString& file :
             {u"tools/data/stats_recording.dat"_s, u"grid/data/before.dat"_s, u"tools/data/visit_after.dat"_s}) {
            p.answerFile(copied(p, file));
            QVERIFY(p.click(u"dlgBesuch/cmdHinzufuegen"_s));
        }
        QCOMPARE(qobject_cast<QListWidget*>(p.find(u"dlgBesuch/lstMessungen"_s))->count(), 3);
        // A recording against a grid is refused.
        QVERIFY(p.pick(u"dlgBesuch/cmbVorher"_s, u"1. stats_recording.dat"_s));
        QVERIFY(p.pick(u"dlgBesuch/cmbNachher"_s, u"2. before.dat"_s));
        QVERIFY(p.click(u"dlgBesuch/cmdVergleich"_s));
        QCOMPARE(p.takeNotices().size(), 1);
        QVERIFY(p.pick(u"dlgBesuch/cmbNachher"_s, u"3. visit_after.dat"_s));
        QVERIFY(p.click(u"dlgBesuch/cmdVergleich"_s));
        QCOMPARE(qobject_cast<QListWidget*>(p.find(u"dlgBesuch/lstVergleiche"_s))->count(), 1);
        auto* title = qobject_cast<QLineEdit*>(p.find(u"dlgBesuch/txtTitel"_s));
        QVERIFY(title);
        QTest::keyClicks(title, u"Familie Berger"_s);

        const QString pdf = p.file(u"besuch.pdf"_s);
        p.answerFile(pdf);
        QVERIFY(p.click(u"dlgBesuch/cmdBerichtPdf"_s));
        QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
        QVERIFY(p.takeNotices().isEmpty());
        QCOMPARE(pdfPages(pdf), 5);
        const QString first = pdfText(pdf, 1);
        for (const QString& t :
             {u"Familie Berger"_s, u"Inhalt"_s, u"50,00"_s, u"57,90"_s, u"8,00"_s, u"Seite 1 von 5"_s})
            QVERIFY2(first.contains(t), qPrintable(t + u" not in: "_s + first));
        QVERIFY(pdfText(pdf, 5).contains(u"Seite 5 von 5"_s));
        QVERIFY(pdfText(pdf, 5).contains(u"Vergleich vorher"_s));
    }

    // A title longer than a line: on the first page it goes on over the next line, broken
    // between words, every word inside the page's margins (as the footer below breaks it).
    void longTitleWrapsAtAWord()
    {
        ProgramPath p;
        QVERIFY(p.start());
        QVERIFY(p.click(MenuRecording));
        QVERIFY(p.click(u"mnuBerichtMehrere"_s));
        for (const QString& file : {u"tools/data/stats_recording.dat"_s, u"tools/data/visit_after.dat"_s}) {
            p.answerFile(copied(p, file));
            QVERIFY(p.click(u"dlgBesuch/cmdHinzufuegen"_s));
        }
        const QString longTitle = u"Familie Berger-Schoenhausen, Hauptstrasse 123 in Oberammergau, Wohnung im "
                                  u"Dachgeschoss links: Schlafzimmer und Kinderzimmer nach der Sanierung"_s;
        auto* title = qobject_cast<QLineEdit*>(p.find(u"dlgBesuch/txtTitel"_s));
        QVERIFY(title);
        QTest::keyClicks(title, longTitle);
        const QString pdf = p.file(u"besuch.pdf"_s);
        p.answerFile(pdf);
        QVERIFY(p.click(u"dlgBesuch/cmdBerichtPdf"_s));
        QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));

        QSizeF page;
        const QList<PdfWord> words = pdfWords(pdf, 1, &page);
        QVERIFY(!words.isEmpty() && page.isValid());
        // The title's words: the page's largest letters.
        double tallest = 0;
        for (const PdfWord& w : words)
            tallest = std::max(tallest, w.box.height());
        QStringList heading;
        QList<double> lineTops;
        const double margin = 15.0 / 25.4 * 72;
        for (const PdfWord& w : words) {
            if (w.box.height() < tallest * 0.9)
                continue;
            heading << w.text;
            QVERIFY2(w.box.left() >= margin - 1 && w.box.right() <= page.width() - margin + 1,
                     qPrintable(w.text + u" beyond the margin"_s));
            if (!lineTops.contains(w.box.top()))
                lineTops << w.box.top();
        }
        QCOMPARE(heading.join(u' '), longTitle);
        QVERIFY2(lineTops.size() >= 2, "on more than one line");
        // Below it, the page as before: the place and the table of the measurements.
        QVERIFY(pdfText(pdf, 1).contains(u"Messungen (V/m)"_s));
        QCOMPARE(pdfPages(pdf), 3);
    }
};

QTEST_MAIN(TestVisitPaths)
#include "tst_visitpaths.moc"
