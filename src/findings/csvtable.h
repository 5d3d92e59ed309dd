// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kavelo {

// How a CSV file writes its numbers: with a decimal point, separated by commas; or, as
// spreadsheets expect where a decimal comma is written, with a decimal comma, separated by
// semicolons.
struct CsvFormat {
    bool decimalComma = false;
    QChar separator() const { return decimalComma ? QLatin1Char(';') : QLatin1Char(','); }
};

// A CSV text by RFC 4180 in UTF-8: records end with CR LF, a field that holds the separator, a
// quote or a line break is quoted with its quotes doubled. Leading lines that
// start with "# " carry what the values are (note and settings): each is a record of its own,
// "# key" and the value, so a strict reader reads every line.
class CsvTable {
public:
    explicit CsvTable(CsvFormat format)
        : m_format(format)
    {
    }
    const CsvFormat& format() const { return m_format; }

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
    CsvFormat m_format;
    QByteArray m_bytes;
};

// Returns one field as a record writes it: quoted when it has to be.
QString csvField(const QString& text, QChar separator);

} // namespace kavelo
