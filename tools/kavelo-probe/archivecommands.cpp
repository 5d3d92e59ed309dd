// SPDX-License-Identifier: GPL-3.0-or-later
#include "archivecommands.h"

#include "archive/archive.h"
#include "archive/archiveimport.h"
#include "archive/archivereport.h"
#include "archive/archivesettings.h"
#include "common/texttable.h"
#include "filecommands.h"
#include "findings/assessment.h"
#include "findings/csvtable.h"
#include "findings/reportcontent.h"
#include "platform/outputfile.h"
#include "platform/textid.h"
#include "visitdata/measurementfile.h"
#include "visitdata/visitreport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <termios.h>
#include <unistd.h>
#endif

namespace kavelo::probetool {

using namespace Qt::StringLiterals;

namespace {

// Carries out the archive subcommands: it finds where the archive is, opens it, asks once for a
// password if a server wants one, and hands the open archive to the function for the subcommand.
// Calls into the archive return either a result or a QString with the reason of the failure; that
// reason goes to refuse, which prints it on standard error and gives exit code 1, so a failure is
// a single return statement. Results go to standard output, notices and warnings to standard
// error, so that output can be piped. Commands that write a file look for an existing one before
// they do their work.
int refuse(const QString& message)
{
    std::fprintf(stderr, "kavelo-probe: %s\n", qPrintable(message));
    return 1;
}

// Written in the local 8-bit encoding, unlike the rows of the list, which are UTF-8.
void say(const QString& message)
{
    std::fprintf(stdout, "%s\n", qPrintable(message));
}

// A day on the command line: 2026-05-14 or 14.05.2026.
std::optional<QDate> dayOf(const QString& text)
{
    // The two patterns cannot be mistaken for each other, so their order does not matter. A day
    // that fits a pattern but does not exist, such as 2026-02-30, is invalid and ends as nullopt.
    for (const QString& format : {u"yyyy-MM-dd"_s, u"dd.MM.yyyy"_s})
        if (const QDate day = QDate::fromString(text, format); day.isValid())
            return day;
    return std::nullopt;
}

// A missing value becomes an empty cell, not 0.00, which would read as a measurement. The decimal
// point does not depend on the locale: 4.9 gives "4.90".
QString figure(const std::optional<double>& value)
{
    return value ? QString::number(*value, 'f', 2) : QString();
}

// Finds the assessment a command names; the reason, with the ones there are, when there is none.
std::variant<const Assessment*, QString> assessmentNamed(const QString& name, const FileLocations& files,
                                                         AssessmentCatalogue& catalogue)
{
    // A null pointer is a success here and means that no assessment was asked for; the QString
    // alternative is kept for failures. The cast names the pointer alternative of the variant by
    // its exact type.
    if (name.isEmpty())
        return static_cast<const Assessment*>(nullptr);
    QString problem;
    // Filled into the caller's object and not into a local, so that a pointer found in it stays
    // good after the return. The caller has to keep the catalogue for as long as it uses the
    // assessment.
    catalogue = loadAssessments(files, &problem);
    if (!problem.isEmpty())
        std::fprintf(stderr, "kavelo-probe: warning: %s (the shipped assessments apply)\n",
                     qPrintable(QString(problem).replace(u'\n', u' ')));
    if (const Assessment* found = catalogue.find(name))
        return found;
    // The names are offered in English, the language of the tool's own messages, whatever language
    // a report is to have.
    QStringList names;
    for (const Assessment& a : catalogue.assessments)
        names << u"\"%1\""_s.arg(a.name(Language::English));
    return u"no assessment \"%1\"; there are %2"_s.arg(name, names.isEmpty() ? u"none"_s : names.join(u", "_s));
}

// The output file of a command, refused when it exists and --overwrite was not given.
std::optional<QString> refusedOutput(const Options& o)
{
    // "-" stands for standard output, so a file that happens to have this name does not block the
    // command.
    if (o.out != u"-"_s && !o.overwrite && QFileInfo::exists(o.out))
        return u"%1 exists already and is left as it is (--overwrite replaces it)"_s.arg(
            QDir::toNativeSeparators(o.out));
    return std::nullopt;
}

// Takes whole positive numbers: "17" gives 17, while "0", "-3", "12a", an empty text and a number
// too large for qint64 give nullopt.
std::optional<qint64> idOf(const QString& text)
{
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    return ok && id > 0 ? std::optional<qint64>(id) : std::nullopt;
}

// Set by Ctrl-C or SIGTERM during an import: it ends after the file it is adding.
volatile std::sig_atomic_t StopImport = 0;

// A signal handler may do very little; setting a sig_atomic_t is allowed, printing or closing the
// archive is not. The import asks for the flag through goOn.
void stopImport(int)
{
    StopImport = 1;
}

int importFiles(Archive& archive, const Options& o)
{
    // Position 0 holds the subcommand, so its argument is at 1. It has to be there: at() does not
    // allow for a missing element.
    const QString folder = o.positional.at(1);
    auto files = measurementFilesUnder(folder);
    if (const auto* why = std::get_if<QString>(&files))
        return refuse(*why);
    AssessmentCatalogue catalogue;
    const auto assessment = assessmentNamed(o.assessment, o.files, catalogue);
    if (const auto* why = std::get_if<QString>(&assessment))
        return refuse(*why);
    ImportSettings settings;
    settings.numbers = o.numbers;
    settings.assessment = std::get<const Assessment*>(assessment);
    settings.language = Language::English;
    // Without --client the folder's own name is the client. The path is made absolute and tidied
    // first, because "." has no usable name and a trailing slash would leave it empty:
    // "/data/house7/" gives "house7".
    const QString client =
        o.client.isEmpty() ? QFileInfo(QDir::cleanPath(QFileInfo(folder).absoluteFilePath())).fileName() : o.client;
    // Set only once the folder and the assessment are accepted; until then Ctrl-C ends the program
    // at once. From here on it only asks for a stop.
    std::signal(SIGINT, stopImport);
    std::signal(SIGTERM, stopImport);
    // Both phases get the same question, so a stop is noticed while planning as well as while
    // adding. The two numbers passed in are not needed for the answer.
    const auto goOn = [](int, int) { return StopImport == 0; };
    const QStringList paths = std::get<QStringList>(files);
    const ImportPlan plan = planImport(archive, paths, client, settings, goOn);
    // A plan that was cut short is not applied; an empty result takes its place, so that the lines
    // below can treat both cases alike.
    const ImportResult result = plan.cancelled ? ImportResult{} : applyImport(archive, plan, settings, goOn);
    // The messages come before any return, so the files already refused are named even when the
    // import then breaks off.
    for (const QString& message : result.messages)
        std::fprintf(stderr, "kavelo-probe: %s\n", qPrintable(QString(message).replace(u'\n', u' ')));
    if (result.stopped)
        return refuse(*result.stopped);
    if (plan.cancelled || result.cancelled) {
        say(textOrDesign(TextId::ArchiveImportStopped).arg(result.added).arg(paths.size()));
        return 1;
    }
    say(textOrDesign(TextId::ArchiveImportDone).arg(result.added).arg(result.duplicates).arg(result.refused));
    // Duplicates do not count against the run: importing the same folder again ends with 0 as long
    // as no file is refused.
    return result.refused > 0 ? 2 : 0;
}

int listMeasurements(const Archive& archive, const Options& o)
{
    ArchiveFilter filter;
    filter.text = o.text;
    filter.client = o.client;
    // Pairs each option with the filter field it sets, so both days are read and refused in the
    // same way. An option not given leaves its field unset, and that end of the period stays open.
    for (const auto& [given, day] : {std::pair{&o.since, &filter.since}, std::pair{&o.until, &filter.until}}) {
        if (given->isEmpty())
            continue;
        const auto read = dayOf(*given);
        if (!read)
            return refuse(u"\"%1\" is no day (YYYY-MM-DD)"_s.arg(*given));
        *day = *read;
    }
    if (!o.above.isEmpty()) {
        bool ok = false;
        // A decimal comma is accepted: "5,5" becomes 5.5. Thousands separators are not, since
        // "1.000,5" turns into "1.000.5", which is no number and is refused.
        const double above = QString(o.above).replace(u',', u'.').toDouble(&ok);
        if (!ok)
            return refuse(u"\"%1\" is no field strength in V/m"_s.arg(o.above));
        filter.above = above;
    }
    auto found = archive.search(filter);
    if (const auto* why = std::get_if<QString>(&found))
        return refuse(*why);
    // The order has to match the cells built for each row below; a new column needs its place in
    // both lists.
    const QStringList header{u"id"_s,  u"started"_s, u"client"_s, u"visit"_s, u"place"_s,   u"kind"_s,
                             u"max"_s, u"median"_s,  u"p95"_s,    u"band"_s,  u"markers"_s, u"file"_s};
    const QChar comma(u',');
    QByteArray out;
    // The names of the columns are printed for CSV only; the plain list starts with its first row.
    if (o.csv) {
        QStringList fields;
        for (const QString& name : header)
            fields << csvField(name, comma);
        out += fields.join(comma).toUtf8() + "\r\n";
    }
    for (const ArchiveRow& row : std::get<std::vector<ArchiveRow>>(found)) {
        const ArchiveFigures& f = row.figures;
        const QStringList cells{QString::number(row.id),
                                f.started.toString(u"yyyy-MM-dd HH:mm:ss"_s),
                                row.clientName,
                                QString::number(row.visitId),
                                row.placeName,
                                f.recording ? u"recording"_s : u"grid"_s,
                                figure(f.maximum),
                                figure(f.median),
                                figure(f.p95),
                                f.band,
                                QString::number(f.markers),
                                row.fileName};
        if (o.csv) {
            QStringList fields;
            for (const QString& cell : cells)
                fields << csvField(cell, comma);
            out += fields.join(comma).toUtf8() + "\r\n";
        } else {
            // A tab or a line break within a name would shift the columns or split the row, so
            // both become spaces. The CSV branch passes its cells through csvField instead.
            QStringList flat;
            for (const QString& cell : cells)
                flat << QString(cell).replace(u'\t', u' ').replace(u'\n', u' ');
            out += flat.join(u'\t').toUtf8() + '\n';
        }
    }
    std::fwrite(out.constData(), 1, std::size_t(out.size()), stdout);
    // Output still in the buffer could fail unnoticed at the end of the program; flushing here
    // lets a full disk show in the exit code.
    return std::fflush(stdout) == 0 ? 0 : refuse(u"cannot write to standard output"_s);
}

int exportOne(const Archive& archive, const Options& o)
{
    const auto id = idOf(o.positional.at(1));
    if (!id)
        return refuse(u"\"%1\" is no measurement id"_s.arg(o.positional.at(1)));
    if (const auto why = refusedOutput(o))
        return refuse(*why);
    if (o.out == u"-"_s) {
        // For standard output the stored bytes are fetched and passed on unchanged; writing to a
        // file is left to exportMeasurement.
        const auto stored = archive.storedFile(*id);
        if (const auto* why = std::get_if<QString>(&stored))
            return refuse(*why);
        const QByteArray& bytes = std::get<ArchiveStoredFile>(stored).file.bytes;
        std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
        return std::fflush(stdout) == 0 ? 0 : refuse(u"cannot write to standard output"_s);
    }
    if (const auto why = archive.exportMeasurement(*id, o.out))
        return refuse(*why);
    return 0;
}

int reportVisit(const Archive& archive, const Options& o)
{
    const auto id = idOf(o.positional.at(1));
    if (!id)
        return refuse(u"\"%1\" is no visit id"_s.arg(o.positional.at(1)));
    if (const auto why = refusedOutput(o))
        return refuse(*why);
    const auto visit = archive.visit(*id);
    if (const auto* why = std::get_if<QString>(&visit))
        return refuse(*why);
    // Three outcomes are told apart: the query failed, it worked but there is no such visit, or
    // the visit is there. The second gets a message with the id.
    if (!std::get<std::optional<ArchiveVisit>>(visit))
        return refuse(textOrDesign(TextId::ArchiveNoVisit).arg(*id));
    AssessmentCatalogue catalogue;
    const auto assessment = assessmentNamed(o.assessment, o.files, catalogue);
    if (const auto* why = std::get_if<QString>(&assessment))
        return refuse(*why);
    // The report reads each measurement as its window does: from a file, here a temporary copy.
    QTemporaryDir scratch;
    // The folder is removed with its contents when scratch goes out of scope, so it has to outlive
    // all that reads the copies in it.
    if (!scratch.isValid())
        return refuse(u"no temporary folder: %1"_s.arg(scratch.errorString()));
    const Language language = languageOfCode(o.language.isEmpty() ? u"DE"_s : o.language).value_or(Language::German);
    auto made = archivedVisitRequest(archive, *id, scratch.path(), o.numbers);
    if (const auto* why = std::get_if<QString>(&made))
        return refuse(*why);
    VisitRequest request = std::get<VisitRequest>(std::move(made));
    request.language = language;
    request.assessment = std::get<const Assessment*>(assessment);
    request.made = QDateTime::currentDateTime();
    // The same parts are set for recordings and grids. Without --parts the request keeps its
    // defaults.
    if (o.parts)
        request.parts = ReportChoice{*o.parts, *o.parts};
    // Has to come before visitReport, which takes its texts from this table. The refusals above
    // are made before it, so they do not change with the report's language.
    if (TextTable* texts = installedTextTable())
        texts->loadLanguageFile(language, o.files);
    auto book = visitReport(request);
    if (const auto* why = std::get_if<QString>(&book))
        return refuse(*why);
    // The head the windows give the same report: the user folder's letterhead and instrument.
    const auto [letterhead, instrument] = reportHead(o.files, o.numbers, o.method, o.distanceCm, o.parts);
    addReportHead(std::get<ReportBook>(book), letterhead, instrument, language);
    // The whole PDF is made in memory first, after the head is added; a failure up to here leaves
    // an existing file untouched.
    const QByteArray pdf = reportBookPdfBytes(std::get<ReportBook>(book));
    if (o.out == u"-"_s) {
        std::fwrite(pdf.constData(), 1, std::size_t(pdf.size()), stdout);
        return std::fflush(stdout) == 0 ? 0 : refuse(u"cannot write to standard output"_s);
    }
    if (const auto why = replaceFile(o.out, pdf))
        return refuse(u"cannot write %1: %2"_s.arg(QDir::toNativeSeparators(o.out), *why));
    return 0;
}

int checkArchive(const Archive& archive)
{
    auto faults = archive.check();
    if (const auto* why = std::get_if<QString>(&faults))
        return refuse(*why);
    const QStringList& found = std::get<QStringList>(faults);
    for (const QString& fault : found)
        say(fault);
    // Faults are the result of this command and go to standard output, one to a line with their
    // number last. The exit code 1 lets a script notice them.
    if (!found.isEmpty()) {
        say(textOrDesign(TextId::ArchiveCheckFaults).arg(found.size()));
        return 1;
    }
    // A filter with nothing set asks for every measurement; the rows serve only for the count in
    // the closing line.
    ArchiveFilter all;
    const auto rows = archive.search(all);
    const qsizetype count =
        std::holds_alternative<QString>(rows) ? 0 : qsizetype(std::get<std::vector<ArchiveRow>>(rows).size());
    say(textOrDesign(TextId::ArchiveCheckFine).arg(count));
    return 0;
}

// Returns where the command finds the archive: --server, else the user folder's settings.
std::variant<ArchiveLocation, QString> locationFor(const Options& o)
{
    auto read = readArchiveSettings(o.files);
    if (const auto* why = std::get_if<QString>(&read))
        return *why;
    ArchiveSettings settings = std::get<ArchiveSettings>(read);
    // --server replaces the engine and the server and leaves the other settings as they were read.
    // The reason of a bad address is marked with the option's name, as it did not come from the
    // settings file.
    if (!o.server.isEmpty()) {
        auto server = serverOf(o.server);
        if (const auto* why = std::get_if<QString>(&server))
            return u"--server: %1"_s.arg(*why);
        settings.engine = archivesql::Engine::Postgres;
        settings.server = std::get<archivesql::Server>(server);
    }
    return archiveLocation(settings, o.files);
}

// Reads a password typed on the terminal without showing it; std::nullopt without a terminal.
std::optional<QString> askPassword(const QString& prompt)
{
#ifndef Q_OS_UNIX
    Q_UNUSED(prompt);
    return std::nullopt;
#else
    // The prompt goes to the terminal itself, so it is seen even when standard output is
    // redirected. If standard input is no terminal, as in a script, nothing is asked and the
    // caller reports that a password is needed.
    QFile terminal(u"/dev/tty"_s);
    if (!::isatty(STDIN_FILENO) || !terminal.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return std::nullopt;
    const int fd = terminal.handle();
    termios shown{};
    if (::tcgetattr(fd, &shown) != 0)
        return std::nullopt;
    // Changes a copy and keeps the settings as found, so that they can be put back exactly after
    // the reading.
    termios hidden = shown;
    hidden.c_lflag &= ~tcflag_t(ECHO);
    terminal.write(prompt.toLocal8Bit());
    ::tcsetattr(fd, TCSAFLUSH, &hidden);
    const QByteArray line = terminal.readLine(4096);
    ::tcsetattr(fd, TCSAFLUSH, &shown);
    // The Enter that ended the password was not shown either; without this the next output would
    // follow on the prompt's line.
    terminal.write("\n");
    // Only the line break is cut, as spaces may belong to a password. An empty line gives an empty
    // password, not nullopt, and is tried like any other.
    return QString::fromLocal8Bit(line).chopped(line.endsWith('\n') ? 1 : 0);
#endif
}

} // namespace

int archiveCommand(const Options& o)
{
    const QString sub = o.positional.at(0);
    auto where = locationFor(o);
    if (const auto* why = std::get_if<QString>(&where))
        return refuse(*why);
    // A copy that can be changed: a password typed in is added to it for the second attempt.
    ArchiveLocation location = std::get<ArchiveLocation>(where);
    ArchiveOpening opening;
    opening.today = QDate::currentDate();
    auto opened = Archive::open(location, opening);
    // A server that wants a password none gave: asked for once on the terminal, kept in memory.
    if (const auto* why = std::get_if<QString>(&opened);
        why && location.engine == archivesql::Engine::Postgres && archivesql::needsPassword(*why)) {
        const QString name = archivesql::serverName(location.server);
        const auto password = askPassword(textOrDesign(TextId::ArchivePasswordPrompt).arg(name));
        // Without a terminal the server's own reason is kept, with a hint on the password added.
        if (!password)
            return refuse(*why + u' ' + textOrDesign(TextId::ArchivePasswordNeeded).arg(name));
        location.password = *password;
        // There is one more attempt and no loop; the check below handles the outcome of either
        // opening, so a wrong password ends the command.
        opened = Archive::open(location, opening);
    }
    if (const auto* why = std::get_if<QString>(&opened))
        return refuse(*why);
    // The archive stays owned by opened, which therefore has to live until the subcommand has
    // returned.
    Archive& archive = *std::get<std::unique_ptr<Archive>>(opened);
    for (const QString& notice : archive.notices())
        std::fprintf(stderr, "kavelo-probe: %s\n", qPrintable(notice));
    if (sub == u"import"_s)
        return importFiles(archive, o);
    if (sub == u"list"_s)
        return listMeasurements(archive, o);
    if (sub == u"export"_s)
        return exportOne(archive, o);
    if (sub == u"report"_s)
        return reportVisit(archive, o);
    if (sub == u"check"_s)
        return checkArchive(archive);
    // What is left is backup, which is not compared by name. A new subcommand has to be handled
    // above this line, or it would run as a backup.
    if (o.out == u"-"_s)
        return refuse(u"archive backup writes a file, not standard output"_s);
    if (const auto why = refusedOutput(o))
        return refuse(*why);
    if (const auto why = archive.backup(o.out))
        return refuse(*why);
    return 0;
}

} // namespace kavelo::probetool
