// SPDX-License-Identifier: GPL-3.0-or-later
// Every file the program reads at start, replaced by something that is not a file of it: a FIFO
// nobody writes to, a link to /dev/zero, a folder, a file far too large. Each reader refuses at
// once, says why, and changes nothing.
#include "../support/testtexts.h"
#include "calibration/factorfile.h"
#include "calibration/factors.h"
#include "common/settingsinforce.h"
#include "common/texttable.h"
#include "platform/inputfile.h"
#include "platform/serialdevicemap.h"
#include "windowparts/settingsbar.h"
#include "windowparts/settingsfile.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace kavelo;

namespace {

// Puts each of four start-up files in a temporary folder as something unreadable, runs the reader
// that belongs to it and checks two things: the reason names the file, and what was in force
// before still is. The data function crosses file names with stands, `place` builds the stand, and
// the test picks the reader by file name. A second test pins down the size limit of
// `readInputFile` itself.
enum class Stand { Fifo, DevZero, Folder, Huge };

// Puts `stand` at `path`; false when this system cannot make it.
bool place(Stand stand, const QString& path)
{
    switch (stand) {
#ifdef Q_OS_UNIX
    // Opening a FIFO for reading normally blocks until a writer comes, so a reader that just opens
    // it would hang the test here instead of failing it.
    case Stand::Fifo: return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    // A device reports no useful size and never ends, so a check of the size alone would let it
    // through.
    case Stand::DevZero: return QFile::link(QStringLiteral("/dev/zero"), path);
#else
    case Stand::Fifo:
    case Stand::DevZero: return false;
#endif
    case Stand::Folder: return QDir().mkpath(path);
    case Stand::Huge: {
        QFile f(path);
        // One byte over the limit is the smallest size that must be refused. Resizing sets the
        // length without writing the content out.
        return f.open(QIODevice::WriteOnly) && f.resize(MaxInputFileBytes + 1);
    }
    }
    return false;
}

} // namespace

class TestInputFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void refusedAtOnceWithAReason_data()
    {
        QTest::addColumn<QString>("file");
        // The enum travels as an int, which the test casts back to `Stand`.
        QTest::addColumn<int>("stand");
        const QStringList files{CurrentFactorFileName, "KAVELO.DE", SettingsFileName, SerialPortsFileName};
        const QList<std::pair<const char*, Stand>> stands{
#ifdef Q_OS_UNIX
            // Windows has neither FIFOs in a folder nor /dev/zero.
            {"FIFO without a writer", Stand::Fifo},
            {"link to /dev/zero", Stand::DevZero},
#endif
            {"folder", Stand::Folder},
            {"file of more than 4 MiB", Stand::Huge}};
        // Four files by four stands make 16 rows on Unix, and four by two make 8 elsewhere.
        for (const QString& f : files)
            for (const auto& [name, stand] : stands)
                QTest::addRow("%s as %s", qPrintable(f), name) << f << int(stand);
    }
    void refusedAtOnceWithAReason()
    {
        QFETCH(QString, file);
        QFETCH(int, stand);
        QTemporaryDir dir;
        QVERIFY(place(Stand(stand), dir.filePath(file)));

        if (file == QLatin1String(CurrentFactorFileName)) {
            Calibration calibration;
            // A recognisable value put in beforehand, so that a factor overwritten despite the
            // refusal shows up below.
            calibration.rangeFactors.fill(2.0f);
            const auto error = loadFactorsAtStart(dir.path(), file, NumberFormat::decimalComma(), calibration);
            QVERIFY(error);
            QVERIFY2(!error->reason.isEmpty() && error->message().contains(file), qPrintable(error->message()));
            QCOMPARE(calibration.rangeFactors[4], 2.0f);
        } else if (file == QLatin1String("KAVELO.DE")) {
            // The real German texts are loaded first, so the comparison below starts from a
            // successful load. The loader returns an error, so an empty result means success.
            QVERIFY(!testTexts().loadLanguageFile(Language::German, QStringLiteral(KAVELO_DATA_DIR)));
            const Texts before = testTexts().languageTexts(Language::German);
            const auto error = testTexts().loadLanguageFile(Language::German, dir.path());
            QVERIFY(error);
            QVERIFY2(error->contains(file), qPrintable(*error));
            QCOMPARE(testTexts().languageTexts(Language::German), before);
        } else if (file == SettingsFileName) {
            QWidget owner;
            SettingsInForce settings;
            SettingsBar bar(settings, &owner);
            bar.setStartingIndices();
            const int before = bar.rangeBox()->currentIndex();
            QString error;
            QCOMPARE(setComboBoxes(bar, dir.path(), &error), 0);
            QVERIFY2(error.contains(file), qPrintable(error));
            QCOMPARE(bar.rangeBox()->currentIndex(), before);
        } else {
            QStringList warnings;
            const SerialDeviceMap map = SerialDeviceMap::system(dir.path(), &warnings);
            QCOMPARE(warnings.size(), 1);
            QVERIFY2(warnings.first().contains(file), qPrintable(warnings.first()));
            // Entries from the system itself may remain, but none may point into the test's
            // folder.
            for (const auto& e : map.entries())
                QVERIFY(!e.devicePath.startsWith(dir.path()));
        }
    }

    // The limit is on what is read, not on what the size said when the file was opened.
    void fileWithinTheLimitReadsWhole()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath("a"));
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(QByteArray(100, 'x')) == 100);
        f.close();
        QString why;
        // The limit is inclusive: 100 bytes pass with a limit of 100 and are refused with 99, and
        // the reason then states the limit.
        QCOMPARE(readInputFile(f.fileName(), &why, 100).value_or(QByteArray()), QByteArray(100, 'x'));
        QVERIFY(!readInputFile(f.fileName(), &why, 99));
        QVERIFY(why.contains("99"));
        QVERIFY(!readInputFile(dir.filePath("missing"), &why));
        QVERIFY(why.contains("kann nicht geöffnet werden"));
    }
};

// The settings bar is a widget, so this test needs the full application object, not the guiless
// main.
QTEST_MAIN(TestInputFiles)
#include "tst_inputfiles.moc"
