// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/filelocations.h"

#include <QString>
#include <QStringList>

#include <bitset>
#include <optional>
#include <variant>

namespace kavelo {

// The sections a report of a measurement may hold, which the user chooses (Extras ›
// Berichtsinhalt…, `kavelo-probe report --parts`).
enum class ReportPart {
    Finding, // the maximum and the median in a sentence or two at the top
    Note, // date, place, operator, comment
    Settings, // range, filter and a recording's interval, duration, averaging, readings
    Picture, // a recording's chart, a grid's map
    Statistics,
    Stretches, // between a recording's markers
    Markers, // a recording's marker list
    Assessment, // the band of the maximum and the amount per band; off, the report reads no bands
    Values, // a grid's table of its points; a recording's readings as an appendix
    Instrument, // serial and calibration of the factor file in force
};
inline constexpr std::size_t ReportPartCount = 10;

enum class ReportKind { Recording, Grid };

// A set of parts. Its default for each kind is the report as it was before parts could be
// chosen, so a report nobody chose parts for stays as it was; the instrument is not in it, the
// letterhead's own choice decides that.
class ReportParts {
public:
    static ReportParts defaults(ReportKind kind);
    // Every part there is.
    static ReportParts all();
    bool has(ReportPart part) const { return m_parts.test(std::size_t(part)); }
    void set(ReportPart part, bool on) { m_parts.set(std::size_t(part), on); }
    bool operator==(const ReportParts&) const = default;

private:
    std::bitset<ReportPartCount> m_parts;
};

// True when a kind's report has such a section at all (a grid has no markers).
bool kindHasPart(ReportKind kind, ReportPart part);

// The parts of each kind of report; a comparison takes its kind's instrument, a visit each
// measurement's kind.
struct ReportChoice {
    ReportParts recording = ReportParts::defaults(ReportKind::Recording);
    ReportParts grid = ReportParts::defaults(ReportKind::Grid);
    const ReportParts& of(ReportKind kind) const { return kind == ReportKind::Recording ? recording : grid; }
    ReportParts& of(ReportKind kind) { return kind == ReportKind::Recording ? recording : grid; }
    bool operator==(const ReportChoice&) const = default;
};

// The name of a part on the command line and in the file: "finding", "note", "settings",
// "chart" (a grid's "map"), "statistics", "stretches", "markers", "assessment", "values",
// "instrument".
QString reportPartName(ReportPart part, ReportKind kind = ReportKind::Recording);
// Every name a list may hold, for a message or a help text.
QStringList reportPartNames();

// Returns the parts of a comma-separated list of names ("note,chart,statistics"; blanks and
// case aside; "map" is "chart"); the reason, naming the first unknown name and the known ones.
std::variant<ReportParts, QString> parseReportParts(const QString& list);
// Returns the names of a kind's parts, comma-separated, as parseReportParts reads them.
QString reportPartsList(const ReportParts& parts, ReportKind kind);

inline constexpr auto ReportPartsFileName = "Berichtsteile.txt";

// Returns the choice the user kept; the defaults when none was kept; the reason, naming the file
// and the line, when it cannot be read. The file is UTF-8, "recording=LIST" and "grid=LIST".
std::variant<ReportChoice, QString> readReportChoice(const FileLocations& files);
std::variant<ReportChoice, QString> parseReportChoice(const QByteArray& bytes, const QString& fileName);
QByteArray reportChoiceBytes(const ReportChoice& choice);
// Keeps the choice in the user folder, whole or not at all (the defaults remove the file); the
// reason, naming the file, when it failed.
std::optional<QString> writeReportChoice(const FileLocations& files, const ReportChoice& choice);

} // namespace kavelo
