#pragma once

#include "findings/reportcontent.h"
#include "recording/recordingfiles.h"

namespace kavelo {

// The one-page report of a recording: title, note, settings, the chart of the whole file (with
// the bounds of the assessment's bands), the statistics and, with an assessment, the band of
// the maximum and the time per band; the footer names the file and when the report was made.
ReportDocument RecordingReport(const RecordingData& data, const QString& fileName, Language language,
                               const Assessment* assessment, const QDateTime& made);

// The band table of a recording: the time of its lines per band of the resultant.
std::vector<BandRow> RecordingBandRows(const RecordingData& data, const Assessment& assessment, Language language);

} // namespace kavelo
