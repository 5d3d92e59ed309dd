// SPDX-License-Identifier: GPL-3.0-or-later
// The calibration editor by keys: Tab goes through the factor boxes row by row and then down
// the buttons on the right, Up and Down move within a column of factors, Enter goes on to the
// next box and presses a focused button.
#include "service/calibrationeditor.h"
#include "windowparts/formkeys.h"

#include <QLineEdit>
#include <QPushButton>

namespace kavelo {

void CalibrationEditor::setUpKeys()
{
    QList<QWidget*> order{m_serialBox, m_dateBox};
    QList<QWidget*> rangeColumn;
    QList<QWidget*> filterColumn;
    for (std::size_t i = 0; i < m_rangeFactorBoxes.size(); ++i) {
        order << m_rangeFactorBoxes[i] << m_filterFactorBoxes[i];
        rangeColumn << m_rangeFactorBoxes[i];
        filterColumn << m_filterFactorBoxes[i];
    }
    // The right column from the top: the battery box lies between the save button and the
    // maker's values.
    order << m_loadDisketteButton << m_loadUserButton << m_saveUserButton << m_batteryFactorBox << m_loadMakerButton;
    for (qsizetype k = 1; k < order.size(); ++k)
        setTabOrder(order[k - 1], order[k]);

    arrowsMoveInColumn(rangeColumn);
    arrowsMoveInColumn(filterColumn);
    enterGoesToNextField(rangeColumn + filterColumn + QList<QWidget*>{m_batteryFactorBox});
    enterPressesButton({m_loadDisketteButton, m_loadUserButton, m_saveUserButton, m_loadMakerButton});
}

} // namespace kavelo
