#include "calibration/factors.h"

#include <cfloat>
#include <cmath>

namespace kavelo {

bool ComputeAxisFactors(int rangeIndex, int filterIndex)
{
    // Partial factors of a selection that matches no table entry stay 0.
    double range[3] = {0.0, 0.0, 0.0};
    double filter[3] = {0.0, 0.0, 0.0};
    for (int axis = 0; axis < 3; ++axis) {
        if (rangeIndex >= 0 && rangeIndex <= 2)
            range[axis] = RangeFactorTable[static_cast<std::size_t>(axis * 3 + rangeIndex)];
        if (filterIndex >= 0 && filterIndex <= 2)
            filter[axis] = FilterFactorTable[static_cast<std::size_t>(axis * 3 + filterIndex)];
        else if (filterIndex == 3)
            filter[axis] = 1.0; // broadband: the range factors alone
    }

    // The product of two floats is exact in double, so the check sees the true value and
    // the final conversion rounds just as a float multiplication would.
    double product[3];
    for (int axis = 0; axis < 3; ++axis) {
        product[axis] = range[axis] * filter[axis];
        if (!std::isfinite(product[axis]) || std::fabs(product[axis]) > static_cast<double>(FLT_MAX))
            return false;
    }
    AxisFactors.x = static_cast<float>(product[0]);
    AxisFactors.y = static_cast<float>(product[1]);
    AxisFactors.z = static_cast<float>(product[2]);
    return true;
}

QString CommaToPoint(const QString& text)
{
    QString result = text;
    const qsizetype comma = result.indexOf(QLatin1Char(','));
    if (comma >= 0)
        result[comma] = QLatin1Char('.');
    return result;
}

} // namespace kavelo
