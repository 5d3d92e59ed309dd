// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "drawing/reportodt.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;

namespace kavelo {

class MainWindowHost;

// The comparison of two measurements on screen, as its report page shows it (both curves or both
// maps and the table of the change), with buttons that save that page as a PDF report or as a
// text to edit. It
// stays open beside its window (not modal). `beforeName` and `afterName` name the two sides as
// the page does; `readFiles` are the files the comparison was read from, which a save never
// replaces (the first, the shown one, gives the folder the save dialog opens in).
class ComparisonView : public QDialog {
    Q_OBJECT
public:
    ComparisonView(QWidget* parent, MainWindowHost& host, ReportDocument document, QString beforeName,
                   QString afterName, QStringList readFiles);

    // Asks where and writes the report in the format; false when nothing was written.
    bool saveReport(ReportFormat format = ReportFormat::Pdf);

private:
    // Names the page for a screen reader: it is a picture, so the reader says what it is and
    // of which file.
    void nameForScreenReader();

    MainWindowHost& m_host;
    ReportDocument m_document;
    QString m_beforeName;
    QString m_afterName;
    QStringList m_readFiles;

    QLabel* m_pageLabel = nullptr;
    QPushButton* m_saveReportButton = nullptr;
    QPushButton* m_saveOdtButton = nullptr;
    QPushButton* m_closeButton = nullptr;
};

} // namespace kavelo
