// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/archiveimport.h"

#include "common/programtexts.h"
#include "platform/textid.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace kavelo {

using namespace Qt::StringLiterals;

// Imports a folder of measurement files in three steps: list the candidates, plan, apply.
// planImport reads each file, marks repeats by their SHA-256 and groups the rest into visits
// without changing the archive; the caller may then edit the plan. applyImport walks the same list
// in the same order, reads each accepted file again, compares its digest with the planned one and
// files it. The plan is the only state the steps share, and ImportFile::visit is an index into its
// visits, so visits must not be reordered or removed in between.
std::variant<QStringList, QString> measurementFilesUnder(const QString& folder)
{
    const QFileInfo info(folder);
    // Checked up front because the iterator would simply find nothing in an unreadable folder;
    // this way an empty list means a folder without measurement files.
    if (!info.isDir() || !info.isReadable())
        return textOrDesign(TextId::ArchiveFolderUnreadable).arg(QDir::toNativeSeparators(folder));
    QStringList files;
    QDirIterator it(folder, {u"*.dat"_s, u"*.DAT"_s, u"*.Dat"_s}, QDir::Files | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    std::sort(files.begin(), files.end());
    // unique only drops neighbours that are equal, so the sort has to come first. It also makes
    // the order of the plan, and with it which of two equal files counts as the earlier one,
    // independent of the file system.
    files.erase(std::unique(files.begin(), files.end()), files.end());
    return files;
}

// Every file read gets an entry in the plan, refused and duplicate ones too, so that the user sees
// what happens to each. For an entry without a reason, duplicateOf tells its state: 0 is new, a
// positive number is the id of the measurement already archived, -1 is a repeat of a file earlier
// in this plan.
ImportPlan planImport(const Archive& archive, const QStringList& paths, const QString& clientName,
                      const ImportSettings& settings, const ArchiveProgress& progress)
{
    ImportPlan plan;
    plan.clientName = clientName;
    QHash<QString, int> visitOf; // day and operator
    QHash<QString, int> shaSeen;
    const int total = int(paths.size());
    for (int i = 0; i < total; ++i) {
        ImportFile file;
        file.path = paths.at(i);
        auto read = readArchiveFile(file.path);
        if (auto* error = std::get_if<QString>(&read)) {
            file.reason = *error;
        } else {
            const ArchiveFileBytes& bytes = std::get<ArchiveFileBytes>(read);
            file.sha256 = sha256Hex(bytes.bytes);
            auto figures = archiveFigures(bytes, settings.numbers, settings.assessment, settings.language);
            if (auto* refused = std::get_if<QString>(&figures)) {
                file.reason = *refused;
            } else {
                file.figures = std::get<ArchiveFigures>(std::move(figures));
                const auto known = archive.measurementWithSha(file.sha256);
                // A lookup that fails leaves duplicateOf at 0; insertMeasurement looks the digest
                // up again before it writes.
                if (const auto* id = std::get_if<qint64>(&known))
                    file.duplicateOf = *id;
                if (file.duplicateOf == 0 && shaSeen.contains(file.sha256))
                    file.duplicateOf = -1; // the same bytes earlier in this import
                shaSeen.insert(file.sha256, i);
                file.place = file.figures.notePlace.trimmed();
                // A file that tells no moment of its own is placed on the day it was last
                // modified, so that it still falls into some visit.
                const QDate day = file.figures.started.isValid() ? file.figures.started.date()
                                                                 : QFileInfo(file.path).lastModified().date();
                const QString operatorName = file.figures.noteOperator.trimmed();
                const QString key = day.toString(Qt::ISODate) + u'\n' + operatorName;
                // Duplicates open no visit, so the plan proposes none that would stay empty. Two
                // files of 3 May and one of 4 May by the same operator get the visits 0, 0 and 1.
                if (file.duplicateOf == 0) {
                    if (!visitOf.contains(key)) {
                        // The size before push_back is the index the new visit is about to get, so
                        // the insert must stay ahead of it.
                        visitOf.insert(key, int(plan.visits.size()));
                        plan.visits.push_back(
                            {day, operatorName,
                             textIn(settings.language, TextId::ArchiveVisitTitle).arg(day.toString(u"dd.MM.yyyy"_s))});
                    }
                    file.visit = visitOf.value(key);
                }
            }
        }
        plan.files.push_back(std::move(file));
        // Asked after the file is stored, so a cancelled plan still holds the file just read.
        if (progress && !progress(i + 1, total)) {
            plan.cancelled = true;
            break;
        }
    }
    return plan;
}

ImportResult applyImport(Archive& archive, const ImportPlan& plan, const ImportSettings& settings,
                         const ArchiveProgress& progress)
{
    ImportResult result;
    const int total = int(plan.files.size());
    for (int i = 0; i < total; ++i) {
        const ImportFile& file = plan.files.at(std::size_t(i));
        const QString shownPath = QDir::toNativeSeparators(file.path);
        if (!file.reason.isEmpty()) {
            ++result.refused;
            result.messages << file.reason;
        } else if (file.duplicateOf != 0) {
            // A file of the same bytes earlier in this import went in before this one.
            qint64 known = file.duplicateOf;
            // The plan could only note -1, as the earlier file had no id yet; by now the archive
            // can be asked for it, and the message names it.
            if (known < 0)
                if (const auto found = archive.measurementWithSha(file.sha256); std::holds_alternative<qint64>(found))
                    known = std::get<qint64>(found);
            ++result.duplicates;
            result.messages << textOrDesign(TextId::ArchiveDuplicate).arg(shownPath).arg(known);
        } else if (file.visit >= 0) {
            // Read again: the bytes that go in are those of now, and must be those the plan saw.
            auto read = readArchiveFile(file.path);
            if (auto* error = std::get_if<QString>(&read)) {
                ++result.refused;
                // Refusals of a single file are counted and the loop goes on; only a refusal by
                // the archive itself ends the import.
                result.messages << *error;
            } else if (sha256Hex(std::get<ArchiveFileBytes>(read).bytes) != file.sha256) {
                ++result.refused;
                result.messages << textOrDesign(TextId::ArchiveFileChanged).arg(shownPath);
            } else {
                const ImportVisit& visit = plan.visits.at(std::size_t(file.visit));
                ArchiveAddition addition;
                addition.file = std::get<ArchiveFileBytes>(std::move(read));
                addition.numbers = settings.numbers;
                addition.assessment = settings.assessment;
                addition.language = settings.language;
                // Client, place and visit come from the plan, with the user's edits, not from the
                // file's note. The title matters only if the visit has to be created.
                const ArchiveFiling filing{plan.clientName, file.place, visit.day, visit.operatorName, visit.title};
                auto added = archive.fileMeasurement(addition, filing);
                if (const auto* why = std::get_if<QString>(&added)) {
                    // Another import took the same bytes meanwhile: named, and the import goes on.
                    const auto known = archive.measurementWithSha(file.sha256);
                    if (const auto* id = std::get_if<qint64>(&known); id && *id > 0) {
                        ++result.duplicates;
                        result.messages << textOrDesign(TextId::ArchiveDuplicate).arg(shownPath).arg(*id);
                    } else {
                        result.stopped = *why;
                        // Leaves at once, with the counts and messages so far, and without a
                        // further progress call.
                        return result;
                    }
                } else {
                    ++result.added;
                }
            }
        }
        if (progress && !progress(i + 1, total)) {
            // Cancelling after the last file cancels nothing: with 5 files, false after the third
            // sets the flag, false after the fifth does not.
            result.cancelled = i + 1 < total;
            break;
        }
    }
    return result;
}

} // namespace kavelo
