// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "findings/assessment.h"

class QLabel;

namespace kavelo {

// Shows the band of `value` on a label: its name (and percentage of the limit) on the band's
// colour; "≥ " before it for an overflowing reading, whose value is only the least the field
// has. The label is hidden while no assessment is chosen.
void showBand(QLabel* label, const Assessment* assessment, double value, bool overflow, NumberFormat numbers);

} // namespace kavelo
