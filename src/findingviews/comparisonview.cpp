// SPDX-License-Identifier: GPL-3.0-or-later
#include "findingviews/comparisonview.h"
#include "findingviews/reportwriting.h"

#include "common/texttable.h"
#include "findings/comparison.h"
#include "findingviews/reportheadfor.h"
#include "platform/outputfile.h"
#include "platform/textid.h"
#include "widgets/screenreader.h"
#include "windowparts/mainwindowhost.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kavelo {

using namespace Qt::StringLiterals;

// Shows the first page of a finished report document as a picture and saves the document as PDF or
// as editable text on request. The constructor draws the page once; both save buttons lead to the
// same method, which differs only by format. The document held here stays as it was handed in, and
// each save works on a copy.
ComparisonView::ComparisonView(QWidget* parent, MainWindowHost& host, ReportDocument document, QString beforeName,
                               QString afterName, QStringList readFiles)
    : QDialog(parent)
    , m_host(host)
    , m_document(std::move(document))
    , m_beforeName(std::move(beforeName))
    , m_afterName(std::move(afterName))
    , m_readFiles(std::move(readFiles))
{
    setObjectName(u"dlgVergleich"_s);
    // Closing deletes the dialog, so it has to be created with new, and a plain pointer to it is
    // not valid for long after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(text(TextId::Comparison));
    auto* layout = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    m_pageLabel = new QLabel(scroll);
    m_pageLabel->setObjectName(u"lblSeite"_s);
    // The page is drawn at the screen's pixel ratio, and the window's width divides by it again
    // because a pixmap counts device pixels: 1600 pixels at ratio 2 give 800 + 40 = 840.
    const double scale = devicePixelRatioF();
    QPixmap page = QPixmap::fromImage(reportFirstPageImage(m_document, scale));
    m_pageLabel->setPixmap(page);
    scroll->setWidget(m_pageLabel);
    // The label keeps the size of the picture, and the area scrolls instead of stretching it.
    scroll->setWidgetResizable(false);
    layout->addWidget(scroll);
    auto* buttons = new QHBoxLayout;
    m_saveReportButton = new QPushButton(text(TextId::ReportPdf), this);
    m_saveReportButton->setObjectName(u"cmdBerichtPdf"_s);
    m_saveOdtButton = new QPushButton(text(TextId::ReportOdt), this);
    m_saveOdtButton->setObjectName(u"cmdBerichtOdt"_s);
    m_closeButton = new QPushButton(text(TextId::Close), this);
    m_closeButton->setObjectName(u"cmdSchliessen"_s);
    buttons->addStretch();
    buttons->addWidget(m_saveReportButton);
    buttons->addWidget(m_saveOdtButton);
    buttons->addWidget(m_closeButton);
    layout->addLayout(buttons);
    nameForScreenReader();
    connect(m_saveReportButton, &QPushButton::clicked, this, [this] { saveReport(ReportFormat::Pdf); });
    connect(m_saveOdtButton, &QPushButton::clicked, this, [this] { saveReport(ReportFormat::Odt); });
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::close);
    // The page's width, and as much of its height as the screen gives.
    resize(int(page.width() / scale) + 40, 760);
}

void ComparisonView::nameForScreenReader()
{
    setScreenReaderName(m_pageLabel, text(TextId::Comparison),
                        QFileInfo(m_beforeName).fileName() + u" \u2192 "_s + QFileInfo(m_afterName).fileName());
}

bool ComparisonView::saveReport(ReportFormat format)
{
    // value(0) gives an empty string for an empty list, where at(0) would need an element.
    const QString proposed = QDir(QFileInfo(m_readFiles.value(0)).absolutePath())
                                 .filePath(comparisonFileName(m_beforeName, m_afterName, reportSuffix(format)));
    const QString path = withDefaultSuffix(
        m_host.askSaveFileName(this, text(format == ReportFormat::Odt ? TextId::ReportOdtTitle : TextId::ReportTitle),
                               proposed, reportFileFilter(format)),
        reportSuffix(format));
    // An empty path ends the save quietly, without a notice.
    if (path.isEmpty())
        return false;
    // Neither of the files compared is replaced, whichever of them the window shows.
    for (const QString& source : m_readFiles)
        if (const auto refused = source.isEmpty() ? std::nullopt : sourceWouldBeReplaced(path, source)) {
            // Reached for the first source that the path would replace, before anything is
            // written; empty source names are skipped.
            m_host.showNotice(text(TextId::ReportNotSaved) + u"\n"_s + *refused);
            return false;
        }
    // The head goes onto a copy, so a second save does not add it twice and takes the letterhead
    // as it reads by then.
    ReportDocument document = m_document;
    addUsersReportHead(m_host, document);
    // Returns only after the writing thread has ended, so the local document outlives its use
    // there.
    if (const auto error = writeReportFromWindow(this, path, document, format)) {
        m_host.showNotice(text(TextId::ReportNotSaved) + u"\n"_s
                          + u"%1: %2"_s.arg(QDir::toNativeSeparators(path), *error));
        return false;
    }
    m_host.showSaved(path);
    return true;
}

} // namespace kavelo
