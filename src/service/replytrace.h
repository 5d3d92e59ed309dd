// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kavelo {

// The trace of a probe reply as the service windows show it, character by character.
// Pure text rules; the windows put the lines into their lists.

// Returns the List1 line of the counter-th received character (counter from 1): the counter, ":",
// seven blanks below 10 and five from 10 on, the character's Windows-1252 code, "#   ",
// the character itself and "<<".
QString traceLine(int counter, char character);

// Returns the Picture1 line that closes a reply: "<< " + number + " >>".
QString replyValueLine(int value);

} // namespace kavelo
