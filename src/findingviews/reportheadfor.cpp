// SPDX-License-Identifier: GPL-3.0-or-later
#include "findingviews/reportheadfor.h"

#include "calibration/factors.h"
#include "common/texttable.h"
#include "findings/reporthead.h"
#include "platform/textid.h"
#include "windowparts/mainwindowhost.h"

#include <QDir>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// Fetches what the user has set up for reports, the letterhead and the chosen sections, and hands
// it to the reports made from windows. When a file cannot be read, the host shows its path and the
// reason, and the work goes on with an empty letterhead or the default sections.
Letterhead usersLetterhead(MainWindowHost& host)
{
    auto read = readLetterhead(host.files());
    if (const auto* error = std::get_if<QString>(&read)) {
        host.showNotice(text(TextId::LetterheadUnreadable)
                            .arg(QDir::toNativeSeparators(
                                     QDir(host.files().userDir()).filePath(QString::fromLatin1(LetterheadFileName))),
                                 *error));
        return {};
    }
    return std::get<Letterhead>(std::move(read));
}

// Asks the host at each call, so a report gets the serial and date held at that moment.
Instrument instrumentInForce(MainWindowHost& host)
{
    return {host.calibration().serial, host.calibration().date};
}

} // namespace

void addUsersReportHead(MainWindowHost& host, ReportDocument& document)
{
    addReportHead(document, usersLetterhead(host), instrumentInForce(host), activeLanguage());
}

ReportChoice usersReportChoice(MainWindowHost& host)
{
    auto read = readReportChoice(host.files());
    if (const auto* error = std::get_if<QString>(&read)) {
        host.showNotice(text(TextId::ReportPartsUnreadable)
                            .arg(QDir::toNativeSeparators(
                                     QDir(host.files().userDir()).filePath(QString::fromLatin1(ReportPartsFileName))),
                                 *error));
        // An empty initialiser is enough here: the members of ReportChoice start as the defaults
        // of their kinds.
        return {};
    }
    return std::get<ReportChoice>(read);
}

// The letterhead is read once for the whole book, so an unreadable one gives a single notice.
void addUsersReportHead(MainWindowHost& host, ReportBook& book)
{
    addReportHead(book, usersLetterhead(host), instrumentInForce(host), activeLanguage());
}

} // namespace kavelo
