// SPDX-License-Identifier: GPL-3.0-or-later
#include "visit/visitdialog.h"

#include "common/programtexts.h"
#include "common/texttable.h"
#include "findings/assessmentchoice.h"
#include "findingviews/reportheadfor.h"
#include "findingviews/reportpartsdialog.h"
#include "findingviews/reportwriting.h"
#include "platform/outputfile.h"
#include "platform/textid.h"
#include "visitdata/visitreport.h"
#include "widgets/screenreader.h"
#include "windowparts/mainwindowhost.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// Lets the user collect measurements, pair them for comparison and save one report of them all.
// The state is in two vectors: m_measurements, and m_comparisons, whose pairs are indices into the
// first, so removing a measurement has to renumber them. Changes to either vector end in
// showLists, which rebuilds the lists and boxes in vector order; that is why a widget's row can be
// used directly as an index. saveReport copies both vectors into a VisitRequest, has visitReport
// build the book and writes it to the chosen path.
QPushButton* makeButton(QWidget* parent, const char* name, TextId textId)
{
    auto* button = new QPushButton(text(textId), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QString comparisonText(const Measurement& before, const Measurement& after)
{
    // Folders are left out: "/a/x.txt" and "/b/y.txt" give "x.txt → y.txt".
    return QFileInfo(before.path).fileName() + u" \u2192 "_s + QFileInfo(after.path).fileName();
}

} // namespace

// The host is kept as a reference and must outlive the dialog. The widgets have to exist before
// nameForScreenReader and showLists run, as both use the member pointers unchecked.
VisitDialog::VisitDialog(QWidget* parent, MainWindowHost& host)
    : QDialog(parent)
    , m_host(host)
{
    setObjectName(u"dlgBesuch"_s);
    // Closing deletes the dialog, so it must be created with new, and a pointer to it is dangling
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    // The menu's caption serves as the title, without the ellipsis that marks a menu entry opening
    // a window.
    setWindowTitle(text(TextId::VisitReportMenu).remove(QChar(0x2026)));
    auto* layout = new QVBoxLayout(this);

    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(new QLabel(text(TextId::Title), this));
    m_titleEdit = new QLineEdit(this);
    m_titleEdit->setObjectName(u"txtTitel"_s);
    titleRow->addWidget(m_titleEdit, 1);
    layout->addLayout(titleRow);

    m_measurementsLabel = new QLabel(text(TextId::Measurements), this);
    layout->addWidget(m_measurementsLabel);
    auto* files = new QHBoxLayout;
    m_fileList = new QListWidget(this);
    m_fileList->setObjectName(u"lstMessungen"_s);
    files->addWidget(m_fileList, 1);
    auto* fileButtons = new QVBoxLayout;
    m_addFileButton = makeButton(this, "cmdHinzufuegen", TextId::AddFiles);
    m_removeFileButton = makeButton(this, "cmdEntfernen", TextId::RemoveFile);
    fileButtons->addWidget(m_addFileButton);
    fileButtons->addWidget(m_removeFileButton);
    fileButtons->addStretch();
    files->addLayout(fileButtons);
    layout->addLayout(files);

    m_comparisonsLabel = new QLabel(text(TextId::Comparisons), this);
    layout->addWidget(m_comparisonsLabel);
    auto* choose = new QGridLayout;
    choose->addWidget(new QLabel(text(TextId::Before), this), 0, 0);
    m_beforeBox = new QComboBox(this);
    m_beforeBox->setObjectName(u"cmbVorher"_s);
    choose->addWidget(m_beforeBox, 0, 1);
    choose->addWidget(new QLabel(text(TextId::After), this), 1, 0);
    m_afterBox = new QComboBox(this);
    m_afterBox->setObjectName(u"cmbNachher"_s);
    choose->addWidget(m_afterBox, 1, 1);
    choose->setColumnStretch(1, 1);
    m_addComparisonButton = makeButton(this, "cmdVergleich", TextId::AddComparison);
    choose->addWidget(m_addComparisonButton, 1, 2);
    layout->addLayout(choose);
    auto* comparisons = new QHBoxLayout;
    m_comparisonList = new QListWidget(this);
    m_comparisonList->setObjectName(u"lstVergleiche"_s);
    m_comparisonList->setMaximumHeight(90);
    comparisons->addWidget(m_comparisonList, 1);
    m_removeComparisonButton = makeButton(this, "cmdVergleichEntfernen", TextId::RemoveFile);
    comparisons->addWidget(m_removeComparisonButton, 0, Qt::AlignTop);
    layout->addLayout(comparisons);

    auto* buttons = new QHBoxLayout;
    m_partsButton = makeButton(this, "cmdBerichtsinhalt", TextId::ReportPartsMenu);
    buttons->addWidget(m_partsButton);
    buttons->addStretch();
    m_saveReportButton = makeButton(this, "cmdBerichtPdf", TextId::ReportPdf);
    m_saveOdtButton = makeButton(this, "cmdBerichtOdt", TextId::ReportOdt);
    m_closeButton = makeButton(this, "cmdSchliessen", TextId::Close);
    buttons->addWidget(m_saveReportButton);
    buttons->addWidget(m_saveOdtButton);
    buttons->addWidget(m_closeButton);
    layout->addLayout(buttons);

    nameForScreenReader();

    // The sections of the measurements' pages, the same choice as under Extras.
    connect(m_partsButton, &QPushButton::clicked, this, [this] { (new ReportPartsDialog(this, m_host))->show(); });
    connect(m_addFileButton, &QPushButton::clicked, this, &VisitDialog::addFiles);
    connect(m_removeFileButton, &QPushButton::clicked, this, &VisitDialog::removeFile);
    connect(m_addComparisonButton, &QPushButton::clicked, this, &VisitDialog::addComparison);
    connect(m_removeComparisonButton, &QPushButton::clicked, this, &VisitDialog::removeComparison);
    // A lambda, since clicked carries only a bool and saveReport needs the format.
    connect(m_saveReportButton, &QPushButton::clicked, this, [this] { saveReport(ReportFormat::Pdf); });
    connect(m_saveOdtButton, &QPushButton::clicked, this, [this] { saveReport(ReportFormat::Odt); });
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::close);
    resize(560, 460);
    // With no measurements yet, this first call switches off the remove, compare and save buttons.
    showLists();
}

bool VisitDialog::addFile(const QString& path)
{
    auto read = readMeasurementFile(path, m_host.numberFormat());
    // On failure the variant holds the reason as text; nothing has been added by then, so the
    // lists stay as they are.
    if (const auto* error = std::get_if<QString>(&read)) {
        m_host.showNotice(*error);
        return false;
    }
    // Appending at the end leaves the indices stored in m_comparisons valid; inserting elsewhere
    // would shift them.
    m_measurements.push_back(std::get<Measurement>(std::move(read)));
    showLists();
    return true;
}

void VisitDialog::nameForScreenReader()
{
    setScreenReaderName(m_titleEdit, text(TextId::Title));
    setScreenReaderName(m_fileList, text(TextId::Measurements));
    setScreenReaderName(m_beforeBox, text(TextId::Before));
    setScreenReaderName(m_afterBox, text(TextId::After));
    setScreenReaderName(m_comparisonList, text(TextId::Comparisons));
    // The two remove buttons say what they remove from.
    setScreenReaderName(m_removeFileButton, u"%1 – %2"_s.arg(text(TextId::RemoveFile), text(TextId::Measurements)));
    setScreenReaderName(m_removeComparisonButton,
                        u"%1 – %2"_s.arg(text(TextId::RemoveFile), text(TextId::Comparisons)));
}

void VisitDialog::addFiles()
{
    const QStringList paths =
        QFileDialog::getOpenFileNames(this, text(TextId::AddFiles).remove(QChar(0x2026)), m_host.files().userDir(),
                                      textOrDesign(TextId::DataFileFilter));
    // A cancelled dialog gives an empty list and adds nothing. The result of addFile is not
    // needed: a file that fails has been reported, and the next ones are still read.
    for (const QString& path : paths)
        addFile(path);
}

void VisitDialog::removeFile()
{
    // The button is enabled as soon as there is a file, even with no row chosen; currentRow is
    // then -1.
    const int row = m_fileList->currentRow();
    if (row < 0 || row >= int(m_measurements.size()))
        return;
    const auto removed = std::size_t(row);
    // Its comparisons go with it; the others keep their measurements.
    std::erase_if(m_comparisons, [removed](const auto& c) { return c.first == removed || c.second == removed; });
    // Indices behind the removed row move down by one. With four files and the comparisons (0, 1)
    // and (2, 3), removing row 1 drops the first pair and turns the second into (1, 2).
    for (auto& [before, after] : m_comparisons) {
        before -= before > removed ? 1 : 0;
        after -= after > removed ? 1 : 0;
    }
    m_measurements.erase(m_measurements.begin() + row);
    // Only now do the pairs and the measurements fit together again; showLists looks up each
    // pair's measurements without a range check.
    showLists();
}

bool VisitDialog::addComparison()
{
    // Both boxes are filled in the order of m_measurements, so their index is the measurement's
    // index; it is -1 while a box is empty.
    const int before = m_beforeBox->currentIndex();
    const int after = m_afterBox->currentIndex();
    if (before < 0 || after < 0) {
        m_host.showNotice(text(TextId::NoMeasurementChosen));
        return false;
    }
    // These references hold only while m_measurements is unchanged, which is so to the end of this
    // method.
    const Measurement& a = m_measurements[std::size_t(before)];
    const Measurement& b = m_measurements[std::size_t(after)];
    // One entry in both boxes, or one file added twice.
    if (before == after || isSameFile(a.path, b.path)) {
        m_host.showNotice(text(TextId::SameFileTwice).arg(QDir::toNativeSeparators(a.path)));
        return false;
    }
    // A recording and a grid have no common comparison report. Refusing the pair here tells the
    // user at once; visitReport would refuse the whole report for it.
    if (a.isRecording() != b.isRecording()) {
        m_host.showNotice(text(TextId::OtherKind).arg(QDir::toNativeSeparators(b.path)));
        return false;
    }
    // The order counts: (0, 1) and (1, 0) are different comparisons, since the first index is the
    // measurement before.
    m_comparisons.emplace_back(std::size_t(before), std::size_t(after));
    showLists();
    return true;
}

void VisitDialog::removeComparison()
{
    const int row = m_comparisonList->currentRow();
    if (row < 0 || row >= int(m_comparisons.size()))
        return;
    // Nothing refers to a comparison by its position, so no renumbering is needed here.
    m_comparisons.erase(m_comparisons.begin() + row);
    showLists();
}

void VisitDialog::showLists()
{
    m_fileList->clear();
    // Read before the boxes are cleared, as clearing sets their index to -1.
    const int before = m_beforeBox->currentIndex();
    const int after = m_afterBox->currentIndex();
    m_beforeBox->clear();
    m_afterBox->clear();
    for (std::size_t i = 0; i < m_measurements.size(); ++i) {
        const Measurement& m = m_measurements[i];
        const QString name = QFileInfo(m.path).fileName();
        // The number goes in first, then name and kind in a single arg call, so a "%3" within a
        // file name is not taken for a place marker.
        m_fileList->addItem(
            u"%1. %2 (%3)"_s.arg(i + 1).arg(name, text(m.isRecording() ? TextId::RecordingMode : TextId::GridMode)));
        // The number in front tells apart files of the same name from different folders.
        m_beforeBox->addItem(u"%1. %2"_s.arg(i + 1).arg(name));
        m_afterBox->addItem(u"%1. %2"_s.arg(i + 1).arg(name));
    }
    // The boxes keep their choice, and propose the last two files otherwise.
    const int count = int(m_measurements.size());
    // A choice is kept by its row number as long as that row exists. With three files and row 2
    // chosen as after, removing one leaves a count of 2, so the box falls back to row 1. For
    // before, std::max keeps a single file at row 0 instead of -1.
    m_beforeBox->setCurrentIndex(before >= 0 && before < count ? before : std::max(0, count - 2));
    m_afterBox->setCurrentIndex(after >= 0 && after < count ? after : count - 1);
    m_comparisonList->clear();
    // Here b is the index before and a the index after.
    for (const auto& [b, a] : m_comparisons)
        m_comparisonList->addItem(comparisonText(m_measurements[b], m_measurements[a]));
    m_removeFileButton->setEnabled(count > 0);
    // A comparison needs two measurements, a report only one.
    m_addComparisonButton->setEnabled(count > 1);
    m_removeComparisonButton->setEnabled(!m_comparisons.empty());
    m_saveReportButton->setEnabled(count > 0);
    m_saveOdtButton->setEnabled(count > 0);
}

bool VisitDialog::saveReport(ReportFormat format)
{
    // The save buttons are off without measurements, but the method is public and can be called
    // without them.
    if (m_measurements.empty()) {
        m_host.showNotice(text(TextId::NoMeasurementChosen));
        return false;
    }
    // The file dialog starts in the folder of the first measurement.
    const QString start = QFileInfo(m_measurements.front().path).absolutePath();
    const QString path = withDefaultSuffix(
        m_host.askSaveFileName(this, text(format == ReportFormat::Odt ? TextId::ReportOdtTitle : TextId::ReportTitle),
                               start, reportFileFilter(format)),
        reportSuffix(format));
    // No file name was chosen; this ends without a notice.
    if (path.isEmpty())
        return false;
    // Each measurement's file is checked before anything is built or written, so that the report
    // does not take the place of one of its own sources.
    for (const Measurement& m : m_measurements)
        if (const auto refused = sourceWouldBeReplaced(path, m.path)) {
            m_host.showNotice(text(TextId::ReportNotSaved) + u"\n"_s + *refused);
            return false;
        }
    VisitRequest request;
    request.title = m_titleEdit->text();
    // The report uses the data read when the files were added; later changes to the files do not
    // show in it.
    request.measurements = m_measurements;
    // The request carries whole measurements instead of indices, so visitReport needs nothing from
    // the dialog.
    for (const auto& [before, after] : m_comparisons)
        request.comparisons.emplace_back(m_measurements[before], m_measurements[after]);
    request.language = activeLanguage();
    request.numbers = m_host.numberFormat();
    request.assessment = m_host.assessmentChoice().chosen();
    request.made = m_host.now();
    request.parts = usersReportChoice(m_host);
    auto book = visitReport(request);
    // visitReport gives a text instead of a book when it refuses; the std::get calls below rely on
    // this return.
    if (const auto* error = std::get_if<QString>(&book)) {
        m_host.showNotice(text(TextId::ReportNotSaved) + u"\n"_s + *error);
        return false;
    }
    addUsersReportHead(m_host, std::get<ReportBook>(book));
    // A value returned here is the error text. The notice puts the path in front of it, and
    // showSaved is reached only without an error.
    if (const auto error = writeReportBookFromWindow(this, path, std::get<ReportBook>(book), format)) {
        m_host.showNotice(text(TextId::ReportNotSaved) + u"\n"_s
                          + u"%1: %2"_s.arg(QDir::toNativeSeparators(path), *error));
        return false;
    }
    m_host.showSaved(path);
    return true;
}

} // namespace kavelo
