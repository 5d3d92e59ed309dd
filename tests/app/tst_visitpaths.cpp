// SPDX-License-Identifier: GPL-3.0-or-later
// Before and after, and the report of a visit, reached as a person reaches them: a saved
// measurement opened in its window, "Vergleichen mit…" from the window's menu, and "Bericht über
// mehrere Messungen…" from the menu "Datei", with the real dialogs answered.
#include "../support/pdftext.h"
#include "../support/programpath.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace kavelo;
using namespace Qt::StringLiterals;

namespace {

QString Fixture(const QString& name)
{
    // The fixtures of the suites of the recording's and the grid's files.
    return QDir::cleanPath(QStringLiteral(KAVELO_TEST_DATA "/../../") + name);
}

// A copy of a fixture in the program's folder, as a user keeps the files of a visit.
QString Copied(ProgramPath& p, const QString& fixture)
{
    const QString copy = p.file(QFileInfo(fixture).fileName());
    if (!QFile::exists(copy) && !QFile::copy(Fixture(fixture), copy))
        qFatal("cannot copy %s", qPrintable(fixture));
    return copy;
}

int PdfPages(const QString& pdf)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable(u"pdfinfo"_s), {pdf});
    p.waitForFinished(30000);
    const QRegularExpressionMatch m =
        QRegularExpression(u"Pages:\\s+(\\d+)"_s).match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

class TestVisitPaths : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        ResetProgramState();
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
        p.answerFile(Copied(p, shown));
        QVERIFY(p.click(u"tlbReplay"_s));
        QCOMPARE(p.text(u"mnuVergleichen"_s), u"Vergleichen mit…"_s);
        p.answerFile(Copied(p, chosen));
        QVERIFY(p.click(u"mnuVergleichen"_s));
        QVERIFY(p.find(u"dlgVergleich/lblSeite"_s));
        const QString pdf = p.file(u"vergleich.pdf"_s);
        p.answerFile(pdf);
        QVERIFY(p.click(u"dlgVergleich/cmdBerichtPdf"_s));
        QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
        QVERIFY2(p.takeNotices().isEmpty(), "no notice");
        QCOMPARE(PdfPages(pdf), 1);
        const QString text = PdfText(pdf);
        for (const QString& t : texts)
            QVERIFY2(text.contains(t), qPrintable(t + u" not in: "_s + text));
        QVERIFY(p.click(u"dlgVergleich/cmdSchliessen"_s));
    }

    // A file of the other kind is refused with the reason, and nothing opens.
    void compareRefusesTheOtherKind()
    {
        ProgramPath p;
        QVERIFY(p.start());
        QVERIFY(p.click(MenuRecording));
        p.answerFile(Copied(p, u"tools/data/stats_recording.dat"_s));
        QVERIFY(p.click(u"tlbReplay"_s));
        p.answerFile(Copied(p, u"grid/data/before.dat"_s));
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
            p.answerFile(Copied(p, file));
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
        QCOMPARE(PdfPages(pdf), 5);
        const QString first = PdfText(pdf, 1);
        for (const QString& t :
             {u"Familie Berger"_s, u"Inhalt"_s, u"50,00"_s, u"57,90"_s, u"8,00"_s, u"Seite 1 von 5"_s})
            QVERIFY2(first.contains(t), qPrintable(t + u" not in: "_s + first));
        QVERIFY(PdfText(pdf, 5).contains(u"Seite 5 von 5"_s));
        QVERIFY(PdfText(pdf, 5).contains(u"Vergleich vorher"_s));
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
            p.answerFile(Copied(p, file));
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
        const QList<PdfWord> words = PdfWords(pdf, 1, &page);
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
        QVERIFY(PdfText(pdf, 1).contains(u"Messungen (V/m)"_s));
        QCOMPARE(PdfPages(pdf), 3);
    }
};

QTEST_MAIN(TestVisitPaths)
#include "tst_visitpaths.moc"
