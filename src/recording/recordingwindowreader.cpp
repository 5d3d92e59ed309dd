// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader says for the recording window's elements.
#include "recording/recordingwindow.h"

#include "common/programtexts.h"
#include "common/readertexts.h"
#include "common/texttable.h"
#include "findings/findingtexts.h"
#include "platform/clicklabel.h"
#include "platform/screenreader.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QTableWidget>

namespace kavelo {

using namespace Qt::StringLiterals;

// Gives the recording window's values, check boxes, colour boxes, line samples, chart and marker
// list the names a screen reader speaks. The names are put together from texts as they read at the
// time of the call, so the elements must exist and their captions be set beforehand.
void RecordingWindow::nameForScreenReader()
{
    // The values by their captions; curves 1 X, 2 Y, 3 Z, 4 resultant with their colours.
    const std::tuple<QLabel*, int, int, int> curves[] = {{m_xValue, 1, 49, GreenText},
                                                         {m_yValue, 2, 50, OrangeText},
                                                         {m_zValue, 3, 51, RedText},
                                                         {m_resultantValue, 4, 48, DarkBlueText}};
    for (const auto& [value, curve, caption, colour] : curves) {
        // One spoken caption serves three elements: caption 49 names the X value, check box 1 and
        // colour box 1. The curve number is used directly as the index, so entry 0 of both arrays
        // is not touched here.
        const QString quantity = SpokenCaption(Text(caption));
        NameValueForScreenReader(value, quantity);
        NameForScreenReader(m_curveBoxes[std::size_t(curve)], Text(ShowCurveText).arg(quantity));
        NameForScreenReader(colourBox[std::size_t(curve)], Text(CurveColourText).arg(quantity, Text(colour)));
    }
    NameValueForScreenReader(m_durationLabel, Text(52));
    NameValueForScreenReader(m_statusLabel, u"Status"_s);

    for (std::size_t k = 0; k < m_lineSamples.size(); ++k) {
        // The sample line and the label beside it get the same name, built from the label's own
        // text, so the sample is understood without seeing it.
        const QString width = Text(LineWidthText).arg(m_lineWidthLabels[k]->text());
        NameForScreenReader(m_lineSamples[k], width);
        NameForScreenReader(m_lineWidthLabels[k], width);
    }
    for (ClickLabel* background : m_backgroundLabels)
        NameForScreenReader(background, Text(ChartBackgroundText).arg(SpokenCaption(background->text())));

    NameForScreenReader(m_chartPicture, TextOrDesign(ChartTitleText), Text(54));
    NameForScreenReader(m_markerList, Text(FindingText::Markers), TextOrDesign(MarkerListTipText));
}

} // namespace kavelo
