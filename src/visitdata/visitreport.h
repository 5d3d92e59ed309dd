// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "drawing/reportpage.h"
#include "findings/assessment.h"
#include "visitdata/measurementfile.h"

#include <QDateTime>

#include <utility>
#include <variant>
#include <vector>

namespace kavelo {

// One report for a visit: several measurements (recordings, grids) and the comparisons of
// some of them, before and after a change.
struct VisitRequest {
    QString title; // empty: the report's own ("Bericht: Besuch")
    std::vector<Measurement> measurements;
    std::vector<std::pair<Measurement, Measurement>> comparisons; // before, after
    Language language = Language::German;
    NumberFormat numbers; // how the report writes its numbers
    const Assessment* assessment = nullptr;
    QDateTime made;
    ReportChoice parts; // of each measurement's page; the summary and the comparisons have all of theirs
};

// A measurement's row of the visit's summary.
struct VisitRow {
    QString kind; // "Aufzeichnung", "Rastermessung 3x3"
    QString placeAndComment;
    QString date; // the note's
    QString maximum; // of the resultant, V/m, as the report's statistics write it
    QString median;
    QString band; // the band of the maximum; empty without an assessment
    int markers = 0;
};
VisitRow summaryRow(const Measurement& measurement, Language language, NumberFormat numbers,
                    const Assessment* assessment);

// Returns the visit's pages: first its summary (title, the place and the operator where the notes
// agree, the dates from first to last, a row per measurement, and a table of contents naming
// the page each measurement and each comparison starts on), then each measurement's report as
// its window writes it, then each comparison. Every page is numbered of the whole, the title in
// its footer. Returns the reason when a comparison pairs two measurements of different kinds.
std::variant<ReportBook, QString> visitReport(const VisitRequest& request);

} // namespace kavelo
