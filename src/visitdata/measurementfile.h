// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/texttable.h"
#include "drawing/reportpage.h"
#include "findings/assessment.h"
#include "findings/reportparts.h"
#include "griddata/gridfile.h"
#include "recordingdata/recordingfiles.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <variant>

namespace kavelo {

// A saved measurement of either kind.
using MeasurementContent = std::variant<RecordingData, GridFileContent>;

struct Measurement {
    QString path;
    MeasurementContent content;
    bool isRecording() const { return std::holds_alternative<RecordingData>(content); }
};

// Reads a recording or a grid file, recognised by its first line; a file that is neither is
// refused with the recording's reasons, as the recording window refuses it. A recording whose
// last line was cut is read without it (its cutLine says so). A grid file's numbers get the
// separator of `numbers`, as the grid window reads them.
std::variant<Measurement, QString> readMeasurementFile(const QString& path, NumberFormat numbers);

// Returns the one-page report of a measurement, as its window writes it, with the parts chosen
// for its kind.
ReportDocument measurementReport(const Measurement& measurement, Language language, NumberFormat numbers,
                                 const Assessment* assessment, const QDateTime& made, const ReportChoice& choice = {});

// Returns the report comparing two measurements of one kind, before and after; std::nullopt
// for two of different kinds.
std::optional<ReportDocument> comparisonReport(const Measurement& before, const Measurement& after, Language language,
                                               NumberFormat numbers, const QDateTime& made);

} // namespace kavelo
