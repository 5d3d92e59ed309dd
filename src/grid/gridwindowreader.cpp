// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader says for the grid window's elements.
#include "grid/gridwindow.h"

#include "common/programtexts.h"
#include "common/readertexts.h"
#include "common/texttable.h"
#include "widgets/clicklabel.h"
#include "widgets/screenreader.h"

#include <QLabel>
#include <QRadioButton>

namespace kavelo {

using namespace Qt::StringLiterals;

// Gives the grid window's value cells, quantity buttons, point labels, cube, map and legend the
// names a screen reader speaks. The names are built from the program's texts, with the point
// number and the spoken row caption filled in where an element belongs to one.
void GridWindow::nameForScreenReader()
{
    // Each cell of the value table by its point and row: "Messpunkt 3, X: 12,3".
    const std::array<QLabel*, 10>* rows[] = {&m_resultantCells, &m_xCells, &m_yCells, &m_zCells};
    // One row index picks the cells, the caption and the button, so rows, GridRowCaptions and
    // m_quantityButtons must keep the same order.
    for (std::size_t row = 0; row < 4; ++row) {
        const QString quantity = spokenCaption(text(GridRowCaptions[row]));
        setScreenReaderName(m_quantityButtons[row], textOrDesign(TextId::MapChoiceTip).arg(quantity));
        for (int n = 1; n <= 9; ++n)
            nameValueForScreenReader((*rows[row])[std::size_t(n)], text(TextId::PointValue).arg(n).arg(quantity));
    }
    // Point 1 is m_tableLabels[0] but m_pointLabels[1], hence two different indices for one name.
    for (int n = 1; n <= 9; ++n) {
        const QString point = text(TextId::MeasuringPoint).arg(n);
        setScreenReaderName(m_tableLabels[std::size_t(n - 1)], point);
        setScreenReaderName(m_pointLabels[std::size_t(n)], point);
    }
    setScreenReaderName(m_cube, text(TextId::TakeReading));
    setScreenReaderName(m_map, text(TextId::FieldMap));
    setScreenReaderName(m_legendPicture, text(TextId::MapColourScale));
    for (QLabel* label : m_legendLabels)
        nameValueForScreenReader(label, text(TextId::MapColourScale));
}

} // namespace kavelo
