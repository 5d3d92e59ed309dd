// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "drawing/reportpage.h"
#include "findings/reportparts.h"

namespace kavelo {

class MainWindowHost;

// Give a report of a window the user's letterhead and, when asked for, the instrument of the
// factor file in force, in the active language. A letterhead that cannot be read is left out
// and the host shows why.
void addUsersReportHead(MainWindowHost& host, ReportDocument& document);
void addUsersReportHead(MainWindowHost& host, ReportBook& book);

// Returns the parts the user chose for the reports (Extras › Berichtsinhalt…); a choice that
// cannot be read gives the defaults, and the host shows why.
ReportChoice usersReportChoice(MainWindowHost& host);

} // namespace kavelo
