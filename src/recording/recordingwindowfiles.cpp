// SPDX-License-Identifier: GPL-3.0-or-later
// The recording window with its recording as a file: saving it, leaving it, opening a saved one,
// and its statistics, CSV export and report.

#include "recording/recordingwindow.h"

#include "calibration/factors.h"
#include "common/fittext.h"
#include "common/mainwindowhost.h"
#include "common/programtexts.h"
#include "common/settingsbar.h"
#include "common/sharedstate.h"
#include "common/texttable.h"
#include "findings/assessmentchoice.h"
#include "findings/bandview.h"
#include "findings/comparison.h"
#include "findings/comparisonview.h"
#include "findings/findingtexts.h"
#include "measurement/displayformat.h"
#include "notes/notedialog.h"
#include "output/picturefile.h"
#include "platform/clicklabel.h"
#include "platform/formelements.h"
#include "platform/inputfile.h"
#include "platform/outputfile.h"
#include "platform/titlelabel.h"
#include "platform/twips.h"
#include "probe/commands.h"
#include "probe/demo.h"
#include "recording/leftrecording.h"
#include "recording/recordingcompare.h"
#include "recording/recordingcsv.h"
#include "recording/recordingreport.h"
#include "recording/recordingstats.h"
#include "recording/replay.h"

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

bool RecordingWindow::saveRecording()
{
    // This window's recording as it holds it, else the protocol that an earlier run's recording
    // left, under the settings and with the markers kept beside it.
    const QString protocol = protocolPath();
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
        auto read = ReadProtocolRecording(protocol, recordedSettings());
        if (const auto* error = std::get_if<QString>(&read)) {
            m_host.showNotice(u"%1\n%2"_s.arg(TextOrDesign(RecordingNotSavedText), *error));
            return false;
        }
        const ProtocolRecording& left = std::get<ProtocolRecording>(read);
        if (!left.data.markerNotice.isEmpty())
            m_host.showNotice(left.data.markerNotice);
        header = left.data.header;
        lines = left.lines;
        markers = left.data.markers;
        away = left.data.away;
    }
    if (lines.isEmpty()) {
        m_host.showNotice(u"%1\n%2"_s.arg(TextOrDesign(RecordingNotSavedText), TextOrDesign(NoReadingsText)));
        return false;
    }
    const QString target =
        WithDefaultSuffix(m_host.askSaveFileName(this, TextOrDesign(SaveRecordingTitleText), proposedPath(u"dat"_s),
                                                 TextOrDesign(DataFileFilterText)),
                          u"dat"_s);
    if (target.isEmpty())
        return false;
    const NoteDialog& note = NoteDialog::instance(NoteKind::Recording);
    header.date = note.date();
    header.place = note.place();
    header.operatorName = note.operatorName();
    header.comment = note.comment();
    if (const auto refused = SourceWouldBeReplaced(target, protocol)) {
        m_host.showNotice(u"%1\n%2"_s.arg(TextOrDesign(RecordingNotSavedText), *refused));
        return false;
    }
    if (const auto error = SaveRecordingLines(target, header, lines)) {
        m_host.showNotice(u"%1\n%2"_s.arg(TextOrDesign(RecordingNotSavedText), *error));
        return false;
    }
    // The markers go with the recording (and no stale ones of an older file of that name stay).
    if (const auto error = WriteMarkerFile(MarkerFilePath(target), markers, away))
        m_host.showNotice(*error);
    // A protocol left unfinished is saved now: it is offered no more.
    if (!own)
        if (const auto error = MarkRunEnded(protocol, m_host.now()))
            m_host.showNotice(*error);
    m_unsaved = false;
    // Later marker edits of this window's own recording go to the saved file's companion too.
    m_savedPath = own ? target : QString();
    m_host.showSaved(target);
    m_host.setShownFile(target);
    return true;
}

QString RecordingWindow::proposedPath(const QString& suffix) const
{
    QString date;
    QString place;
    if (m_shownFile) {
        date = m_shownFile->header.date;
        place = m_shownFile->header.place;
    } else if (NoteDialog::exists(NoteKind::Recording)) {
        const NoteDialog& note = NoteDialog::instance(NoteKind::Recording);
        date = note.date();
        place = note.place();
    }
    return QDir(RecordingFolder(m_host.files())).filePath(ProposedFileName(date, place, m_host.now().date(), suffix));
}

void RecordingWindow::saveMeasurement()
{
    // A shown file is saved already, and this window's protocol is not what it shows: its note
    // is only shown.
    if (m_showsFile) {
        showNote();
        return;
    }
    NoteDialog& note = NoteDialog::instance(NoteKind::Recording);
    // A protocol an earlier run left is dated by its start, as kavelo-probe dates a recording.
    if (!m_recordedSettings && note.date().isEmpty())
        if (const auto run = ReadRunRecord(RunFilePath(protocolPath())); run && std::holds_alternative<RunRecord>(*run))
            note.setTexts(NoteDialog::NowText(std::get<RunRecord>(*run).started), note.place(), note.operatorName(),
                          note.comment());
    QPointer<RecordingWindow> self(this);
    note.setSaveAction([self] { return self && self->saveRecording(); });
    note.showModal(true, this);
}

HeldMeasurement RecordingWindow::heldMeasurement() const
{
    if (m_running || StopFlag == 1)
        return HeldMeasurement::Running;
    return m_unsaved ? HeldMeasurement::Unsaved : HeldMeasurement::None;
}

bool RecordingWindow::keepMeasurement()
{
    if (heldMeasurement() == HeldMeasurement::Running)
        stopMeasurement();
    if (m_unsaved)
        saveMeasurement();
    return !m_unsaved;
}

void RecordingWindow::dropMeasurement()
{
    if (heldMeasurement() == HeldMeasurement::Running)
        stopMeasurement();
    m_unsaved = false;
}

void RecordingWindow::addLiveReading()
{
    // The values as the protocol line has them, so the statistics are those of the saved file.
    QuantityReading reading;
    for (std::size_t k = 0; k < 4; ++k)
        if (!m_overflow[k])
            reading[k] = ParseUserNumber(m_run->texts()[k]).value_or(0.0);
    const qint64 lineFrom = qint64(m_liveResultants.size()) * m_run->protocolIntervalMs();
    m_liveResultants.push_back(reading[0]);
    // The zeros of a line the probe was away for are no reading: the companion file keeps the
    // time, as a save and a crash keep the markers, and no number counts the line.
    if (m_run->withoutProbe()) {
        AddAwayLine(m_away, lineFrom, lineFrom + m_run->protocolIntervalMs());
        keepMarkers();
        return;
    }
    m_live.add(reading);
}

StatisticsTable RecordingWindow::statistics() const
{
    return m_shownFile ? RecordingStatistics(*m_shownFile) : m_live.table();
}

void RecordingWindow::showStatistics()
{
    StatisticsPanel::open(m_statisticsPanel, this, m_host);
    refreshStatistics();
}

void RecordingWindow::refreshStatistics()
{
    if (!m_statisticsPanel || !m_statisticsPanel->isVisible())
        return;
    std::vector<BandRow> bands;
    if (const Assessment* a = ChosenAssessment()) {
        std::vector<double> sorted;
        int overflow = 0;
        int interval = m_sampleInterval;
        if (m_shownFile) {
            sorted = SortedResultants(*m_shownFile);
            interval = m_shownFile->intervalSeconds;
        } else {
            sorted = m_live.sorted(0);
            overflow = m_live.table()[0].overflow;
        }
        bands = BandRows(*a, CountsUpTo(sorted, UpperBounds(*a)), overflow, std::max(1, interval), ActiveLanguage,
                         Text(FindingText::Overflow));
    }
    m_statisticsPanel->showStatistics(statistics(), bands, Text(FindingText::Time));
    const std::vector<Segment> segments =
        m_shownFile ? RecordingSegments(*m_shownFile, m_shownFile->markers)
                    : SegmentsOf(m_liveResultants, m_run->protocolIntervalMs(), m_markers, m_away);
    m_statisticsPanel->showSegments(TextOrDesign(SegmentsHeadingText) + u" (V/m)"_s,
                                    SegmentTable(segments, ChosenAssessment(), ActiveLanguage));
    m_statisticsPanel->showNotice(protocolTrouble());
    m_statisticsPanel->showMissing(ProbeAwayText(m_shownFile ? m_shownFile->away : m_away, ActiveLanguage));
}

QString RecordingWindow::protocolTrouble() const
{
    // The live statistics count the protocol's lines, which are what a save keeps: without
    // them the numbers stand still while the chart goes on.
    if (m_shownFile)
        return {};
    if (m_protocolOpenError)
        return TextOrDesign(ProtocolUnusableText).arg(*m_protocolOpenError);
    if (const std::optional<QString>& error = m_run->protocol().writeError())
        return TextOrDesign(ProtocolIncompleteText).arg(*error);
    return {};
}

std::optional<RecordingData> RecordingWindow::shownRecording(QString* why) const
{
    if (m_shownFile)
        return m_shownFile;
    const NoteDialog* note =
        NoteDialog::exists(NoteKind::Recording) ? &NoteDialog::instance(NoteKind::Recording) : nullptr;
    // The settings the recording was made with, as its save writes them: the boxes are free
    // again after the stop.
    RecordingHeader header = recordedSettings();
    if (note) {
        header.date = note->date();
        header.place = note->place();
        header.operatorName = note->operatorName();
        header.comment = note->comment();
    }
    // The lines as the recording made them, also those a full disk kept out of the protocol.
    if (m_run->linesMade() == 0) {
        *why = Text(FindingText::NothingToExport);
        return std::nullopt;
    }
    auto parsed = ParseRecordingFile(RecordingHeaderLines(header) + m_run->lines(), protocolPath());
    if (auto* error = std::get_if<QString>(&parsed)) {
        *why = *error;
        return std::nullopt;
    }
    RecordingData recording = std::get<RecordingData>(std::move(parsed));
    recording.markers = m_markers;
    recording.away = m_away;
    recording.markersRead = true;
    return recording;
}

QString RecordingWindow::sourcePath() const
{
    return m_shownFile ? m_shownPath : protocolPath();
}

bool RecordingWindow::saveReport()
{
    QString why;
    const std::optional<RecordingData> recording = shownRecording(&why);
    if (!recording) {
        m_host.showNotice(why);
        return false;
    }
    const QString path = WithDefaultSuffix(
        m_host.askSaveFileName(this, Text(FindingText::ReportTitle), proposedPath(u"pdf"_s), u"PDF (*.pdf)"_s),
        u"pdf"_s);
    if (path.isEmpty())
        return false;
    if (const auto refused = SourceWouldBeReplaced(path, sourcePath())) {
        m_host.showNotice(Text(FindingText::ReportNotSaved) + u"\n"_s + *refused);
        return false;
    }
    const QString source = m_shownFile ? m_shownPath : QString::fromLatin1(ProtocolFileName);
    const ReportDocument doc = RecordingReport(*recording, source, ActiveLanguage, ChosenAssessment(), m_host.now());
    if (const auto error = WriteReportPdf(path, doc)) {
        m_host.showNotice(Text(FindingText::ReportNotSaved) + u"\n"_s
                          + u"%1: %2"_s.arg(QDir::toNativeSeparators(path), *error));
        return false;
    }
    m_host.showSaved(path);
    return true;
}

bool RecordingWindow::compareWith()
{
    QString why;
    const std::optional<RecordingData> shown = shownRecording(&why);
    if (!shown) {
        m_host.showNotice(why);
        return false;
    }
    const QString path =
        dialogs.openFileName(this, Text(FindingText::ChooseMeasurement), RecordingFolder(m_host.files()));
    if (path.isEmpty())
        return false;
    if (IsSameFile(path, sourcePath())) {
        m_host.showNotice(Text(FindingText::SameFileTwice).arg(QDir::toNativeSeparators(path)));
        return false;
    }
    auto read = ReadRecordingFile(path);
    if (const auto* error = std::get_if<QString>(&read)) {
        m_host.showNotice(*error);
        return false;
    }
    const RecordingData& other = std::get<RecordingData>(read);
    const QString source = m_shownFile ? m_shownPath : QString::fromLatin1(ProtocolFileName);
    // The earlier by the readings' own times is before, whatever the notes say; where the
    // times do not tell, the shown recording.
    const bool otherFirst = MadeBefore(RecordingMeasuredAt(other), RecordingMeasuredAt(*shown)).value_or(false);
    const ReportDocument doc =
        otherFirst ? RecordingComparisonReport(other, path, *shown, source, ActiveLanguage, m_host.now())
                   : RecordingComparisonReport(*shown, source, other, path, ActiveLanguage, m_host.now());
    (new ComparisonView(this, m_host, doc, otherFirst ? path : source, otherFirst ? source : path,
                        {sourcePath(), path}))
        ->show();
    return true;
}

bool RecordingWindow::exportCsv()
{
    QString why;
    const std::optional<RecordingData> recording = shownRecording(&why);
    if (!recording) {
        m_host.showNotice(why);
        return false;
    }
    const QString path = WithDefaultSuffix(
        m_host.askSaveFileName(this, Text(FindingText::CsvTitle), proposedPath(u"csv"_s), u"CSV (*.csv)"_s), u"csv"_s);
    if (path.isEmpty())
        return false;
    if (const auto refused = SourceWouldBeReplaced(path, sourcePath())) {
        m_host.showNotice(Text(FindingText::CsvNotSaved) + u"\n"_s + *refused);
        return false;
    }
    const Assessment* a = ChosenAssessment();
    const QByteArray csv =
        RecordingCsv(*recording, CsvFormat{DecimalCommaFlag == 0}, a ? a->name(ActiveLanguage) : QString());
    if (const auto error = ReplaceFile(path, csv)) {
        m_host.showNotice(Text(FindingText::CsvNotSaved) + u"\n"_s
                          + u"%1: %2"_s.arg(QDir::toNativeSeparators(path), *error));
        return false;
    }
    m_host.showSaved(path);
    return true;
}

void RecordingWindow::openMeasurement()
{
    if (m_running || StopFlag == 1) {
        m_host.showNotice(Text(ReplayRefusedText));
        return;
    }
    const QString path = dialogs.openFileName(this, Text(ReplayTitleText), RecordingFolder(m_host.files()));
    if (!path.isEmpty())
        showRecordingFile(path);
}

bool RecordingWindow::showRecordingFile(const QString& path)
{
    // The whole file is read and checked before anything changes.
    auto read = ReadRecordingFile(path);
    if (const auto* error = std::get_if<QString>(&read)) {
        m_host.showNotice(*error);
        return false;
    }
    if (!LeaveMeasurement(this, dialogs.askUnsaved, this, Text(ReplayUnsavedText)))
        return false;
    const RecordingData file = std::get<RecordingData>(std::move(read));
    m_shownFile = file;
    m_shownPath = path;
    m_showsFile = true;
    m_unsaved = false;
    m_host.setShownFile(path);
    m_fileAveraging = file.averagingCount;

    NoteDialog::discard(NoteKind::Recording);
    NoteDialog& note = NoteDialog::instance(NoteKind::Recording);
    note.setTexts(file.header.date, file.header.place, file.header.operatorName, file.header.comment);
    note.setReadOnly(true);
    m_noteButton->setEnabled(true);
    m_host.setCommandEnabled(HostCommand::Save, false);
    m_host.setCommandEnabled(HostCommand::Replay, true);

    // The value axis follows the file's range, as the box shows it; so does the filter.
    SettingsBar* bar = m_host.settingsBar();
    bar->rangeBox()->setCurrentIndex(file.rangeIndex);
    for (int i = 0; i < bar->filterBox()->count(); ++i)
        if (bar->filterBox()->itemText(i).trimmed() == file.header.filter)
            bar->filterBox()->setCurrentIndex(i);

    const std::array<QLabel*, 4> values{m_resultantValue, m_xValue, m_yValue, m_zValue};
    for (std::size_t k = 0; k < 4; ++k)
        values[k]->setText(file.lines.empty() ? QString()
                                              : FieldValueText(file.lines.back().values[k], file.rangeIndex));
    m_durationLabel->setText(DurationShownText(file.header.duration, ActiveLanguage));
    m_statusLabel->setText(file.header.range + QLatin1Char('\n') + file.header.filter);
    m_titleLabel->setText(u"%1: %2"_s.arg(m_title.isEmpty() ? Text(46) : m_title, QFileInfo(path).fileName()));

    FillReplayChart(file, m_chart);
    m_canvas.invalidate(); // other curves altogether, not points added to the drawn ones
    showMarkers();
    if (!file.markerNotice.isEmpty())
        m_host.showNotice(file.markerNotice);
    if (file.cutLine > 0)
        m_host.showNotice(TextOrDesign(RecordingCutText)
                              .arg(QDir::toNativeSeparators(path))
                              .arg(file.cutLine)
                              .arg(file.lines.size()));
    return true;
}

} // namespace kavelo
