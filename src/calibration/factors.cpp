// SPDX-License-Identifier: GPL-3.0-or-later
#include "calibration/factors.h"

#include "calibration/factorfile.h"
#include "common/programtexts.h"
#include "common/texttable.h"

#include <cfloat>
#include <cmath>

namespace kavelo {

// With a filter line the text names both the range line and the filter line. A filterLine of 0, as
// for broadband, selects the wording with the range line alone.
QString AxisFactorFault::message() const
{
    static const char* const axes[] = {"X", "Y", "Z"};
    const QString where = filterLine > 0 ? textOrDesign(TextId::FactorLines).arg(rangeLine).arg(filterLine)
                                         : textOrDesign(TextId::FactorLine).arg(rangeLine);
    // An axis outside 0 to 2 is shown as X, so the index stays inside the table.
    return textOrDesign(TextId::FactorTooLarge)
        .arg(QLatin1String(axes[axis < 0 || axis > 2 ? 0 : axis]), QLatin1String(CurrentFactorFileName), where,
             overflow ? textOrDesign(TextId::ProductOverflow) : textOrDesign(TextId::NoFiniteField));
}

std::optional<AxisFactorFault> Calibration::computeAxisFactors(int rangeIndex, int filterIndex, double largestInput)
{
    // Partial factors of a selection that matches no table entry stay 0.
    double range[3] = {0.0, 0.0, 0.0};
    double filter[3] = {0.0, 0.0, 0.0};
    const bool knownRange = rangeIndex >= 0 && rangeIndex <= 2;
    const bool knownFilter = filterIndex >= 0 && filterIndex <= 2;
    for (int axis = 0; axis < 3; ++axis) {
        // Both tables hold three entries per axis: axis 1 (Y) with range index 2 reads entry 1 * 3
        // + 2 = 5.
        if (knownRange)
            range[axis] = rangeFactors[std::size_t(axis) * 3 + std::size_t(rangeIndex)];
        if (knownFilter)
            filter[axis] = filterFactors[std::size_t(axis) * 3 + std::size_t(filterIndex)];
        else if (filterIndex == 3)
            filter[axis] = 1.0; // broadband: the range factors alone
    }

    // The product of two floats is exact in double, so the check sees the true value and
    // the final conversion rounds just as a float multiplication would.
    double product[3];
    for (int axis = 0; axis < 3; ++axis) {
        product[axis] = range[axis] * filter[axis];
        // The limit is tested in double before any conversion to float, because converting a
        // double beyond the float range is undefined. 1e30 * 1e20 = 1e50, for example, is caught
        // here.
        const bool overflow = !std::isfinite(product[axis]) || std::fabs(product[axis]) > static_cast<double>(FLT_MAX);
        // Uses the factor rounded to float, since that is the value stored and later multiplied.
        // With the default largestInput of 0 this is 0, and only the product's own test can
        // refuse.
        const double largest = overflow ? 0.0 : static_cast<double>(static_cast<float>(product[axis])) * largestInput;
        if (overflow || !std::isfinite(largest) || std::fabs(largest) > static_cast<double>(FLT_MAX)) {
            // One bad axis clears all three, including axes that already passed.
            axisFactors = {};
            AxisFactorFault fault;
            fault.axis = axis;
            fault.rangeLine = knownRange ? RangeFactorLines[std::size_t(axis) * 3 + std::size_t(rangeIndex)] : 0;
            fault.filterLine = knownFilter ? FilterFactorLines[std::size_t(axis) * 3 + std::size_t(filterIndex)] : 0;
            fault.overflow = overflow;
            return fault;
        }
    }
    // Reached only when all three axes passed, so axisFactors never mixes old and new axes.
    axisFactors.x = static_cast<float>(product[0]);
    axisFactors.y = static_cast<float>(product[1]);
    axisFactors.z = static_cast<float>(product[2]);
    return std::nullopt;
}

QString commaToPoint(const QString& text)
{
    QString result = text;
    const qsizetype comma = result.indexOf(QLatin1Char(','));
    // indexOf gives -1 when there is no comma, which must not be used as an index.
    if (comma >= 0)
        result[comma] = QLatin1Char('.');
    return result;
}

} // namespace kavelo
