#pragma once

#include "platform/filelocations.h"

#include <QString>

// The commands of kavelo-probe that work on a saved recording or grid file: stats, export and
// report. Each returns the exit code: 0 done, 1 the input file was refused or the output could
// not be written (one line on standard error says why). A recording whose last line was cut
// while it was written is read without that line, with a warning on standard error. The output
// is never the input file (also not through a link), and an existing output file is left as it
// is unless `overwrite` is set.
namespace kavelo {

struct FileCommandOptions {
    QString file;
    QString out;
    bool decimalComma = false;
    QString language; // DE, EN, FR, IT, SP; empty: German
    QString assessment; // empty: none
    bool overwrite = false; // an existing output file is replaced
    FileLocations files;
};

int StatsCommand(const FileCommandOptions& o);
// The file as CSV to --out ("-": standard output), else beside it with the suffix .csv.
int ExportCommand(const FileCommandOptions& o);
// The PDF report of the file to --out ("-": standard output), in the language (DE when none is given), read
// against the named assessment when one is given. Needs a QGuiApplication (fonts).
int ReportCommand(const FileCommandOptions& o);

} // namespace kavelo
