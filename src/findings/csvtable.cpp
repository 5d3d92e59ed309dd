// SPDX-License-Identifier: GPL-3.0-or-later
#include "findings/csvtable.h"

#include "platform/writtenvalue.h"

#include <QRegularExpression>

namespace kavelo {

using namespace Qt::StringLiterals;

// Builds a CSV text record by record. Both forms of addComment end in addRow, which quotes each
// field here, joins them and appends the record, so records stand in the order of the calls. A
// field a"b is written as "a""b".
QString csvField(const QString& text, QChar separator)
{
    const bool quoted = text.contains(separator) || text.contains(u'"') || text.contains(u'\r') || text.contains(u'\n');
    if (!quoted)
        return text;
    QString doubled = text;
    doubled.replace(u"\""_s, u"\"\""_s);
    return u'"' + doubled + u'"';
}

void CsvTable::addComment(const QString& key, const QString& value)
{
    addComment(key, QStringList{value});
}

void CsvTable::addComment(const QString& key, const QStringList& values)
{
    // A spreadsheet takes a cell that begins like a formula for one and computes it (a note
    // "=HYPERLINK(...)"); the apostrophe in front makes it text there.
    static const QString formulaStarts = u"=+-@\t\r"_s;
    QStringList fields{u"# "_s + key};
    for (const QString& value : values) {
        // The first character is tested before line breaks become blanks; afterwards a leading CR
        // would no longer be found.
        QString plain = !value.isEmpty() && formulaStarts.contains(value.front()) ? u'\'' + value : value;
        // CR LF comes first in the pattern, so the pair becomes one blank, not two.
        plain.replace(QRegularExpression(u"\r\n|\r|\n"_s), u" "_s);
        fields << plain;
    }
    addRow(fields);
}

void CsvTable::addRow(const QStringList& fields)
{
    QStringList written;
    written.reserve(fields.size());
    for (const QString& field : fields)
        written << csvField(field, csvSeparator(m_numbers));
    m_bytes += written.join(csvSeparator(m_numbers)).toUtf8() + "\r\n";
}

QString CsvTable::number(const QString& text) const
{
    QString t = text.trimmed();
    // The reading serves only as a check; the text itself is passed on, so "12.50" keeps its last
    // zero.
    if (!readWrittenValue(t))
        return {};
    return m_numbers.withSeparator(t);
}

} // namespace kavelo
