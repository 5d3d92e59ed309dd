#include "measurement/displayformat.h"

#include "common/sharedstate.h"

#include <charconv>
#include <cmath>

namespace kavelo {

std::array<AxisShare, 3> RelativeShares(const CycleReading& reading, int fullWidth)
{
    std::array<AxisShare, 3> shares{};
    const double e2 = double(reading.E) * double(reading.E);
    if (!(e2 > 0.0))
        return shares;
    const float axes[] = {reading.X, reading.Y, reading.Z};
    for (std::size_t i = 0; i < 3; ++i) {
        const double share = double(axes[i]) * double(axes[i]) / e2;
        shares[i].percentText = FormatFixed(share * 100.0, 2) + QStringLiteral(" %");
        shares[i].barWidth = int(std::lround(double(fullWidth) * share));
    }
    return shares;
}

QString FullSharePercentText()
{
    return DecimalCommaFlag == 1 ? QStringLiteral("100.00 %") : QStringLiteral("100,00 %");
}

QString FieldValueText(double value, int rangeIndex)
{
    return FormatFixed(value, RangeDecimals(rangeIndex).value_or(0)) + QStringLiteral(" V/m");
}

QString GridValueText(float value, int rangeIndex)
{
    return FormatFixed(double(value), RangeDecimals(rangeIndex).value_or(0));
}

std::optional<WrittenValue> ReadWrittenValue(QStringView text)
{
    char plain[24];
    std::size_t n = 0;
    qsizetype i = 0;
    if (i < text.size() && text.at(i) == QLatin1Char('-'))
        plain[n++] = char(text.at(i++).unicode());
    const auto isDigit = [&text](qsizetype at) {
        return at < text.size() && text.at(at).unicode() >= '0' && text.at(at).unicode() <= '9';
    };
    int digits = 0;
    while (isDigit(i) && digits <= 9) {
        plain[n++] = char(text.at(i++).unicode());
        ++digits;
    }
    if (digits == 0 || digits > 9)
        return std::nullopt;
    int decimals = 0;
    if (i < text.size() && (text.at(i) == QLatin1Char(',') || text.at(i) == QLatin1Char('.'))) {
        plain[n++] = '.';
        ++i;
        while (isDigit(i) && decimals <= 6) {
            plain[n++] = char(text.at(i++).unicode());
            ++decimals;
        }
        if (decimals == 0 || decimals > 6)
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;
    double value = 0.0;
    const auto [end, error] = std::from_chars(plain, plain + n, value);
    if (error != std::errc() || end != plain + n || !(std::fabs(value) < 1e8))
        return std::nullopt;
    return WrittenValue{value, decimals};
}

bool PanelShowsOverflow(const QString& panelText)
{
    return IsOverflow(LeadingNumber(panelText));
}

qint64 ElapsedRunSeconds(const QDateTime& start, const QDateTime& now)
{
    return start.secsTo(now);
}

} // namespace kavelo
