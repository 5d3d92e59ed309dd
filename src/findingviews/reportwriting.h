// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "drawing/reportodt.h"

class QWidget;

namespace kavelo {

// Write a report from a window as writeReport and writeReportBook do, on a thread of their own:
// a recording's appendix of every reading takes seconds, and the windows keep painting and
// measuring meanwhile. They return when the file is written; clicks and keys wait until then, so
// nothing the report is made of changes under it, and one that takes long says so in a note over
// `window`.
std::optional<QString> writeReportFromWindow(QWidget* window, const QString& path, const ReportDocument& document,
                                             ReportFormat format);
std::optional<QString> writeReportBookFromWindow(QWidget* window, const QString& path, const ReportBook& book,
                                                 ReportFormat format);

} // namespace kavelo
