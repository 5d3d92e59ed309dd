// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "drawing/reportpage.h"
#include "platform/filelocations.h"
#include "platform/textid.h"

#include <QString>

#include <optional>
#include <variant>

namespace kavelo {

enum class Language;

// How the readings were taken, which a report states when the author says: against earth or
// free of it, and at what distance from the source.
enum class MeasuringMethod { NotStated, EarthReferenced, PotentialFree };

// What the author sets once for every report (Extras › Berichtskopf…): the letterhead at the top
// of the first page, whether each report names the instrument it was measured with, and the
// method measured by. Kept in
// the user folder as "Berichtskopf.txt" (UTF-8, one "key=value" a line), the logo beside it as
// "Berichtskopf-Logo.png", ".jpg" or ".svg", a copy of the picture the user chose.
struct Letterhead {
    QString name;
    QString company;
    QString address; // lines broken with "\n"
    QString phone;
    QString email;
    QString logoPath; // the kept copy; empty: no logo
    bool instrument = false;
    MeasuringMethod method = MeasuringMethod::NotStated;
    int distanceCm = 0; // 0: not stated

    // True when it has no line and no logo, so a report gets no letterhead.
    bool isEmpty() const;
    bool operator==(const Letterhead&) const = default;
};

inline constexpr auto LetterheadFileName = "Berichtskopf.txt";

// Returns the letterhead the user set; an empty one when none was set; the reason, naming the
// file, when it cannot be read.
std::variant<Letterhead, QString> readLetterhead(const FileLocations& files);

// Returns the letterhead of a file's bytes, its logo in `userDir`; the reason, naming `fileName`
// and the line, when a line is no "key=value".
std::variant<Letterhead, QString> parseLetterhead(const QByteArray& bytes, const QString& userDir,
                                                  const QString& fileName);
// Returns the file's bytes of the letterhead, its logo by its file name.
QByteArray letterheadBytes(const Letterhead& letterhead);

// Keeps the letterhead in the user folder, its logo (`logoPath`, which may name any picture the
// user chose) copied beside it; an empty letterhead removes the file. Either the whole of it is
// kept or nothing changes; the reason, naming the file, when it failed.
std::optional<QString> writeLetterhead(const FileLocations& files, const Letterhead& letterhead);

// Returns the reason, naming the file, when `path` is no picture a letterhead can show (a PNG,
// JPEG or SVG file of at most 4 MiB).
std::optional<QString> logoProblem(const QString& path);

// The instrument a report was measured with: the serial number and the date of the factor
// file in use.
struct Instrument {
    QString serial;
    QString calibrationDate; // "dd.mm.yyyy" as the factor file has it
};

// True when the calibration of `calibrationDate` was more than 24 months old on `measured`; false
// when either is not known.
bool calibrationTooOld(const QString& calibrationDate, const QDate& measured);

// The largest measuring distance a report states, in cm.
inline constexpr int MaxDistanceCm = 1000;

// Puts the letterhead above the report's title and after its blocks the method when one is
// stated, and, when the letterhead asks for it, the instrument block (serial, calibration,
// program) with the notice of a calibration too old on the day measured, in the report's
// language.
void addReportHead(ReportDocument& document, const Letterhead& letterhead, const Instrument& instrument,
                   Language language);
// The same for a book: the letterhead on its first page, the method and the instrument on each
// report of a measurement in it.
void addReportHead(ReportBook& book, const Letterhead& letterhead, const Instrument& instrument, Language language);

} // namespace kavelo
