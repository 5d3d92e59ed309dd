// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/numberformat.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kavelo {

// Returns the field separator of a CSV file that writes its numbers in `numbers`: commas
// after a decimal point; semicolons after a decimal comma, as spreadsheets expect there.
inline QChar csvSeparator(NumberFormat numbers)
{
    return numbers.writesDecimalComma() ? QLatin1Char(';') : QLatin1Char(',');
}

// A CSV text by RFC 4180 in UTF-8: records end with CR LF, a field that holds the separator, a
// quote or a line break is quoted with its quotes doubled. Leading lines that
// start with "# " carry what the values are (note and settings): each is a record of its own,
// "# key" and the value, so a strict reader reads every line.
class CsvTable {
public:
    explicit CsvTable(NumberFormat numbers)
        : m_numbers(numbers)
    {
    }
    NumberFormat numbers() const { return m_numbers; }

    // Adds a line "# key" and the value; a line break in the value becomes a blank. A value that
    // begins with "=", "+", "-", "@", a tab or a CR gets an apostrophe in front, so a
    // spreadsheet shows it as text and never computes it as a formula.
    void addComment(const QString& key, const QString& value);
    // Adds a line "# key" with several values, each kept from being read as a formula as above.
    void addComment(const QString& key, const QStringList& values);
    void addRow(const QStringList& fields);
    // Returns a number as a measurement's file writes it (readWrittenValue, blanks around it
    // aside), kept digit for digit, in the table's decimal setting; empty for a text that is no
    // number.
    QString number(const QString& text) const;

    const QByteArray& bytes() const { return m_bytes; }

private:
    NumberFormat m_numbers;
    QByteArray m_bytes;
};

// Returns one field as a record writes it: quoted when it has to be.
QString csvField(const QString& text, QChar separator);

} // namespace kavelo
