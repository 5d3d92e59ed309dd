// SPDX-License-Identifier: GPL-3.0-or-later
#include "measurement/measureselection.h"

#include "common/settingsentries.h"
#include "common/settingsinforce.h"

namespace kavelo {

// Builds a selection from bare indices: a range index outside RangeEntries gives rangeValue 0
// instead of reading past the list, and both indices are stored unchecked.
MeasureSelection selectionFor(int rangeIndex, int filterIndex)
{
    MeasureSelection s;
    s.rangeIndex = rangeIndex;
    s.filterIndex = filterIndex;
    s.rangeValue = rangeIndex >= 0 && rangeIndex < RangeEntries.size() ? leadingNumber(RangeEntries.at(rangeIndex)) : 0;
    return s;
}

} // namespace kavelo
