// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/numberformat.h"

namespace kavelo {

NumberFormat NumberFormat::fromLocale(const QLocale& locale)
{
    // A locale that writes "0,9" has no point and gives the comma format, as does one with some
    // other decimal sign.
    return NumberFormat(!locale.toString(0.9).contains(QLatin1Char('.')));
}

QChar NumberFormat::separator() const
{
    return m_comma ? QLatin1Char(',') : QLatin1Char('.');
}

QChar NumberFormat::otherSeparator() const
{
    return m_comma ? QLatin1Char('.') : QLatin1Char(',');
}

QString NumberFormat::format(double value, int decimals) const
{
    return withSeparator(formatFixedPoint(value, decimals));
}

std::optional<double> NumberFormat::parse(const QString& text) const
{
    QString t = text.trimmed();
    // Refused before the replacement below: with a decimal comma, "1.234" would otherwise be read
    // as 1.234 instead of being rejected.
    if (t.isEmpty() || t.contains(otherSeparator()))
        return std::nullopt;
    // Every separator becomes a point, so "1,2,3" turns into "1.2.3" and fails to convert.
    t.replace(separator(), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

QString NumberFormat::withSeparator(QString text) const
{
    return text.replace(otherSeparator(), separator());
}

QString formatFixedPoint(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

} // namespace kavelo
