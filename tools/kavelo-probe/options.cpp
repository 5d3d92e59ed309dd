// SPDX-License-Identifier: GPL-3.0-or-later
#include "options.h"

#include "common/settingsentries.h"
#include "common/settingsinforce.h"
#include "findings/reporthead.h"

#include <algorithm>

namespace kavelo::probetool {

// Turns the command line into an Options value or one error message, and holds the help text.
// parse takes the command, then walks the other arguments once, storing options and gathering the
// rest as positional. Only after that loop does it check that the command has what it needs, so
// required options may come in any order. isFileCommand picks which of these later checks apply,
// archiveUsageError makes those of the archive command, and intervalSeconds supplies the accepted
// intervals. The first error ends the parse. No file is opened here, so paths stay text as typed.
const char* const Usage =
    "Usage: kavelo-probe ports [--dir DIR]\n"
    "  or:  kavelo-probe measure [--dir DIR] --port COMn|Demo --range 0..2 --filter 0..3 [--cycles N]\n"
    "  or:  kavelo-probe send [--dir DIR] --port COMn TEXT\n"
    "  or:  kavelo-probe record --port COMn|Demo --range 0..2 --filter 0..3 --interval S --minutes M --out FILE\n"
    "  or:  kavelo-probe record ... [--dir DIR] [--overwrite] [--place TEXT] [--operator TEXT] [--comment TEXT]\n"
    "  or:  kavelo-probe recover [--dir DIR] --out FILE [--overwrite] [--place TEXT] [--operator TEXT]\n"
    "                    [--comment TEXT]\n"
    "  or:  kavelo-probe stats FILE.dat\n"
    "  or:  kavelo-probe export FILE.dat [--out FILE.csv|-] [--overwrite] [--decimal-comma]\n"
    "  or:  kavelo-probe report FILE.dat... --out FILE.pdf|FILE.odt|- [--overwrite] [--language L]\n"
    "                    [--assessment NAME] [--title TEXT] [--compare BEFORE.dat AFTER.dat]...\n"
    "                    [--method earth|free|none] [--distance CM] [--parts LIST]\n"
    "  or:  kavelo-probe report --compare BEFORE.dat AFTER.dat --out FILE.pdf|FILE.odt|- [--overwrite]\n"
    "                    [--language L]\n"
    "  or:  kavelo-probe archive import DIR [--client TEXT] [--assessment NAME] [--dir DIR]\n"
    "  or:  kavelo-probe archive list [--client TEXT] [--text TEXT] [--since DATE] [--until DATE] [--above V/m]\n"
    "                    [--csv] [--dir DIR]\n"
    "  or:  kavelo-probe archive export ID --out FILE|- [--overwrite] [--dir DIR]\n"
    "  or:  kavelo-probe archive report VISIT-ID --out FILE.pdf|- [--overwrite] [--language L] [--assessment NAME]\n"
    "                    [--parts LIST]\n"
    "  or:  kavelo-probe archive check [--dir DIR]\n"
    "  or:  kavelo-probe archive backup --out FILE [--overwrite] [--dir DIR]\n"
    "  or:  kavelo-probe archive ... --server \"host=HOST [port=PORT] dbname=DB user=USER\"\n"
    "  or:  kavelo-probe --help | --version\n"
    "Checks a field probe and logs its readings without the windows of kavelo, and reads saved\n"
    "recordings and grid measurements. recover saves the protocol of the program's last recording\n"
    "(Protokoll.tmp in its user folder), also one left unfinished when the program ended while it\n"
    "ran, with the settings it was recorded with and its markers. archive works on the practice's\n"
    "archive of clients, places, visits and measurements (kavelo-archive.sqlite in the user folder,\n"
    "the same the windows open): import adds every recording and grid file under DIR (the files of\n"
    "one day and operator make one visit of the client, by default the folder's name; a file in the\n"
    "archive already is named and not added twice), list prints one measurement a line (its id\n"
    "first), export writes a measurement's file as it went in, report the visit's report, check\n"
    "exits with 0 only when every measurement's bytes match their SHA-256 and the database is whole,\n"
    "and backup writes a copy of the archive. The archive settings of the user folder\n"
    "(kavelo-archive.conf, kept by the windows' \"Archive settings\") or --server may put the archive\n"
    "on a PostgreSQL server instead; its password comes from ~/.pgpass (PGPASSFILE), or is asked for\n"
    "on the terminal, never from the command line.\n"
    "\n"
    "Options:\n"
    "  --dir DIR            the program's folder, whose serialports.cfg and factor file are used\n"
    "                       and whose protocol recover saves (default: the folder of kavelo-probe)\n"
    "  --port COMn|Demo     the probe's port, or Demo for simulated values\n"
    "  --range 0..2         measuring range: 0 = 1000 V/m, 1 = 100 V/m, 2 = 10 V/m\n"
    "  --filter 0..3        filter: 0 = f < 30 Hz, 1 = f < 70 Hz, 2 = f > 2 kHz, 3 = broadband\n"
    "  --cycles N           measurement cycles of measure (default 1)\n"
    "  --interval S         seconds between two lines of a recording: 1, 2, 4 or 10\n"
    "  --minutes M          a recording's duration: 2, 6, 12, 30, 60, 120, 180, 360, 540 or 720\n"
    "  --out FILE           the file to write; - writes to standard output (export, report);\n"
    "                       a report to FILE.odt is an OpenDocument text to edit, else a PDF\n"
    "  --overwrite          replace an existing output file\n"
    "  --place TEXT, --operator TEXT, --comment TEXT\n"
    "                       the note of a recording (record, recover)\n"
    "                       (record: each line \"m TEXT\" on standard input sets a marker, kept\n"
    "                       in FILE.marks beside the recording)\n"
    "  --decimal-comma      CSV with decimal commas and semicolons\n"
    "  --language L         the report's language: DE, EN, FR, IT or SP (default DE)\n"
    "  --assessment NAME    read the report against this assessment\n"
    "  --title TEXT         the title of a report of several measurements (a visit)\n"
    "  --method M           the method the report states: earth (earth-referenced), free\n"
    "                       (potential-free) or none (default: as set under Extras in the program)\n"
    "  --distance CM        the measuring distance the report states, 1 to 1000 cm; 0: none\n"
    "                       (default: as set under Extras in the program)\n"
    "  --parts LIST         the sections of each measurement's report, comma-separated: finding (the\n"
    "                       maximum and median in words), note, settings, chart (or map), statistics,\n"
    "                       stretches, markers, assessment, values (a recording's as an appendix),\n"
    "                       instrument; a section a kind lacks is left out (default: note, settings,\n"
    "                       chart, statistics, stretches, assessment, a grid's values, and the\n"
    "                       instrument when the letterhead asks for it)\n"
    "  --client TEXT        archive import: the client the files belong to; list: of a client whose\n"
    "                       name holds TEXT\n"
    "  --text TEXT          archive list: TEXT in the client's name, the place, the notes or markers\n"
    "  --since DATE, --until DATE\n"
    "                       archive list: measured on or after, on or before the day (YYYY-MM-DD)\n"
    "  --above V/m          archive list: with a maximum above this field strength\n"
    "  --csv                archive list: CSV with a header line\n"
    "  --server TEXT        archive: the archive on this PostgreSQL server (libpq's words host,\n"
    "                       port, dbname and user; no password)\n"
    "  --compare BEFORE AFTER\n"
    "                       add a page comparing two recordings or two grids (repeatable)\n"
    "  --help               show this text\n"
    "  --version            show the version\n"
    "\n"
    "Every command that writes a file leaves an existing file of that name as it is, unless\n"
    "--overwrite is given; the input file is never written (also not through a link).\n";

// parse asks this twice: once to accept the command, once to choose the checks on its arguments. A
// name added here is therefore accepted at once and must come with exactly one file, as report
// alone is exempt from that count. The archive subcommands export and report don't count, because
// their command is "archive".
bool isFileCommand(const QString& command)
{
    return command == QLatin1String("stats") || command == QLatin1String("export")
           || command == QLatin1String("report");
}

// The list is built from the number at the head of each interval entry, so the values --interval
// accepts follow those entries and need no second list here.
QList<int> intervalSeconds()
{
    QList<int> seconds;
    for (const QString& entry : IntervalEntries)
        seconds << leadingNumber(entry);
    return seconds;
}

namespace {

// Parses a whole number within [low, high]; false for anything else.
bool parseInt(const QString& text, int low, int high, int* value)
{
    // toInt returns 0 for text that is no whole number, and 0 is a valid range, filter and
    // distance. Only ok tells "abc" from "0".
    bool ok = false;
    const int v = text.toInt(&ok);
    // Both bounds are allowed values. On failure *value keeps what it had: --range 3 is above 2,
    // so range stays at -1, its mark for "not given".
    if (!ok || v < low || v > high)
        return false;
    *value = v;
    return true;
}

// Returns what is wrong with an archive command's arguments; std::nullopt when nothing is.
std::optional<QString> archiveUsageError(const Options& o)
{
    // The order here is also the order in which the error message lists the subcommands.
    static const QStringList subcommands{"import", "list", "export", "report", "check", "backup"};
    // value(0) gives an empty string when there is no argument at all, where at(0) would assert.
    // The empty string is not in the list, so the next test catches that case too.
    const QString sub = o.positional.value(0);
    if (!subcommands.contains(sub))
        return o.positional.isEmpty() ? QStringLiteral("archive needs one of %1").arg(subcommands.join(", "))
                                      : QStringLiteral("unknown archive command \"%1\"").arg(sub);
    // import takes a folder, export and report an id. The other three stand alone.
    const bool takesOne =
        sub == QLatin1String("import") || sub == QLatin1String("export") || sub == QLatin1String("report");
    // The subcommand itself counts, so "import DIR" has size 2 and "list" size 1. For a subcommand
    // that takes nothing, a wrong size means at least 2, because the subcommand is known to be
    // there; value(1) is then the first surplus argument.
    if (o.positional.size() != (takesOne ? 2 : 1))
        return takesOne ? QStringLiteral("archive %1 needs one %2")
                              .arg(sub, sub == QLatin1String("import") ? "folder" : "id")
                        : QStringLiteral("unexpected argument \"%1\"").arg(o.positional.value(1));
    // This depends on the subcommand having passed the checks above, so the message can name it. A
    // "-" for standard output is not empty and passes.
    if ((sub == QLatin1String("export") || sub == QLatin1String("report") || sub == QLatin1String("backup"))
        && o.out.isEmpty())
        return QStringLiteral("archive %1 needs --out FILE").arg(sub);
    // The filters are recognised by being non-empty, whatever their order on the command line.
    // --client is not among them because import uses it as well, to name the client the files
    // belong to.
    if (sub != QLatin1String("list")
        && (!o.text.isEmpty() || !o.since.isEmpty() || !o.until.isEmpty() || !o.above.isEmpty() || o.csv))
        return QStringLiteral("--text, --since, --until, --above and --csv belong to archive list");
    return std::nullopt;
}

} // namespace

// error must point to a string: it is written on every failure without a null test. On success it
// is left untouched, so callers go by the returned optional and not by the message.
std::optional<Options> parse(const QStringList& args, QString* error)
{
    Options o;
    // The program's name is args[0], so a size of 1 means that nothing was typed after it.
    if (args.size() < 2) {
        *error = QStringLiteral("no command given");
        return std::nullopt;
    }
    o.command = args.at(1);
    // The comparison is case-sensitive, and the command has to be the first argument: an option
    // placed before it is taken for an unknown command.
    if (o.command != QLatin1String("ports") && o.command != QLatin1String("measure")
        && o.command != QLatin1String("send") && o.command != QLatin1String("record")
        && o.command != QLatin1String("recover") && o.command != QLatin1String("archive")
        && !isFileCommand(o.command)) {
        *error = QStringLiteral("unknown command \"%1\"").arg(o.command);
        return std::nullopt;
    }
    // Starts behind the program's name and the command. Options with values move i on inside the
    // body, so that a value is not read again as an argument of its own.
    for (int i = 2; i < args.size(); ++i) {
        const QString& a = args.at(i);
        // Only two dashes make an option. A single "-" or a text such as "-5" is positional when
        // it stands alone.
        if (!a.startsWith(QLatin1String("--"))) {
            o.positional.append(a);
            continue;
        }
        // Options without a value must be handled before the valueOptions test, which would report
        // them as unknown.
        if (a == QLatin1String("--overwrite")) {
            o.overwrite = true;
            continue;
        }
        // With any other command --csv falls through to the valueOptions test and is refused there
        // as unknown.
        if (a == QLatin1String("--csv") && o.command == QLatin1String("archive")) {
            o.csv = true;
            continue;
        }
        if (a == QLatin1String("--decimal-comma")) {
            o.decimalComma = true;
            continue;
        }
        if (a == QLatin1String("--compare")) {
            if (o.command != QLatin1String("report")) {
                *error = QStringLiteral("--compare belongs to report");
                return std::nullopt;
            }
            // Two arguments must follow. In "kavelo-probe report --compare a b" there are 5
            // arguments and i is 2, so i + 2 is 4 and just fits; without b the size is 4 and the
            // test fails. A following option is not taken for a file name, so "--compare a --out
            // x" is an error too.
            if (i + 2 >= args.size() || args.at(i + 1).startsWith(QLatin1String("--"))
                || args.at(i + 2).startsWith(QLatin1String("--"))) {
                *error = QStringLiteral("--compare needs two files, before and after");
                return std::nullopt;
            }
            // Pairs add up in the order given, unlike the options with one value, where the last
            // one given wins.
            o.compares.append({args.at(i + 1), args.at(i + 2)});
            // Skips the two files; the loop's own ++i then steps past them. Otherwise they would
            // be counted again as positional files of the report.
            i += 2;
            continue;
        }
        // Each name here needs a branch in the chain below. Options tied to a command are listed
        // as well; with the wrong command they reach the last branch and are reported as unknown.
        static const QStringList valueOptions{
            "--dir",   "--port",     "--range",   "--filter",   "--cycles",     "--interval", "--minutes", "--out",
            "--place", "--operator", "--comment", "--language", "--assessment", "--title",    "--client",  "--text",
            "--since", "--until",    "--above",   "--method",   "--distance",   "--server",   "--parts"};
        // Tested before the value is fetched, so a mistyped option at the end is called unknown
        // and not said to need a value.
        if (!valueOptions.contains(a)) {
            *error = QStringLiteral("unknown option %1").arg(a);
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            *error = QStringLiteral("%1 needs a value").arg(a);
            return std::nullopt;
        }
        // a still refers to the option's name after i moves on, which the messages below rely on.
        // Unlike with --compare, the value may begin with dashes.
        const QString& v = args.at(++i);
        bool good = true;
        // Branches that can refuse a value set good to false and share the message after the
        // chain. For --interval and --minutes parseInt has to run first, because the list lookup
        // reads the number it stores: 3 lies within 1 to 10 but is no interval entry, so it is
        // refused. --language stores the upper-case form, so "de" becomes "DE".
        if (a == QLatin1String("--dir"))
            o.dir = v;
        else if (a == QLatin1String("--port"))
            o.port = v;
        else if (a == QLatin1String("--range"))
            good = parseInt(v, 0, 2, &o.range);
        else if (a == QLatin1String("--filter"))
            good = parseInt(v, 0, 3, &o.filter);
        else if (a == QLatin1String("--cycles"))
            good = parseInt(v, 1, 1000000, &o.cycles);
        else if (a == QLatin1String("--interval"))
            good = parseInt(v, 1, 10, &o.interval) && intervalSeconds().contains(o.interval);
        else if (a == QLatin1String("--minutes"))
            good = parseInt(v, 1, 720, &o.minutes)
                   && std::find(DurationMinutes.begin(), DurationMinutes.end(), o.minutes) != DurationMinutes.end();
        else if (a == QLatin1String("--out"))
            o.out = v;
        else if (a == QLatin1String("--place"))
            o.place = v;
        else if (a == QLatin1String("--operator"))
            o.operatorName = v;
        else if (a == QLatin1String("--comment"))
            o.comment = v;
        else if (a == QLatin1String("--language"))
            good = QStringList{"DE", "EN", "FR", "IT", "SP"}.contains(o.language = v.toUpper());
        else if (a == QLatin1String("--assessment"))
            o.assessment = v;
        else if (a == QLatin1String("--title") && o.command == QLatin1String("report")) {
            o.title = v;
            // Keeps an empty title given on purpose apart from no title at all.
            o.titleGiven = true;
        } else if (a == QLatin1String("--method") && o.command == QLatin1String("report")) {
            // Lower case is stored, so "Earth" is accepted and later code can compare with
            // "earth". "none" is a choice of its own, different from the empty string of an option
            // not given.
            o.method = v.toLower();
            good = QStringList{"earth", "free", "none"}.contains(o.method);
        } else if (a == QLatin1String("--distance") && o.command == QLatin1String("report")) {
            // 0 is allowed and means that no distance is stated, while -1 stays the mark for an
            // option not given.
            good = parseInt(v, 0, MaxDistanceCm, &o.distanceCm);
        } else if (a == QLatin1String("--parts")
                   && (o.command == QLatin1String("report")
                       || (o.command == QLatin1String("archive") && o.positional.value(0) == u"report"))) {
            // The result holds either a message or the parsed sections. The message goes out as it
            // is, since it says more than the common "bad value" text. For the archive command,
            // the condition above looks at the arguments read so far, so "report" has to stand
            // before --parts.
            auto parts = parseReportParts(v);
            if (const auto* why = std::get_if<QString>(&parts)) {
                *error = *why;
                return std::nullopt;
            }
            o.parts = std::get<ReportParts>(parts);
        } else if (o.command == QLatin1String("archive") && a == QLatin1String("--client")) {
            o.client = v;
        } else if (o.command == QLatin1String("archive") && a == QLatin1String("--text")) {
            o.text = v;
        } else if (o.command == QLatin1String("archive") && a == QLatin1String("--since")) {
            // Stays text, as do --until and --above; parse does not convert them.
            o.since = v;
        } else if (o.command == QLatin1String("archive") && a == QLatin1String("--until")) {
            o.until = v;
        } else if (o.command == QLatin1String("archive") && a == QLatin1String("--above")) {
            o.above = v;
        } else if (o.command == QLatin1String("archive") && a == QLatin1String("--server")) {
            o.server = v;
        } else {
            *error = QStringLiteral("unknown option %1").arg(a);
            return std::nullopt;
        }
        if (!good) {
            *error = QStringLiteral("bad value \"%1\" for %2").arg(v, a);
            return std::nullopt;
        }
    }
    // Checks for missing options wait until the loop is done, since the command line may give them
    // in any order.
    if (o.command == QLatin1String("measure")) {
        // -1 marks a range or filter not given; 0 is a real choice for both, so the test is for
        // below zero.
        if (o.port.isEmpty() || o.range < 0 || o.filter < 0) {
            *error = QStringLiteral("measure needs --port, --range and --filter");
            return std::nullopt;
        }
    }
    if (o.command == QLatin1String("record")) {
        if (o.port.isEmpty() || o.range < 0 || o.filter < 0 || o.interval < 0 || o.minutes < 0 || o.out.isEmpty()) {
            *error = QStringLiteral("record needs --port, --range, --filter, --interval, --minutes and --out");
            return std::nullopt;
        }
    }
    if (o.command == QLatin1String("recover") && o.out.isEmpty()) {
        *error = QStringLiteral("recover needs --out FILE");
        return std::nullopt;
    }
    if (o.command == QLatin1String("send")) {
        // A command text with spaces must be quoted in the shell, or it arrives as several
        // arguments and is refused.
        if (o.port.isEmpty() || o.positional.size() != 1) {
            *error = QStringLiteral("send needs --port and one command text");
            return std::nullopt;
        }
        for (const QChar c : o.positional.first()) {
            // Keeps the codes from space (0x20) to tilde (0x7e). A tab (0x09) or an "ü" (0xfc) is
            // refused, and so is a carriage return typed into the text.
            if (c.unicode() < 0x20 || c.unicode() > 0x7e) {
                *error = QStringLiteral("the command text must be printable ASCII; the carriage return is added");
                return std::nullopt;
            }
        }
    } else if (isFileCommand(o.command)) {
        // A report may cover several files (a visit), or only the files it compares; the other
        // commands take one.
        if (o.command == QLatin1String("report")) {
            // --compare files are kept in compares and not in positional, so a report made only of
            // comparisons has no positional argument and is still valid.
            if (o.positional.isEmpty() && o.compares.isEmpty()) {
                *error = QStringLiteral("report needs a file or --compare BEFORE AFTER");
                return std::nullopt;
            }
        } else if (o.positional.size() != 1) {
            *error = QStringLiteral("%1 needs one file").arg(o.command);
            return std::nullopt;
        }
        // Statistics go to standard output, where a shell redirection puts them in a file.
        if (o.command == QLatin1String("stats") && !o.out.isEmpty()) {
            *error = QStringLiteral("stats prints its table on standard output and takes no --out");
            return std::nullopt;
        }
        if (o.command == QLatin1String("report") && o.out.isEmpty()) {
            *error = QStringLiteral("report needs --out FILE.pdf or FILE.odt");
            return std::nullopt;
        }
    } else if (o.command == QLatin1String("archive")) {
        // Runs after the loop, so an --out behind the id is already known to it.
        if (const auto why = archiveUsageError(o)) {
            *error = *why;
            return std::nullopt;
        }
    } else if (!o.positional.isEmpty()) {
        *error = QStringLiteral("unexpected argument \"%1\"").arg(o.positional.first());
        return std::nullopt;
    }
    // The numeric options a command does not require may still be -1 here, and parts may be empty;
    // both mean "not given".
    return o;
}

} // namespace kavelo::probetool
