// SPDX-License-Identifier: GPL-3.0-or-later
// What the archive window will ask of the archive: clients, places and visits kept, moved and
// removed, and the earlier measurement of a place for the comparison before and after; on an
// SQLite file, and once more on a PostgreSQL server (KAVELO_TEST_POSTGRES).
#include "../support/postgresserver.h"
#include "archive/archive.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kavelo;

namespace {

QByteArray recordingFile(const QDate& day, const QString& place, int value)
{
    QString text = QString("Messung    \tAufzeichnung\r\nSoftware V.\t2.0\r\nDatum      \t%1 10:00:00\r\n"
                           "Ort        \t%2\r\nBearbeiter \tAnna\r\nKommentar  \t\r\n-----------\r\n"
                           "Bereich    \t100 V/m\r\nIntervall  \t1 sec\r\nDauer      \t2 min\r\n"
                           "Mittelung  \t1 Wert(e)\r\nFilter     \tf < 30 Hz\r\n-----------\r\n"
                           "Datum     \tZeit    \tErsatz\tX\tY\tZ\r\n")
                       .arg(day.toString("dd.MM.yy"), place);
    for (int i = 1; i <= 5; ++i)
        text += QString("%1\t10:00:0%2\t%3,0\t1,0\t2,0\t3,0\r\n").arg(day.toString("dd.MM.yy")).arg(i).arg(value + i);
    return text.toLatin1();
}

QByteArray gridFile(const QDate& day)
{
    QByteArray text = "Messung    \tRastermessung\r\nSoftware V.\t2.0\r\nDatum      \t"
                      + day.toString("dd.MM.yy").toLatin1()
                      + " 11:00:00\r\nOrt        \tBett\r\nBearbeiter \tAnna\r\nKommentar  \t\r\n-----------\r\n"
                        "Bereich    \t100 V/m\r\nFilter     \tf < 30 Hz\r\n-----------\r\nPunkt\tErsatz\tX\tY\tZ\r\n";
    for (int k = 1; k <= 9; ++k)
        text += QByteArray::number(k) + "\t5.00\t5.00\t0.00\t0.00\r\n";
    return text;
}

template <typename T> T must(std::variant<T, QString> result)
{
    if (const auto* error = std::get_if<QString>(&result))
        qFatal("%s", qPrintable(*error));
    return std::get<T>(std::move(result));
}

// Opens an empty archive for one case: a file in `dir`, or a database of its own on the server.
std::unique_ptr<Archive> emptyArchive(const QTemporaryDir& dir)
{
    const auto& server = testsupport::PostgresServer::ofThisRun();
    ArchiveLocation location;
    location.path = dir.filePath("a.sqlite");
    if (server.used()) {
        QString why;
        location.engine = archivesql::Engine::Postgres;
        location.server = {server.host, server.port, server.freshDatabase(&why), server.user};
        if (location.server.database.isEmpty())
            qFatal("%s", qPrintable(why));
    }
    return must(Archive::open(location));
}

} // namespace

class TestArchive : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void clientsPlacesAndVisits();
    void earlierMeasurementOfThePlace();
    void serverBackAfterItWentAway();
};

void TestArchive::initTestCase()
{
    if (const auto& server = testsupport::PostgresServer::ofThisRun(); !server.skip.isEmpty())
        QSKIP(qPrintable("no PostgreSQL server: " + server.skip));
}

void TestArchive::clientsPlacesAndVisits()
{
    QTemporaryDir dir;
    auto archive = emptyArchive(dir);
    const qint64 huber = must(archive->addClient({0, "Huber", "Hauptstr. 1", "", "", ""}));
    const qint64 maier = must(archive->addClient({0, "Maier", "", "", "", ""}));
    QVERIFY(archive->addClient({0, "  ", "", "", "", ""}).index() == 1); // a client needs a name
    const qint64 bed = must(archive->addPlace({0, huber, "Schlafzimmer Kind", "1. Stock"}));
    const QDate day(2026, 5, 11);
    const qint64 visit = must(archive->addVisit({0, huber, day, day, "Erster Besuch", "Anna", ""}));
    ArchiveAddition addition;
    addition.file = {"a.dat", recordingFile(day, "Bett", 10), "1\t0:00:02.000\tLampe aus\n"};
    addition.visitId = visit;
    addition.placeId = bed;
    const qint64 measurement = must(archive->addMeasurement(addition));
    // The same bytes a second time are refused, naming the measurement they are.
    const auto again = archive->addMeasurement(addition);
    QVERIFY(again.index() == 1);
    QVERIFY2(std::get<QString>(again).contains(QString("(Messung %1)").arg(measurement)),
             qPrintable(std::get<QString>(again)));

    // A client with visits and a place with measurements stay.
    QVERIFY2(archive->removeClient(huber).value_or("").contains("Huber"), "refused");
    QVERIFY2(archive->removePlace(bed).value_or("").contains("Schlafzimmer Kind"), "refused");
    ArchiveFilter byMarker;
    byMarker.text = "LAMPE";
    QCOMPARE(must(archive->search(byMarker)).size(), std::size_t(1));

    // The visit moved to the other client goes with its measurements.
    ArchiveVisit moved = *must(archive->visit(visit));
    moved.clientId = maier;
    QCOMPARE(archive->updateVisit(moved), std::nullopt);
    QCOMPARE(must(archive->visits(maier)).size(), std::size_t(1));
    QCOMPARE(must(archive->search({})).front().clientName, QString("Maier"));
    QCOMPARE(archive->removeClient(huber).has_value(), true); // its place still has the measurement

    // A measurement filed into a chosen visit lands there only when the visit is the client's.
    ArchiveAddition later = addition;
    later.file = {"b.dat", recordingFile(day, "Bett", 20), {}};
    ArchiveFiling filing{"Huber", "Bett", day, "Anna", "", visit};
    QVERIFY(archive->fileMeasurement(later, filing).index() == 1);
    QCOMPARE(must(archive->search({})).size(), std::size_t(1));
    filing.clientName = "Maier";
    const qint64 filed = must(archive->fileMeasurement(later, filing));
    QCOMPARE(must(archive->search({})).back().id, filed);
    QCOMPARE(must(archive->search({})).back().visitId, visit);

    // Removing the visit removes its measurements; then the place and the client can go.
    QCOMPARE(archive->removeVisit(visit), std::nullopt);
    QCOMPARE(must(archive->search({})).size(), std::size_t(0));
    QCOMPARE(archive->removePlace(bed), std::nullopt);
    QCOMPARE(archive->removeClient(huber), std::nullopt);
    QCOMPARE(must(archive->clients()).size(), std::size_t(1));
    QCOMPARE(must(archive->check()), QStringList());
}

// The comparison takes the latest measurement of the same place and kind on an earlier visit.
void TestArchive::earlierMeasurementOfThePlace()
{
    QTemporaryDir dir;
    auto archive = emptyArchive(dir);
    const qint64 client = must(archive->addClient({0, "Huber", "", "", "", ""}));
    const qint64 bed = must(archive->addPlace({0, client, "Bett", ""}));
    const qint64 desk = must(archive->addPlace({0, client, "Schreibtisch", ""}));
    std::vector<qint64> recordings;
    std::vector<qint64> grids;
    for (const QDate& day : {QDate(2025, 3, 1), QDate(2025, 9, 1), QDate(2026, 5, 11)}) {
        const qint64 visit = must(archive->addVisit({0, client, day, day, "", "Anna", ""}));
        ArchiveAddition addition;
        addition.visitId = visit;
        addition.placeId = bed;
        addition.file = {"r.dat", recordingFile(day, "Bett", day.month()), {}};
        recordings.push_back(must(archive->addMeasurement(addition)));
        addition.file = {"g.dat", gridFile(day), {}};
        grids.push_back(must(archive->addMeasurement(addition)));
        addition.placeId = desk;
        addition.file = {"d.dat", recordingFile(day, "Schreibtisch", day.month() + 50), {}};
        must(archive->addMeasurement(addition));
    }
    QCOMPARE(must(archive->earlierOfPlace(recordings[2]))->id, recordings[1]);
    QCOMPARE(must(archive->earlierOfPlace(recordings[1]))->id, recordings[0]);
    QCOMPARE(must(archive->earlierOfPlace(grids[2]))->id, grids[1]);
    QCOMPARE(must(archive->earlierOfPlace(recordings[0])), std::nullopt);
}

// A window keeps its archive open for hours: a server that went away refuses the changes meanwhile,
// naming itself, and once it is back the same archive goes on without being opened again.
void TestArchive::serverBackAfterItWentAway()
{
    if (!testsupport::PostgresServer::ofThisRun().used())
        QSKIP("a server's own case");
    QTemporaryDir dir;
    const testsupport::OwnPostgresServer ownServer;
    QVERIFY(ownServer.started);
    const auto& own = ownServer.server;
    const QString& state = ownServer.state;
    QString why;
    ArchiveLocation location;
    location.engine = archivesql::Engine::Postgres;
    location.server = {own.host, own.port, own.freshDatabase(&why), own.user};
    QVERIFY2(!location.server.database.isEmpty(), qPrintable(why));
    // The password typed, held in memory only.
    QFile passFile(own.passFile);
    QVERIFY(passFile.open(QIODevice::ReadOnly));
    location.password = QString::fromUtf8(passFile.readAll()).trimmed().section(':', 4);
    auto archive = must(Archive::open(location));
    must(archive->addClient({0, "Huber", "", "", "", ""}));

    QVERIFY(testsupport::PostgresServer::script("crash", state));
    const auto refused = archive->addClient({0, "Maier", "", "", "", ""});
    QVERIFY(refused.index() == 1);
    QVERIFY2(std::get<QString>(refused).startsWith("Die Änderung wurde nicht ins Archiv " + archive->path()),
             qPrintable(std::get<QString>(refused)));
    QVERIFY(archive->clients().index() == 1);

    QVERIFY(testsupport::PostgresServer::script("resume", state));
    must(archive->addClient({0, "Maier", "", "", "", ""}));
    QCOMPARE(must(archive->clients()).size(), std::size_t(2));
}

QTEST_GUILESS_MAIN(TestArchive)
#include "tst_archive.moc"
