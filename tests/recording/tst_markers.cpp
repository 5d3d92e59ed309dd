// SPDX-License-Identifier: GPL-3.0-or-later
// Markers of a recording: the companion file read, written and found again, a damaged one that
// costs only its bad lines, the stretches between markers against a hand computation, the
// CSV's marker lines and column, and the stretches without the probe the file keeps too.
#include "../support/filelines.h"

#include "common/programtexts.h"
#include "common/settingsinforce.h"
#include "common/texttable.h"
#include "recordingdata/markers.h"
#include "recordingdata/recordingcsv.h"
#include "recordingdata/recordingfiles.h"
#include "recordingdata/recordingreport.h"
#include "recordingdata/recordingstats.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace kavelo;
using namespace Qt::StringLiterals;

namespace {

const QString Fixture = QStringLiteral(KAVELO_TEST_DATA "/marked.dat");

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

RecordingData readFixture()
{
    auto read = readRecordingFile(Fixture);
    if (auto* error = std::get_if<QString>(&read))
        qFatal("%s", qPrintable(*error));
    return std::get<RecordingData>(std::move(read));
}

} // namespace

class TestMarkers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void companionBesideTheDataFile_data()
    {
        QTest::addColumn<QString>("recording");
        QTest::addColumn<QString>("companion");
        QTest::newRow("dat") << u"/m/Schlafzimmer.dat"_s << u"/m/Schlafzimmer.marks"_s;
        QTest::newRow("protocol") << u"/p/Protokoll.tmp"_s << u"/p/Protokoll.marks"_s;
        QTest::newRow("dots in the name") << u"/m/Bett 2.1.dat"_s << u"/m/Bett 2.1.marks"_s;
        QTest::newRow("no suffix") << u"/m/Nacht"_s << u"/m/Nacht.marks"_s;
    }
    void companionBesideTheDataFile()
    {
        QFETCH(QString, recording);
        QFETCH(QString, companion);
        QCOMPARE(markerFilePath(recording), companion);
    }

    // Every marker back as written, in time order and numbered so, whatever its text holds; no
    // markers leave no file (and take a stale one away).
    void writtenMarkersReadBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"a.marks"_s);
        const QVector<Marker> markers{{7, 3723004, u"Netzfreischalter ein"_s},
                                      {3, 1500, u"F3 aus\tund\nFI"_s},
                                      {9, 1500, u"„gleichzeitig“ ✓"_s},
                                      {1, 45000000, QString()}};
        QVERIFY(!writeMarkerFile(path, markers, {}));
        const QByteArray bytes = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QCOMPARE(bytes.left(28), QByteArray("1\t0:00:01.500\tF3 aus\tund FI\n"));
        const MarkerFileContent back = readMarkerFile(path);
        QCOMPARE(back.notice, QString());
        QCOMPARE(back.markers.size(), 4);
        const QList<std::tuple<int, qint64, QString>> expected{{1, 1500, u"F3 aus\tund FI"_s},
                                                               {2, 1500, u"„gleichzeitig“ ✓"_s},
                                                               {3, 3723004, u"Netzfreischalter ein"_s},
                                                               {4, 45000000, QString()}};
        for (int i = 0; i < 4; ++i) {
            const Marker& m = back.markers[i];
            QCOMPARE(std::tuple(m.number, m.msecsFromStart, m.text), expected[i]);
        }
        QVERIFY(!writeMarkerFile(path, {}, {}));
        QVERIFY(!QFile::exists(path));
        const MarkerFileContent none = readMarkerFile(path);
        QVERIFY(none.markers.isEmpty() && none.notice.isEmpty());
    }

    // What the writer writes the reader takes: markers up to the reader's limit are written and
    // read back whole; more are refused with the reason, and the older file stays as it was.
    void writerKeepsToTheReadersLimit()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"a.marks"_s);
        QVector<Marker> markers;
        const QString text(200, u'a');
        const auto add = [&] { markers.push_back({0, qint64(markers.size()) * 1000, text}); };
        // Close below the limit at once, then a marker at a time past it.
        while (markers.size() < 1024 * 1024 / 220)
            add();
        while (markerFileBytes(markers).size() <= 1024 * 1024)
            add();
        const Marker over = markers.takeLast();
        QVERIFY(!writeMarkerFile(path, markers, {}));
        const QByteArray written = readAll(path);
        QCOMPARE(readMarkerFile(path).markers.size(), markers.size());
        const auto refused = writeMarkerFile(path, markers << over, {});
        QVERIFY(refused);
        QCOMPARE(*refused,
                 textOrDesign(TextId::MarkersNotSaved)
                     .arg(QDir::toNativeSeparators(path), textOrDesign(TextId::MarkerFileTooLarge).arg(1024 * 1024)));
        QCOMPARE(readAll(path), written);
    }

    // A damaged companion file opens: its good lines are the markers, the first bad line is
    // named; one that cannot be read at all says so. Neither costs the recording.
    void damagedCompanionFileIsNamed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("markers");
        QTest::addColumn<int>("badLine");
        QTest::newRow("good, CR LF, blank line") << QByteArray("1\t0:00:05\tA\r\n\r\n2\t0:00:10.25\tB\r\n") << 2 << 0;
        // A line an editor took the trailing tab of: a marker without text.
        QTest::newRow("no text field") << QByteArray("1\t0:00:05\n2\t0:00:06\tB\n") << 2 << 0;
        // The recording's 12 lines end at 13 s.
        QTest::newRow("after the recording's end") << QByteArray("1\t0:00:05\tA\n2\t1:00:00.25\tB\n") << 1 << 2;
        QTest::newRow("number missing") << QByteArray("1\t0:00:05\tA\n\t0:00:06\tB\n") << 1 << 2;
        QTest::newRow("minutes 60") << QByteArray("1\t0:60:00\tA\n2\t0:00:06\tB\n") << 1 << 1;
        QTest::newRow("fraction of four digits") << QByteArray("1\t0:00:05.1234\tA\n") << 0 << 1;
        QTest::newRow("only one field") << QByteArray("1\n2\t0:00:06\tB\n") << 1 << 1;
        QTest::newRow("not UTF-8") << QByteArray("1\t0:00:05\tA\n2\t0:00:06\tF3 \xe4us\n") << 1 << 2;
        QTest::newRow("cut in the middle") << QByteArray("1\t0:00:05\tA\n2\t0:0") << 1 << 2;
    }
    void damagedCompanionFileIsNamed()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, markers);
        QFETCH(int, badLine);
        QTemporaryDir dir;
        const QString data = dir.filePath(u"n.dat"_s);
        QVERIFY(QFile::copy(Fixture, data));
        QVERIFY(writeBytes(markerFilePath(data), bytes));
        auto read = readRecordingFile(data);
        QVERIFY(std::holds_alternative<RecordingData>(read));
        const RecordingData& r = std::get<RecordingData>(read);
        QCOMPARE(r.lines.size(), std::size_t(12));
        QCOMPARE(r.markers.size(), markers);
        if (badLine == 0) {
            QCOMPARE(r.markerNotice, QString());
            return;
        }
        QVERIFY2(r.markerNotice.contains(u" %1 "_s.arg(badLine)), qPrintable(r.markerNotice));
        QVERIFY2(r.markerNotice.contains(QDir::toNativeSeparators(markerFilePath(data))), qPrintable(r.markerNotice));
    }
    void unreadableCompanionFileIsNamed()
    {
        QTemporaryDir dir;
        const QString data = dir.filePath(u"n.dat"_s);
        QVERIFY(QFile::copy(Fixture, data));
        QVERIFY(QDir().mkpath(markerFilePath(data))); // a folder in its place
        auto read = readRecordingFile(data);
        QVERIFY(std::holds_alternative<RecordingData>(read));
        const RecordingData& r = std::get<RecordingData>(read);
        QVERIFY(r.markers.isEmpty());
        QVERIFY2(r.markerNotice.contains(QDir::toNativeSeparators(markerFilePath(data))), qPrintable(r.markerNotice));
        // Writing markers there fails with the file named, and the folder stays.
        const auto error = writeMarkerFile(markerFilePath(data), {{1, 0, u"x"_s}}, {});
        QVERIFY(error && error->contains(QDir::toNativeSeparators(markerFilePath(data))));
    }

    // The fixture: resultants 10 12 11 | 50 52 48 | 51 5 6 4 7 5 at 1 s, markers at 3.5 s
    // ("F3 aus") and 7 s ("Netzfreischalter ein"); the line at 7 s opens the third stretch. Its
    // companion file's third line is bad.
    void stretchesBetweenMarkers()
    {
        const RecordingData data = readFixture();
        QVERIFY2(data.markerNotice.contains(u" 3 "_s), qPrintable(data.markerNotice));
        QCOMPARE(data.markers.size(), 2);
        const std::vector<Segment> s = recordingSegments(data, data.markers);
        QCOMPARE(s.size(), std::size_t(3));
        const QList<std::tuple<qint64, qint64, QString, int, double, double, double>> expected{
            {0, 3500, QString(), 3, 11.0, 11.0, 12.0},
            {3500, 7000, u"F3 aus"_s, 3, 50.0, 50.0, 52.0},
            {7000, 12000, u"Netzfreischalter ein"_s, 6, 13.0, 5.5, 51.0}};
        for (std::size_t i = 0; i < 3; ++i) {
            const Segment& g = s[i];
            QCOMPARE(std::tuple(g.fromMsecs, g.toMsecs, g.text, g.resultant.count, g.resultant.mean, g.resultant.median,
                                g.resultant.max),
                     expected[qsizetype(i)]);
        }
        QVERIFY(recordingSegments(data, {}).empty());
        // The report's table of them: the opening marker's number, times to the second.
        const ReportTable t = segmentTable(s, nullptr, Language::German, NumberFormat::decimalPoint());
        QCOMPARE(t.rows.at(1), (QStringList{u"1"_s, u"0:00:03"_s, u"0:00:07"_s, u"F3 aus"_s, u"3"_s, u"50.00"_s,
                                            u"50.00"_s, u"52.00"_s}));
        QCOMPARE(t.rows.at(2).mid(4), (QStringList{u"6"_s, u"13.00"_s, u"5.50"_s, u"51.00"_s}));
    }

    // The report of a recording with markers has their stretches, also when the data was parsed
    // without them (a reader that knows nothing of markers): it looks beside the file. One
    // without markers has none.
    void reportShowsTheStretches_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("rows");
        QTest::newRow("read with its markers") << u"read"_s << 3;
        QTest::newRow("parsed without them") << u"parsed"_s << 3;
        QTest::newRow("no markers") << u"none"_s << 0;
    }
    void reportShowsTheStretches()
    {
        QFETCH(QString, how);
        QFETCH(int, rows);
        RecordingData data = readFixture();
        if (how != u"read"_s) {
            QFile f(Fixture);
            QVERIFY(f.open(QIODevice::ReadOnly));
            data = std::get<RecordingData>(parseRecordingFile(f.readAll(), Fixture));
        }
        if (how == u"none"_s)
            readMarkersOf(data, u"/no/such/folder/x.dat"_s);
        const ReportDocument doc =
            recordingReport(data, Fixture, Language::German, NumberFormat::decimalPoint(), nullptr, QDateTime());
        const ReportTable* stretches = nullptr;
        for (std::size_t i = 0; i + 1 < doc.blocks.size(); ++i)
            if (doc.blocks[i].kind == ReportBlock::Kind::Heading
                && doc.blocks[i].text.startsWith(u"Abschnitte zwischen den Marken"_s))
                stretches = &doc.blocks[i + 1].table;
        QCOMPARE(stretches ? int(stretches->rows.size()) : 0, rows);
    }

    // The CSV of a recording with markers: a "# marker" line each and the marker's number on the
    // row nearest to its time (3.5 s: of rows 3 and 4 the later); without markers, the CSV as it
    // always was.
    void csvCarriesTheMarkers()
    {
        RecordingData data = readFixture();
        const QByteArray csv = recordingCsv(data, NumberFormat::decimalPoint());
        QVERIFY2(csv.contains("\r\n# marker,1,2024-12-14T10:15:03.500,F3 aus\r\n"
                              "# marker,2,2024-12-14T10:15:07,Netzfreischalter ein\r\n"
                              "time,resultant,x,y,z,overflow,marker\r\n"),
                 csv.constData());
        QVERIFY(csv.contains("\r\n2024-12-14T10:15:03,11.0,6.6,8.8,0.0,0,\r\n"));
        QVERIFY(csv.contains("\r\n2024-12-14T10:15:04,50.0,30.0,40.0,0.0,0,1\r\n"));
        QVERIFY(csv.contains("\r\n2024-12-14T10:15:07,51.0,30.6,40.8,0.0,0,2\r\n"));
        QCOMPARE(csv.count(",0,\r\n"), 10);

        const QByteArray semicolon = recordingCsv(data, NumberFormat::decimalComma());
        QVERIFY(semicolon.contains("\r\n2024-12-14T10:15:04;50,0;30,0;40,0;0,0;0;1\r\n"));

        data.markers.clear();
        const QByteArray plain = recordingCsv(data, NumberFormat::decimalPoint());
        QVERIFY(!plain.contains("marker"));
        QVERIFY(plain.contains("\r\ntime,resultant,x,y,z,overflow\r\n2024-12-14T10:15:01,10.0,6.0,8.0,0.0,0\r\n"));
    }

    // Stretches without the probe in the companion file: their lines (the fixture's resultants
    // 10 12 11 | 50 52 48 | 51 5 6 4 7 5 at 1 s) are in no number, neither the statistics nor
    // the stretches between markers nor the bands; the report says how many seconds and when. A
    // line that is no such stretch is named like a bad marker line.
    void stretchesWithoutTheProbeCountInNoNumber_data()
    {
        QTest::addColumn<QByteArray>("companion");
        QTest::addColumn<int>("stretches");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("median");
        QTest::addColumn<QString>("said");
        QTest::addColumn<bool>("notice");
        QTest::newRow("none") << QByteArray("1\t0:00:03.500\tF3 aus\n") << 0 << 12 << 10.5 << QString() << false;
        QTest::newRow("lines 4 to 6")
            << QByteArray("1\t0:00:03.500\tF3 aus\nSonde getrennt\t0:00:03.000\t0:00:06.000\n") << 1 << 9 << 7.0
            << u"Sonde getrennt: 3 s fehlen (von 0:00:03 bis 0:00:06); sie zählen in keiner Zahl mit."_s << false;
        QTest::newRow("a tab at the end, CR LF, no fraction")
            << QByteArray("Sonde getrennt\t0:00:03\t0:00:06\t\r\n") << 1 << 9 << 7.0
            << u"Sonde getrennt: 3 s fehlen (von 0:00:03 bis 0:00:06); sie zählen in keiner Zahl mit."_s << false;
        QTest::newRow("two, out of order")
            << QByteArray("Sonde getrennt\t0:00:10.000\t0:00:12.000\nSonde getrennt\t0:00:00.000\t0:00:01.000\n") << 2
            << 9 << 12.0
            << u"Sonde getrennt: 3 s fehlen (von 0:00:00 bis 0:00:01; von 0:00:10 bis 0:00:12); sie zählen in keiner "
               u"Zahl mit."_s
            << false;
        QTest::newRow("ends before it begins")
            << QByteArray("Sonde getrennt\t0:00:06.000\t0:00:03.000\n") << 0 << 12 << 10.5 << QString() << true;
        QTest::newRow("another word") << QByteArray("Sonde weg\t0:00:03.000\t0:00:06.000\n") << 0 << 12 << 10.5
                                      << QString() << true;
    }
    void stretchesWithoutTheProbeCountInNoNumber()
    {
        QFETCH(QByteArray, companion);
        QFETCH(int, stretches);
        QFETCH(int, count);
        QFETCH(double, median);
        QFETCH(QString, said);
        QFETCH(bool, notice);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"weg.dat"_s);
        QVERIFY(QFile::copy(Fixture, path));
        QVERIFY(writeBytes(markerFilePath(path), companion));
        auto read = readRecordingFile(path);
        QVERIFY(std::holds_alternative<RecordingData>(read));
        const RecordingData& data = std::get<RecordingData>(read);
        QCOMPARE(data.lines.size(), std::size_t(12)); // the data file is read as it is
        QCOMPARE(data.away.size(), stretches);
        QCOMPARE(!data.markerNotice.isEmpty(), notice);
        const StatisticsTable table = recordingStatistics(data);
        QCOMPARE(table[0].count, count);
        QCOMPARE(table[0].median, median);
        QCOMPARE(int(sortedResultants(data).size()), count);
        int inStretches = 0;
        for (const Segment& g : recordingSegments(data, {{1, 3500, u"F3 aus"_s}}))
            inStretches += g.resultant.count;
        QCOMPARE(inStretches, count);
        QCOMPARE(probeAwayText(data.away, Language::German), said);
        const ReportDocument doc =
            recordingReport(data, path, Language::German, NumberFormat::decimalPoint(), nullptr, QDateTime());
        const bool reported = std::any_of(doc.blocks.begin(), doc.blocks.end(), [&](const ReportBlock& b) {
            return b.kind == ReportBlock::Kind::Text && b.text == said;
        });
        QCOMPARE(reported, !said.isEmpty());
        // "Messwerte": the readings measured.
        QCOMPARE(doc.blocks.front().pairs.back(), (std::pair{u"Messwerte"_s, QString::number(count)}));

        // Written back as read: the stretches after the markers, and a file of stretches alone
        // stays.
        QVERIFY(!writeMarkerFile(markerFilePath(path), data.markers, data.away));
        QCOMPARE(readMarkerFile(markerFilePath(path)).away, data.away);
        QVERIFY(!writeMarkerFile(markerFilePath(path), {}, data.away));
        QCOMPARE(QFile::exists(markerFilePath(path)), stretches > 0);
    }
};

QTEST_GUILESS_MAIN(TestMarkers)
#include "tst_markers.moc"
