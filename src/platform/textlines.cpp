// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/textlines.h"

namespace kavelo {

namespace {

template <typename Text, typename List> List split(const Text& text)
{
    List lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const auto c = text.at(i);
        if (c != '\r' && c != '\n')
            continue;
        lines.append(text.mid(start, i - start));
        // CR LF counts as one end: in "a\r\nb" the CR at 1 ends "a", the skip moves i to 2 and
        // start becomes 3, so no empty line comes between.
        if (c == '\r' && i + 1 < size && text.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    // For "a\n" start is 2, the size, so nothing is added.
    if (start < size)
        lines.append(text.mid(start));
    return lines;
}

} // namespace

QList<QByteArray> splitTextLines(const QByteArray& data)
{
    return split<QByteArray, QList<QByteArray>>(data);
}

QStringList splitTextLines(const QString& text)
{
    return split<QString, QStringList>(text);
}

} // namespace kavelo
