// SPDX-License-Identifier: GPL-3.0-or-later
// The method measured by, as a consultant states it under Extras › Berichtskopf…, and the
// assessment's source, note and filter notice, in a recording's report as a PDF and as a text
// LibreOffice reads.
#include "../support/pdftext.h"
#include "../support/programpath.h"
#include "../support/reportpaths.h"

#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QSpinBox>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Chooses an assessment under Extras › Bewertung as a person does: the menu opens, the entry
// of that name is clicked.
bool chooseAssessment(ProgramPath& p, const QString& name)
{
    auto* menu = qobject_cast<QMenu*>(p.find(u"mnuBewertung"_s));
    if (!menu)
        return false;
    Q_EMIT menu->aboutToShow();
    for (QAction* action : menu->actions())
        if (action->text().remove(u'&') == name) {
            action->trigger();
            p.settle();
            return true;
        }
    return false;
}

// Sets a number box as a person types into it.
bool typeNumber(ProgramPath& p, const QString& path, int value)
{
    auto* box = qobject_cast<QSpinBox*>(p.find(path));
    if (!box || !box->isVisible())
        return false;
    box->selectAll();
    QTest::keyClicks(box, QString::number(value));
    return box->value() == value;
}

} // namespace

class TestReportMethodPaths : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { resetProgramState(); }

    // The consultant states the method and the distance, chooses the displays' band II and
    // records with a filter; the report, PDF and text alike, prints the method, the
    // assessment's source and note, and says when the filter is not the one it is meant for. The
    // dialog shows the method again.
    void methodAndSourceInTheReport_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("assessment");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("notice"); // the filter notice's start; empty: none expected
        QTest::newRow("German, earth, wrong filter")
            << 0 << u"erdbezogen"_s << u"f < 30 Hz"_s << u"TCO Bildschirme, Band II (2–400 kHz)"_s
            << QStringList{u"Messverfahren"_s, u"Messung erdbezogen"_s, u"Messabstand 30 cm"_s,
                           u"Quelle: TCO Certified, Anforderungen an Bildschirme"_s,
                           u"Hinweis: Anforderung an Bildschirme, gemessen 30 cm"_s}
            << u"Diese Bewertung gilt für Messungen mit dem Filter f > 2 kHz; gemessen wurde mit f < 30 Hz."_s;
        QTest::newRow("English, potential-free, its filter")
            << 1 << u"potential-free"_s << u"f > 2 kHz"_s << u"TCO displays, band II (2–400 kHz)"_s
            << QStringList{u"Method"_s, u"Measurement potential-free"_s, u"Measuring distance 30 cm"_s,
                           u"Source: TCO Certified, requirements for displays"_s, u"Note: A requirement for displays"_s}
            << QString();
        QTest::newRow("English, 50 Hz limit, a low-pass below it")
            << 1 << u"earth-referenced"_s << u"f < 30 Hz"_s << u"26th BImSchV (Germany), 50 Hz"_s
            << QStringList{u"Measurement earth-referenced"_s, u"Source: Twenty-sixth Ordinance"_s,
                           u"Note: Applies to fixed installations of 1 kV and more"_s}
            << u"This assessment is meant for measurements with the filter f < 70 Hz or Broadband; this one"_s;
    }
    void methodAndSourceInTheReport()
    {
        QFETCH(int, language);
        QFETCH(QString, method);
        QFETCH(QString, filter);
        QFETCH(QString, assessment);
        QFETCH(QStringList, expected);
        QFETCH(QString, notice);
        if (!officeInstalled())
            QSKIP("LibreOffice (libreoffice-writer-nogui) is missing: scripts/install-deps.sh installs it");
        ProgramPath p;
        QVERIFY(p.start(language));
        QVERIFY(p.click(u"mnuBerichtskopf"_s));
        QVERIFY(p.pick(u"dlgBerichtskopf/cmbMessverfahren"_s, method));
        QVERIFY(typeNumber(p, u"dlgBerichtskopf/spnMessabstand"_s, 30));
        QVERIFY(p.click(u"dlgBerichtskopf/cmdSpeichern"_s));
        QVERIFY(p.takeNotices().isEmpty());
        QVERIFY(chooseAssessment(p, assessment));
        QVERIFY(p.pick(u"cmbMessFilter"_s, filter));

        RecordedReport report;
        QVERIFY(recordAndSaveReports(p, 4000, report));
        QVERIFY2(!report.odtAsPdf.isEmpty(), "LibreOffice did not read the text");
        for (const QString& file : {report.pdf, report.odtAsPdf}) {
            const QString text = pdfRows(file).join(u' ');
            for (const QString& e : expected)
                QVERIFY2(text.contains(e), qPrintable(e + u" not in "_s + file + u": "_s + text));
            const QString start =
                notice.isEmpty() ? (language == 0 ? u"Diese Bewertung gilt"_s : u"This assessment is meant"_s) : notice;
            QVERIFY2(text.contains(start) == !notice.isEmpty(), qPrintable(text));
        }

        QVERIFY(p.click(u"mnuBerichtskopf"_s));
        QCOMPARE(qobject_cast<QComboBox*>(p.find(u"dlgBerichtskopf/cmbMessverfahren"_s))->currentText(), method);
        QCOMPARE(qobject_cast<QSpinBox*>(p.find(u"dlgBerichtskopf/spnMessabstand"_s))->value(), 30);
        QVERIFY(p.click(u"dlgBerichtskopf/cmdAbbrechen"_s));
    }

    // With the default choices no method is stated: the dialog saved as it opens keeps no file,
    // and the report has no method block.
    void withoutMethodNoneIsStated()
    {
        ProgramPath p;
        QVERIFY(p.start(0));
        QVERIFY(p.click(u"mnuBerichtskopf"_s));
        QCOMPARE(p.text(u"dlgBerichtskopf/cmbMessverfahren"_s), u"nicht angeben"_s);
        QVERIFY(p.click(u"dlgBerichtskopf/cmdSpeichern"_s));
        QVERIFY(!QFile::exists(p.file(u"Berichtskopf.txt"_s)));
        QVERIFY(p.click(MenuRecording));
        QVERIFY(p.click(MenuStart));
        p.elapse(3000);
        QVERIFY(p.click(MenuStop));
        const QString pdf = p.file(u"Aufzeichnung/bericht.pdf"_s);
        p.answerFile(pdf);
        QVERIFY(p.click(u"mnuBerichtPdf"_s));
        const QString text = pdfText(pdf);
        if (text.isEmpty())
            QSKIP("pdftotext (poppler-utils) is missing: scripts/install-deps.sh installs it");
        QVERIFY2(!text.contains(u"Messverfahren"_s) && !text.contains(u"Messabstand"_s), qPrintable(text));
    }
};

QTEST_MAIN(TestReportMethodPaths)
#include "tst_reportmethodpaths.moc"
