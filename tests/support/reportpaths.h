// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "officetext.h"
#include "programpath.h"

#include <QString>

// A report as the consultant gets it: recorded in the recording window, saved through "Bericht
// als Text (ODT)…" and "Bericht als PDF…", and the text read back by LibreOffice.
struct RecordedReport {
    QString pdf;
    QString odt;
    QString odtAsPdf; // the text as LibreOffice prints it; empty when it could not read it
};

// Records `ms` of the demo and saves both reports in the recording folder as bericht.odt and
// bericht.pdf; false when a step did not go as a person would see it go (a dialog not asked, an
// unexpected one, a notice).
inline bool recordAndSaveReports(ProgramPath& p, qint64 ms, RecordedReport& report)
{
    using namespace Qt::StringLiterals;
    if (!p.click(MenuRecording) || !p.click(MenuStart))
        return false;
    p.elapse(ms);
    if (!p.click(MenuStop))
        return false;
    report.pdf = p.file(u"Aufzeichnung/bericht.pdf"_s);
    report.odt = p.file(u"Aufzeichnung/bericht.odt"_s);
    p.answerFile(report.odt);
    if (!p.click(u"mnuBerichtOdt"_s))
        return false;
    p.answerFile(report.pdf);
    if (!p.click(u"mnuBerichtPdf"_s) || !p.answered() || !p.unexpected().isEmpty() || !p.takeNotices().isEmpty())
        return false;
    report.odtAsPdf = officeConverted(report.odt, u"pdf"_s, p.file(u"gelesen"_s));
    return true;
}
