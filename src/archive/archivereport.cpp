// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/archivereport.h"

#include "common/texttable.h"
#include "platform/outputfile.h"
#include "platform/textid.h"

#include <QDir>

namespace kavelo {

using namespace Qt::StringLiterals;

std::variant<QString, QString> archivedCopy(const Archive& archive, qint64 measurementId, const QString& fileName,
                                            const QString& scratch)
{
    // A folder a measurement: two measurements of one file name do not meet.
    const QString folder = QDir(scratch).filePath(QString::number(measurementId));
    // A folder that cannot be made is named by the export's own reason.
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(safeFileName(fileName));
    if (const auto why = archive.exportMeasurement(measurementId, path))
        return std::variant<QString, QString>(std::in_place_index<1>, *why);
    return std::variant<QString, QString>(std::in_place_index<0>, path);
}

std::variant<VisitRequest, QString> archivedVisitRequest(const Archive& archive, qint64 visitId, const QString& scratch,
                                                         NumberFormat numbers)
{
    const auto visit = archive.visit(visitId);
    if (const auto* why = std::get_if<QString>(&visit))
        return *why;
    if (!std::get<std::optional<ArchiveVisit>>(visit))
        return textOrDesign(TextId::ArchiveNoVisit).arg(visitId);
    ArchiveFilter filter;
    filter.visitId = visitId;
    const auto rows = archive.search(filter);
    if (const auto* why = std::get_if<QString>(&rows))
        return *why;
    VisitRequest request;
    request.title = std::get<std::optional<ArchiveVisit>>(visit)->title;
    request.numbers = numbers;
    for (const ArchiveRow& row : std::get<std::vector<ArchiveRow>>(rows)) {
        const auto copy = archivedCopy(archive, row.id, row.fileName, scratch);
        if (copy.index() == 1)
            return std::get<1>(copy);
        auto read = readMeasurementFile(std::get<0>(copy), numbers);
        if (const auto* why = std::get_if<QString>(&read))
            return *why;
        Measurement measurement = std::get<Measurement>(std::move(read));
        // The report names the file as it came into the archive, not the copy.
        measurement.path = row.fileName;
        request.measurements.push_back(std::move(measurement));
    }
    return request;
}

} // namespace kavelo
