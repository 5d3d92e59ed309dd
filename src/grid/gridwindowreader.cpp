// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader says for the grid window's elements.
#include "grid/gridwindow.h"

#include "common/programtexts.h"
#include "common/readertexts.h"
#include "common/texttable.h"
#include "platform/clicklabel.h"
#include "platform/screenreader.h"

#include <QLabel>
#include <QRadioButton>

namespace kavelo {

using namespace Qt::StringLiterals;

void GridWindow::nameForScreenReader()
{
    // Each cell of the value table by its point and row: "Messpunkt 3, X: 12,3".
    const std::array<QLabel*, 10>* rows[] = {&m_resultantCells, &m_xCells, &m_yCells, &m_zCells};
    for (std::size_t row = 0; row < 4; ++row) {
        const QString quantity = SpokenCaption(Text(92 + int(row)));
        NameForScreenReader(m_quantityButtons[row], TextOrDesign(MapChoiceTipText).arg(quantity));
        for (int n = 1; n <= 9; ++n)
            NameValueForScreenReader((*rows[row])[std::size_t(n)], Text(PointValueText).arg(n).arg(quantity));
    }
    for (int n = 1; n <= 9; ++n) {
        const QString point = Text(MeasuringPointText).arg(n);
        NameForScreenReader(m_tableLabels[std::size_t(n - 1)], point);
        NameForScreenReader(m_pointLabels[std::size_t(n)], point);
    }
    NameForScreenReader(m_cube, Text(TakeReadingText));
    NameForScreenReader(m_map, Text(FieldMapText));
    NameForScreenReader(m_legendPicture, Text(ColourScaleText));
    for (QLabel* label : m_legendLabels)
        NameValueForScreenReader(label, Text(ColourScaleText));
}

} // namespace kavelo
