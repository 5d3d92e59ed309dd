// SPDX-License-Identifier: GPL-3.0-or-later
#include "calibration/factorfile.h"
#include "calibration/factors.h"
#include "common/settingsinforce.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace kavelo;

namespace {

// Both the shipped factor file and the file that a save writes go by this name, so the tests build
// it from the constant instead of repeating the text.
const QString CurrentName = QString::fromLatin1(CurrentFactorFileName);

// KAVELO_TEST_DATA has to expand to a string literal, because it is joined to the slash at compile
// time.
QString fixture(const char* name)
{
    return QStringLiteral(KAVELO_TEST_DATA "/") + QString::fromLatin1(name);
}

// Opens without text mode, so CR and LF bytes arrive unchanged on each platform. A file that
// cannot be opened gives an empty array, just like an empty file.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Replaces what the file held before and reports a short write as false. The QFile goes out of
// scope on return, so the bytes are on hand for the loader that the caller starts next.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Line `number` (from 1) of a CR LF file, without its line end.
QByteArray lineOf(const QByteArray& file, int number)
{
    // Splitting at LF leaves the CR at the end of each line, and chopped(1) takes it off. The line
    // has to exist: value() gives an empty array past the end, and chopped(1) needs at least one
    // byte.
    return file.split('\n').value(number - 1).chopped(1);
}

QByteArray withLine(const QByteArray& file, int number, const QByteArray& text)
{
    // Expects a number from 1 to the line count. A final CR LF shows up as one more, empty element
    // of the list, so join() puts the last line end back.
    QList<QByteArray> lines = file.split('\n');
    lines[number - 1] = text + '\r';
    return lines.join('\n');
}

// Keeps the 27-byte label of a value line and puts `value` after it.
QByteArray withValue(const QByteArray& file, int number, const QByteArray& value)
{
    // The count is in bytes and fits because the labels are Latin-1: in "f\xfcr Messbereich  100
    // V/m : " the umlaut is one byte, which makes 27. In UTF-8 the cut would fall one byte short.
    return withLine(file, number, lineOf(file, number).left(27) + value);
}

// A calibration that no file of these tests holds, to see whether a call changed it.
Calibration sentinelCalibration()
{
    Calibration c;
    // These numbers have exact binary forms, so isSentinel() can compare them with ==. It repeats
    // the same literals, so change both functions together.
    c.rangeFactors.fill(7.0f);
    c.filterFactors.fill(8.0f);
    c.batteryFactor = 0.5f;
    c.serial = QStringLiteral("PREV");
    c.date = QStringLiteral("01.01.2000");
    c.axisFactors = {3.0f, 4.0f, 5.0f};
    return c;
}

// Checks each field that sentinelCalibration() sets. A new field of Calibration needs a value
// there and a comparison here, or a call could change it unnoticed.
bool isSentinel(const Calibration& c)
{
    for (float f : c.rangeFactors)
        if (f != 7.0f)
            return false;
    for (float f : c.filterFactors)
        if (f != 8.0f)
            return false;
    return c.batteryFactor == 0.5f && c.serial == QLatin1String("PREV") && c.date == QLatin1String("01.01.2000")
           && c.axisFactors.x == 3.0f && c.axisFactors.y == 4.0f && c.axisFactors.z == 5.0f;
}

// Serial and date differ from those in sentinelCalibration() on purpose of telling them apart:
// when a load keeps an old text, headerLines() can see whether it came from the boxes or from the
// live values.
FactorBoxTexts sentinelBoxes()
{
    FactorBoxTexts boxes;
    boxes.serial = QStringLiteral("OLD");
    boxes.date = QStringLiteral("02.02.2002");
    boxes.range.fill(QStringLiteral("7"));
    boxes.filter.fill(QStringLiteral("8"));
    boxes.battery = QStringLiteral("0,5");
    return boxes;
}

// Compares the texts themselves and not the numbers they stand for, so "1" and "1.0000" count as
// different.
bool operator==(const FactorBoxTexts& a, const FactorBoxTexts& b)
{
    return a.serial == b.serial && a.date == b.date && a.range == b.range && a.filter == b.filter
           && a.battery == b.battery;
}

// The roundtrip fixture's boxes in the given separator setting.
FactorBoxTexts fixtureBoxes(int flag)
{
    // Throughout these tests flag 0 means decimal comma and 1 means decimal point.
    const NumberFormat numbers = NumberFormat::withDecimalComma(flag == 0);
    FactorBoxTexts boxes;
    Calibration live;
    // A full path goes with an empty folder and false; other calls pass a folder, a bare file name
    // and true. A failure ends the program through qFatal, since QVERIFY returns without a value
    // and cannot be used in a function that has a result. The live values are dropped.
    if (auto error = loadFactorFile(QString(), fixture("roundtrip.KFA"), false, numbers, boxes, live))
        qFatal("%s", qPrintable(error->message()));
    return boxes;
}

// Box 0..8 range, 9..17 filter, 18 battery.
QString& boxText(FactorBoxTexts& boxes, int box)
{
    // The result refers into `boxes`, so a test can assign to it to change one box. Box 12, for
    // example, is filter[3]. Numbers from 18 up all end at the battery.
    if (box < 9)
        return boxes.range[static_cast<std::size_t>(box)];
    if (box < 18)
        return boxes.filter[static_cast<std::size_t>(box - 9)];
    return boxes.battery;
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot with the same name plus _data first
// to fill its table of rows. The tests share no state: each one builds its own boxes and live
// values and writes into its own temporary folder. Two ways of reading are covered, the editor's
// loadFactorFile(), which fills boxes and live values, and loadFactorsAtStart(), which fills live
// values alone. Load and save functions return an error that tests as false on success.
class TestFactorFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void shippedFiles();
    void lineEnds_data();
    void lineEnds();
    void commaFile_data();
    void commaFile();
    void lineElevenRounding_data();
    void lineElevenRounding();
    void startModeDoesNotRound();
    void headerLines_data();
    void headerLines();
    void brokenFileChangesNothing_data();
    void brokenFileChangesNothing();
    void saveWritesTodayAndSetsTablesOnly();
    void saveValueTexts_data();
    void saveValueTexts();
    void saveRefusesNonNumbers_data();
    void saveRefusesNonNumbers();
    void saveFailureLeavesNothingBehind_data();
    void saveFailureLeavesNothingBehind();
};

void TestFactorFile::roundTrip_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("flag");
    QTest::addColumn<QDate>("date");

    const QString shipped = QStringLiteral(KAVELO_DATA_DIR "/") + CurrentName;
    QTest::newRow("shipped, comma") << shipped << 0 << QDate(2026, 12, 1);
    QTest::newRow("shipped, point") << shipped << 1 << QDate(2026, 12, 1);
    QTest::newRow("fixture, comma") << fixture("roundtrip.KFA") << 0 << QDate(2025, 3, 17);
    QTest::newRow("fixture, point") << fixture("roundtrip.KFA") << 1 << QDate(2025, 3, 17);
}

// Editor load then save gives back the file byte for byte (same creation date).
void TestFactorFile::roundTrip()
{
    QFETCH(QString, path);
    QFETCH(int, flag);
    QFETCH(QDate, date);
    const NumberFormat numbers = NumberFormat::withDecimalComma(flag == 0);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    FactorBoxTexts boxes;
    Calibration live;
    const auto loaded = loadFactorFile(QString(), path, false, numbers, boxes, live);
    // The message argument may be evaluated even when the check passes, so it must not reach into
    // an empty result.
    QVERIFY2(!loaded, qPrintable(loaded ? loaded->message() : QString()));
    const auto saved = saveFactorFile(dir.path(), boxes, date, numbers, live);
    QVERIFY2(!saved, qPrintable(saved ? saved->message() : QString()));

    // Comparing raw bytes also covers line ends, label blanks and the encoding of the umlauts.
    QCOMPARE(readBytes(dir.filePath(CurrentName)), readBytes(path));
}

void TestFactorFile::shippedFiles()
{
    const NumberFormat numbers = NumberFormat::decimalComma();
    const QString dataDir = QStringLiteral(KAVELO_DATA_DIR);
    // The file of original factors and the current one have to be identical as shipped. The load
    // below then shows that the current one exists and can be read.
    QCOMPARE(readBytes(dataDir + QStringLiteral("/OriginaleFaktoren.KFA")),
             readBytes(dataDir + QLatin1Char('/') + CurrentName));

    // Starting from the sentinel values proves that the numbers checked below were read from the
    // file.
    Calibration live = sentinelCalibration();
    QVERIFY(!loadFactorsAtStart(dataDir, CurrentName, numbers, live));
    QCOMPARE(live.serial, QStringLiteral("DEMO"));
    QCOMPARE(live.date, QStringLiteral("01.12.2026"));
    for (std::size_t i = 0; i < 9; ++i) {
        QCOMPARE(live.rangeFactors[i], 1.0f);
        QCOMPARE(live.filterFactors[i], 1.0f);
    }
    QCOMPARE(live.batteryFactor, 0.01f);
    // QCOMPARE compares floats with a small relative tolerance, so the rounding of 0.01f does not
    // matter: 480 * 0.01 gives 4.8.
    QCOMPARE(480 * live.batteryFactor, 4.8f);
}

void TestFactorFile::lineEnds_data()
{
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::newRow("LF") << QByteArray("\n");
    QTest::newRow("CR") << QByteArray("\r");
    QTest::newRow("CR LF, no end after the last line") << QByteArray("\r\n");
}

// A file with any of the three line ends reads as the CR LF original does.
void TestFactorFile::lineEnds()
{
    QFETCH(QByteArray, lineEnd);
    const NumberFormat numbers = NumberFormat::decimalPoint();
    QTemporaryDir dir;
    const QString lfPath = dir.filePath(QStringLiteral("lf.KFA"));
    // For the third row the replacement changes nothing, and the difference comes from chop(2),
    // which takes the CR LF off the last line.
    QByteArray bytes = readBytes(fixture("roundtrip.KFA")).replace("\r\n", lineEnd);
    if (lineEnd == "\r\n")
        bytes.chop(2);
    QVERIFY(writeBytes(lfPath, bytes));

    FactorFileContents crlf;
    FactorFileContents lf;
    QVERIFY(!readFactorFile(fixture("roundtrip.KFA"), FactorReadMode::Start, numbers, crlf));
    const auto error = readFactorFile(lfPath, FactorReadMode::Start, numbers, lf);
    QVERIFY2(!error, qPrintable(error ? error->message() : QString()));
    QVERIFY(lf.texts == crlf.texts);
    // A fixed expected text makes sure that the two reads do not agree merely by both being empty.
    QCOMPARE(lf.texts.battery, QStringLiteral("0.0102"));
    QVERIFY(lf.rangeFactors == crlf.rangeFactors);
    QVERIFY(lf.filterFactors == crlf.filterFactors);
}

void TestFactorFile::commaFile_data()
{
    // The expected texts keep the digits of the file, as in "1,0000" with its trailing zeros. Only
    // the separator follows the setting.
    QTest::addColumn<int>("flag");
    QTest::addColumn<QString>("range0");
    QTest::addColumn<QString>("filter1");
    QTest::addColumn<QString>("battery");
    QTest::newRow("comma setting") << 0 << "0,9876"
                                   << "1,0000"
                                   << "0,0102";
    QTest::newRow("point setting") << 1 << "0.9876"
                                   << "1.0000"
                                   << "0.0102";
}

// A file written with decimal commas reads the same numbers in both settings.
void TestFactorFile::commaFile()
{
    QFETCH(int, flag);
    QFETCH(QString, range0);
    QFETCH(QString, filter1);
    QFETCH(QString, battery);
    const NumberFormat numbers = NumberFormat::withDecimalComma(flag == 0);
    Calibration live = sentinelCalibration();

    // Boxes and live values both start with other contents, so each match below must come from the
    // load.
    FactorBoxTexts boxes = sentinelBoxes();
    QVERIFY(!loadFactorFile(QString(), fixture("commas.KFA"), false, numbers, boxes, live));
    QCOMPARE(boxes.range[0], range0);
    QCOMPARE(boxes.filter[1], filter1);
    QCOMPARE(boxes.battery, battery);
    QCOMPARE(boxes.serial, QStringLiteral("K-20731"));
    QCOMPARE(boxes.date, QStringLiteral("17.03.2025"));

    const std::array<float, 9> range{0.9876f, 1.0213f, 1.05f, 1.1f, 0.998f, 1.002f, 0.95f, 1.0f, 1.25f};
    const std::array<float, 9> filter{0.9877f, 1.0f, 1.0125f, 0.9f, 1.07f, 0.875f, 1.1f, 0.93f, 1.5f};
    // Exact comparison: each number read must be the same float that the compiler makes of the
    // literal. The order is that of the boxes, not that of the lines in the file.
    QVERIFY(live.rangeFactors == range);
    QVERIFY(live.filterFactors == filter);
    QCOMPARE(live.batteryFactor, 0.0102f);
    QCOMPARE(live.serial, QStringLiteral("K-20731"));
    QCOMPARE(live.date, QStringLiteral("17.03.2025"));
}

void TestFactorFile::lineElevenRounding_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("flag");
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("number");

    // Rounding to four decimals turns 0.987654 into 0.9877, and both the box text and the live
    // number take the rounded value.
    QTest::newRow("0.987654, comma") << QByteArray("0.987654") << 0 << "0,9877" << 0.9877f;
    QTest::newRow("0.987654, point") << QByteArray("0.987654") << 1 << "0.9877" << 0.9877f;
    // Trailing zeros go as well on this line, so 1.0000 is shown as 1.
    QTest::newRow("1.0000, comma") << QByteArray("1.0000") << 0 << "1" << 1.0f;
    // The file has a comma while the setting is a point: the reader accepts it and the box shows
    // 2.5.
    QTest::newRow("2,50000 in the file") << QByteArray("2,50000") << 1 << "2.5" << 2.5f;
    // -0.00004 rounds to zero and must not be shown as "-0". The tolerance of QCOMPARE is
    // relative, so an expected 0 matches nothing but zero.
    QTest::newRow("rounds to zero") << QByteArray("-0.00004") << 0 << "0" << 0.0f;
}

// The editor keeps the X factor of filter 0 to four decimals; the other boxes show the
// file's text with the user's separator.
void TestFactorFile::lineElevenRounding()
{
    QFETCH(QByteArray, value);
    QFETCH(int, flag);
    QFETCH(QString, text);
    QFETCH(float, number);
    const NumberFormat numbers = NumberFormat::withDecimalComma(flag == 0);
    QTemporaryDir dir;
    QVERIFY(writeBytes(dir.filePath(CurrentName), withValue(readBytes(fixture("line11.KFA")), 11, value)));

    FactorBoxTexts boxes;
    Calibration live;
    QVERIFY(!loadFactorFile(dir.path(), CurrentName, true, numbers, boxes, live));
    QCOMPARE(boxes.filter[0], text);
    QCOMPARE(live.filterFactors[0], number);
    const QChar sep = numbers.separator();
    // filter[1] and filter[3] are the counterexamples: trailing zeros and six decimals both
    // survive there, and the live number keeps its full precision.
    QCOMPARE(boxes.filter[1], QStringLiteral("1.0000").replace(QLatin1Char('.'), sep));
    QCOMPARE(boxes.filter[3], QStringLiteral("0.987654").replace(QLatin1Char('.'), sep));
    QVERIFY(live.filterFactors[3] == 0.987654f);
}

// Reads the same fixture as lineElevenRounding(), but by the start-up path. There the live number
// stays 0.987654 instead of becoming 0.9877.
void TestFactorFile::startModeDoesNotRound()
{
    const NumberFormat numbers = NumberFormat::decimalComma();
    Calibration live;
    QVERIFY(!loadFactorsAtStart(QStringLiteral(KAVELO_TEST_DATA), QStringLiteral("line11.KFA"), numbers, live));
    QVERIFY(live.filterFactors[0] == 0.987654f);

    FactorFileContents contents;
    QVERIFY(!readFactorFile(fixture("line11.KFA"), FactorReadMode::Start, numbers, contents));
    // The text is not rounded either, though its separator still follows the comma setting.
    QCOMPARE(contents.texts.filter[0], QStringLiteral("0,987654"));
}

void TestFactorFile::headerLines_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QString>("editorText"); // box and live text after the editor's load
    QTest::addColumn<QString>("startText"); // live text after the start-up read

    // The boxes hold "OLD" / "02.02.2002", the live texts "PREV" / "01.01.2000".
    QTest::newRow("serial: empty line") << 2 << QByteArray() << true << "OLD"
                                        << "PREV";
    QTest::newRow("serial: 14 characters") << 2 << QByteArray("Seriennummer  ") << true << "OLD"
                                           << "PREV";
    // These rows test the limits of the line length. With 14 characters the line still counts as
    // having no entry, with 15 or 18 it is an error, and with 19, the full label, it is valid and
    // gives an empty text. For rows that are not readable the two expected texts are not looked
    // at.
    QTest::newRow("serial: 15 characters") << 2 << QByteArray("Seriennummer   ") << false << ""
                                           << "";
    QTest::newRow("serial: 18 characters") << 2 << QByteArray("Seriennummer     :") << false << ""
                                           << "";
    QTest::newRow("serial: label alone") << 2 << QByteArray("Seriennummer     : ") << true << ""
                                         << "";
    // The blank after the serial number belongs to the text and is not trimmed.
    QTest::newRow("serial: text with trailing blank") << 2 << QByteArray("Seriennummer     : A-7 ") << true << "A-7 "
                                                      << "A-7 ";
    QTest::newRow("date: empty line") << 3 << QByteArray() << true << "02.02.2002"
                                      << "01.01.2000";
    QTest::newRow("date: 16 characters") << 3 << QByteArray("Erstellungsdatum") << false << ""
                                         << "";
}

void TestFactorFile::headerLines()
{
    QFETCH(int, number);
    QFETCH(QByteArray, line);
    QFETCH(bool, readable);
    QFETCH(QString, editorText);
    QFETCH(QString, startText);
    const NumberFormat numbers = NumberFormat::decimalPoint();
    QTemporaryDir dir;
    QVERIFY(writeBytes(dir.filePath(CurrentName), withLine(readBytes(fixture("roundtrip.KFA")), number, line)));

    Calibration live = sentinelCalibration();
    // Captures by reference, so each call sees the state of `live` at that moment, after the
    // editor's load as well as after the start-up read.
    const auto liveText = [&] { return number == 2 ? live.serial : live.date; };
    FactorBoxTexts boxes = sentinelBoxes();
    const auto editorError = loadFactorFile(dir.path(), CurrentName, true, numbers, boxes, live);
    QCOMPARE(!editorError, readable);
    if (readable) {
        QCOMPARE(number == 2 ? boxes.serial : boxes.date, editorText);
        QCOMPARE(liveText(), editorText);
        // A changed header line must not keep the factors further down from being read.
        QCOMPARE(boxes.range[0], QStringLiteral("0.9876"));
    } else {
        QCOMPARE(editorError->line, number);
        QVERIFY(boxes == sentinelBoxes());
        QVERIFY(isSentinel(live));
    }

    // The editor's load may have changed `live`. Without this reset the start-up read would keep
    // OLD instead of the PREV that the table expects.
    live = sentinelCalibration();
    const auto startError = loadFactorsAtStart(dir.path(), CurrentName, numbers, live);
    QCOMPARE(!startError, readable);
    if (readable) {
        QCOMPARE(liveText(), startText);
        QCOMPARE(live.rangeFactors[0], 0.9876f);
    } else {
        QCOMPARE(startError->line, number);
        QVERIFY(isSentinel(live));
    }
}

void TestFactorFile::brokenFileChangesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("line");

    QTest::newRow("missing file") << "missing.KFA" << 0;
    QTest::newRow("20 lines") << "truncated.KFA" << 21;
    QTest::newRow("value line without value") << "shortvalue.KFA" << 25;
    QTest::newRow("not a number on line 28") << "notanumber.KFA" << 28;
}

// A file that fails anywhere leaves the boxes and every live value as they were.
void TestFactorFile::brokenFileChangesNothing()
{
    QFETCH(QString, name);
    QFETCH(int, line);
    const NumberFormat numbers = NumberFormat::decimalPoint();
    const QString dataDir = QStringLiteral(KAVELO_TEST_DATA);

    Calibration live = sentinelCalibration();
    FactorBoxTexts boxes = sentinelBoxes();
    const auto editorError = loadFactorFile(dataDir, name, true, numbers, boxes, live);
    QVERIFY(editorError);
    QCOMPARE(editorError->line, line);
    // Only the last part of the path is compared, so the error may carry the full path.
    QCOMPARE(QFileInfo(editorError->file).fileName(), name);
    QVERIFY(editorError->message().contains(name));
    // The message names a line just for errors that have one; a missing file has none.
    if (line > 0)
        QVERIFY(editorError->message().contains(QStringLiteral("Zeile %1:").arg(line)));
    QVERIFY(boxes == sentinelBoxes());
    QVERIFY(isSentinel(live));

    // `live` needs no reset here, because a failed QVERIFY above would have ended the test.
    const auto startError = loadFactorsAtStart(dataDir, name, numbers, live);
    QVERIFY(startError);
    QCOMPARE(startError->line, line);
    QVERIFY(isSentinel(live));
}

void TestFactorFile::saveWritesTodayAndSetsTablesOnly()
{
    const NumberFormat numbers = NumberFormat::decimalComma();
    QTemporaryDir dir;
    FactorBoxTexts boxes = fixtureBoxes(0);
    // One box differs from the fixture, so the check of rangeFactors[4] below shows that the table
    // was filled from the boxes handed to the save.
    boxes.range[4] = QStringLiteral("1,5");
    Calibration live = sentinelCalibration();

    // The date written is the argument of the call; the date box of the fixture still says
    // 17.03.2025.
    QVERIFY(!saveFactorFile(dir.path(), boxes, QDate(2026, 12, 24), numbers, live));
    QCOMPARE(lineOf(readBytes(dir.filePath(CurrentName)), 3), QByteArray("Erstellungsdatum : 24.12.2026"));
    QCOMPARE(live.rangeFactors[4], 1.5f);
    QCOMPARE(live.filterFactors[0], 0.9877f);
    // Battery, serial, date and axis factors belong to the last load.
    QCOMPARE(live.batteryFactor, 0.5f);
    QCOMPARE(live.serial, QStringLiteral("PREV"));
    QCOMPARE(live.date, QStringLiteral("01.01.2000"));
    QCOMPARE(live.axisFactors.x, 3.0f);

    // A load after the save is what brings the new date into the live values and the box.
    FactorBoxTexts reloaded = sentinelBoxes();
    QVERIFY(!loadFactorFile(dir.path(), CurrentName, true, numbers, reloaded, live));
    QCOMPARE(reloaded.date, QStringLiteral("24.12.2026"));
    QCOMPARE(live.date, QStringLiteral("24.12.2026"));
}

void TestFactorFile::saveValueTexts_data()
{
    QTest::addColumn<int>("flag");
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("line");

    // The expected lines are Latin-1 bytes, with \xfc for the umlaut. The escape ends there
    // because the r that follows is not a hex digit.
    QTest::newRow("comma becomes point") << 0 << 1 << "1,25" << QByteArray("f\xfcr Messbereich  100 V/m : 1.25");
    QTest::newRow("point setting unchanged") << 1 << 1 << "1.25" << QByteArray("f\xfcr Messbereich  100 V/m : 1.25");
    // Box 1 keeps its leading blank: one blank ends the label and the second one belongs to the
    // text. The next row shows box 2, where blanks on both sides are cut.
    QTest::newRow("blanks kept") << 0 << 1 << " 2,5" << QByteArray("f\xfcr Messbereich  100 V/m :  2.5");
    QTest::newRow("X 10 V/m trimmed") << 0 << 2 << " 1,5 " << QByteArray("f\xfcr Messbereich   10 V/m : 1.5");
    QTest::newRow("filter Z f > 2 kHz") << 1 << 17 << "0.5" << QByteArray("f\xfcr MessFilter  >  1 KHz : 0.5");
    QTest::newRow("battery trimmed") << 0 << 18 << " 0,01 " << QByteArray("Batteriekalibrierfaktor  : 0.01");
}

void TestFactorFile::saveValueTexts()
{
    QFETCH(int, flag);
    QFETCH(int, box);
    QFETCH(QString, text);
    QFETCH(QByteArray, line);
    QTemporaryDir dir;
    FactorBoxTexts boxes = fixtureBoxes(flag);
    // Only this box is changed; the others keep valid texts in the same separator setting, so the
    // save cannot fail because of them.
    boxText(boxes, box) = text;
    const NumberFormat numbers = NumberFormat::withDecimalComma(flag == 0);

    Calibration live;
    QVERIFY(!saveFactorFile(dir.path(), boxes, QDate(2025, 3, 17), numbers, live));
    // Turns the box number into a line number with the tables of the calibration code, since range
    // and filter lines alternate in groups in the file and box order is not line order.
    const int number = box < 9    ? RangeFactorLines[static_cast<std::size_t>(box)]
                       : box < 18 ? FilterFactorLines[static_cast<std::size_t>(box - 9)]
                                  : BatteryFactorLine;
    QCOMPARE(lineOf(readBytes(dir.filePath(CurrentName)), number), line);

    // What was written reads back in the other setting too.
    QVERIFY(!loadFactorsAtStart(dir.path(), CurrentName, NumberFormat::withDecimalComma(flag != 0), live));
}

void TestFactorFile::saveRefusesNonNumbers_data()
{
    QTest::addColumn<int>("flag");
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");

    QTest::newRow("letters") << 1 << 4 << "abc" << 17;
    QTest::newRow("empty filter box") << 1 << 17 << "" << 29;
    QTest::newRow("battery") << 0 << 18 << "x" << 32;
    // The save is stricter than the load: a file may use either separator, but a box has to use
    // the one of the setting.
    QTest::newRow("point in comma setting") << 0 << 0 << "1.5" << 8;
    QTest::newRow("two commas") << 0 << 9 << "1,2,3" << 11;
    // 1e50 is a valid number for a double but beyond the largest float, about 3.4e38.
    QTest::newRow("too large for a float") << 1 << 2 << "1e50" << 10;
    // Written as it stands, the line break would push all later lines down by one, and the reader
    // finds its values by line number.
    QTest::newRow("line break") << 1 << 12 << "1.5\n" << 19;
}

// A refused save leaves the previous file byte-identical and the tables as they were.
void TestFactorFile::saveRefusesNonNumbers()
{
    QFETCH(int, flag);
    QFETCH(int, box);
    QFETCH(QString, text);
    QFETCH(int, line);
    QTemporaryDir dir;
    const QByteArray previous = readBytes(fixture("roundtrip.KFA"));
    QVERIFY(writeBytes(dir.filePath(CurrentName), previous));
    FactorBoxTexts boxes = fixtureBoxes(flag);
    boxText(boxes, box) = text;
    const NumberFormat numbers = NumberFormat::withDecimalComma(flag == 0);
    Calibration live = sentinelCalibration();

    // The date differs from the 17.03.2025 in the previous file, so even a rewrite with otherwise
    // equal contents would show up in the byte comparison.
    const auto error = saveFactorFile(dir.path(), boxes, QDate(2026, 12, 24), numbers, live);
    QVERIFY(error);
    QCOMPARE(error->line, line);
    QVERIFY(error->message().contains(CurrentName));
    QCOMPARE(readBytes(dir.filePath(CurrentName)), previous);
    // The folder may hold nothing but the old file, so a temporary file left by the refused save
    // would fail here.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{CurrentName});
    // A successful save sets the factor tables in `live`, so unchanged tables show that the
    // refusal came before that step.
    QVERIFY(isSentinel(live));
}

void TestFactorFile::saveFailureLeavesNothingBehind_data()
{
    QTest::addColumn<QString>("setup");
    // This row needs no preparation: the folder "program" is simply never created.
    QTest::newRow("missing folder") << "missing";
    QTest::newRow("folder is a file") << "file";
    QTest::newRow("factor file is a folder") << "target";
}

void TestFactorFile::saveFailureLeavesNothingBehind()
{
    QFETCH(QString, setup);
    QTemporaryDir dir;
    QString programDir = dir.filePath(QStringLiteral("program"));
    if (setup == QLatin1String("file")) {
        QVERIFY(writeBytes(programDir, "not a folder"));
    } else if (setup == QLatin1String("target")) {
        // A folder in the factor file's place cannot be replaced.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("program/") + CurrentName));
    }
    // Lists the temporary folder and the program folder inside it, so a newly created folder shows
    // up as well as a leftover file. QDir gives an empty list for a path that is no folder, so the
    // call works for each of the three rows.
    const auto listing = [&] {
        return QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
               + QDir(programDir).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    };
    const QStringList before = listing();
    // The box texts are valid for the point setting, which leaves the target path as the cause of
    // the failure.
    const FactorBoxTexts boxes = fixtureBoxes(1);
    const NumberFormat numbers = NumberFormat::decimalPoint();
    Calibration live = sentinelCalibration();

    const auto error = saveFactorFile(programDir, boxes, QDate(2026, 12, 24), numbers, live);
    QVERIFY(error);
    QCOMPARE(error->line, 0);
    QCOMPARE(QFileInfo(error->file).fileName(), CurrentName);
    QVERIFY(!error->reason.isEmpty());
    QCOMPARE(listing(), before);
    QVERIFY(isSentinel(live));
}

// Provides a main() with a QCoreApplication, which is enough here because the tests open no
// windows and need no display.
QTEST_GUILESS_MAIN(TestFactorFile)
#include "tst_factorfile.moc"
