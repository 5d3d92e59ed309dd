// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/settingsinforce.h"
#include "windowparts/settingsbar.h"
#include "windowparts/settingsfile.h"

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

using namespace kavelo;

namespace {

// Checks how the six combo box indices are written to kavelo22.cfg and read back. Indices travel
// in the order port, range, averaging, filter, interval, duration, which is both the order of the
// numbers in the file and the one this helper returns for comparison. The round trip saves from
// one bar and restores into a second, so nothing can survive except through the file. Other tests
// take the line format and the number parser alone, or put prepared bytes in place of a saved
// file.
SettingsIndices indicesOf(const SettingsBar& bar)
{
    return {bar.portBox()->currentIndex(),   bar.rangeBox()->currentIndex(),    bar.averagingBox()->currentIndex(),
            bar.filterBox()->currentIndex(), bar.intervalBox()->currentIndex(), bar.durationBox()->currentIndex()};
}

// QVERIFY returns only from the function it stands in, so a failed open marks the test as failed
// but the caller goes on. The bytes are flushed when f goes out of scope.
void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// Every test that touches the disk makes its own temporary folder, so no settings file passes from
// one test or row to another.
class TestSettingsFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Demo, "  100 V/m", averaging "  5", "f > 2 kHz", "  2 sec", "30 min" is saved as
    // 0 1 1 2 1 3 and the next start shows exactly these entries.
    void savedAndRestored()
    {
        QTemporaryDir dir;
        QWidget owner;
        SettingsInForce settings;
        SettingsBar bar(settings, &owner);
        bar.setPorts({"COM1", "COM3"});
        // Port and range are not set here: they keep their starting indices 0 and 1, which are the
        // first two numbers expected in the file.
        bar.averagingBox()->setCurrentIndex(1);
        bar.filterBox()->setCurrentIndex(2);
        bar.intervalBox()->setCurrentIndex(1);
        bar.durationBox()->setCurrentIndex(3);
        QVERIFY(!saveComboBoxes(bar, dir.path()));

        QFile f(dir.filePath("kavelo22.cfg"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray(" 0  1  1  2  1  3 \r\n"));

        QWidget owner2;
        SettingsInForce nextSettings;
        SettingsBar next(nextSettings, &owner2);
        next.setPorts({"COM1", "COM3"});
        QCOMPARE(setComboBoxes(next, dir.path()), 6);
        QCOMPARE(indicesOf(next), (SettingsIndices{0, 1, 1, 2, 1, 3}));
        QCOMPARE(next.filterBox()->currentText(), "f > 2 kHz");
        QCOMPARE(next.durationBox()->currentText(), "30 min");
    }

    void lineFormat()
    {
        QCOMPARE(formatSettingsLine({1, 1, 0, 0, 0, 0}), QByteArray(" 1  1  0  0  0  0 \r\n"));
        // A number is written as a sign place, its digits and a blank. The sign place is a blank
        // unless the number is negative, so 12 becomes " 12 " and -1 becomes "-1 ", and wider
        // numbers shift the columns.
        QCOMPARE(formatSettingsLine({12, -1, 0, 3, 0, 9}), QByteArray(" 12 -1  0  3  0  9 \r\n"));
    }

    void reading_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QList<int>>("numbers");
        QTest::newRow("as written") << QByteArray(" 0  1  1  2  1  3 \r\n") << QList<int>{0, 1, 1, 2, 1, 3};
        QTest::newRow("commas") << QByteArray("0,1,1,2,1,3") << QList<int>{0, 1, 1, 2, 1, 3};
        // Blanks, commas and line ends separate in any mixture, and two commas in a row do not
        // make an empty number between them.
        QTest::newRow("mixed") << QByteArray("0, 1\r\n1 ,2\n1,,3") << QList<int>{0, 1, 1, 2, 1, 3};
        QTest::newRow("more than six") << QByteArray("1 2 0 3 2 4 7") << QList<int>{1, 2, 0, 3, 2, 4};
        QTest::newRow("fewer") << QByteArray("2 0") << QList<int>{2, 0};
        QTest::newRow("empty") << QByteArray() << QList<int>{};
        // Reading ends at the first piece that is not a whole number. Skipping it instead would
        // move the 3 up to the second place and so to the wrong box.
        QTest::newRow("garbage stops") << QByteArray("1 2x 3") << QList<int>{1};
        QTest::newRow("past 16 bits stops") << QByteArray("1 40000 3") << QList<int>{1};
        // The parser lets negative numbers through; they are turned down later, when they are
        // compared with the entries of a box.
        QTest::newRow("negative") << QByteArray("-1 2") << QList<int>{-1, 2};
    }
    void reading()
    {
        QFETCH(QByteArray, file);
        QFETCH(QList<int>, numbers);
        QCOMPARE(parseSettingsNumbers(file), numbers);
    }

    // Boxes whose number is missing or not one of their indices keep the starting indices.
    void badFilesKeepStartingIndices_data()
    {
        QTest::addColumn<QByteArray>("file"); // empty: no file at all
        QTest::addColumn<SettingsIndices>("expected");
        const SettingsIndices start{0, 1, 0, 0, 0, 0};
        QTest::newRow("missing") << QByteArray() << start;
        // Each box is judged by itself. Port 5, range 3, filter 4 and duration 10 lie past the
        // last entry and are ignored, while the 1 for averaging and for interval is still taken.
        QTest::newRow("out of range") << QByteArray("5 3 1 4 1 10") << SettingsIndices{0, 1, 1, 0, 1, 0};
        QTest::newRow("negative") << QByteArray("0 -1 2 1 3 9") << SettingsIndices{0, 1, 2, 1, 3, 9};
        QTest::newRow("three numbers") << QByteArray("1 2 2") << SettingsIndices{1, 2, 2, 0, 0, 0};
        QTest::newRow("not a settings file") << QByteArray("KAVELO\r\n") << start;
    }
    void badFilesKeepStartingIndices()
    {
        QFETCH(QByteArray, file);
        QFETCH(SettingsIndices, expected);
        QTemporaryDir dir;
        if (!file.isEmpty())
            write(dir.filePath("kavelo22.cfg"), file);
        QWidget owner;
        SettingsInForce settings;
        SettingsBar bar(settings, &owner);
        // The ports go in before the file is read, because a port index is valid only once its
        // entry exists. Here Demo is 0 and COM1 is 1, as the row with three numbers needs.
        bar.setPorts({"COM1"});
        setComboBoxes(bar, dir.path());
        QCOMPARE(indicesOf(bar), expected);
    }

    void failedSaveSaysWhy()
    {
        QTemporaryDir dir;
        QWidget owner;
        SettingsInForce settings;
        SettingsBar bar(settings, &owner);
        // A folder that is not there, and a folder in the file's place.
        QVERIFY(QDir(dir.path()).mkdir("kavelo22.cfg"));
        // The first folder does not exist, so no file can be created in it. In the second the
        // file's name is already taken by a folder.
        for (const QString& programDir : {dir.filePath("gone"), dir.path()}) {
            const auto error = saveComboBoxes(bar, programDir);
            QVERIFY(error);
            QVERIFY2(error->contains("kavelo22.cfg"), qPrintable(*error));
        }
        // A failed save must leave what stood in the file's place as it was.
        QVERIFY(QFileInfo(dir.filePath("kavelo22.cfg")).isDir());
    }
};

QTEST_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
