// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace kavelo {

// The single-byte code page of every text file of the program (recording, grid and factor
// files). Our own table: a Qt without ICU has no codec for it.

// Returns a text in Windows-1252, composed first (an "e" with a combining accent is the one "é" the
// code page has): a character the code page lacks becomes "?" (one per character, also for a
// character outside the Basic Multilingual Plane).
QByteArray toWindows1252(const QString& text);

// Returns the Windows-1252 bytes as text; the five bytes the code page leaves undefined read as the
// control characters of their numbers (U+0081 …), which toWindows1252 writes back as those bytes.
QString fromWindows1252(const QByteArray& bytes);

// Returns the characters of `text` that toWindows1252 cannot keep, each once, in the order they
// first appear; empty when it keeps the whole text.
QStringList charactersWindows1252Lacks(const QString& text);

// Returns why `text` cannot go into a Windows-1252 file, naming those characters (one that
// cannot be seen, such as a thin space, by its code "U+2009"): "enthält Zeichen, die
// Windows-1252 nicht speichern kann: К, о"; std::nullopt when toWindows1252 keeps the whole
// text. A file is refused such a text rather than written with "?" in its place.
std::optional<QString> windows1252Refusal(const QString& text);

} // namespace kavelo
