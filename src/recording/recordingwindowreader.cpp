// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader says for the recording window's elements.
#include "recording/recordingwindow.h"

#include "common/programtexts.h"
#include "common/readertexts.h"
#include "common/texttable.h"
#include "platform/textid.h"
#include "widgets/clicklabel.h"
#include "widgets/screenreader.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QTableWidget>

namespace kavelo {

using namespace Qt::StringLiterals;

// Names are built from texts read at the time of the call, so the line width and background labels
// must exist and carry their texts first.
void RecordingWindow::nameForScreenReader()
{
    // The values by their captions; curves 1 X, 2 Y, 3 Z, 4 resultant with their colours.
    const std::tuple<QLabel*, int, TextId, TextId> curves[] = {
        {m_xValue, 1, TextId::RecordingX, TextId::Green},
        {m_yValue, 2, TextId::RecordingY, TextId::Orange},
        {m_zValue, 3, TextId::RecordingZ, TextId::Red},
        {m_resultantValue, 4, TextId::RecordingResultant, TextId::DarkBlue}};
    for (const auto& [value, curve, caption, colour] : curves) {
        const QString quantity = spokenCaption(text(caption));
        nameValueForScreenReader(value, quantity);
        // The curve number is the index itself: curve 4 uses slot 4 here, while the chart's
        // records keep it at index 3.
        setScreenReaderName(m_curveBoxes[std::size_t(curve)], text(TextId::ShowCurve).arg(quantity));
        // The colour word comes from the table above, not from the curve's record, so a change in
        // curveColours() needs one there too.
        setScreenReaderName(m_colourBoxes[std::size_t(curve)], text(TextId::CurveColour).arg(quantity, text(colour)));
    }
    nameValueForScreenReader(m_durationLabel, text(TextId::RecordingDuration));
    nameValueForScreenReader(m_statusLabel, u"Status"_s);

    // Sample k and label k belong together; there must be at least as many labels as samples.
    for (std::size_t k = 0; k < m_lineSamples.size(); ++k) {
        const QString width = text(TextId::LineWidth).arg(m_lineWidthLabels[k]->text());
        setScreenReaderName(m_lineSamples[k], width);
        setScreenReaderName(m_lineWidthLabels[k], width);
    }
    for (ClickLabel* background : m_backgroundLabels)
        setScreenReaderName(background, text(TextId::ChartBackground).arg(spokenCaption(background->text())));

    setScreenReaderName(m_chartPicture, textOrDesign(TextId::ChartTitle), text(TextId::RecordingChart));
    // The same tip that showMarkers() sets as the list's tooltip.
    setScreenReaderName(m_markerList, text(TextId::Markers), textOrDesign(TextId::MarkerListTip));
}

} // namespace kavelo
