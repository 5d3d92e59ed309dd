// SPDX-License-Identifier: GPL-3.0-or-later
// The recording window's chart options: the panel of line widths, backgrounds and curves, and
// the chart's layout and drawing with them.
#include "recording/recordingwindow.h"

#include "calibration/factors.h"
#include "common/programtexts.h"
#include "common/settingsinforce.h"
#include "common/texttable.h"
#include "findings/assessmentchoice.h"
#include "findings/bands.h"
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
#include "recordingdata/recordingcsv.h"
#include "recordingdata/recordingreport.h"
#include "recordingdata/recordingstats.h"
#include "recordingdata/replay.h"
#include "widgets/clicklabel.h"
#include "widgets/drawingscale.h"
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
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// The options panel's marker keeps this left edge and width beside the width labels.
constexpr int MarkerLeft = 60;
// Like MarkerLeft, a raw length that goes through px() before it reaches a geometry.
constexpr int MarkerWidth = 1395;

} // namespace
// Places the picture first and redraws last: redraw() takes the drawing's size from the picture's
// geometry, and draws the marker lines, range and band lines set in between.
void RecordingWindow::layOutChart()
{
    // The picture fills its frame inside the frame's line, so that nothing of it (the time axis
    // and its title at the bottom) is cut off; the marker list, when shown, takes its lower part.
    // In laid-out places: the scaling draws both at its scale.
    const int line = m_chartFrame->frameWidth();
    // The rectangle starts at 0,0 because the picture's place counts from the frame's own corner.
    // With a line of 1, a frame of 100 by 50 leaves 98 by 48 at 1,1.
    const QRect inside = QRect(QPoint(), chartFramePlace().size()).adjusted(line, line, -line, -line);
    m_chartPicture->setGeometry(placeMarkerList(inside));
    m_chart.markerLines = markerLinesOnChart();
    setChartRange(m_chart, m_host.settingsBar()->selection().rangeValue);
    applyBandLines();
    redraw();
}

// Builds the lines anew from the chosen assessment, so those of an earlier choice go. With none
// chosen the list stays empty. The caller has to redraw.
void RecordingWindow::applyBandLines()
{
    m_chart.bandLines.clear();
    if (const Assessment* a = m_host.assessmentChoice().chosen())
        for (const BandBound& b : bandBounds(*a))
            m_chart.bandLines.push_back({float(b.value), b.colour});
}

void RecordingWindow::redraw()
{
    // Redrawn every second for up to 12 hours: only what changed is drawn and repainted.
    const double scale = drawingScale(m_chartPicture);
    // The changed part comes back in laid-out places, not in screen pixels, hence the scaling
    // before the repaint below.
    const QRect changed = m_canvas.update(m_chartPicture->image(), designGeometry(m_chartPicture).size(), m_chart,
                                          m_colours, m_awaitingFirstValues, averagingCount(), scale);
    if (m_awaitingFirstValues)
        for (QLabel* label : {m_resultantValue, m_xValue, m_yValue, m_zValue})
            label->clear();
    // One pixel more on each side, so that an edge the scaling rounds is still repainted. An empty
    // rectangle means there is nothing to repaint.
    if (!changed.isEmpty())
        m_chartPicture->update(scaledRect(changed, scale).adjusted(-1, -1, 1, 1));
}

int RecordingWindow::averagingCount() const
{
    // A shown file counts with its own averaging, whatever the settings bar says; a count of 0 or
    // less becomes 1.
    if (m_showsFile)
        return std::max(1, m_fileAveraging);
    return m_host.settingsInForce().selectedAveragingCount();
}

// The colours are set before the axis colour is copied from them into the chart, and both before
// the redraw that uses them.
void RecordingWindow::applyBackground(int mode)
{
    m_backgroundMode = mode;
    m_colours = backgroundColours(mode);
    m_chart.axisColour = m_colours.axis;
    markChosenOptions();
    redraw();
}

void RecordingWindow::markChosenOptions()
{
    frameChoice(m_backgroundChoiceFrame, m_backgroundLabels[m_backgroundMode == 1 ? 1 : 0]);
    // The first curve's width stands for all, as setLineWidth() gives them the same. Widths 1 to 4
    // are labels 0 to 3; the clamp keeps the index valid, so a width of 0 frames label 0 and one
    // of 7 label 3.
    frameChoice(m_widthChoiceFrame, m_lineWidthLabels[std::size_t(std::clamp(m_chart.curves[0].lineWidth, 1, 4) - 1)]);
}

// Takes the mode from the colour in force: white gives 0, any other background 1. The option
// handlers use it to renew the frames and redraw after changing a curve.
void RecordingWindow::reapplyBackground()
{
    applyBackground(m_colours.background != QColor(Qt::white) ? 1 : 0);
}

void RecordingWindow::chooseBackground(int k)
{
    applyBackground(k);
}

void RecordingWindow::setLineWidth(int k)
{
    // k is a valid index from 0. The division drops the remainder: a height of 30 gives a width of
    // 2, one of 29 gives 1.
    for (CurveRecord& c : m_chart.curves)
        c.lineWidth = SampleHeights[std::size_t(k)] / 15;
}

void RecordingWindow::chooseLineWidth(int k)
{
    setLineWidth(k);
    reapplyBackground();
}

void RecordingWindow::toggleCurve(int i)
{
    // i counts from 1: curve 1 is curves[0], but its colour box is m_colourBoxes[1]. An i of 0
    // would index outside the curves.
    CurveRecord& c = m_chart.curves[std::size_t(i - 1)];
    c.shown = c.shown == 1 ? 0 : 1;
    m_colourBoxes[std::size_t(i)]->setVisible(c.shown == 1);
    reapplyBackground();
}

void RecordingWindow::clearHighlight()
{
    for (ClickLabel* l : m_lineWidthLabels)
        fillBackground(l, Qt::white);
}

bool RecordingWindow::event(QEvent* event)
{
    if (isScaleChange(event)) {
        m_canvas.invalidate(); // drawn afresh at the new scale
        redraw();
    }
    return QWidget::event(event);
}

// Moves the hover marker and the highlight with the mouse. The event is passed on afterwards, so
// the watched widget still gets it.
bool RecordingWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_markerList && event->type() == QEvent::FontChange)
        fitMarkerRows();
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
        for (std::size_t k = 0; k < 4; ++k)
            if (watched == m_lineWidthLabels[k]) {
                // All four labels go white first, so that just the one under the mouse is
                // highlighted.
                clearHighlight();
                fillBackground(m_lineWidthLabels[k], palette().color(QPalette::Highlight));
                const QRect r = designGeometry(m_lineWidthLabels[k]);
                m_hoverMarker->setGeometry(px(MarkerLeft), r.top(), px(MarkerWidth), r.height());
                m_hoverMarker->show();
                // Lowered beneath its siblings, or it would cover the label it marks.
                m_hoverMarker->lower();
            }
        for (std::size_t k = 0; k < 2; ++k)
            if (watched == m_backgroundLabels[k]) {
                m_hoverMarker->setGeometry(
                    designGeometry(m_backgroundLabels[k]).adjusted(-px(30), -px(30), px(30), px(30)));
                m_hoverMarker->show();
                m_hoverMarker->lower();
            }
        // A move over the panel itself means the mouse is on none of the labels, so the marker and
        // the highlight go.
        if (watched == m_optionsPanel && event->type() == QEvent::MouseMove) {
            m_hoverMarker->hide();
            clearHighlight();
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kavelo
