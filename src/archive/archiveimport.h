// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "archive/archive.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace kavelo {

// Called after each file with how many of all are done; false cancels what is left.
using ArchiveProgress = std::function<bool(int done, int total)>;

// A visit an import proposes: the files of one day and one operator.
struct ImportVisit {
    QDate day;
    QString operatorName;
    QString title; // editable before anything is written
};

// One file of an import, as read before anything is written.
struct ImportFile {
    QString path;
    QString sha256;
    QString reason; // why it cannot be read; empty for a measurement
    qint64 duplicateOf = 0; // the measurement with the same bytes in the archive already
    int visit = -1; // of ImportPlan::visits
    QString place; // the note's "Ort", editable
    ArchiveFigures figures;
    bool takes() const { return reason.isEmpty() && duplicateOf == 0 && visit >= 0; }
};

// What an import would do; the user may change the client, the visits' titles and the places
// before it is applied.
struct ImportPlan {
    QString clientName;
    std::vector<ImportFile> files;
    std::vector<ImportVisit> visits;
    bool cancelled = false;
};

struct ImportSettings {
    NumberFormat numbers;
    const Assessment* assessment = nullptr;
    Language language = Language::German; // of the band and a visit's title
};

// Returns every recording and grid file under `folder` and its subfolders (their names end in
// .dat), in name order; the reason when the folder cannot be read.
std::variant<QStringList, QString> measurementFilesUnder(const QString& folder);

// Reads the files and proposes the visits: the files of one day and operator make one, an
// earlier file of the same bytes (in the archive or in this import) is named, a file that
// cannot be read is kept with its reason. Nothing is written.
ImportPlan planImport(const Archive& archive, const QStringList& paths, const QString& clientName,
                      const ImportSettings& settings, const ArchiveProgress& progress = {});

struct ImportResult {
    int added = 0;
    int duplicates = 0; // in the archive already, also those the plan did not know of
    int refused = 0; // could not be read, or changed since the plan read them
    bool cancelled = false;
    QStringList messages; // one a file not added, naming it
    // Set when the archive refused a change (a full disk, a file that cannot be written): the
    // import stops there, everything added before stays.
    std::optional<QString> stopped;
};

// Adds the plan's files, each with its client, place and visit in one transaction, so that an
// import stopped at any point (cancelled, killed) holds whole files only and, started again,
// adds exactly those that are missing.
ImportResult applyImport(Archive& archive, const ImportPlan& plan, const ImportSettings& settings,
                         const ArchiveProgress& progress = {});

} // namespace kavelo
