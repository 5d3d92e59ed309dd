// SPDX-License-Identifier: GPL-3.0-or-later
#include "archiveviews/archivecompare.h"

#include "archive/archive.h"
#include "common/texttable.h"
#include "findingviews/comparisonview.h"
#include "platform/textid.h"
#include "recordingdata/recordingfiles.h"
#include "visitdata/measurementfile.h"
#include "windowparts/mainwindowhost.h"

#include <QDir>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// Returns the stored measurement read as its window reads the file.
std::variant<Measurement, QString> storedMeasurement(const Archive& archive, qint64 id, NumberFormat numbers)
{
    // Both ways to fail, a file the archive does not give and bytes that are no measurement, come
    // out as the QString side, so the caller handles them alike.
    auto stored = archive.storedFile(id);
    if (const auto* error = std::get_if<QString>(&stored))
        return *error;
    return measurementOfBytes(std::get<ArchiveStoredFile>(stored).file, numbers);
}

} // namespace

bool compareWithLastVisit(QWidget* parent, MainWindowHost& host, const Archive& archive, qint64 measurementId)
{
    // The answer has three forms: an error text, an empty optional when there is no earlier
    // measurement, or the row of the one found. The error is handled here, the empty optional only
    // further down.
    auto earlier = archive.earlierOfPlace(measurementId);
    if (const auto* error = std::get_if<QString>(&earlier)) {
        host.showNotice(*error);
        return false;
    }
    // Read before the empty case is tested, because the notice that there is no earlier
    // measurement names this one's path.
    auto after = storedMeasurement(archive, measurementId, host.numberFormat());
    if (const auto* error = std::get_if<QString>(&after)) {
        host.showNotice(*error);
        return false;
    }
    // This reference points into `after`, so that variant must stay alive and unchanged until the
    // view has been built.
    const Measurement& later = std::get<Measurement>(after);
    const auto& found = std::get<std::optional<ArchiveRow>>(earlier);
    if (!found) {
        host.showNotice(text(TextId::ArchiveNoEarlier).arg(later.path));
        return false;
    }
    auto before = storedMeasurement(archive, found->id, host.numberFormat());
    if (const auto* error = std::get_if<QString>(&before)) {
        host.showNotice(*error);
        return false;
    }
    const Measurement& earlierOne = std::get<Measurement>(before);
    // The order carries the meaning: the earlier measurement first as before, the later one
    // second. The view below takes its two paths in the same order.
    const auto doc = comparisonReport(earlierOne, later, activeLanguage(), host.numberFormat(), host.now());
    if (!doc)
        return false; // the library gave one of the same kind
    // Neither side is a file of the user's: the save proposes the recordings' folder.
    const QString folder = recordingFolder(host.files());
    (new ComparisonView(parent, host, *doc, earlierOne.path, later.path, {QDir(folder).filePath(later.path)}))->show();
    return true;
}

} // namespace kavelo
