// SPDX-License-Identifier: GPL-3.0-or-later
// The letterhead and the instrument as a consultant sets them under Extras › Berichtskopf…, and
// the reports of a recording that carry them, as a PDF and as a text LibreOffice reads.
#include "../support/pdftext.h"
#include "../support/programpath.h"
#include "../support/reportpaths.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The program's factor file made that of probe EF-20417, calibrated on `calibrated`.
void calibrateOn(const QString& factorFile, const QByteArray& calibrated)
{
    QFile in(factorFile);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QByteArray factors = in.readAll();
    in.close();
    const qsizetype serial = factors.indexOf("Seriennummer     : ");
    const qsizetype date = factors.indexOf("Erstellungsdatum : ");
    QVERIFY(serial >= 0 && date > serial);
    factors.replace(date + 19, factors.indexOf('\r', date) - date - 19, calibrated);
    factors.replace(serial + 19, factors.indexOf('\r', serial) - serial - 19, "EF-20417");
    writeFile(factorFile, factors);
}

// Types into a box as a person does.
bool typeInto(ProgramPath& p, const QString& path, const QString& text)
{
    QWidget* box = qobject_cast<QWidget*>(p.find(path));
    if (!box || !box->isVisible())
        return false;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClicks(box, lines.at(i));
    }
    return true;
}

} // namespace

class TestReportHeadPaths : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { resetProgramState(); }

    // The consultant fills in Extras › Berichtskopf… in the English program, with a logo and the
    // instrument, and saves; the recording's report as a PDF and as a text then begins with the
    // letterhead and names the probe and its calibration, which more than 24 months before the
    // day of the recording (14.12.2024) is said to be old. The dialog shows it all again.
    void letterheadFromExtrasHeadsEveryReport_data()
    {
        QTest::addColumn<QByteArray>("calibrated");
        QTest::addColumn<bool>("tooOld");
        QTest::newRow("old calibration") << QByteArray("13.12.2022") << true;
        QTest::newRow("recent calibration") << QByteArray("14.12.2022") << false;
    }
    void letterheadFromExtrasHeadsEveryReport()
    {
        QFETCH(QByteArray, calibrated);
        QFETCH(bool, tooOld);
        if (!officeInstalled())
            QSKIP("LibreOffice (libreoffice-writer-nogui) is missing: scripts/install-deps.sh installs it");
        ProgramPath p;
        calibrateOn(p.file(u"Aktuelle_Faktoren.KFA"_s), calibrated);
        QVERIFY(QDir().mkpath(p.file(u"Bilder"_s)));
        const QString logo = p.file(u"Bilder/firma.svg"_s);
        writeFile(logo, "<svg xmlns='http://www.w3.org/2000/svg' width='90' height='30'>"
                        "<rect width='90' height='30' fill='#26a269'/></svg>");
        const QString notAPicture = p.file(u"Bilder/kaputt.png"_s);
        writeFile(notAPicture, "no picture at all");
        QVERIFY(p.start(1));

        QVERIFY(p.click(u"mnuBerichtskopf"_s));
        QVERIFY(typeInto(p, u"dlgBerichtskopf/txtName"_s, u"Dr. Anna Feldmann"_s));
        QVERIFY(typeInto(p, u"dlgBerichtskopf/txtFirma"_s, u"Baubiologie Feldmann"_s));
        QVERIFY(typeInto(p, u"dlgBerichtskopf/txtAnschrift"_s, u"Lindenweg 4\n79098 Freiburg"_s));
        QVERIFY(typeInto(p, u"dlgBerichtskopf/txtTelefon"_s, u"0761 123456"_s));
        QVERIFY(typeInto(p, u"dlgBerichtskopf/txtEMail"_s, u"anna@feldmann.example"_s));
        // A file that is no picture is refused with its name, and no logo is taken.
        p.answerFile(notAPicture);
        QVERIFY(p.click(u"dlgBerichtskopf/cmdLogo"_s));
        const QStringList refused = p.takeNotices();
        QVERIFY2(refused.size() == 1 && refused.first().contains(u"kaputt.png"_s), qPrintable(refused.join(u'|')));
        QVERIFY(!p.click(u"dlgBerichtskopf/cmdLogoEntfernen"_s)); // still none to remove
        p.answerFile(logo);
        QVERIFY(p.click(u"dlgBerichtskopf/cmdLogo"_s));
        QVERIFY(p.click(u"dlgBerichtskopf/chkMessgeraet"_s));
        QVERIFY(p.click(u"dlgBerichtskopf/cmdSpeichern"_s));
        QVERIFY(!p.find(u"dlgBerichtskopf/txtName"_s));
        QVERIFY(QFile::exists(p.file(u"Berichtskopf.txt"_s)));
        QVERIFY(QFile::exists(p.file(u"Berichtskopf-Logo.svg"_s)));
        QVERIFY(p.takeNotices().isEmpty());

        RecordedReport report;
        QVERIFY(recordAndSaveReports(p, 5000, report));
        QVERIFY2(!report.odtAsPdf.isEmpty(), "LibreOffice did not read the text");
        for (const QString& file : {report.pdf, report.odtAsPdf}) {
            const QString text = pdfRows(file).join(u'\n');
            QVERIFY2(text.startsWith(u"Dr. Anna Feldmann\nBaubiologie Feldmann\nLindenweg 4\n79098 Freiburg\n"
                                     u"Phone: 0761 123456\nE-mail: anna@feldmann.example\n"_s),
                     qPrintable(text));
            QVERIFY2(text.contains(u"\nSerial number EF-20417 Calibrated on "_s + QString::fromLatin1(calibrated)),
                     qPrintable(text));
            QVERIFY2(text.contains(u"The calibration of %1 was more than 24 months old on the day of the"_s.arg(
                         QString::fromLatin1(calibrated)))
                         == tooOld,
                     qPrintable(text));
        }

        // Kept: the dialog opens with it again.
        QVERIFY(p.click(u"mnuBerichtskopf"_s));
        QCOMPARE(qobject_cast<QLineEdit*>(p.find(u"dlgBerichtskopf/txtName"_s))->text(), u"Dr. Anna Feldmann"_s);
        QCOMPARE(qobject_cast<QPlainTextEdit*>(p.find(u"dlgBerichtskopf/txtAnschrift"_s))->toPlainText(),
                 u"Lindenweg 4\n79098 Freiburg"_s);
        QVERIFY(qobject_cast<QCheckBox*>(p.find(u"dlgBerichtskopf/chkMessgeraet"_s))->isChecked());
        QVERIFY(p.click(u"dlgBerichtskopf/cmdLogoEntfernen"_s));
        QVERIFY(p.click(u"dlgBerichtskopf/cmdAbbrechen"_s));
        QVERIFY(QFile::exists(p.file(u"Berichtskopf-Logo.svg"_s))); // cancelled: nothing changed
    }

    // Without a letterhead the report is as it always was: its first words are its title, and no
    // instrument is named.
    void withoutLetterheadTheReportBeginsWithItsTitle()
    {
        ProgramPath p;
        QVERIFY(p.start(0));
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
        QVERIFY2(text.startsWith(u"Bericht: Aufzeichnung Datum"_s), qPrintable(text));
        QVERIFY2(!text.contains(u"Messgerät"_s), qPrintable(text));
    }
};

QTEST_MAIN(TestReportHeadPaths)
#include "tst_reportheadpaths.moc"
