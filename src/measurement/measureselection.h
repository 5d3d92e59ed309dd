// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace kavelo {

// What a measurement reads from the settings bar at the moment it runs.
struct MeasureSelection {
    int rangeIndex = 0;
    int filterIndex = 0;
    int rangeValue = 0; // leading number of the range entry: 1000, 100 or 10
};

// Returns a selection built from indices alone, for callers without a settings bar.
MeasureSelection selectionFor(int rangeIndex, int filterIndex);

} // namespace kavelo
