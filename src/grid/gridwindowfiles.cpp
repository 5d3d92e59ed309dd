// SPDX-License-Identifier: GPL-3.0-or-later
// The grid window with its measurement as a file: the note, saving, opening a saved one, and its
// statistics, CSV export and report.

#include "grid/gridwindow.h"

#include "calibration/factors.h"
#include "common/numberformat.h"
#include "common/programtexts.h"
#include "common/settingsinforce.h"
#include "common/texttable.h"
#include "findings/assessmentchoice.h"
#include "findings/bands.h"
#include "findings/comparison.h"
#include "findingviews/comparisonview.h"
#include "findingviews/reportheadfor.h"
#include "findingviews/reportwriting.h"
#include "griddata/cubepicture.h"
#include "griddata/fieldmap.h"
#include "griddata/gridcompare.h"
#include "griddata/gridcsv.h"
#include "griddata/gridreport.h"
#include "griddata/gridstats.h"
#include "measurement/displayformat.h"
#include "notes/notedialog.h"
#include "platform/outputfile.h"
#include "platform/textid.h"
#include "platform/twips.h"
#include "widgets/clicklabel.h"
#include "widgets/formelements.h"
#include "widgets/lineshape.h"
#include "widgets/titlelabel.h"
#include "windowparts/fittext.h"
#include "windowparts/mainwindowhost.h"
#include "windowparts/settingsbar.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace kavelo {

using namespace Qt::StringLiterals;

// Takes the contents from the widgets, not from a stored model: the nine cell columns, the note
// dialog and the two boxes of the settings bar. The statistics, CSV export, report and comparison
// work from this snapshot, so they carry exactly the texts on display.
GridFileContent GridWindow::shownContent() const
{
    GridFileContent content;
    content.note = noteTexts();
    content.rangeText = m_host.settingsBar()->rangeBox()->currentText().trimmed();
    content.filterText = m_host.settingsBar()->filterBox()->currentText().trimmed();
    // Points count from 1 and the file's array from 0: point 1 goes to element 0, point 9 to
    // element 8.
    for (int k = 1; k <= 9; ++k)
        content.points[std::size_t(k - 1)] = pointTexts(k);
    return content;
}

// Opening comes first, because refreshStatistics does nothing while the panel is missing or
// hidden.
void GridWindow::showStatistics()
{
    StatisticsPanel::open(m_statisticsPanel, this, m_host);
    refreshStatistics();
}

// Runs after each load of a grid file through valuesChanged as well as on opening the panel, so it
// must cope with no panel. The QPointer turns null when the panel is deleted.
void GridWindow::refreshStatistics()
{
    if (!m_statisticsPanel || !m_statisticsPanel->isVisible())
        return;
    const GridFileContent content = shownContent();
    // Null while no assessment is chosen; the band list then stays empty and the panel still gets
    // the statistics.
    const Assessment* assessment = m_host.assessmentChoice().chosen();
    std::vector<BandRow> bands;
    if (assessment)
        bands = gridBandRows(content, *assessment, activeLanguage(), m_host.numberFormat());
    m_statisticsPanel->showStatistics(gridStatistics(content.points), assessment, bands, text(TextId::Points),
                                      m_host.numberFormat());
}

// The format decides the dialog's title, the file filter and the suffix together. A cancelled
// dialog returns false without a notice, while a refused or failed write tells the user why.
bool GridWindow::saveReport(ReportFormat format)
{
    const QString path = withDefaultSuffix(
        m_host.askSaveFileName(this, text(format == ReportFormat::Odt ? TextId::ReportOdtTitle : TextId::ReportTitle),
                               QDir(fileFolder()).filePath(proposedName(reportSuffix(format))),
                               reportFileFilter(format)),
        reportSuffix(format));
    if (path.isEmpty())
        return false;
    // Only a table that came from or went to a file has a source to protect. The check stands
    // before the report is built, so a refusal leaves the grid file as it is.
    if (const auto refused = m_shownPath.isEmpty() ? std::nullopt : sourceWouldBeReplaced(path, m_shownPath)) {
        m_host.showNotice(text(TextId::ReportNotSaved) + u"\n"_s + *refused);
        return false;
    }
    // The report names its source: the path of the shown file, or the mode's name for a
    // measurement that has no file yet.
    ReportDocument doc = gridReport(shownContent(), m_shownPath.isEmpty() ? text(TextId::GridMode) : m_shownPath,
                                    activeLanguage(), m_host.numberFormat(), m_host.assessmentChoice().chosen(),
                                    m_host.now(), usersReportChoice(m_host).of(ReportKind::Grid));
    addUsersReportHead(m_host, doc);
    if (const auto error = writeReportFromWindow(this, path, doc, format)) {
        m_host.showNotice(text(TextId::ReportNotSaved) + u"\n"_s
                          + u"%1: %2"_s.arg(QDir::toNativeSeparators(path), *error));
        return false;
    }
    m_host.showSaved(path);
    return true;
}

QList<QAction*> GridWindow::measurementActions()
{
    return m_archiveEntry->after(m_findingActions.all());
}

// The second file is read into a local value only, so the table, the note and the unsaved mark of
// this window stay as they are whatever the outcome.
bool GridWindow::compareWith()
{
    const QString path = m_dialogs.openFileName(this, text(TextId::ChooseMeasurement), fileFolder());
    if (path.isEmpty())
        return false;
    if (!m_shownPath.isEmpty() && isSameFile(path, m_shownPath)) {
        m_host.showNotice(text(TextId::SameFileTwice).arg(QDir::toNativeSeparators(path)));
        return false;
    }
    auto read = readGridFile(path, m_host.numberFormat());
    if (const auto* error = std::get_if<QString>(&read)) {
        m_host.showNotice(*error);
        return false;
    }
    const GridFileContent& other = std::get<GridFileContent>(read);
    const GridFileContent shown = shownContent();
    const QString source = m_shownPath.isEmpty() ? text(TextId::GridMode) : m_shownPath;
    // A grid file keeps no reading's time: the notes' dates tell; where they do not, the shown
    // grid is before.
    const bool otherFirst = madeBefore(gridMeasuredAt(other), gridMeasuredAt(shown)).value_or(false);
    // Contents and source names swap together. If the other note is dated before the shown one,
    // the other grid and its path take the first place; with no usable dates value_or(false) keeps
    // the shown grid first. The view below must get its two names in the same order.
    const ReportDocument doc =
        otherFirst
            ? gridComparisonReport(other, path, shown, source, activeLanguage(), m_host.numberFormat(), m_host.now())
            : gridComparisonReport(shown, source, other, path, activeLanguage(), m_host.numberFormat(), m_host.now());
    (new ComparisonView(this, m_host, doc, otherFirst ? path : source, otherFirst ? source : path, {m_shownPath, path}))
        ->show();
    return true;
}

bool GridWindow::exportCsv()
{
    const QString path =
        withDefaultSuffix(m_host.askSaveFileName(this, text(TextId::CsvTitle),
                                                 QDir(fileFolder()).filePath(proposedName(u"csv"_s)), u"CSV (*.csv)"_s),
                          u"csv"_s);
    if (path.isEmpty())
        return false;
    // The same guard as in saveReport: the CSV must not take the place of the grid file the table
    // belongs to.
    if (const auto refused = m_shownPath.isEmpty() ? std::nullopt : sourceWouldBeReplaced(path, m_shownPath)) {
        m_host.showNotice(text(TextId::CsvNotSaved) + u"\n"_s + *refused);
        return false;
    }
    const Assessment* a = m_host.assessmentChoice().chosen();
    // With no assessment chosen the name passed is an empty string.
    const QByteArray csv = gridCsv(shownContent(), m_host.numberFormat(), a ? a->name(activeLanguage()) : QString());
    if (const auto error = replaceFile(path, csv)) {
        m_host.showNotice(text(TextId::CsvNotSaved) + u"\n"_s
                          + u"%1: %2"_s.arg(QDir::toNativeSeparators(path), *error));
        return false;
    }
    m_host.showSaved(path);
    return true;
}

// Shared by the grid file, the CSV and the report, so their proposed names come from the same note
// and differ in the suffix.
QString GridWindow::proposedName(const QString& suffix) const
{
    const GridNote note = noteTexts();
    return proposedFileName(note.date, note.place, m_host.now().date(), suffix);
}

HeldMeasurement GridWindow::heldMeasurement() const
{
    return m_unsaved ? HeldMeasurement::Unsaved : HeldMeasurement::None;
}

QString GridWindow::leaveQuestion(HeldMeasurement /*held*/) const
{
    return textOrDesign(TextId::GridUnsaved);
}

// Success is read from the mark, not from the dialog: saveGrid clears m_unsaved only after the
// file is written, so a cancelled dialog or a failed write gives false and the reading still
// counts as held.
bool GridWindow::keepMeasurement()
{
    saveMeasurement();
    return !m_unsaved;
}

// Clears only the mark; the table keeps its texts.
void GridWindow::dropMeasurement()
{
    m_unsaved = false;
}

// The point must be 1 to 9, as element 0 of the cell arrays belongs to no point. The order
// resultant, X, Y, Z is the one showGridFile relies on when it fills the cells.
GridPointTexts GridWindow::pointTexts(int point) const
{
    const auto n = std::size_t(point);
    return {m_resultantCells[n]->text(), m_xCells[n]->text(), m_yCells[n]->text(), m_zCells[n]->text()};
}

QString GridWindow::fileFolder() const
{
    return m_host.files().writable(u"Rastermessung"_s);
}

GridNote GridWindow::noteTexts() const
{
    NoteDialog& note = m_notes.dialog(NoteKind::Grid);
    return {note.date(), note.place(), note.operatorName(), note.comment()};
}

void GridWindow::showNote()
{
    NoteDialog& note = m_notes.dialog(NoteKind::Grid);
    // The dialog is shared with saveMeasurement, so a save action set there earlier is taken out
    // before the note is merely shown.
    note.setSaveAction({});
    note.showModal(false, this);
}

void GridWindow::saveMeasurement()
{
    NoteDialog& note = m_notes.dialog(NoteKind::Grid);
    QPointer<GridWindow> self(this);
    // The note dialog outlives the window, so the callbacks hold a guarded pointer instead of
    // this. Once the window is gone, saving answers false and the mode is 0.
    note.setSaveAction([self] { return self && self->saveGrid(); },
                       [self] { return self ? self->m_host.settingsInForce().measurementMode : 0; });
    note.showModal(true, this);
}

bool GridWindow::saveGrid()
{
    std::array<QString, 9> resultants;
    // Completeness is judged by the resultants alone, shifted by one: cell 1 goes to element 0.
    for (std::size_t k = 0; k < 9; ++k)
        resultants[k] = m_resultantCells[k + 1]->text();
    const QString missing = missingPointList(resultants);
    // A complete table skips the question. With points missing, OK still saves the grid with its
    // gaps.
    if (!missing.isEmpty() && !m_dialogs.confirm(this, textOrDesign(TextId::MissingPoints) + u' ' + missing)) {
        if (m_notes.exists(NoteKind::Grid))
            m_notes.dialog(NoteKind::Grid).hide();
        return false;
    }
    // The default folder is made on the first save, so the dialog opens there.
    QDir().mkpath(fileFolder());
    const QString path = withDefaultSuffix(
        m_dialogs.saveFileName(this, textOrDesign(TextId::SaveGridTitle), fileFolder(), proposedName(u"dat"_s)),
        u"dat"_s);
    if (path.isEmpty())
        return false;

    GridFileContent content;
    content.note = noteTexts();
    content.rangeText = m_host.settingsBar()->rangeBox()->currentText().trimmed();
    content.filterText = m_host.settingsBar()->filterBox()->currentText().trimmed();
    for (int k = 1; k <= 9; ++k)
        content.points[std::size_t(k - 1)] = pointTexts(k);
    // A failed write returns before any state changes, so the readings stay unsaved and the shown
    // path keeps its old value.
    if (const auto error = writeGridFile(path, content)) {
        m_host.showNotice(*error);
        return false;
    }
    m_unsaved = false;
    // From here on the saved file is the table's source: reports name it, and the report and CSV
    // exports refuse to replace it.
    m_shownPath = path;
    m_host.showSaved(path);
    m_host.setShownFile(path);
    m_archiveEntry->setFile(path);
    return true;
}

void GridWindow::openMeasurement()
{
    openGridFile();
}

void GridWindow::openGridFile()
{
    // The stop ends a running measurement: a reading still on the wire is dropped.
    m_host.runSideMenuCommand(SideMenuCommand::Stop);
    // Enabled before the file dialog, so both buttons stay usable even when the choice is
    // cancelled.
    m_drawButton->setEnabled(true);
    m_noteButton->setEnabled(true);

    const QString path = m_dialogs.openFileName(this, textOrDesign(TextId::OpenGridTitle), fileFolder());
    if (!path.isEmpty())
        showGridFile(path);
}

bool GridWindow::showArchived(const QString& path)
{
    m_host.runSideMenuCommand(SideMenuCommand::Stop);
    if (!showGridFile(path))
        return false;
    // Set only after showGridFile has succeeded, since that method clears the flag and enables
    // saving again when it replaces an earlier archive grid. The steps below likewise override
    // what it has just set.
    m_fromArchive = true;
    m_notes.dialog(NoteKind::Grid).setReadOnly(true);
    // It is in the archive already: "Ins Archiv…" has nothing to put there.
    m_archiveEntry->setFile({});
    m_host.setCommandEnabled(HostCommand::Save, false);
    m_titleLabel->setText(text(TextId::ArchiveFromArchive).arg(text(TextId::GridMode)));
    return true;
}

bool GridWindow::showGridFile(const QString& path)
{
    // The whole file is read and checked before anything changes.
    const auto read = readGridFile(path, m_host.numberFormat());
    if (const auto* error = std::get_if<QString>(&read)) {
        m_host.showNotice(*error);
        return false;
    }
    // Asked only once the file has proved readable, so nobody is asked to give up readings for a
    // file that cannot be shown. A refusal leaves the window unchanged.
    if (!leaveMeasurement(this, m_dialogs.askUnsaved, this, textOrDesign(TextId::GridReplayUnsaved)))
        return false;
    const GridFileContent& content = std::get<GridFileContent>(read);
    if (m_fromArchive) {
        // Another file takes the archive's place: the window is its own again.
        m_fromArchive = false;
        m_host.setCommandEnabled(HostCommand::Save, true);
        m_titleLabel->setText(text(TextId::GridMode));
    }
    m_shownPath = path;
    m_unsaved = false;
    m_host.setShownFile(path);
    m_archiveEntry->setFile(path);
    // The note typed so far goes only now that a file's note takes its place: a cancelled or
    // refused open keeps it.
    m_notes.discard(NoteKind::Grid);
    m_notes.dialog(NoteKind::Grid)
        .setTexts(content.note.date, content.note.place, content.note.who, content.note.comment);
    SettingsBar* bar = m_host.settingsBar();
    // A range or filter text that matches no entry leaves the box at its present choice.
    if (const auto range = rangeIndexOfFileText(content.rangeText))
        bar->rangeBox()->setCurrentIndex(*range);
    if (const auto filter = filterIndexOfFileText(content.filterText))
        bar->filterBox()->setCurrentIndex(*filter);
    for (int k = 1; k <= 9; ++k) {
        const GridPointTexts& texts = content.points[std::size_t(k - 1)];
        const auto n = std::size_t(k);
        m_resultantCells[n]->setText(texts[0]);
        m_xCells[n]->setText(texts[1]);
        m_yCells[n]->setText(texts[2]);
        m_zCells[n]->setText(texts[3]);
    }
    // Must follow the range box, because the scale is taken from the range selected there.
    setScale();
    // The stored map was painted from the previous values and would not match the new table.
    m_map->clearPicture();
    // Called once after all nine columns are filled, so the tint and the statistics never work on
    // a mix of old and new points.
    valuesChanged();
    return true;
}

} // namespace kavelo
