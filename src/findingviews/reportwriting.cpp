// SPDX-License-Identifier: GPL-3.0-or-later
#include "findingviews/reportwriting.h"

#include "common/texttable.h"

#include <QDir>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>

#include <functional>
#include <memory>

namespace kavelo {

namespace {

// A report quicker than this is written without a note: a page's report takes milliseconds.
constexpr int NoteAfterMs = 400;

std::optional<QString> writeOnThread(QWidget* window, const QString& path,
                                     const std::function<std::optional<QString>()>& write)
{
    std::optional<QString> result;
    std::unique_ptr<QThread> thread(QThread::create([&result, &write] { result = write(); }));
    QEventLoop loop;
    // Queued from the writing thread, so the loop sees it even when the writing ends first.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QProgressDialog note(text(TextId::ReportBeingWritten).arg(QDir::toNativeSeparators(path)), QString(), 0, 0, window);
    note.setObjectName(QStringLiteral("dlgBerichtWirdGeschrieben"));
    note.setCancelButton(nullptr);
    note.setMinimumDuration(NoteAfterMs);
    thread->start();
    // Timers and the port go on; what the user does is handled once the file is written.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
    return result;
}

} // namespace

std::optional<QString> writeReportFromWindow(QWidget* window, const QString& path, const ReportDocument& document,
                                             ReportFormat format)
{
    return writeOnThread(window, path, [&] { return writeReport(path, document, format); });
}

std::optional<QString> writeReportBookFromWindow(QWidget* window, const QString& path, const ReportBook& book,
                                                 ReportFormat format)
{
    return writeOnThread(window, path, [&] { return writeReportBook(path, book, format); });
}

} // namespace kavelo
