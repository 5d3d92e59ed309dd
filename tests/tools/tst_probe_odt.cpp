// SPDX-License-Identifier: GPL-3.0-or-later
// kavelo-probe's reports as OpenDocument texts, read by LibreOffice as a person's office suite
// reads them: the same figures as the PDF of the same report, headings as headings, tables as
// tables, the pictures, the footers with page numbers, the letterhead and the instrument.
// Under Wine the packages the Windows build wrote are read by its own zip library; LibreOffice
// and pdftotext, Linux programs, read them on Linux (a Windows program starts them under Wine
// with no pipe and no exit status to wait for).
#ifndef Q_OS_WIN
#include "../support/fulldisk.h"
#endif
#include "../support/officetext.h"
#include "../support/pdftext.h"
#include "../support/programrun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

namespace {

ProgramRun runTool(const QStringList& args)
{
    return runProgram(QStringLiteral(KAVELO_PROBE_TOOL), args);
}

QString fixture(const QString& name)
{
    return QStringLiteral(KAVELO_TEST_DATA "/") + name;
}

// The entries of a package in their order, as a zip reader finds them.
QList<std::pair<QString, QByteArray>> packageEntries(const QString& path)
{
    QList<std::pair<QString, QByteArray>> entries;
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive)
        return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, zip_uint64_t(i), 0, &stat);
        QByteArray bytes(qsizetype(stat.size), '\0');
        zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (file) {
            zip_fread(file, bytes.data(), stat.size);
            zip_fclose(file);
        }
        entries.push_back({QString::fromUtf8(stat.name), bytes});
    }
    zip_close(archive);
    return entries;
}

// The figures of a text: every word that is a decimal number ("52.00", "-1.60", "100.0").
QSet<QString> figures(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^[-+]?\\d+\\.\\d+$"));
    QSet<QString> found;
    for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        if (number.match(word).hasMatch())
            found.insert(word);
    return found;
}

QString joined(QSet<QString> set)
{
    QStringList list(set.begin(), set.end());
    list.sort();
    return list.join(QLatin1Char(' '));
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A program folder whose factor file is of probe EF-20417, calibrated on `calibrated`, and whose
// user has set a letterhead with a logo and the instrument.
void makeConsultantFolder(const QString& dir, const QByteArray& calibrated)
{
    QFile shipped(QStringLiteral(KAVELO_DATA_DIR "/Aktuelle_Faktoren.KFA"));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    QByteArray factors = shipped.readAll();
    const qsizetype serial = factors.indexOf("Seriennummer     : ");
    const qsizetype date = factors.indexOf("Erstellungsdatum : ");
    QVERIFY(serial >= 0 && date > serial);
    factors.replace(date + 19, factors.indexOf('\r', date) - date - 19, calibrated);
    factors.replace(serial + 19, factors.indexOf('\r', serial) - serial - 19, "EF-20417");
    writeFile(QDir(dir).filePath(QStringLiteral("Aktuelle_Faktoren.KFA")), factors);
    for (const char* language : {"DE", "EN"})
        QVERIFY(QFile::copy(QStringLiteral(KAVELO_DATA_DIR "/KAVELO.") + QLatin1String(language),
                            QDir(dir).filePath(QStringLiteral("KAVELO.") + QLatin1String(language))));
    writeFile(QDir(dir).filePath(QStringLiteral("Berichtskopf-Logo.svg")),
              "<svg xmlns='http://www.w3.org/2000/svg' width='120' height='60'>"
              "<rect width='120' height='60' fill='#1a5fb4'/></svg>");
    writeFile(QDir(dir).filePath(QStringLiteral("Berichtskopf.txt")),
              "name=Dr. Anna Feldmann\ncompany=Baubiologie Feldmann\naddress=Lindenweg 4\\n79098 Freiburg\n"
              "phone=0761 123456\nemail=anna@feldmann.example\nlogo=Berichtskopf-Logo.svg\ninstrument=1\n");
}

} // namespace

class TestProbeOdt : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
#ifndef Q_OS_WIN
        if (!officeInstalled())
            QSKIP("LibreOffice (libreoffice-writer-nogui) is missing: scripts/install-deps.sh installs it");
#endif
    }

    // Each kind of report as a PDF and as a text: LibreOffice reads the text with the PDF's
    // figures, the title and headings as headings, the tables as tables and the pictures; the
    // footer numbers the pages of the whole.
    void everyKindAsTextSaysWhatThePdfSays_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("pictures");
        const QString recording = fixture(QStringLiteral("../../recording/data/marked.dat"));
        const QString grid = fixture(QStringLiteral("report_grid.dat"));
        const QString before = fixture(QStringLiteral("../../grid/data/before.dat"));
        const QString after = fixture(QStringLiteral("../../grid/data/after.dat"));
        QTest::newRow("recording, assessed")
            << QStringList{recording, QStringLiteral("--language"), QStringLiteral("EN"),
                           QStringLiteral("--assessment"), QStringLiteral("ICNIRP 2010, 50 Hz, general public")}
            << QStringLiteral("Report: Recording") << 1;
        QTest::newRow("grid") << QStringList{grid} << QStringLiteral("Bericht: Rastermessung 3x3") << 1;
        QTest::newRow("comparison") << QStringList{QStringLiteral("--compare"), before, after}
                                    << QStringLiteral("Bericht: Vergleich vorher – nachher") << 0;
        QTest::newRow("visit") << QStringList{recording,
                                              grid,
                                              QStringLiteral("--compare"),
                                              before,
                                              after,
                                              QStringLiteral("--title"),
                                              QStringLiteral("Besuch Lindenweg")}
                               << QStringLiteral("Besuch Lindenweg") << 2;
    }
    void everyKindAsTextSaysWhatThePdfSays()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, title);
        QFETCH(int, pictures);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
        const QString odt = dir.filePath(QStringLiteral("report.odt"));
        const ProgramRun madePdf = runTool(QStringList{QStringLiteral("report")} + args + QStringList{"--out", pdf});
        QVERIFY2(madePdf.exitCode == 0, qPrintable(madePdf.err));
        const ProgramRun madeOdt = runTool(QStringList{QStringLiteral("report")} + args + QStringList{"--out", odt});
        QVERIFY2(madeOdt.exitCode == 0, qPrintable(madeOdt.err));

        // The package as ODF asks: the media type first and stored, the styles with the footer.
        const auto entries = packageEntries(odt);
        QVERIFY(!entries.isEmpty());
        QCOMPARE(entries.first().first, QStringLiteral("mimetype"));
        QCOMPARE(entries.first().second, QByteArray("application/vnd.oasis.opendocument.text"));
        QMap<QString, QByteArray> files;
        int pictureFiles = 0;
        for (const auto& [name, bytes] : entries) {
            files.insert(name, bytes);
            pictureFiles += name.startsWith(QStringLiteral("Pictures/")) && bytes.startsWith("\x89PNG") ? 1 : 0;
        }
        QCOMPARE(pictureFiles, pictures);
        QVERIFY(files.value(QStringLiteral("content.xml")).contains("<table:table "));
        QVERIFY(files.value(QStringLiteral("content.xml")).contains("text:outline-level=\"1\""));
        QVERIFY(files.value(QStringLiteral("styles.xml")).contains("<text:page-number"));
        QVERIFY(files.value(QStringLiteral("META-INF/manifest.xml")).contains("styles.xml"));
#ifdef Q_OS_WIN
        return;
#endif

        const QString read = officeConverted(odt, QStringLiteral("pdf"), dir.path());
        QVERIFY2(!read.isEmpty(), "LibreOffice did not read the text");
        const QString programText = pdfText(pdf);
        const QString officeText = pdfText(read);
        QVERIFY2(officeText.contains(title), qPrintable(officeText));
        QCOMPARE(joined(figures(officeText)), joined(figures(programText)));
        const int pages = pdfPages(read);
        QVERIFY(pages >= 1);
        const QString pageOf = programText.contains(QStringLiteral("Report:")) ? QStringLiteral("Page %1 of %2")
                                                                               : QStringLiteral("Seite %1 von %2");
        QVERIFY2(pdfText(read, pages).contains(pageOf.arg(pages).arg(pages)), qPrintable(pdfText(read, pages)));

        const QString html = officeConverted(odt, QStringLiteral("html"), dir.path());
        QFile page(html);
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QByteArray markup = page.readAll();
        QVERIFY(markup.contains("<h1"));
        QVERIFY(markup.contains("<table"));
        QCOMPARE(int(markup.count("<img")), pictures);
        if (!args.contains(QStringLiteral("--compare")) || args.size() > 3)
            QVERIFY(markup.contains("<h2"));
    }

    // With a letterhead and the instrument set in the user folder, the PDF and the text alike
    // begin with the letterhead and name the probe, its calibration and the program; a calibration
    // more than 24 months before the day measured (14.12.2024) is said, one within them is not.
    void letterheadAndInstrumentInBoth_data()
    {
        QTest::addColumn<QByteArray>("calibrated");
        QTest::addColumn<bool>("tooOld");
        QTest::newRow("calibrated 25 months before") << QByteArray("14.11.2022") << true;
        QTest::newRow("calibrated 24 months before") << QByteArray("14.12.2022") << false;
        QTest::newRow("calibrated the month before") << QByteArray("14.11.2024") << false;
    }
    void letterheadAndInstrumentInBoth()
    {
#ifdef Q_OS_WIN
        QSKIP("LibreOffice and pdftotext read the texts on Linux");
#endif
        QFETCH(QByteArray, calibrated);
        QFETCH(bool, tooOld);
        QTemporaryDir dir;
        makeConsultantFolder(dir.path(), calibrated);
        const QString recording = fixture(QStringLiteral("../../recording/data/marked.dat"));
        QStringList texts;
        for (const QString& name : {QStringLiteral("report.pdf"), QStringLiteral("report.odt")}) {
            const QString out = dir.filePath(name);
            const ProgramRun r =
                runTool({QStringLiteral("report"), recording, QStringLiteral("--dir"), dir.path(),
                         QStringLiteral("--language"), QStringLiteral("EN"), QStringLiteral("--out"), out});
            QVERIFY2(r.exitCode == 0, qPrintable(r.err));
            const QString pdf = name.endsWith(QStringLiteral(".odt"))
                                    ? officeConverted(out, QStringLiteral("pdf"), dir.filePath(QStringLiteral("read")))
                                    : out;
            QVERIFY(!pdf.isEmpty());
            // Row by row as laid out: the pairs stand two a row.
            texts << pdfRows(pdf).join(QLatin1Char('\n'));
        }
        for (const QString& text : texts) {
            QVERIFY2(
                text.startsWith(QStringLiteral("Dr. Anna Feldmann\nBaubiologie Feldmann\nLindenweg 4\n79098 Freiburg\n"
                                               "Phone: 0761 123456\nE-mail: anna@feldmann.example\n")),
                qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("\nReport: Recording\n")), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("\nSerial number EF-20417 Calibrated on ")
                                   + QString::fromLatin1(calibrated) + QLatin1Char('\n')),
                     qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("\nProgram KAVELO " KAVELO_VERSION_EXPECTED "\n")), qPrintable(text));
            const QString notice = QStringLiteral("The calibration of %1 was more than 24 months old on the day of the")
                                       .arg(QString::fromLatin1(calibrated));
            QVERIFY2(text.contains(notice) == tooOld, qPrintable(text));
        }
    }

    // A text that cannot be written whole leaves no file, or the older one as it was, and says
    // which file.
    void fullDiskLeavesTheOlderText()
    {
#ifdef Q_OS_WIN
        QSKIP("a full disk by a mount; tst_outputfile has Windows refuse a write");
#else
        QTemporaryDir dir;
        const QString full = dir.filePath(QStringLiteral("full"));
        QVERIFY(QDir().mkpath(full));
        const QString out = QDir(full).filePath(QStringLiteral("report.odt"));
        const QString recording = fixture(QStringLiteral("../../recording/data/marked.dat"));
        FullDisk disk(full);
        writeFile(out, "older");
        disk.fill();
        const ProgramRun r =
            runTool({QStringLiteral("report"), recording, QStringLiteral("--out"), out, QStringLiteral("--overwrite")});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(out), qPrintable(r.err));
        QFile older(out);
        QVERIFY(older.open(QIODevice::ReadOnly));
        QCOMPARE(older.readAll(), QByteArray("older"));
        QStringList left = QDir(full).entryList(QDir::Files | QDir::Hidden);
        left.removeAll(QStringLiteral("filler")); // what fills the disk
        QCOMPARE(left, QStringList{QStringLiteral("report.odt")});
#endif
    }
};

QTEST_GUILESS_MAIN(TestProbeOdt)
#include "tst_probe_odt.moc"
