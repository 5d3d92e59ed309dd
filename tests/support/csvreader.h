// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A strict RFC 4180 reader for tests: every record ends with CR LF, a quoted field may hold
// separators, quotes (doubled) and line breaks, an unquoted field none of these. Anything else
// is a failure, with the byte offset where it was found.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace testsupport {

inline std::optional<QList<QStringList>> readCsvStrictly(const QByteArray& bytes, char separator, QString* why)
{
    QList<QStringList> records;
    QStringList record;
    QByteArray field;
    qsizetype i = 0;
    const qsizetype n = bytes.size();
    const auto fail = [&](const char* what) {
        *why = QStringLiteral("%1 at byte %2").arg(QLatin1String(what)).arg(i);
        return std::nullopt;
    };
    while (i < n) {
        field.clear();
        if (bytes.at(i) == '"') {
            ++i;
            for (;;) {
                if (i >= n)
                    return fail("quoted field without its closing quote");
                if (bytes.at(i) == '"') {
                    if (i + 1 < n && bytes.at(i + 1) == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += bytes.at(i++);
            }
        } else {
            while (i < n && bytes.at(i) != separator && bytes.at(i) != '\r') {
                if (bytes.at(i) == '"' || bytes.at(i) == '\n')
                    return fail("quote or line feed in an unquoted field");
                field += bytes.at(i++);
            }
        }
        record << QString::fromUtf8(field);
        if (i < n && bytes.at(i) == separator) {
            ++i;
            continue;
        }
        if (i + 1 < n && bytes.at(i) == '\r' && bytes.at(i + 1) == '\n') {
            i += 2;
            records << record;
            record.clear();
            continue;
        }
        return fail("a record that does not end with CR LF");
    }
    return records;
}

} // namespace testsupport
