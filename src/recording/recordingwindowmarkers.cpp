// SPDX-License-Identifier: GPL-3.0-or-later
// The recording window's markers: set while a recording runs, listed below the chart, drawn in
// it, kept in the companion file beside the recording.

#include "recording/recordingwindow.h"

#include "common/programtexts.h"
#include "common/texttable.h"
#include "platform/textid.h"
#include "platform/twips.h"
#include "recordingdata/markers.h"
#include "widgets/formelements.h"
#include "windowparts/mainwindowhost.h"
#include "windowparts/settingsbar.h"

#include <QComboBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>

#include <algorithm>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// A marker's text is a short note.
constexpr int MarkerTextLength = 80;

} // namespace

void RecordingWindow::buildMarkerElements()
{
    m_markerButton = new QPushButton(this);
    m_markerButton->setObjectName(u"cmdMarke"_s);
    m_markerButton->setGeometry(twipsRect(11550, 6210, 1515, 435));
    m_markerButton->setEnabled(false);
    connect(m_markerButton, &QPushButton::clicked, this, &RecordingWindow::setMarker);
    // The keys work wherever the main window has the focus (its side menu, its toolbar), not
    // only inside this window; in another window (the note) M is a letter.
    QWidget* mainWindow = m_host.settingsBar()->rangeBox()->window();
    for (const QKeySequence& key : {QKeySequence(Qt::Key_M), QKeySequence(Qt::CTRL | Qt::Key_M)}) {
        auto* shortcut = new QShortcut(key, mainWindow);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &RecordingWindow::setMarker);
        connect(this, &QObject::destroyed, shortcut, &QObject::deleteLater);
    }

    m_markerList = new QTableWidget(m_chartFrame);
    m_markerList->setObjectName(u"lstMarken"_s);
    m_markerList->setColumnCount(3);
    m_markerList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_markerList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_markerList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_markerList->verticalHeader()->hide();
    // Number and time as wide as they are at the list's font, whatever size the window is drawn
    // at; the text takes the rest.
    for (int column : {0, 1})
        m_markerList->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    m_markerList->horizontalHeader()->setStretchLastSection(true);
    m_markerList->setFont(sansFont(8.25));
    fitMarkerRows();
    m_markerList->installEventFilter(this);
    m_markerList->hide();
    connect(m_markerList, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (const QTableWidgetItem* item = m_markerList->item(row, 0))
            editMarkerText(item->text().toInt());
    });
}

void RecordingWindow::fitMarkerRows()
{
    // Rows as high as their text: the list shows four of them below the chart.
    m_markerList->verticalHeader()->setDefaultSectionSize(m_markerList->fontMetrics().height() + 4);
}

// Returns a list by value: a caller may change it freely, and nothing is kept until it is written
// back to m_shownFile or m_markers.
QVector<Marker> RecordingWindow::markers() const
{
    return m_shownFile ? m_shownFile->markers : m_markers;
}

std::optional<QString> RecordingWindow::askMarkerText(const Marker& marker)
{
    QInputDialog dialog(this);
    dialog.setObjectName(u"dlgMarke"_s);
    dialog.setWindowTitle(
        textOrDesign(TextId::MarkerDialogTitle).arg(marker.number).arg(markerTimeText(marker.msecsFromStart)));
    dialog.setLabelText(textOrDesign(TextId::MarkerDialogLabel));
    dialog.setTextValue(marker.text);
    if (auto* edit = dialog.findChild<QLineEdit*>())
        edit->setMaxLength(MarkerTextLength);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue().simplified();
}

void RecordingWindow::setMarker()
{
    if (!m_running)
        return;
    const qint64 at = std::max<qint64>(0, m_host.monotonicMs() - m_run->sampler().recordingStartMs());
    m_markers = numberedMarkers(m_markers << Marker{0, at, QString()});
    // Numbered in time order: the new one is the last.
    const int number = int(m_markers.size());
    keepMarkers();
    showMarkers();
    if (const auto text = askMarkerText(m_markers.back()); text && !text->isEmpty()) {
        for (Marker& m : m_markers)
            if (m.number == number)
                m.text = *text;
        keepMarkers();
        showMarkers();
    }
}

void RecordingWindow::editMarkerText(int number)
{
    QVector<Marker> list = markers();
    auto it = std::find_if(list.begin(), list.end(), [number](const Marker& m) { return m.number == number; });
    if (it == list.end())
        return;
    if (showsArchived()) {
        m_host.showNotice(textOrDesign(TextId::ArchiveMeasurementReadOnly));
        return;
    }
    const auto text = askMarkerText(*it);
    if (!text)
        return;
    it->text = *text;
    if (m_shownFile) {
        // What the list shows is what the file holds: a text that cannot go there is not taken.
        if (const auto error = updateMarkerFile(m_shownPath, *m_shownFile, list)) {
            m_host.showNotice(*error);
            return;
        }
        m_shownFile->markers = list;
    } else {
        m_markers = list;
        keepMarkers();
    }
    showMarkers();
    refreshStatistics();
}

void RecordingWindow::keepMarkers()
{
    // A file the disk did not take is tried again with each log line: told once.
    const bool toldAlready = m_run->markersPending();
    if (const auto error = m_run->keepMarkers(markerFilePath(logPath()), m_markers, m_away); error && !toldAlready)
        m_host.showNotice(*error);
    // A saved recording's file gets the change as well; where it cannot, the recording counts as
    // not saved, so leaving it asks.
    if (!m_savedPath.isEmpty())
        if (const auto error = writeMarkerFile(markerFilePath(m_savedPath), m_markers, m_away)) {
            m_host.showNotice(*error);
            m_unsaved = true;
        }
}

QRect RecordingWindow::placeMarkerList(const QRect& room)
{
    if (m_markerList->isHidden())
        return room;
    const int listHeight = px(1500);
    QRect chart = room;
    chart.setBottom(room.bottom() - listHeight);
    m_markerList->setGeometry(room.left(), chart.bottom() + 1, room.width(), listHeight);
    return chart;
}

// Without a shown file m_run must be set. If the page began 600 s after the recording, the offset
// is -600000 ms: a marker at 630 s is drawn at 30 s, one at 60 s gets -540 s and so lies before
// the page.
std::vector<ChartMarkerLine> RecordingWindow::markerLinesOnChart() const
{
    std::vector<ChartMarkerLine> lines;
    // A shown file's chart counts from its start; a recording's from the start of its page.
    const qint64 offset = m_shownFile ? 0 : m_run->sampler().recordingStartMs() - m_run->sampler().pageStartMs();
    for (const Marker& m : markers())
        lines.push_back({float(double(m.msecsFromStart + offset) / 1000.0), m.number});
    return lines;
}

void RecordingWindow::showMarkers()
{
    const QVector<Marker> list = markers();
    m_markerList->setVisible(!list.isEmpty());
    m_markerList->setHorizontalHeaderLabels(
        {textOrDesign(TextId::MarkerNumber), text(TextId::Time), textOrDesign(TextId::MarkerText)});
    m_markerList->setToolTip(textOrDesign(TextId::MarkerListTip));
    m_markerList->setRowCount(int(list.size()));
    for (int r = 0; r < int(list.size()); ++r) {
        const Marker& m = list[r];
        const QStringList cells{QString::number(m.number), markerTimeText(m.msecsFromStart), m.text};
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment((c < 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
            m_markerList->setItem(r, c, item);
        }
    }
    if (!list.isEmpty())
        m_markerList->scrollToBottom();
    layOutChart();
}

} // namespace kavelo
