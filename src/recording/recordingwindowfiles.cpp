// SPDX-License-Identifier: GPL-3.0-or-later
// The recording window with its recording as a file: saving it, leaving it, opening a saved one,
// and its statistics, CSV export and report.

#include "recording/recordingwindow.h"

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
#include "measurement/displayformat.h"
#include "notes/notedialog.h"
#include "output/picturefile.h"
#include "platform/inputfile.h"
#include "platform/outputfile.h"
#include "platform/textid.h"
#include "platform/twips.h"
#include "probe/commands.h"
#include "probe/demo.h"
#include "recordingdata/leftrecording.h"
#include "recordingdata/recordingcompare.h"
#include "recordingdata/recordingcsv.h"
#include "recordingdata/recordingreport.h"
#include "recordingdata/recordingstats.h"
#include "recordingdata/replay.h"
#include "widgets/clicklabel.h"
#include "widgets/formelements.h"
#include "widgets/titlelabel.h"
#include "windowparts/fittext.h"
#include "windowparts/mainwindowhost.h"
#include "windowparts/settingsbar.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace kavelo {

using namespace Qt::StringLiterals;

// The settings kept from the recording win over the boxes, which may have been changed since.
// Date, place, operator and comment stay empty in a header made from the boxes; the callers fill
// them in from the note.
RecordingHeader RecordingWindow::recordedSettings() const
{
    if (m_recordedSettings)
        return *m_recordedSettings;
    RecordingHeader header;
    const SettingsBar* bar = m_host.settingsBar();
    header.range = bar->rangeBox()->currentText();
    header.interval = bar->intervalBox()->currentText();
    header.duration = bar->durationBox()->currentText();
    header.averaging = bar->averagingBox()->currentText();
    header.filter = bar->filterBox()->currentText();
    return header;
}

// Gathers header, lines, markers and away times, asks for a name and writes the file. True means
// that the recording itself is on disk: a marker file that fails brings a notice but does not turn
// the save into a failure. Every return of false leaves m_unsaved as it was.
bool RecordingWindow::saveRecording()
{
    // This window's recording as it holds it, else the log that an earlier run's recording
    // left, under the settings and with the markers kept beside it.
    const QString log = logPath();
    // Kept settings are the sign that this window made the recording; then m_run holds its lines.
    // Without them the log on disk is the source.
    const bool own = m_recordedSettings.has_value();
    RecordingHeader header;
    QByteArray lines;
    QVector<Marker> markers;
    QVector<AwayStretch> away;
    if (own) {
        header = *m_recordedSettings;
        lines = m_run->lines();
        markers = m_markers;
        away = m_away;
    } else {
        auto read = readLogRecording(log, recordedSettings());
        if (const auto* error = std::get_if<QString>(&read)) {
            m_host.showNotice(u"%1\n%2"_s.arg(textOrDesign(TextId::RecordingNotSaved), *error));
            return false;
        }
        // Refers into the result of the read, which ends with this branch; so header, lines,
        // markers and away times are copied out of it.
        const LogRecording& left = std::get<LogRecording>(read);
        if (!left.data.markerNotice.isEmpty())
            m_host.showNotice(left.data.markerNotice);
        header = left.data.header;
        lines = left.lines;
        markers = left.data.markers;
        away = left.data.away;
    }
    // Checked before the file dialog, so that nobody is asked for a name when there is nothing to
    // save.
    if (lines.isEmpty()) {
        m_host.showNotice(
            u"%1\n%2"_s.arg(textOrDesign(TextId::RecordingNotSaved), textOrDesign(TextId::LeftRecordingEmpty)));
        return false;
    }
    const QString target =
        withDefaultSuffix(m_host.askSaveFileName(this, textOrDesign(TextId::SaveRecordingTitle), proposedPath(u"dat"_s),
                                                 textOrDesign(TextId::DataFileFilter)),
                          u"dat"_s);
    // An empty name means the dialog was cancelled: no notice, and the recording stays unsaved.
    if (target.isEmpty())
        return false;
    // Date, place, operator and comment come from the note as it stands at the save, and replace
    // what the header had. For an own recording this changes the copy, not m_recordedSettings.
    const NoteDialog& note = m_notes.dialog(NoteKind::Recording);
    header.date = note.date();
    header.place = note.place();
    header.operatorName = note.operatorName();
    header.comment = note.comment();
    // The log is the source, for a left recording the one the lines were just read from, so a
    // target that would replace it is refused before anything is written.
    if (const auto refused = sourceWouldBeReplaced(target, log)) {
        m_host.showNotice(u"%1\n%2"_s.arg(textOrDesign(TextId::RecordingNotSaved), *refused));
        return false;
    }
    if (const auto error = saveRecordingLines(target, header, lines)) {
        m_host.showNotice(u"%1\n%2"_s.arg(textOrDesign(TextId::RecordingNotSaved), *error));
        return false;
    }
    // The markers go with the recording (and no stale ones of an older file of that name stay).
    if (const auto error = writeMarkerFile(markerFilePath(target), markers, away))
        m_host.showNotice(*error);
    // A log left unfinished is saved now: it is offered no more.
    if (!own)
        if (const auto error = markRunEnded(log, m_host.now()))
            m_host.showNotice(*error);
    // Cleared once the lines are written. keepMeasurement() reads this flag to tell whether the
    // window may be left.
    m_unsaved = false;
    // Later marker edits of this window's own recording go to the saved file's companion too.
    m_savedPath = own ? target : QString();
    m_host.showSaved(target);
    m_host.setShownFile(target);
    m_archiveEntry->setFile(target);
    return true;
}

// Date and place for the name come from the shown file, else from the note if there is one, else
// they stay empty. The folder is the recording folder in each case.
QString RecordingWindow::proposedPath(const QString& suffix) const
{
    QString date;
    QString place;
    if (m_shownFile) {
        date = m_shownFile->header.date;
        place = m_shownFile->header.place;
    } else if (m_notes.exists(NoteKind::Recording)) {
        const NoteDialog& note = m_notes.dialog(NoteKind::Recording);
        date = note.date();
        place = note.place();
    }
    return QDir(recordingFolder(m_host.files())).filePath(proposedFileName(date, place, m_host.now().date(), suffix));
}

// Opens the note, whose save action runs saveRecording(); nothing is written here. So returning
// from this method does not mean that the recording was saved; m_unsaved tells.
void RecordingWindow::saveMeasurement()
{
    // A shown file is saved already, and this window's log is not what it shows: its note
    // is only shown.
    if (m_showsFile) {
        showNote();
        return;
    }
    NoteDialog& note = m_notes.dialog(NoteKind::Recording);
    // A log an earlier run left is dated by its start, as kavelo-probe dates a recording.
    if (!m_recordedSettings && note.date().isEmpty())
        if (const auto run = readRunRecord(runFilePath(logPath())); run && std::holds_alternative<RunRecord>(*run))
            note.setTexts(NoteDialog::nowText(std::get<RunRecord>(*run).started), note.place(), note.operatorName(),
                          note.comment());
    // The note keeps these actions and could outlive the window. The guarded pointer turns null
    // when the window is destroyed; the save then answers false and the mode 0, instead of
    // reaching into a destroyed object.
    QPointer<RecordingWindow> self(this);
    note.setSaveAction([self] { return self && self->saveRecording(); },
                       [self] { return self ? self->m_host.settingsInForce().measurementMode : 0; });
    note.showModal(true, this);
}

HeldMeasurement RecordingWindow::heldMeasurement() const
{
    // Waiting for the first values counts as running already, and running goes before unsaved: a
    // recording under way has to be stopped before it can be saved or dropped.
    if (m_running || m_awaitingFirstValues)
        return HeldMeasurement::Running;
    return m_unsaved ? HeldMeasurement::Unsaved : HeldMeasurement::None;
}

// Stops what runs, offers the save and answers whether nothing is left unsaved. After a cancelled
// or failed save the flag is still set, so the answer is false and the caller should not go on.
bool RecordingWindow::keepMeasurement()
{
    if (heldMeasurement() == HeldMeasurement::Running)
        stopMeasurement();
    // Read after the stop, so that what the stop leaves unsaved is offered too.
    if (m_unsaved)
        saveMeasurement();
    return !m_unsaved;
}

void RecordingWindow::dropMeasurement()
{
    if (heldMeasurement() == HeldMeasurement::Running)
        stopMeasurement();
    // Cleared last, so that it holds whatever the stop did to the flag.
    m_unsaved = false;
}

// Takes the line just recorded into the live numbers: its resultant into the list the segments are
// made from, and all four values into the statistics, unless the probe was away.
void RecordingWindow::addLiveReading()
{
    // The values as the log line has them, so the statistics are those of the saved file.
    QuantityReading reading;
    // An overflowed quantity gets no number here, and a text that does not parse counts as 0.
    for (std::size_t k = 0; k < 4; ++k)
        if (!m_overflow[k])
            reading[k] = m_host.numberFormat().parse(m_run->texts()[k]).value_or(0.0);
    // The line's start, worked out before its resultant is added: with 5 lines held at 1000 ms
    // each, this one runs from 5000 to 6000 ms.
    const qint64 lineFrom = qint64(m_liveResultants.size()) * m_run->logIntervalMs();
    // Added for an away line too. The place in this list is the line's time, so leaving one out
    // would shift every later line against the markers and away times.
    m_liveResultants.push_back(reading[0]);
    // The zeros of a line the probe was away for are no reading: the companion file keeps the
    // time, as a save and a crash keep the markers, and no number counts the line.
    if (m_run->withoutProbe()) {
        addAwayLine(m_away, lineFrom, lineFrom + m_run->logIntervalMs());
        keepMarkers();
        return;
    }
    m_live.add(reading);
}

StatisticsTable RecordingWindow::statistics() const
{
    return m_shownFile ? recordingStatistics(*m_shownFile) : m_live.table();
}

void RecordingWindow::showStatistics()
{
    // Opened before the refresh, which returns at once for a panel that is not visible.
    StatisticsPanel::open(m_statisticsPanel, this, m_host);
    refreshStatistics();
}

// Fills the panel from the shown file if there is one, else from the live recording. In the live
// case m_run must exist, as its interval and its log are asked. A closed or hidden panel costs
// nothing.
void RecordingWindow::refreshStatistics()
{
    if (!m_statisticsPanel || !m_statisticsPanel->isVisible())
        return;
    const Assessment* assessment = m_host.assessmentChoice().chosen();
    std::vector<BandRow> bands;
    // Without a chosen assessment the band rows stay empty, and the panel gets a null assessment
    // with them.
    if (assessment) {
        std::vector<double> sorted;
        int overflow = 0;
        // The live interval, replaced by the file's own when one is shown. Passed on as at least
        // 1, so an interval of 0 counts as one second.
        int interval = m_sampleInterval;
        if (m_shownFile) {
            sorted = sortedResultants(*m_shownFile);
            interval = m_shownFile->intervalSeconds;
        } else {
            // Quantity 0 is the resultant, here as in addLiveReading(). Its overflows are handed
            // over as a count of their own beside the sorted values.
            sorted = m_live.sorted(0);
            overflow = m_live.table()[0].overflow;
        }
        bands = bandRows(*assessment, countsUpTo(sorted, upperBounds(*assessment)), overflow, std::max(1, interval),
                         activeLanguage(), m_host.numberFormat(), text(TextId::Overflow));
    }
    m_statisticsPanel->showStatistics(statistics(), assessment, bands, text(TextId::Time), m_host.numberFormat());
    // A file brings its own markers. For the live recording the segments come from the resultants
    // by their place in the list, with the log interval turning places into times.
    const std::vector<Segment> segments = m_shownFile
                                              ? recordingSegments(*m_shownFile, m_shownFile->markers)
                                              : segmentsOf(m_liveResultants, m_run->logIntervalMs(), m_markers, m_away);
    m_statisticsPanel->showSegments(textOrDesign(TextId::SegmentsHeading) + u" (V/m)"_s,
                                    segmentTable(segments, assessment, activeLanguage(), m_host.numberFormat()));
    m_statisticsPanel->showNotice(logTrouble());
    m_statisticsPanel->showMissing(probeAwayText(m_shownFile ? m_shownFile->away : m_away, activeLanguage()));
}

QString RecordingWindow::logTrouble() const
{
    // The live statistics count the log's lines, which are what a save keeps: without
    // them the numbers stand still while the chart goes on.
    if (m_shownFile)
        return {};
    // A log that could not be opened is told before a write error. Both texts carry the cause in
    // their placeholder.
    if (m_logOpenError)
        return textOrDesign(TextId::LogUnusable).arg(*m_logOpenError);
    if (const std::optional<QString>& error = m_run->log().writeError())
        return textOrDesign(TextId::LogIncomplete).arg(*error);
    return {};
}

// Gives report, CSV export and comparison one form of recording, whether it is a shown file or
// this window's own. The own one is put together as the text of a saved file and parsed, so it
// passes through the same reading as a file. On nullopt, and just then, why holds the text for the
// notice.
std::optional<RecordingData> RecordingWindow::shownRecording(QString* why) const
{
    if (m_shownFile)
        return m_shownFile;
    const NoteDialog* note = m_notes.exists(NoteKind::Recording) ? &m_notes.dialog(NoteKind::Recording) : nullptr;
    // The settings the recording was made with, as its save writes them: the boxes are free
    // again after the stop.
    RecordingHeader header = recordedSettings();
    // With no note yet these four stay as recordedSettings() gave them, and the export goes on
    // without them.
    if (note) {
        header.date = note->date();
        header.place = note->place();
        header.operatorName = note->operatorName();
        header.comment = note->comment();
    }
    // The lines as the recording made them, also those a full disk kept out of the log.
    if (m_run->linesMade() == 0) {
        *why = text(TextId::NothingToExport);
        return std::nullopt;
    }
    auto parsed = parseRecordingFile(recordingHeaderLines(header) + m_run->lines(), logPath());
    if (auto* error = std::get_if<QString>(&parsed)) {
        *why = *error;
        return std::nullopt;
    }
    RecordingData recording = std::get<RecordingData>(std::move(parsed));
    // The parsed text holds header and lines alone, so the markers and away times are added from
    // the window. markersRead is set because they are complete as held here.
    recording.markers = m_markers;
    recording.away = m_away;
    recording.markersRead = true;
    return recording;
}

QList<QAction*> RecordingWindow::measurementActions()
{
    return m_archiveEntry->after(m_findingActions.all());
}

// The file behind what the window shows. The exports refuse to write over it, and the comparison
// refuses to take it as the second recording.
QString RecordingWindow::sourcePath() const
{
    return m_shownFile ? m_shownPath : logPath();
}

// True means that the report was written. A cancelled dialog gives false without a notice, the
// other failures with one.
bool RecordingWindow::saveReport(ReportFormat format)
{
    QString why;
    const std::optional<RecordingData> recording = shownRecording(&why);
    if (!recording) {
        m_host.showNotice(why);
        return false;
    }
    const QString path = withDefaultSuffix(
        m_host.askSaveFileName(this, text(format == ReportFormat::Odt ? TextId::ReportOdtTitle : TextId::ReportTitle),
                               proposedPath(reportSuffix(format)), reportFileFilter(format)),
        reportSuffix(format));
    if (path.isEmpty())
        return false;
    // Checked after the suffix is added, as that is the name the report would really be written
    // to.
    if (const auto refused = sourceWouldBeReplaced(path, sourcePath())) {
        m_host.showNotice(text(TextId::ReportNotSaved) + u"\n"_s + *refused);
        return false;
    }
    // What the report names as its source: the path of a shown file, but for the log its bare
    // name, unlike sourcePath(), which gives the whole path for the checks.
    const QString source = m_shownFile ? m_shownPath : QString::fromLatin1(LogFileName);
    ReportDocument doc =
        recordingReport(*recording, source, activeLanguage(), m_host.numberFormat(), m_host.assessmentChoice().chosen(),
                        m_host.now(), usersReportChoice(m_host).of(ReportKind::Recording));
    // The head goes into the finished document and has to be there before it is written.
    addUsersReportHead(m_host, doc);
    if (const auto error = writeReportFromWindow(this, path, doc, format)) {
        m_host.showNotice(text(TextId::ReportNotSaved) + u"\n"_s
                          + u"%1: %2"_s.arg(QDir::toNativeSeparators(path), *error));
        return false;
    }
    m_host.showSaved(path);
    return true;
}

// Builds the comparison of the shown recording with a second one from disk and opens it in a view.
// True means the view is open; nothing has been saved.
bool RecordingWindow::compareWith()
{
    QString why;
    const std::optional<RecordingData> shown = shownRecording(&why);
    if (!shown) {
        m_host.showNotice(why);
        return false;
    }
    const QString path = m_dialogs.openFileName(this, text(TextId::ChooseMeasurement), recordingFolder(m_host.files()));
    if (path.isEmpty())
        return false;
    // Compared with the log's path too, so this window's own recording cannot be set against its
    // own log.
    if (isSameFile(path, sourcePath())) {
        m_host.showNotice(text(TextId::SameFileTwice).arg(QDir::toNativeSeparators(path)));
        return false;
    }
    auto read = readRecordingFile(path);
    if (const auto* error = std::get_if<QString>(&read)) {
        m_host.showNotice(*error);
        return false;
    }
    // Refers into the read result, which therefore has to live until the report below is built.
    const RecordingData& other = std::get<RecordingData>(read);
    const QString source = m_shownFile ? m_shownPath : QString::fromLatin1(LogFileName);
    // The earlier by the readings' own times is before, whatever the notes say; where the
    // times do not tell, the shown recording.
    const bool otherFirst = madeBefore(recordingMeasuredAt(other), recordingMeasuredAt(*shown)).value_or(false);
    // Each recording travels with its own source name, so both swap together. If the other was
    // measured at 9:00 and the shown one at 10:00, the other comes first; with a time missing it
    // comes second.
    const ReportDocument doc = otherFirst ? recordingComparisonReport(other, path, *shown, source, activeLanguage(),
                                                                      m_host.numberFormat(), m_host.now())
                                          : recordingComparisonReport(*shown, source, other, path, activeLanguage(),
                                                                      m_host.numberFormat(), m_host.now());
    (new ComparisonView(this, m_host, doc, otherFirst ? path : source, otherFirst ? source : path,
                        {sourcePath(), path}))
        ->show();
    return true;
}

// Follows the same steps as saveReport(): get the recording, ask for a name, refuse the source,
// write, tell.
bool RecordingWindow::exportCsv()
{
    QString why;
    const std::optional<RecordingData> recording = shownRecording(&why);
    if (!recording) {
        m_host.showNotice(why);
        return false;
    }
    const QString path = withDefaultSuffix(
        m_host.askSaveFileName(this, text(TextId::CsvTitle), proposedPath(u"csv"_s), u"CSV (*.csv)"_s), u"csv"_s);
    if (path.isEmpty())
        return false;
    if (const auto refused = sourceWouldBeReplaced(path, sourcePath())) {
        m_host.showNotice(text(TextId::CsvNotSaved) + u"\n"_s + *refused);
        return false;
    }
    const Assessment* a = m_host.assessmentChoice().chosen();
    // With no assessment chosen the name passed on is empty.
    const QByteArray csv = recordingCsv(*recording, m_host.numberFormat(), a ? a->name(activeLanguage()) : QString());
    if (const auto error = replaceFile(path, csv)) {
        m_host.showNotice(text(TextId::CsvNotSaved) + u"\n"_s
                          + u"%1: %2"_s.arg(QDir::toNativeSeparators(path), *error));
        return false;
    }
    m_host.showSaved(path);
    return true;
}

void RecordingWindow::openMeasurement()
{
    // Refused before the file dialog opens: showing a file would replace the chart and the values
    // that the recording is still filling.
    if (m_running || m_awaitingFirstValues) {
        m_host.showNotice(text(TextId::ReplayRefused));
        return;
    }
    const QString path = m_dialogs.openFileName(this, text(TextId::ReplayTitle), recordingFolder(m_host.files()));
    if (!path.isEmpty())
        showRecordingFile(path);
}

// Reads the file, lets the user settle an unsaved recording, then turns the window over to the
// file: state, note, commands, settings bar, values, chart and markers. False means that the file
// is not shown, and the window has not been switched to it. Callers check first that nothing is
// running.
bool RecordingWindow::showRecordingFile(const QString& path)
{
    // The whole file is read and checked before anything changes.
    auto read = readRecordingFile(path);
    if (const auto* error = std::get_if<QString>(&read)) {
        m_host.showNotice(*error);
        return false;
    }
    // Asked after the read, so that an unreadable file does not make anyone give up an unsaved
    // recording. A refusal ends here, before the window takes on the file.
    if (!leaveMeasurement(this, m_dialogs.askUnsaved, this, text(TextId::ReplayUnsaved)))
        return false;
    const RecordingData file = std::get<RecordingData>(std::move(read));
    // Cleared for each file; showArchived() sets it again once this method has succeeded.
    m_fromArchive = false;
    m_shownFile = file;
    m_shownPath = path;
    m_showsFile = true;
    // What was unsaved has been settled by leaveMeasurement() above, and the file is on disk
    // already.
    m_unsaved = false;
    m_host.setShownFile(path);
    m_archiveEntry->setFile(path);
    // averagingCount() returns this as long as m_showsFile is set, so the chart is drawn with the
    // file's averaging.
    m_fileAveraging = file.averagingCount;

    // The old note goes first, so that neither its texts nor its save action carry over to the
    // file's. The new one is read-only, as saveMeasurement() just shows the note of a file.
    m_notes.discard(NoteKind::Recording);
    NoteDialog& note = m_notes.dialog(NoteKind::Recording);
    note.setTexts(file.header.date, file.header.place, file.header.operatorName, file.header.comment);
    note.setReadOnly(true);
    m_noteButton->setEnabled(true);
    m_host.setCommandEnabled(HostCommand::Save, false);
    m_host.setCommandEnabled(HostCommand::Replay, true);

    // The value axis follows the file's range, as the box shows it; so does the filter.
    SettingsBar* bar = m_host.settingsBar();
    bar->rangeBox()->setCurrentIndex(file.rangeIndex);
    // The box's text is compared without its outer blanks, so " 50 Hz" in the box matches "50 Hz"
    // in the file. If nothing matches, the box keeps its choice.
    for (int i = 0; i < bar->filterBox()->count(); ++i)
        if (bar->filterBox()->itemText(i).trimmed() == file.header.filter)
            bar->filterBox()->setCurrentIndex(i);

    // In the order of the values in a line, resultant first. The fields show the file's last line;
    // a file without lines empties them, and back() is then not called.
    const std::array<QLabel*, 4> values{m_resultantValue, m_xValue, m_yValue, m_zValue};
    for (std::size_t k = 0; k < 4; ++k)
        values[k]->setText(file.lines.empty()
                               ? QString()
                               : fieldValueText(file.lines.back().values[k], file.rangeIndex, m_host.numberFormat()));
    m_durationLabel->setText(durationShownText(file.header.duration, activeLanguage()));
    m_statusLabel->setText(file.header.range + QLatin1Char('\n') + file.header.filter);
    // The window's own title if it has one, else the general one, followed by the file name
    // without its folder.
    m_titleLabel->setText(
        u"%1: %2"_s.arg(m_title.isEmpty() ? text(TextId::RecordingTitle) : m_title, QFileInfo(path).fileName()));

    fillReplayChart(file, m_chart);
    m_canvas.invalidate(); // other curves altogether, not points added to the drawn ones
    showMarkers();
    if (!file.markerNotice.isEmpty())
        m_host.showNotice(file.markerNotice);
    // A line number above 0 says where the file was cut. The lines before it are shown all the
    // same, and the notice gives the path, that line and how many lines were read.
    if (file.cutLine > 0)
        m_host.showNotice(textOrDesign(TextId::RecordingCut)
                              .arg(QDir::toNativeSeparators(path))
                              .arg(file.cutLine)
                              .arg(file.lines.size()));
    return true;
}

// Shows the file as any other, then marks it as archived. The order matters: showRecordingFile()
// clears m_fromArchive, sets the title anew and gives the archive entry the path, and would undo
// all three if it came later.
bool RecordingWindow::showArchived(const QString& path)
{
    if (m_running || m_awaitingFirstValues) {
        m_host.showNotice(text(TextId::ReplayRefused));
        return false;
    }
    if (!showRecordingFile(path))
        return false;
    m_fromArchive = true;
    // Wraps the title that showRecordingFile() has just set, so the file name stays in it.
    m_titleLabel->setText(text(TextId::ArchiveFromArchive).arg(m_titleLabel->text()));
    // It is in the archive already: "Ins Archiv…" has nothing to put there.
    m_archiveEntry->setFile({});
    return true;
}

} // namespace kavelo
