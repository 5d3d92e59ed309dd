// SPDX-License-Identifier: GPL-3.0-or-later
#include "visit/visitdialog.h"

#include "common/mainwindowhost.h"
#include "common/programtexts.h"
#include "common/texttable.h"
#include "findings/assessmentchoice.h"
#include "findings/findingtexts.h"
#include "platform/outputfile.h"
#include "visit/visitreport.h"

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

QPushButton* MakeButton(QWidget* parent, const char* name, int text)
{
    auto* button = new QPushButton(Text(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QString ComparisonText(const Measurement& before, const Measurement& after)
{
    return QFileInfo(before.path).fileName() + u" \u2192 "_s + QFileInfo(after.path).fileName();
}

} // namespace

VisitDialog::VisitDialog(QWidget* parent, MainWindowHost& host)
    : QDialog(parent)
    , m_host(host)
{
    setObjectName(u"dlgBesuch"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Text(FindingText::VisitReportMenu).remove(QChar(0x2026)));
    auto* layout = new QVBoxLayout(this);

    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(new QLabel(Text(FindingText::Title), this));
    txtTitel = new QLineEdit(this);
    txtTitel->setObjectName(u"txtTitel"_s);
    titleRow->addWidget(txtTitel, 1);
    layout->addLayout(titleRow);

    m_measurementsLabel = new QLabel(Text(FindingText::Measurements), this);
    layout->addWidget(m_measurementsLabel);
    auto* files = new QHBoxLayout;
    lstMessungen = new QListWidget(this);
    lstMessungen->setObjectName(u"lstMessungen"_s);
    files->addWidget(lstMessungen, 1);
    auto* fileButtons = new QVBoxLayout;
    cmdHinzufuegen = MakeButton(this, "cmdHinzufuegen", FindingText::AddFiles);
    cmdEntfernen = MakeButton(this, "cmdEntfernen", FindingText::RemoveFile);
    fileButtons->addWidget(cmdHinzufuegen);
    fileButtons->addWidget(cmdEntfernen);
    fileButtons->addStretch();
    files->addLayout(fileButtons);
    layout->addLayout(files);

    m_comparisonsLabel = new QLabel(Text(FindingText::Comparisons), this);
    layout->addWidget(m_comparisonsLabel);
    auto* choose = new QGridLayout;
    choose->addWidget(new QLabel(Text(FindingText::Before), this), 0, 0);
    cmbVorher = new QComboBox(this);
    cmbVorher->setObjectName(u"cmbVorher"_s);
    choose->addWidget(cmbVorher, 0, 1);
    choose->addWidget(new QLabel(Text(FindingText::After), this), 1, 0);
    cmbNachher = new QComboBox(this);
    cmbNachher->setObjectName(u"cmbNachher"_s);
    choose->addWidget(cmbNachher, 1, 1);
    choose->setColumnStretch(1, 1);
    cmdVergleich = MakeButton(this, "cmdVergleich", FindingText::AddComparison);
    choose->addWidget(cmdVergleich, 1, 2);
    layout->addLayout(choose);
    auto* comparisons = new QHBoxLayout;
    lstVergleiche = new QListWidget(this);
    lstVergleiche->setObjectName(u"lstVergleiche"_s);
    lstVergleiche->setMaximumHeight(90);
    comparisons->addWidget(lstVergleiche, 1);
    cmdVergleichEntfernen = MakeButton(this, "cmdVergleichEntfernen", FindingText::RemoveFile);
    comparisons->addWidget(cmdVergleichEntfernen, 0, Qt::AlignTop);
    layout->addLayout(comparisons);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdBerichtPdf = MakeButton(this, "cmdBerichtPdf", FindingText::ReportPdf);
    cmdSchliessen = MakeButton(this, "cmdSchliessen", FindingText::Close);
    buttons->addWidget(cmdBerichtPdf);
    buttons->addWidget(cmdSchliessen);
    layout->addLayout(buttons);

    connect(cmdHinzufuegen, &QPushButton::clicked, this, &VisitDialog::addFiles);
    connect(cmdEntfernen, &QPushButton::clicked, this, &VisitDialog::removeFile);
    connect(cmdVergleich, &QPushButton::clicked, this, &VisitDialog::addComparison);
    connect(cmdVergleichEntfernen, &QPushButton::clicked, this, &VisitDialog::removeComparison);
    connect(cmdBerichtPdf, &QPushButton::clicked, this, &VisitDialog::saveReport);
    connect(cmdSchliessen, &QPushButton::clicked, this, &QDialog::close);
    resize(560, 460);
    showLists();
}

bool VisitDialog::addFile(const QString& path)
{
    auto read = ReadMeasurementFile(path);
    if (const auto* error = std::get_if<QString>(&read)) {
        m_host.showNotice(*error);
        return false;
    }
    m_measurements.push_back(std::get<Measurement>(std::move(read)));
    showLists();
    return true;
}

void VisitDialog::addFiles()
{
    const QStringList paths = QFileDialog::getOpenFileNames(this, Text(FindingText::AddFiles).remove(QChar(0x2026)),
                                                            m_host.files().userDir(), TextOrDesign(DataFileFilterText));
    for (const QString& path : paths)
        addFile(path);
}

void VisitDialog::removeFile()
{
    const int row = lstMessungen->currentRow();
    if (row < 0 || row >= int(m_measurements.size()))
        return;
    const auto removed = std::size_t(row);
    // Its comparisons go with it; the others keep their measurements.
    std::erase_if(m_comparisons, [removed](const auto& c) { return c.first == removed || c.second == removed; });
    for (auto& [before, after] : m_comparisons) {
        before -= before > removed ? 1 : 0;
        after -= after > removed ? 1 : 0;
    }
    m_measurements.erase(m_measurements.begin() + row);
    showLists();
}

bool VisitDialog::addComparison()
{
    const int before = cmbVorher->currentIndex();
    const int after = cmbNachher->currentIndex();
    if (before < 0 || after < 0 || before == after) {
        m_host.showNotice(Text(FindingText::NoMeasurementChosen));
        return false;
    }
    const Measurement& a = m_measurements[std::size_t(before)];
    const Measurement& b = m_measurements[std::size_t(after)];
    if (a.isRecording() != b.isRecording()) {
        m_host.showNotice(Text(FindingText::OtherKind).arg(QDir::toNativeSeparators(b.path)));
        return false;
    }
    m_comparisons.emplace_back(std::size_t(before), std::size_t(after));
    showLists();
    return true;
}

void VisitDialog::removeComparison()
{
    const int row = lstVergleiche->currentRow();
    if (row < 0 || row >= int(m_comparisons.size()))
        return;
    m_comparisons.erase(m_comparisons.begin() + row);
    showLists();
}

void VisitDialog::showLists()
{
    lstMessungen->clear();
    const int before = cmbVorher->currentIndex();
    const int after = cmbNachher->currentIndex();
    cmbVorher->clear();
    cmbNachher->clear();
    for (std::size_t i = 0; i < m_measurements.size(); ++i) {
        const Measurement& m = m_measurements[i];
        const QString name = QFileInfo(m.path).fileName();
        lstMessungen->addItem(u"%1. %2 (%3)"_s.arg(i + 1).arg(name, Text(m.isRecording() ? 10 : 11)));
        cmbVorher->addItem(u"%1. %2"_s.arg(i + 1).arg(name));
        cmbNachher->addItem(u"%1. %2"_s.arg(i + 1).arg(name));
    }
    // The boxes keep their choice, and propose the last two files otherwise.
    const int count = int(m_measurements.size());
    cmbVorher->setCurrentIndex(before >= 0 && before < count ? before : std::max(0, count - 2));
    cmbNachher->setCurrentIndex(after >= 0 && after < count ? after : count - 1);
    lstVergleiche->clear();
    for (const auto& [b, a] : m_comparisons)
        lstVergleiche->addItem(ComparisonText(m_measurements[b], m_measurements[a]));
    cmdEntfernen->setEnabled(count > 0);
    cmdVergleich->setEnabled(count > 1);
    cmdVergleichEntfernen->setEnabled(!m_comparisons.empty());
    cmdBerichtPdf->setEnabled(count > 0);
}

bool VisitDialog::saveReport()
{
    if (m_measurements.empty()) {
        m_host.showNotice(Text(FindingText::NoMeasurementChosen));
        return false;
    }
    const QString start = QFileInfo(m_measurements.front().path).absolutePath();
    const QString path = WithDefaultSuffix(
        m_host.askSaveFileName(this, Text(FindingText::ReportTitle), start, u"PDF (*.pdf)"_s), u"pdf"_s);
    if (path.isEmpty())
        return false;
    for (const Measurement& m : m_measurements)
        if (const auto refused = SourceWouldBeReplaced(path, m.path)) {
            m_host.showNotice(Text(FindingText::ReportNotSaved) + u"\n"_s + *refused);
            return false;
        }
    VisitRequest request;
    request.title = txtTitel->text();
    request.measurements = m_measurements;
    for (const auto& [before, after] : m_comparisons)
        request.comparisons.emplace_back(m_measurements[before], m_measurements[after]);
    request.language = ActiveLanguage;
    request.assessment = ChosenAssessment();
    request.made = m_host.now();
    auto book = VisitReport(request);
    if (const auto* error = std::get_if<QString>(&book)) {
        m_host.showNotice(Text(FindingText::ReportNotSaved) + u"\n"_s + *error);
        return false;
    }
    if (const auto error = WriteReportBookPdf(path, std::get<ReportBook>(book))) {
        m_host.showNotice(Text(FindingText::ReportNotSaved) + u"\n"_s
                          + u"%1: %2"_s.arg(QDir::toNativeSeparators(path), *error));
        return false;
    }
    m_host.showSaved(path);
    return true;
}

} // namespace kavelo
