// SPDX-License-Identifier: GPL-3.0-or-later
// What the archive costs at a practice's size:
//  - a generated archive of 200 clients, 1,000 visits and 5,000 measurements (recordings of
//    2 min to 12 h at 1 to 10 s, a grid among every five), made through the library as the
//    windows add them: its size against the files' own;
//  - a search by text and date range in it, median of the runs (goal: under 20 ms), and one by
//    text alone; the day's backup of it;
//  - `kavelo-probe archive import` of 1,000 such files into a new archive, as a user runs it:
//    its wall time (goal: under 20 s) and the tool's peak resident memory (getrusage of the
//    finished child; goal: under 200 MB), the archive's size against the files'.
//
// Usage: bench_archive [runs] [--keep FILE]   (default 50 searches; --keep leaves a copy of the
// generated archive in FILE, for bench_archivewindow)
#include "benchstats.h"

#include "archive/archive.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <variant>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kavelo;

namespace {

// The loops in main pick from these with % 8, so adding or removing a name means changing that
// number there too.
const char* const Places[] = {"Schlafzimmer Kind", "Schlafzimmer Eltern", "Küche", "Wohnzimmer", "Büro", "Flur", "Bad",
                              "Kinderzimmer"};
// From 60 up the values are whole hours, because the file header gives them as minutes / 60: 180
// becomes "3 std", while 90 would become "1 std".
constexpr int DurationsMinutes[] = {2, 6, 12, 30, 60, 120, 180, 360, 540, 720};
// Each interval divides 60, so the line count of a recording comes out without a remainder.
constexpr int Intervals[] = {1, 2, 4, 10};

// Pads but does not cut: 7 gives "07", while 2026 would stay four digits, which is why callers
// pass the year as % 100.
QByteArray twoDigits(int v)
{
    return QByteArray::number(v).rightJustified(2, '0');
}

// A recording data file as the program saves it.
QByteArray recording(std::mt19937& random, const QDate& day, const char* place, const QByteArray& who, int minutes,
                     int interval)
{
    const QByteArray date = twoDigits(day.day()) + '.' + twoDigits(day.month()) + '.' + twoDigits(day.year() % 100);
    // The header is Latin-1 with tabs and CR LF line ends. The place goes through QString because
    // its literal is UTF-8, where the ü of "Küche" takes two bytes instead of one.
    QByteArray out = "Messung    \tAufzeichnung\r\nSoftware V.\t2.0\r\nDatum      \t" + date
                     + " 20:00:00\r\nOrt        \t" + QString::fromUtf8(place).toLatin1() + "\r\nBearbeiter \t" + who
                     + "\r\nKommentar  \t\r\n-----------\r\nBereich    \t100 V/m\r\nIntervall  \t"
                     + QByteArray::number(interval) + " sec\r\nDauer      \t"
                     + (minutes < 60 ? QByteArray::number(minutes) + " min" : QByteArray::number(minutes / 60) + " std")
                     + "\r\nMittelung  \t1 Wert(e)\r\nFilter     \tf < 30 Hz\r\n-----------\r\n"
                       "Datum     \tZeit    \tErsatz\tX\tY\tZ\r\n";
    // Drawn as whole tenths, 0,0 to 99,9, so that the values stay under the 100 V/m named in the
    // header.
    std::uniform_int_distribution<int> tenths(0, 999);
    const QDateTime start(day, QTime(20, 0, 0));
    // 2 min at 10 s give 12 lines, 12 h at 1 s give 43,200.
    const int lines = minutes * 60 / interval;
    // A line takes at most 36 bytes: 18 for date, time and their tabs, 4 for the value, 14 for the
    // rest. With 40 reserved for each, the loop appends without reallocating.
    out.reserve(out.size() + qsizetype(lines) * 40);
    // Counts from 1, so the first line lies one interval after the start and the last one at the
    // full duration.
    for (int i = 1; i <= lines; ++i) {
        const QDateTime t = start.addSecs(qint64(i) * interval);
        // The date is taken anew for each line because recordings of more than four hours run past
        // midnight: one of 12 h begins at 20:00 and ends at 08:00 the next day.
        const QDate d = t.date();
        const QTime c = t.time();
        const int r = tenths(random);
        // Whole-number division writes the decimal comma without a locale: 537 becomes "53,7" and
        // 4 becomes "0,4".
        out += twoDigits(d.day()) + '.' + twoDigits(d.month()) + '.' + twoDigits(d.year() % 100) + '\t'
               + twoDigits(c.hour()) + ':' + twoDigits(c.minute()) + ':' + twoDigits(c.second()) + '\t'
               + QByteArray::number(r / 10) + ',' + QByteArray::number(r % 10) + "\t1,0\t2,0\t3,0\r\n";
    }
    return out;
}

// Unlike a recording, a grid takes no name for Bearbeiter and writes Bench every time. Its values
// have a decimal point and two places.
QByteArray grid(std::mt19937& random, const QDate& day, const char* place)
{
    std::uniform_int_distribution<int> hundredths(0, 9999);
    QByteArray out = "Messung    \tRastermessung\r\nSoftware V.\t2.0\r\nDatum      \t"
                     + day.toString("dd.MM.yy").toLatin1() + " 21:00:00\r\nOrt        \t"
                     + QString::fromUtf8(place).toLatin1()
                     + "\r\nBearbeiter \tBench\r\nKommentar  \t\r\n-----------\r\nBereich    \t100 V/m\r\n"
                       "Filter     \tf < 30 Hz\r\n-----------\r\nPunkt\tErsatz\tX\tY\tZ\r\n";
    for (int k = 1; k <= 9; ++k) {
        // One value serves both Ersatz and X; with Y and Z at zero the two columns agree.
        const QByteArray v = QByteArray::number(double(hundredths(random)) / 100.0, 'f', 2);
        out += QByteArray::number(k) + '\t' + v + '\t' + v + "\t0.00\t0.00\r\n";
    }
    return out;
}

QByteArray measurementFile(std::mt19937& random, int index, const QDate& day, const char* place, const QByteArray& who)
{
    // Index 4, 9, 14 and so on give a grid. In a visit's five files that is the last one, and in
    // the 1,000 files for the import it makes 200.
    if (index % 5 == 4)
        return grid(random, day, place);
    std::uniform_int_distribution<std::size_t> duration(0, std::size(DurationsMinutes) - 1);
    std::uniform_int_distribution<std::size_t> interval(0, std::size(Intervals) - 1);
    return recording(random, day, place, who, DurationsMinutes[duration(random)], Intervals[interval(random)]);
}

// Returns the id a change gave; ends the benchmark with the reason when it was refused.
qint64 idOf(const std::variant<qint64, QString>& result)
{
    if (const auto* error = std::get_if<QString>(&result)) {
        std::fprintf(stderr, "%s\n", qPrintable(*error));
        std::exit(1);
    }
    // The error case has left the program above, so the variant holds the id here and the pointer
    // is not null.
    return *std::get_if<qint64>(&result);
}

// Called only once the clock has been read, so checking and counting the rows is not part of the
// search time.
qsizetype rowsOf(const std::variant<std::vector<ArchiveRow>, QString>& result)
{
    if (const auto* error = std::get_if<QString>(&result)) {
        std::fprintf(stderr, "%s\n", qPrintable(*error));
        std::exit(1);
    }
    return qsizetype(std::get_if<std::vector<ArchiveRow>>(&result)->size());
}

// Adds SQLite's write-ahead log, which can hold pages not yet moved into the database file.
// Without a log its size counts as 0.
qint64 sizeOf(const QString& path)
{
    qint64 bytes = 0;
    for (const QString& suffix : {QString(), QStringLiteral("-wal")})
        bytes += QFileInfo(path + suffix).size();
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A first argument beginning with a dash is an option and leaves the default of 50. Text that
    // is no number gives 0 from atoi and is raised to one run.
    const int runs = argc > 1 && argv[1][0] != '-' ? std::max(1, std::atoi(argv[1])) : 50;
    QString keep;
    // Stops one short of the end so that argv[i + 1] exists; a --keep without a file after it has
    // no effect.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--keep") == 0)
            keep = QString::fromLocal8Bit(argv[i + 1]);
    QTemporaryDir dir;
    // The fixed seed makes runs of the same build comparable. The generator carries on into the
    // files for the import, so changing the loops of the first archive changes those files as
    // well.
    std::mt19937 random(2027);

    // The practice's archive, made as the windows add to it.
    const QString path = dir.filePath("kavelo-archive.sqlite");
    qint64 fileBytes = 0;
    {
        ArchiveLocation location;
        location.path = path;
        auto opened = Archive::open(location);
        if (auto* error = std::get_if<QString>(&opened)) {
            std::fprintf(stderr, "%s\n", qPrintable(*error));
            return 1;
        }
        // The archive belongs to the pointer inside opened and closes at the end of this block,
        // before its size on disk is read.
        Archive& archive = **std::get_if<std::unique_ptr<Archive>>(&opened);
        QElapsedTimer made;
        made.start();
        int measurements = 0;
        for (int c = 0; c < 200; ++c) {
            ArchiveClient client;
            client.name = QString("Kunde %1").arg(c, 3, 10, QChar('0'));
            const qint64 clientId = idOf(archive.addClient(client));
            std::vector<qint64> places;
            places.reserve(5);
            for (int p = 0; p < 5; ++p)
                places.push_back(idOf(archive.addPlace({0, clientId, QString::fromUtf8(Places[(c + p) % 8]), {}})));
            for (int v = 0; v < 5; ++v) {
                // Clients start a week apart and their visits follow every 97 days, which spreads
                // the dates from 3 January 2022 to 19 November 2026 (client 199, visit 4: 1,781
                // days later).
                const QDate day = QDate(2022, 1, 3).addDays(c * 7 + v * 97);
                const qint64 visitId =
                    idOf(archive.addVisit({0, clientId, day, day, QString("Besuch %1").arg(v), "Bench", {}}));
                for (int m = 0; m < 5; ++m) {
                    ArchiveAddition addition;
                    addition.file.fileName = QString("k%1-b%2-m%3.dat").arg(c).arg(v).arg(m);
                    addition.file.bytes = measurementFile(random, m, day, Places[(c + m) % 8], "Bench");
                    addition.visitId = visitId;
                    // places[m] was added under the name Places[(c + m) % 8], the same one written
                    // into the file. For client 6 and m = 3 both are Places[1].
                    addition.placeId = places[std::size_t(m)];
                    fileBytes += addition.file.bytes.size();
                    auto added = archive.addMeasurement(addition);
                    if (auto* error = std::get_if<QString>(&added)) {
                        std::fprintf(stderr, "%s\n", qPrintable(*error));
                        return 1;
                    }
                    ++measurements;
                }
            }
        }
        std::printf("archive of 200 clients, 1,000 visits, %d measurements made in %.1f s\n", measurements,
                    double(made.elapsed()) / 1000.0);

        std::vector<double> both;
        std::vector<double> textOnly;
        qsizetype found = 0;
        ArchiveFilter filter;
        filter.text = QStringLiteral("kind");
        for (int r = 0; r < runs; ++r) {
            // The half year moves on by a week with each run, so no two runs ask for the same
            // dates. With 50 runs the last one covers 10 December 2023 to 7 June 2024.
            filter.since = QDate(2023, 1, 1).addDays(qint64(r) * 7);
            filter.until = filter.since.addDays(180);
            QElapsedTimer t;
            t.start();
            auto rows = archive.search(filter);
            both.push_back(double(t.nsecsElapsed()) / 1e6);
            // Overwritten in each run: the count printed below is that of the last half year, not
            // a sum or a median.
            found = rowsOf(rows);
            // A fresh filter, so that the dates set above do not carry over into the search by
            // text.
            ArchiveFilter text;
            text.text = QStringLiteral("kunde 1%");
            t.restart();
            rows = archive.search(text);
            textOnly.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        std::printf("search by text and half a year, median of %d: %.2f ms, %lld found (goal: under 20 ms)\n", runs,
                    median(both), qlonglong(found));
        std::printf("search by text alone, median of %d: %.2f ms\n", runs, median(textOnly));
        QElapsedTimer copy;
        copy.start();
        // A returned value is the reason for a failure; an empty result means the backup was made.
        if (const auto error = archive.dailyBackup(QDate(2027, 1, 4))) {
            std::fprintf(stderr, "%s\n", qPrintable(*error));
            return 1;
        }
        std::printf("the day's backup (VACUUM INTO) of this archive: %.2f s\n", double(copy.elapsed()) / 1000.0);
        if (!keep.isEmpty()) {
            if (const auto error = archive.backup(keep)) {
                std::fprintf(stderr, "%s\n", qPrintable(*error));
                return 1;
            }
            std::printf("the archive kept as %s\n", qPrintable(keep));
        }
    }
    std::printf("database %.1f MB for files of %.1f MB (%.0f %%)\n", double(sizeOf(path)) / 1e6,
                double(fileBytes) / 1e6, 100.0 * double(sizeOf(path)) / double(fileBytes));

    // 1,000 files imported by the tool, as a user runs it.
    const QString folder = dir.filePath("Praxis");
    qint64 importBytes = 0;
    for (int i = 0; i < 1000; ++i) {
        // Ten files share a day, so the 1,000 files cover 100 days, from 5 January to 14 April
        // 2026, in four month folders.
        const QDate day = QDate(2026, 1, 5).addDays(i / 10);
        const QString name = QDir(folder).filePath(QString("%1/messung%2.dat").arg(day.toString("yyyy-MM")).arg(i));
        QDir().mkpath(QFileInfo(name).absolutePath());
        QFile f(name);
        const QByteArray bytes = measurementFile(random, i, day, Places[i % 8], i % 3 ? "Anna" : "Bernd");
        importBytes += bytes.size();
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return 1;
    }
    // A folder of its own keeps the tool's archive apart from the generated one, which has the
    // same file name.
    const QString toolDir = dir.filePath("tool");
    QDir().mkpath(toolDir);
    QElapsedTimer t;
    t.start();
    std::fflush(stdout); // not written twice, by the child as well
    const pid_t child = fork();
    if (child == 0) {
        // The list owns the bytes that argvChild points into, so it has to live until execv.
        QList<QByteArray> raw{QByteArray(KAVELO_PROBE_TOOL), "archive", "import",
                              QFile::encodeName(folder),     "--dir",   QFile::encodeName(toolDir)};
        std::vector<char*> argvChild;
        for (QByteArray& a : raw)
            argvChild.push_back(a.data());
        // execv finds the end of the arguments by this null pointer.
        argvChild.push_back(nullptr);
        // Its summary line is the tool's; the figures are the benchmark's.
        if (FILE* quiet = std::freopen("/dev/null", "w", stdout); !quiet)
            _exit(126);
        execv(argvChild[0], argvChild.data());
        // Reached only when execv fails. _exit ends the child without running exit handlers or
        // flushing the stdio buffers copied from the parent.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this one child, so the benchmark's own memory stays out of the
    // figure.
    wait4(child, &status, 0, &usage);
    const double seconds = double(t.nsecsElapsed()) / 1e9;
    // A tool ended by a signal counts as failed too. The message shows the raw wait status, in
    // which exit code 127 appears as 32512.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "kavelo-probe archive import failed (status %d)\n", status);
        return 1;
    }
    const QString imported = QDir(toolDir).filePath("kavelo-archive.sqlite");
    // Linux gives ru_maxrss in kilobytes, hence the division by 1024, while the file sizes are
    // bytes divided by a million.
    std::printf("import of 1,000 files (%.1f MB) by kavelo-probe: %.1f s (goal: under 20 s), peak resident memory "
                "%.1f MB (goal: under 200 MB), database %.1f MB (%.0f %% of the files)\n",
                double(importBytes) / 1e6, seconds, double(usage.ru_maxrss) / 1024.0, double(sizeOf(imported)) / 1e6,
                100.0 * double(sizeOf(imported)) / double(importBytes));
    return 0;
}
