// kavelo-probe's commands on saved files (stats, export, report), run as a user runs them.
#include "../support/csvreader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    int exitCode = -1;
    QByteArray out;
    QString err;
};

Run runTool(const QStringList& args, const QByteArray& locale = "C")
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", QString::fromLatin1(locale));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KAVELO_PROBE_TOOL), args);
    Run r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        r.err = "did not end by itself";
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QString fixture(const char* name)
{
    return QStringLiteral(KAVELO_TEST_DATA "/") + QLatin1String(name);
}

} // namespace

class TestProbeFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void statsOfARecording()
    {
        const Run r = runTool({"stats", fixture("stats_recording.dat")});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QByteArray("quantity\tn\toverflow\tmin\tmean\tmedian\tp95\tmax\n"
                                   "resultant\t5\t0\t10.00\t30.00\t30.00\t48.00\t50.00\n"
                                   "x\t5\t0\t1.00\t4.00\t3.00\t8.80\t10.00\n"
                                   "y\t5\t0\t5.50\t5.50\t5.50\t5.50\t5.50\n"
                                   "z\t5\t0\t0.10\t0.30\t0.30\t0.48\t0.50\n"));
    }

    void statsOfAGridWithOverflowAndAnEmptyPoint()
    {
        // The same numbers whichever decimal separator the user's locale writes.
        for (const QByteArray locale : {"C", "de_DE.UTF-8"}) {
            const Run r = runTool({"stats", fixture("stats_grid.dat")}, locale);
            QCOMPARE(r.exitCode, 0);
            const QList<QByteArray> lines = r.out.split('\n');
            QCOMPARE(lines.size(), 6);
            QCOMPARE(lines.at(1), QByteArray("resultant\t7\t1\t4.00\t7.33\t7.00\t11.34\t12.34"));
            QCOMPARE(lines.at(2), QByteArray("x\t7\t1\t3.00\t7.05\t7.00\t11.34\t12.34"));
            QVERIFY(lines.at(3).startsWith("y\t8\t0\t0.00\t"));
        }
    }

    void refusedFileGivesItsReasonAndExitCode1_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QStringList{"stats", "/nonexistent/k.dat"} << "cannot be read";
        QTest::newRow("grid cut short") << QStringList{"stats", fixture("../../grid/data/cut.dat")} << "line 15";
        QTest::newRow("not a measurement") << QStringList{"export", fixture("../CMakeLists.txt")} << "Line 1";
    }
    void refusedFileGivesItsReasonAndExitCode1()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, reason);
        const Run r = runTool(args);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(reason), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
    }

    void exportReadsBackStrictly_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("decimalComma");
        QTest::addColumn<int>("firstRow"); // the header row's index
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QStringList>("row");
        QTest::addColumn<QStringList>("lastRow");
        const QStringList recordingHeader{"time", "resultant", "x", "y", "z", "overflow"};
        const QStringList gridHeader{"point", "resultant", "x", "y", "z", "overflow"};
        QTest::newRow("recording, point") << "stats_recording.dat" << false << 11 << recordingHeader
                                          << QStringList{"2026-12-15T17:34:17", "10.0", "1.0", "5.5", "0.1", "0"}
                                          << QStringList{"2026-12-15T17:34:21", "50.0", "10.0", "5.5", "0.5", "0"};
        QTest::newRow("recording, comma") << "stats_recording.dat" << true << 11 << recordingHeader
                                          << QStringList{"2026-12-15T17:34:17", "10,0", "1,0", "5,5", "0,1", "0"}
                                          << QStringList{"2026-12-15T17:34:21", "50,0", "10,0", "5,5", "0,5", "0"};
        QTest::newRow("grid, point") << "stats_grid.dat" << false << 8 << gridHeader
                                     << QStringList{"1", "12.34", "12.34", "0.00", "0.00", "0"}
                                     << QStringList{"9", "9.00", "9.00", "0.00", "0.00", "0"};
        QTest::newRow("grid, comma") << "stats_grid.dat" << true << 8 << gridHeader
                                     << QStringList{"1", "12,34", "12,34", "0,00", "0,00", "0"}
                                     << QStringList{"9", "9,00", "9,00", "0,00", "0,00", "0"};
    }
    void exportReadsBackStrictly()
    {
        QFETCH(QString, file);
        QFETCH(bool, decimalComma);
        QFETCH(int, firstRow);
        QFETCH(QStringList, header);
        QFETCH(QStringList, row);
        QFETCH(QStringList, lastRow);
        const QString out = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".csv");
        QStringList args{"export", fixture(file.toLatin1().constData()), "--out", out};
        if (decimalComma)
            args << "--decimal-comma";
        const Run r = runTool(args);
        QCOMPARE(r.err, QString());
        QCOMPARE(r.exitCode, 0);
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QString why;
        const auto records = testsupport::ReadCsvStrictly(f.readAll(), decimalComma ? ';' : ',', &why);
        QVERIFY2(records, qPrintable(why));
        for (int i = 0; i < firstRow; ++i) {
            QVERIFY(records->at(i).first().startsWith("# "));
            QCOMPARE(records->at(i).size(), 2);
        }
        QCOMPARE(records->at(firstRow), header);
        QCOMPARE(records->at(firstRow + 1), row);
        QCOMPARE(records->last(), lastRow);
        for (qsizetype i = firstRow; i < records->size(); ++i)
            QCOMPARE(records->at(i).size(), header.size());
    }

    void exportKeepsTheNoteWhole()
    {
        // The place holds quotes and a semicolon, the comment a comma; the operator an umlaut.
        const QString out = m_dir.filePath("note.csv");
        QCOMPARE(runTool({"export", fixture("stats_recording.dat"), "--out", out, "--decimal-comma"}).exitCode, 0);
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.contains("# place;\"Schlafzimmer \"\"Nord\"\"; Bett\"\r\n"));
        QString why;
        const auto records = testsupport::ReadCsvStrictly(bytes, ';', &why);
        QVERIFY2(records, qPrintable(why));
        QCOMPARE(records->at(0), (QStringList{"# measurement", "Aufzeichnung"}));
        QCOMPARE(records->at(1), (QStringList{"# date", "15.12.26 17:34:15"}));
        QCOMPARE(records->at(2), (QStringList{"# place", "Schlafzimmer \"Nord\"; Bett"}));
        QCOMPARE(records->at(3), (QStringList{"# operator", QString::fromUtf8("M\xc3\xbcller")}));
        QCOMPARE(records->at(4), (QStringList{"# comment", "am Kopfende, Lampe an"}));
        QCOMPARE(records->at(5), (QStringList{"# range", "100 V/m"}));
        QCOMPARE(records->at(6), (QStringList{"# filter", "f < 30 Hz"}));
        QCOMPARE(records->at(7), (QStringList{"# interval", "1 sec"}));
        QCOMPARE(records->at(8), (QStringList{"# duration", "2 min"}));
        QCOMPARE(records->at(9), (QStringList{"# averaging", "1"}));
    }

    void exportMarksOverflowAndEmptyPoints()
    {
        const Run r = runTool({"export", fixture("stats_grid.dat"), "--out", "-"});
        QCOMPARE(r.exitCode, 0);
        QString why;
        const auto records = testsupport::ReadCsvStrictly(r.out, ',', &why);
        QVERIFY2(records, qPrintable(why));
        QCOMPARE(records->at(10), (QStringList{"2", "", "", "1.50", "0.25", "1"}));
        QCOMPARE(records->at(11), (QStringList{"3", "", "", "", "", "0"}));
    }

    void exportBesideTheFileNeverReplacesIt()
    {
        const QString copy = m_dir.filePath("run.dat");
        QFile::remove(copy);
        QVERIFY(QFile::copy(fixture("stats_recording.dat"), copy));
        QCOMPARE(runTool({"export", copy}).exitCode, 0);
        QVERIFY(QFileInfo(m_dir.filePath("run.csv")).size() > 0);
        const Run same = runTool({"export", copy, "--out", copy});
        QCOMPARE(same.exitCode, 1);
        QVERIFY(same.err.contains("input file"));
        QCOMPARE(QFileInfo(copy).size(), QFileInfo(fixture("stats_recording.dat")).size());
    }

    void reportIsOneA4PageOfText_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("texts"); // place, range, maximum, ...
        QTest::newRow("recording") << "stats_recording.dat" << QStringList{}
                                   << QStringList{"Schlafzimmer \"Nord\"; Bett", "100 V/m", "50.00",
                                                  "Bericht: Aufzeichnung", "Elektrische Feldstärke in [V/m]"};
        QTest::newRow("recording, English, assessed")
            << "stats_recording.dat" << QStringList{"--language", "EN", "--assessment", "Schlafplatz (Vorsorge)"}
            << QStringList{"Schlafzimmer",
                           "100 V/m",
                           "50.00",
                           "Report: Recording",
                           "strongly conspicuous",
                           "0:00:05",
                           "Electric field strength in [V/m]"};
        QTest::newRow("grid, assessed") << "report_grid.dat"
                                        << QStringList{"--assessment", "icnirp 2010, 50 hz, beruflich"}
                                        << QStringList{"Schlafzimmer Nord, Bett", "100 V/m", "57.90",
                                                       "Bericht: Rastermessung 3x3", "bis 50 % des Referenzwerts"};
        QTest::newRow("grid with a point missing, French")
            << "stats_grid.dat" << QStringList{"--language", "FR"} << QStringList{"10 V/m", "12.34", "Rapport"};
    }
    void reportIsOneA4PageOfText()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, options);
        QFETCH(QStringList, texts);
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        QVERIFY2(!pdftotext.isEmpty(), "pdftotext (poppler-utils) is missing: scripts/install-deps.sh installs it");
        const QString out = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".pdf");
        const Run r = runTool(QStringList{"report", fixture(file.toLatin1().constData()), "--out", out} + options);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray pdf = f.readAll();
        QVERIFY(pdf.startsWith("%PDF-"));
        // One page, A4 portrait (595 x 842 points) by its MediaBox.
        const QString text = QString::fromLatin1(pdf);
        QCOMPARE(text.count(QRegularExpression("/Type\\s*/Page(?!s)")), 1);
        const QRegularExpressionMatch box =
            QRegularExpression("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)\\s*\\]").match(text);
        QVERIFY(box.hasMatch());
        QVERIFY(qAbs(box.captured(1).toDouble() - 595.28) < 1.0);
        QVERIFY(qAbs(box.captured(2).toDouble() - 841.89) < 1.0);

        QProcess p;
        p.start(pdftotext, {"-enc", "UTF-8", out, "-"});
        QVERIFY(p.waitForFinished(30000));
        const QString extracted = QString::fromUtf8(p.readAllStandardOutput()).simplified();
        for (const QString& t : texts)
            QVERIFY2(extracted.contains(t), qPrintable(t + " not in: " + extracted));
        QVERIFY(extracted.contains(QFileInfo(file).fileName())); // the footer names the file
    }

    // A bands file that cannot be used is told in the tool's English with its line, and the
    // shipped assessments apply.
    void reportWithABandsFileThatCannotBeUsed()
    {
        QTemporaryDir dir;
        QVERIFY(QFile::copy(KAVELO_DATA_DIR "/KAVELO.EN", dir.filePath("KAVELO.EN")));
        QVERIFY(QFile::copy(fixture("../../findings/data/bands_bad_colour.txt"), dir.filePath("Bewertungen.txt")));
        const QString out = dir.filePath("report.pdf");
        const Run r = runTool({"report", fixture("stats_recording.dat"), "--dir", dir.path(), "--out", out,
                               "--language", "EN", "--assessment", "Sleeping place (precaution)"});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY2(r.err.contains("The assessment file") && r.err.contains("Line 9: \"rot\" is not a colour of the form"),
                 qPrintable(r.err));
        QVERIFY(QFileInfo(out).size() > 0);
    }

    void reportRefusals()
    {
        const QString out = m_dir.filePath("refused.pdf");
        const Run unknown =
            runTool({"report", fixture("stats_grid.dat"), "--out", out, "--assessment", "Keine solche"});
        QCOMPARE(unknown.exitCode, 2);
        QVERIFY(unknown.err.contains("Schlafplatz (Vorsorge)")); // the names there are
        const Run noOut = runTool({"report", fixture("stats_grid.dat")});
        QCOMPARE(noOut.exitCode, 2);
        const Run cut = runTool({"report", fixture("../../grid/data/cut.dat"), "--out", out});
        QCOMPARE(cut.exitCode, 1);
        QVERIFY(!QFile::exists(out));
    }

    void fileCommandsNeedOneFile()
    {
        const Run r = runTool({"stats"});
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.err.contains("stats needs one file"));
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestProbeFiles)
#include "tst_probe_files.moc"
