// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "archive/archive.h"
#include "visitdata/visitreport.h"

#include <QString>

#include <variant>

namespace kavelo {

// Returns the report request of a visit of the archive: its title and its measurements, each
// read as its window reads it from a copy written into `scratch` (a folder that must outlive
// the request: a measurement keeps its file's path), named by its own file name. The caller sets
// the language, the assessment and the time. The reason when the visit is not there or a
// measurement cannot be taken out.
std::variant<VisitRequest, QString> archivedVisitRequest(const Archive& archive, qint64 visitId, const QString& scratch,
                                                         NumberFormat numbers);

// Writes the measurement's file (and its marker file) into a folder of its own under `scratch`,
// under its own name; returns the path, or the reason.
std::variant<QString, QString> archivedCopy(const Archive& archive, qint64 measurementId, const QString& fileName,
                                            const QString& scratch);

} // namespace kavelo
