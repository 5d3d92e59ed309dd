// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "findings/reportcontent.h"
#include "findings/reportparts.h"
#include "recordingdata/recordingfiles.h"

namespace kavelo {

// Returns the one-page report of a recording: title, note, settings, the chart of the whole
// file (with the bounds of the assessment's bands and the markers), the statistics and, with an
// assessment, the band of the maximum and the time per band; with markers, the table of the
// stretches between them (the data's, or when it was parsed without them, those of the
// companion file beside `fileName`). The footer names the file and when the report was made.
// `parts` leaves sections out or adds the finding in words, the marker list and every reading as
// an appendix; the assessment left out, the report reads no bands at all.
ReportDocument recordingReport(const RecordingData& data, const QString& fileName, Language language,
                               NumberFormat numbers, const Assessment* assessment, const QDateTime& made,
                               const ReportParts& parts = ReportParts::defaults(ReportKind::Recording));

// Returns where and when the recording's highest resultant was read: its clock time (with the day
// when the recording covers more than one) and the marker before it.
MaximumPlace recordingMaximumPlace(const RecordingData& data, const QVector<Marker>& numbered, double maximum);

// Returns the table of the stretches between a recording's markers: the number of the marker
// that opens each, from, to, its text, n, mean, median and maximum of the resultant and, with
// an assessment, the band of that maximum. The report and the statistics panel show it.
ReportTable segmentTable(const std::vector<Segment>& segments, const Assessment* assessment, Language language,
                         NumberFormat numbers);

// Returns what a recording lacks while the probe was away, for the statistics panel and the report:
// "Sonde getrennt: 12 s fehlen (von 0:00:03 bis 0:00:15); …", with `whose` ("nachher") after
// the name when given; empty without such stretches.
QString probeAwayText(const QVector<AwayStretch>& away, Language language, const QString& whose = {});

// Returns the band table of a recording: the time of its lines per band of the resultant.
std::vector<BandRow> recordingBandRows(const RecordingData& data, const Assessment& assessment, Language language,
                                       NumberFormat numbers);

} // namespace kavelo
