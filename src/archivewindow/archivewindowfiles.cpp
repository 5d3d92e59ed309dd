// SPDX-License-Identifier: GPL-3.0-or-later
// The archive window's measurements as files: opened read only in their window, exported, and
// a visit's report.

#include "archivewindow/archivewindow.h"

#include "archive/archiveimport.h"
#include "archive/archivereport.h"
#include "archiveviews/archivecompare.h"
#include "archiveviews/archiveimportdialog.h"
#include "common/texttable.h"
#include "drawing/reportodt.h"
#include "findings/assessmentchoice.h"
#include "findingviews/reportheadfor.h"
#include "findingviews/reportwriting.h"
#include "platform/outputfile.h"
#include "platform/textid.h"
#include "recordingdata/recordingfiles.h"
#include "visitdata/visitreport.h"
#include "windowparts/mainwindowhost.h"

#include <QDir>
#include <QTemporaryDir>

namespace kavelo {

using namespace Qt::StringLiterals;

// Carries out the commands that turn archived measurements into files or windows: showing,
// exporting and comparing a measurement, reporting a visit as PDF, and importing a folder. Each
// command asks for the chosen entry itself and, except for the import, answers an unsuitable
// choice with a notice. Readers work on copies taken out of the archive: opening puts its copy
// into the window's own m_scratch, the report into a directory that lives for one call. The import
// changes the archive, so it ends by refreshing the window.
void ArchiveWindow::openMeasurement()
{
    const std::optional<Entry> entry = chosen();
    // The lookup gets the bare id without its level, so the level test below is needed too: only
    // it tells that the number is a measurement's.
    const std::optional<ArchiveRow> row = entry ? shownRow(entry->id) : std::nullopt;
    if (!m_archive || !row || entry->level != Level::Measurement) {
        m_host.showNotice(text(TextId::ArchiveChooseMeasurement));
        return;
    }
    // The copy goes into a member directory because its path is handed on to the host and has to
    // outlast this call.
    if (!m_scratch.isValid()) {
        m_host.showNotice(m_scratch.errorString());
        return;
    }
    // The result is either the copy to show (index 0) or the reason it could not be made (index
    // 1).
    const auto copy = archivedCopy(*m_archive, row->id, row->fileName, m_scratch.path());
    if (copy.index() == 1) {
        m_host.showNotice(std::get<1>(copy));
        return;
    }
    m_host.showArchived({std::get<0>(copy), row->figures.recording});
}

void ArchiveWindow::exportMeasurement()
{
    const std::optional<Entry> entry = chosen();
    const std::optional<ArchiveRow> row = entry ? shownRow(entry->id) : std::nullopt;
    if (!m_archive || !row || entry->level != Level::Measurement) {
        m_host.showNotice(text(TextId::ArchiveChooseMeasurement));
        return;
    }
    const QString start = QDir(recordingFolder(m_host.files())).filePath(safeFileName(row->fileName));
    const QString path = withDefaultSuffix(
        m_host.askSaveFileName(this, text(TextId::ArchiveExportTitle), start, text(TextId::DataFileFilter)), u"dat"_s);
    // An empty path means that no file was chosen; the command then ends without a notice.
    if (path.isEmpty())
        return;
    if (done(m_archive->exportMeasurement(row->id, path)))
        m_host.showSaved(path);
}

// Makes the report of the whole visit, also when a single measurement is chosen: both kinds of
// entry carry the visit's id. The path is asked for before any measurement is copied, so
// cancelling costs nothing.
void ArchiveWindow::reportVisit()
{
    const std::optional<Entry> entry = chosen();
    if (!m_archive || !entry || (entry->level != Level::Visit && entry->level != Level::Measurement)) {
        m_host.showNotice(text(TextId::ArchiveChooseVisit));
        return;
    }
    // Three outcomes are possible: an error text, a successful search without a visit, and the
    // visit.
    const auto visit = m_archive->visit(entry->visitId);
    const auto* found = std::get_if<std::optional<ArchiveVisit>>(&visit);
    if (!found || !*found) {
        m_host.showNotice(found ? text(TextId::ArchiveNoVisit).arg(entry->visitId) : std::get<QString>(visit));
        return;
    }
    const QString name = (*found)->title.isEmpty() ? text(TextId::Visit) : (*found)->title;
    const QString start = m_host.files().writable(safeFileName(name + u".pdf"_s));
    const QString path = withDefaultSuffix(
        m_host.askSaveFileName(this, text(TextId::ReportTitle), start, reportFileFilter(ReportFormat::Pdf)),
        reportSuffix(ReportFormat::Pdf));
    if (path.isEmpty())
        return;
    // The measurements are read from copies that live as long as the report is made.
    QTemporaryDir scratch;
    // An unusable directory is put into the same variant as a failed request, so one branch below
    // reports both.
    auto made = scratch.isValid()
                    ? archivedVisitRequest(*m_archive, entry->visitId, scratch.path(), m_host.numberFormat())
                    : std::variant<VisitRequest, QString>(scratch.errorString());
    if (const auto* why = std::get_if<QString>(&made)) {
        m_host.showNotice(text(TextId::ReportNotSaved) + u"\n"_s + *why);
        return;
    }
    VisitRequest request = std::get<VisitRequest>(std::move(made));
    // The request was built with the number format only; language, assessment and time are the
    // window's present ones and must be set before the book is made.
    request.language = activeLanguage();
    request.assessment = m_host.assessmentChoice().chosen();
    request.made = m_host.now();
    // The parts the user chose for every report ("Berichtsinhalt…"), as the visit dialog's.
    request.parts = usersReportChoice(m_host);
    auto book = visitReport(request);
    if (const auto* why = std::get_if<QString>(&book)) {
        m_host.showNotice(text(TextId::ReportNotSaved) + u"\n"_s + *why);
        return;
    }
    // The head is added to the finished book in place, so this has to come before the writing.
    addUsersReportHead(m_host, std::get<ReportBook>(book));
    if (const auto error = writeReportBookFromWindow(this, path, std::get<ReportBook>(book), ReportFormat::Pdf)) {
        m_host.showNotice(text(TextId::ReportNotSaved) + u"\n"_s
                          + u"%1: %2"_s.arg(QDir::toNativeSeparators(path), *error));
        return;
    }
    m_host.showSaved(path);
}

void ArchiveWindow::importFolder()
{
    if (!m_archive)
        return;
    // The chosen client is proposed for the files; another may be typed in the dialog.
    QString client;
    // A visit, place or measurement carries its client's id as well, so any of them proposes that
    // client. Without a match the name stays empty.
    if (const std::optional<Entry> entry = chosen())
        for (const ArchiveClient& c : allClients())
            if (c.id == entry->clientId)
                client = c.name;
    ImportSettings settings;
    settings.numbers = m_host.numberFormat();
    settings.assessment = m_host.assessmentChoice().chosen();
    settings.language = activeLanguage();
    const ImportResult result = ArchiveImportDialog::importFolder(this, *m_archive, settings, {}, client);
    if (result.stopped)
        m_host.showNotice(*result.stopped);
    // Runs after a stopped import too, as files may have been filed before it stopped.
    refresh();
}

void ArchiveWindow::compareWithLastVisit()
{
    const std::optional<Entry> entry = chosen();
    if (!m_archive || !entry || entry->level != Level::Measurement) {
        m_host.showNotice(text(TextId::ArchiveChooseMeasurement));
        return;
    }
    // The qualifier is needed: inside the class the plain name finds this method, which hides the
    // free function.
    kavelo::compareWithLastVisit(this, m_host, *m_archive, entry->id);
}

} // namespace kavelo
