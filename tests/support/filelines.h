// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reading back what a test had the program write.

#include <QByteArray>
#include <QFile>
#include <QList>

// Returns the whole file, or nothing when it cannot be read.
inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns the file's lines split at LF, each keeping its CR; no empty line after the last line
// end.
inline QList<QByteArray> fileLines(const QString& path)
{
    QList<QByteArray> lines = readAll(path).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
