// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QLocale>
#include <QString>
#include <optional>

namespace kavelo {

// How the user writes a decimal number: with a decimal comma or a decimal point. The program
// takes it once from the user's locale at start-up; the numbers shown, typed and written to the
// measurement files follow it.
class NumberFormat {
public:
    // Makes the decimal comma format (what the program uses until a locale says otherwise).
    constexpr NumberFormat() = default;
    static constexpr NumberFormat decimalComma() { return NumberFormat(true); }
    static constexpr NumberFormat decimalPoint() { return NumberFormat(false); }
    static constexpr NumberFormat withDecimalComma(bool comma) { return NumberFormat(comma); }
    // Returns the format of a locale by the start-up rule: 0.9 written in it; a point makes it
    // a decimal point (also when a comma is there too), else a decimal comma.
    static NumberFormat fromLocale(const QLocale& locale);

    constexpr bool writesDecimalComma() const { return m_comma; }
    // Returns ',' or '.'.
    QChar separator() const;
    // Returns the separator this format does not use ('.' or ',').
    QChar otherSeparator() const;

    // Writes value with exactly `decimals` decimals (rounded), using the separator.
    QString format(double value, int decimals) const;
    // Parses a number written with the separator. Leading and trailing blanks are allowed; the
    // other separator, or any other stray character, makes the text invalid.
    std::optional<double> parse(const QString& text) const;
    // Returns text with every character of the other separator turned into this one: how a
    // number written by a machine, or read from a file, is shown to the user.
    QString withSeparator(QString text) const;

    constexpr bool operator==(const NumberFormat&) const = default;

private:
    constexpr explicit NumberFormat(bool comma)
        : m_comma(comma)
    {
    }

    bool m_comma = true;
};

// Writes value with exactly `decimals` decimals (rounded), always with a decimal point (for files
// and logs that are read by machines).
QString formatFixedPoint(double value, int decimals);

} // namespace kavelo
