// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

class QSerialPort;

namespace kavelo {

// Writes a short command to an open port at once. QSerialPort otherwise arms a write notifier
// for every write, which costs the event loop several extra passes per command; at the
// probe's 17 commands a cycle that is a good part of the link's CPU time. What the driver does
// not take at once goes the usual buffered way. False when the port refused the data.
bool writeNow(QSerialPort& port, const QByteArray& data);

} // namespace kavelo

namespace kavelo {

// Takes what QSerialPort has read from the driver so far, without touching the driver.
// readAll() reserves a 16 KiB block for every call, even for the probe's one character per
// wake-up; freed again at the top of the heap, such blocks make the heap grow and shrink
// every few transactions.
QByteArray takeBuffered(QSerialPort& port);

// Takes everything that has reached an open port and not been read yet, in QSerialPort's buffer
// and in the driver's, without waiting. Where the driver cannot be read directly its input is
// discarded unseen and only QSerialPort's buffer is returned.
QByteArray takeWaitingInput(QSerialPort& port);

} // namespace kavelo
