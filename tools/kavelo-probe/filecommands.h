// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/numberformat.h"
#include "findings/reporthead.h"
#include "findings/reportparts.h"
#include "platform/filelocations.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// The commands of kavelo-probe that work on a saved recording or grid file: stats, export and
// report. Each returns the exit code: 0 done, 1 the input file was refused or the output could
// not be written (one line on standard error gives the reason). A recording whose last line was cut
// while it was written is read without that line, with a warning on standard error. The output
// is never the input file (also not through a link), and an existing output file is left as it
// is unless `overwrite` is set.
namespace kavelo {

struct FileCommandOptions {
    QString file; // the first of reportFiles; empty for a report of only --compare
    // report: the files of a visit, and its comparisons (before, after) and title.
    QStringList reportFiles;
    QList<std::pair<QString, QString>> compares;
    QString title;
    bool titleGiven = false;
    QString out;
    bool decimalComma = false; // the CSV's
    NumberFormat numbers; // the user's: how grid files are read and reports write numbers
    QString language; // DE, EN, FR, IT, SP; empty: German
    QString assessment; // empty: none
    QString method; // earth, free or none; empty: the letterhead's
    int distanceCm = -1; // -1: the letterhead's
    std::optional<ReportParts> parts; // none: the defaults, and the instrument as the letterhead says
    bool overwrite = false; // an existing output file is replaced
    FileLocations files;

    // True for one report of several files, of comparisons or with a title: a visit's report.
    bool isVisit() const { return reportFiles.size() > 1 || !compares.isEmpty() || titleGiven; }
    // Returns every file the command reads.
    QStringList inputs() const
    {
        QStringList all = reportFiles.isEmpty() && !file.isEmpty() ? QStringList{file} : reportFiles;
        for (const auto& [before, after] : compares)
            all << before << after;
        return all;
    }
};

// Returns the letterhead of the user folder with the method and distance given (empty, -1: the
// letterhead's), and when it or `parts` asks for the instrument, the serial and date of the
// factor file in force; what cannot be read is left out with a warning on standard error.
std::pair<Letterhead, Instrument> reportHead(const FileLocations& files, NumberFormat numbers, const QString& method,
                                             int distanceCm, const std::optional<ReportParts>& parts);

int statsCommand(const FileCommandOptions& o);
// Writes the file as CSV to --out ("-": standard output), else beside it with the suffix .csv.
int exportCommand(const FileCommandOptions& o);
// Writes the PDF report of the file to --out ("-": standard output), in the language (DE when
// none is given), read against the named assessment when one is given; of several files,
// comparisons or with a title the report of a visit; of one comparison alone (no file, no
// title) that comparison's page, as the windows save it. Needs a QGuiApplication (fonts).
int reportCommand(const FileCommandOptions& o);

} // namespace kavelo
