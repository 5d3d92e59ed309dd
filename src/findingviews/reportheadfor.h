// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "drawing/reportpage.h"

namespace kavelo {

class MainWindowHost;

// Give a report of a window the user's letterhead and, when asked for, the instrument of the
// factor file in force, in the active language. A letterhead that cannot be read is left out
// and the host shows why.
void addUsersReportHead(MainWindowHost& host, ReportDocument& document);
void addUsersReportHead(MainWindowHost& host, ReportBook& book);

} // namespace kavelo
