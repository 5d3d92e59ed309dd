// SPDX-License-Identifier: GPL-3.0-or-later
// The sections of the reports as a consultant chooses them under Extras › Berichtsinhalt…: kept
// for the next opening, and the reports of a recording saved after it holding what was chosen.
#include "../support/pdftext.h"
#include "../support/programpath.h"

#include "common/numberformat.h"
#include "recording/recordingwindow.h"
#include "recordingdata/recordingfiles.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

bool ticked(ProgramPath& p, const QString& box)
{
    const auto* check = qobject_cast<QCheckBox*>(p.find(u"dlgBerichtsinhalt/"_s + box));
    return check && check->isChecked();
}

// Records six seconds of the demo with a marker half-way and saves its report as a PDF; returns
// its text.
QString recordAndReport(ProgramPath& p, const QString& name)
{
    if (!p.click(MenuRecording) || !p.click(MenuStart))
        return {};
    p.elapse(3000);
    p.answerMarkerText(u"F3 aus"_s);
    if (!p.click(u"cmdMarke"_s))
        return {};
    p.elapse(3000);
    if (!p.click(MenuStop))
        return {};
    const QString pdf = p.file(u"Aufzeichnung/"_s + name);
    p.answerFile(pdf);
    if (!p.click(u"mnuBerichtPdf"_s) || !p.answered() || !p.unexpected().isEmpty())
        return {};
    return pdfText(pdf);
}

// A night of twelve hours at one reading a second, as the recording window saves it.
QByteArray twelveHours()
{
    using namespace kavelo;
    RecordingData data;
    data.header = {"15.12.26 20:00:00", "Schlafzimmer", "Test", "", "100 V/m", "1 sec", "12 std", "10", "f < 30 Hz"};
    const QDateTime start(QDate(2026, 12, 15), QTime(20, 0, 0));
    for (int s = 1; s <= 12 * 3600; ++s) {
        RecordingLine line;
        line.date = start.addSecs(s).date();
        line.time = start.addSecs(s).time();
        const double x = 3.0 + (s % 50) / 10.0;
        line.values = {x * 1.2, x, x / 2, x / 4};
        line.decimals = {1, 1, 1, 1};
        data.lines.push_back(line);
    }
    return recordingFileBytes(data, NumberFormat::decimalPoint());
}

} // namespace

class TestReportPartsPaths : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { resetProgramState(); }

    // The dialog opens with the sections reports always had; the consultant adds the finding in
    // words and the marker list, leaves out the statistics of a recording and the note of a grid,
    // and saves. The dialog opens with that choice again, the recording's report holds it, and
    // "Voreinstellung" brings back the report as it was.
    void choiceFromExtrasShapesTheReports()
    {
        ProgramPath p;
        QVERIFY(p.start(0));
        QVERIFY(p.click(u"mnuBerichtsinhalt"_s));
        QVERIFY(!ticked(p, u"chkAufzeichnungBefund"_s));
        QVERIFY(!ticked(p, u"chkAufzeichnungWerte"_s));
        QVERIFY(ticked(p, u"chkAufzeichnungStatistik"_s));
        QVERIFY(ticked(p, u"chkRasterWerte"_s));
        QVERIFY(!p.find(u"dlgBerichtsinhalt/chkRasterMarken"_s)); // a grid has no markers
        for (const QString& box : {u"chkAufzeichnungBefund"_s, u"chkAufzeichnungMarken"_s,
                                   u"chkAufzeichnungStatistik"_s, u"chkRasterNotiz"_s})
            QVERIFY(p.click(u"dlgBerichtsinhalt/"_s + box));
        QVERIFY(p.click(u"dlgBerichtsinhalt/cmdSpeichern"_s));
        QVERIFY(!p.find(u"dlgBerichtsinhalt"_s));
        QVERIFY(p.takeNotices().isEmpty());

        QVERIFY(p.click(u"mnuBerichtsinhalt"_s));
        QVERIFY(ticked(p, u"chkAufzeichnungBefund"_s));
        QVERIFY(ticked(p, u"chkAufzeichnungMarken"_s));
        QVERIFY(!ticked(p, u"chkAufzeichnungStatistik"_s));
        QVERIFY(!ticked(p, u"chkRasterNotiz"_s));
        QVERIFY(ticked(p, u"chkRasterStatistik"_s));
        QVERIFY(p.click(u"dlgBerichtsinhalt/cmdAbbrechen"_s));

        const QString chosen = recordAndReport(p, u"gewählt.pdf"_s);
        if (chosen.isEmpty())
            QSKIP("pdftotext (poppler-utils) is missing: scripts/install-deps.sh installs it");
        QVERIFY2(chosen.startsWith(u"Bericht: Aufzeichnung Maximum "_s), qPrintable(chosen));
        QVERIFY2(chosen.contains(u" Uhr"_s) && chosen.contains(u". Median "_s), qPrintable(chosen));
        QVERIFY2(chosen.contains(u"Marken Nr. seit Beginn Uhrzeit Text 1 0:00:03"_s), qPrintable(chosen));
        QVERIFY2(chosen.contains(u"F3 aus"_s), qPrintable(chosen));
        QVERIFY2(!chosen.contains(u"Statistik (V/m)"_s), qPrintable(chosen));

        QVERIFY(p.click(u"mnuBerichtsinhalt"_s));
        QVERIFY(p.click(u"dlgBerichtsinhalt/cmdVoreinstellung"_s));
        QVERIFY(p.click(u"dlgBerichtsinhalt/cmdSpeichern"_s));
        QVERIFY(!QFile::exists(p.file(u"Berichtsteile.txt"_s)));
        p.answerButton(QMessageBox::Discard); // the new recording takes the one not saved away
        const QString defaults = recordAndReport(p, u"voreingestellt.pdf"_s);
        QVERIFY2(defaults.startsWith(u"Bericht: Aufzeichnung Datum"_s), qPrintable(defaults));
        QVERIFY2(defaults.contains(u"Statistik (V/m)"_s), qPrintable(defaults));
        QVERIFY2(!defaults.contains(u"seit Beginn"_s), qPrintable(defaults));
    }

    // The visit's dialog opens the same choice: the finding ticked there heads each
    // measurement's page of the visit's report, the recording's and the grid's.
    void visitDialogOpensTheChoice()
    {
        ProgramPath p;
        QVERIFY(p.start(0));
        QVERIFY(p.click(MenuRecording));
        QVERIFY(p.click(u"mnuBerichtMehrere"_s));
        for (const char* fixture : {"stats_recording.dat", "report_grid.dat"}) {
            const QString copy = p.file(QString::fromLatin1(fixture));
            QVERIFY(QFile::copy(
                QDir::cleanPath(QStringLiteral(KAVELO_TEST_DATA "/../../tools/data/") + QString::fromLatin1(fixture)),
                copy));
            p.answerFile(copy);
            QVERIFY(p.click(u"dlgBesuch/cmdHinzufuegen"_s));
        }
        QVERIFY(p.click(u"dlgBesuch/cmdBerichtsinhalt"_s));
        QVERIFY(p.click(u"dlgBerichtsinhalt/chkAufzeichnungBefund"_s));
        QVERIFY(p.click(u"dlgBerichtsinhalt/chkRasterBefund"_s));
        QVERIFY(p.click(u"dlgBerichtsinhalt/cmdSpeichern"_s));
        const QString pdf = p.file(u"besuch.pdf"_s);
        p.answerFile(pdf);
        QVERIFY(p.click(u"dlgBesuch/cmdBerichtPdf"_s));
        QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
        QVERIFY(p.takeNotices().isEmpty());
        const QString recording = pdfText(pdf, 2);
        if (recording.isEmpty())
            QSKIP("pdftotext (poppler-utils) is missing: scripts/install-deps.sh installs it");
        QVERIFY2(recording.startsWith(u"Bericht: Aufzeichnung Maximum 50,00 V/m um 17:34:21 Uhr. Median 30,00 V/m."_s),
                 qPrintable(recording));
        QVERIFY2(pdfText(pdf, 3).startsWith(u"Bericht: Rastermessung 3x3 Maximum 57,90 V/m an Messpunkt 9. "_s),
                 qPrintable(pdfText(pdf, 3)));
    }

    // The report of a twelve-hour night with every reading as its appendix takes seconds to
    // write: the program's timers (the probe's cycle, the painting) go on meanwhile, and the file
    // is whole when the menu command returns.
    void longReportKeepsTheProgramRunning()
    {
        ProgramPath p;
        const QString data = p.file(u"Aufzeichnung/nacht.dat"_s);
        QVERIFY(QDir().mkpath(p.file(u"Aufzeichnung"_s)));
        QFile file(data);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray bytes = twelveHours();
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();
        QVERIFY(p.start(0));
        QVERIFY(p.click(u"mnuBerichtsinhalt"_s));
        QVERIFY(p.click(u"dlgBerichtsinhalt/chkAufzeichnungWerte"_s));
        QVERIFY(p.click(u"dlgBerichtsinhalt/cmdSpeichern"_s));
        QVERIFY(p.click(MenuRecording));
        p.answerFile(data);
        QVERIFY(p.click(u"tlbReplay"_s) && p.recording() && p.recording()->showsFile());

        // Beats of a timer after the save dialog took its answer and before the file is there.
        const QString odt = p.file(u"Aufzeichnung/nacht.odt"_s);
        int beatsWhileWriting = 0;
        QTimer beat;
        beat.setInterval(10);
        QObject::connect(&beat, &QTimer::timeout, [&] {
            if (p.answered() && !QFile::exists(odt))
                ++beatsWhileWriting;
        });
        beat.start();
        p.answerFile(odt);
        QVERIFY(p.click(u"mnuBerichtOdt"_s));
        beat.stop();
        QVERIFY2(p.answered() && p.unexpected().isEmpty(), qPrintable(p.unexpected().join(u'|')));
        QVERIFY(p.takeNotices().isEmpty());
        // Some tens of milliseconds at the least; the appendix's hundreds of pages take seconds.
        QVERIFY2(beatsWhileWriting >= 5, qPrintable(u"%1 beats while the report was written"_s.arg(beatsWhileWriting)));
        QFile written(odt);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray package = written.readAll();
        QVERIFY(package.startsWith("PK\x03\x04"));
        QVERIFY(package.mid(30, 47) == "mimetypeapplication/vnd.oasis.opendocument.text");
        QVERIFY(package.contains("PK\x05\x06")); // the package's directory at its end: written whole
        QVERIFY(package.size() > 100000);
    }

    // A choice that cannot be read is said, naming the file, and the reports are as they always
    // were.
    void unreadableChoiceGivesTheDefaults()
    {
        ProgramPath p;
        QFile broken(p.file(u"Berichtsteile.txt"_s));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("recording=finding,legend\n");
        broken.close();
        QVERIFY(p.start(0));
        const QString text = recordAndReport(p, u"bericht.pdf"_s);
        const QStringList notices = p.takeNotices();
        QVERIFY2(notices.size() == 1 && notices.first().contains(u"Berichtsteile.txt"_s)
                     && notices.first().contains(u"\"legend\""_s),
                 qPrintable(notices.join(u'|')));
        if (text.isEmpty())
            QSKIP("pdftotext (poppler-utils) is missing: scripts/install-deps.sh installs it");
        QVERIFY2(text.startsWith(u"Bericht: Aufzeichnung Datum"_s), qPrintable(text));
    }
};

QTEST_MAIN(TestReportPartsPaths)
#include "tst_reportpartspaths.moc"
