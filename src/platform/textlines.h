// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace kavelo {

// Returns the lines of a text file the program reads: CR LF, LF and a lone CR each end a line, so a
// file from any system reads the same. Text after the last line end is a line of its own; a
// line end at the very end adds no empty line.
QList<QByteArray> splitTextLines(const QByteArray& data);
QStringList splitTextLines(const QString& text);

} // namespace kavelo
