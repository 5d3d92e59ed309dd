// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/numberformat.h"
#include "findings/reportparts.h"
#include "platform/filelocations.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// The command line of kavelo-probe: its usage text and the options read from it.
namespace kavelo::probetool {

extern const char* const Usage;

struct Options {
    QString command;
    QString dir;
    // Where the program's files are, for the program living in `dir`.
    FileLocations files;
    QString port;
    int range = -1;
    int filter = -1;
    int cycles = 1;
    int interval = -1;
    int minutes = -1;
    QString out;
    bool overwrite = false;
    QString place;
    QString operatorName;
    QString comment;
    bool decimalComma = false;
    // How the user writes numbers (the system's locale): factor file, readings, grid files and
    // reports follow it, as in the program; --decimal-comma is the CSV's alone.
    NumberFormat numbers;
    QString language;
    QString assessment;
    QString title;
    bool titleGiven = false;
    QString method; // report --method: earth, free or none; empty: the letterhead's
    int distanceCm = -1; // report --distance; -1: the letterhead's
    QList<std::pair<QString, QString>> compares; // report --compare BEFORE AFTER
    std::optional<ReportParts> parts; // report --parts LIST; none: the defaults
    QStringList positional;
    // archive: the subcommand's filters and choices.
    QString client;
    QString text;
    QString since;
    QString until;
    QString above;
    bool csv = false;
    QString server; // archive --server "host=… dbname=… user=…"
};

// True for the commands on a saved file, which take the file as their one argument.
bool isFileCommand(const QString& command);

// Returns the entries of the recording's interval box: 1, 2, 4 and 10 seconds.
QList<int> intervalSeconds();

// Reads the options of the command line (the program's name first); std::nullopt and a message
// on error.
std::optional<Options> parse(const QStringList& args, QString* error);

} // namespace kavelo::probetool
