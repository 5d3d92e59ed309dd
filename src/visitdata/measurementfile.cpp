// SPDX-License-Identifier: GPL-3.0-or-later
#include "visitdata/measurementfile.h"

#include "common/numberformat.h"
#include "common/programtexts.h"
#include "griddata/gridcompare.h"
#include "griddata/gridreport.h"
#include "platform/inputfile.h"
#include "recordingdata/markers.h"
#include "recordingdata/recordingcompare.h"
#include "recordingdata/recordingreport.h"

#include <QDir>

namespace kavelo {

using namespace Qt::StringLiterals;

// Reads a measurement file into one type for both kinds and makes the reports for it. The start of
// the file decides between grid and recording; from then on the variant in Measurement carries the
// kind, and the two report functions pass the content on to the recording's or the grid's own
// report. Errors in reading come back as text in place of the measurement.
std::variant<Measurement, QString> readMeasurementFile(const QString& path, NumberFormat numbers)
{
    QString why;
    // The size limit applies to grid files too, as the kind is not yet known.
    const std::optional<QByteArray> bytes = readInputFile(path, &why, MaxRecordingFileBytes);
    if (!bytes)
        return textOrDesign(TextId::FileUnreadableColon).arg(QDir::toNativeSeparators(path), why);
    // The bytes must match exactly, including the blanks and the tab; whatever differs goes to the
    // recording parser, whose error is then returned.
    if (bytes->startsWith("Messung    \tRastermessung")) {
        auto grid = parseGridFile(*bytes, numbers, path);
        if (auto* error = std::get_if<QString>(&grid))
            return *error;
        return Measurement{path, std::get<GridFileContent>(std::move(grid))};
    }
    auto recording = parseRecordingFile(*bytes, path);
    if (auto* error = std::get_if<QString>(&recording))
        return *error;
    RecordingData& data = std::get<RecordingData>(recording);
    // The markers must be read before the data is moved into the result.
    readMarkersOf(data, path);
    return Measurement{path, std::move(data)};
}

ReportDocument measurementReport(const Measurement& measurement, Language language, NumberFormat numbers,
                                 const Assessment* assessment, const QDateTime& made, const ReportChoice& choice)
{
    if (const auto* recording = std::get_if<RecordingData>(&measurement.content))
        return recordingReport(*recording, measurement.path, language, numbers, assessment, made,
                               choice.of(ReportKind::Recording));
    // The variant has just two types, so what is not a recording is a grid and std::get cannot
    // throw.
    return gridReport(std::get<GridFileContent>(measurement.content), measurement.path, language, numbers, assessment,
                      made, choice.of(ReportKind::Grid));
}

std::optional<ReportDocument> comparisonReport(const Measurement& before, const Measurement& after, Language language,
                                               NumberFormat numbers, const QDateTime& made)
{
    // This check also protects the std::get calls on `after`, which would throw for the other
    // kind.
    if (before.isRecording() != after.isRecording())
        return std::nullopt;
    if (before.isRecording())
        return recordingComparisonReport(std::get<RecordingData>(before.content), before.path,
                                         std::get<RecordingData>(after.content), after.path, language, numbers, made);
    return gridComparisonReport(std::get<GridFileContent>(before.content), before.path,
                                std::get<GridFileContent>(after.content), after.path, language, numbers, made);
}

} // namespace kavelo
