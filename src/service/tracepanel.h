// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QStringList>

class QListWidget;
class QPlainTextEdit;
class QWidget;

namespace kavelo {

// The traced reply reader's output in a service window: `List1` gets one line per received
// character, `Picture1` the length of every chunk and, when the reply has ended, its number.
class ReplyTracePanel {
public:
    // Makes `Picture1` and `List1` in `window` at their places on the right.
    explicit ReplyTracePanel(QWidget* window);

    QPlainTextEdit* picture() const { return m_picture; }
    QListWidget* list() const { return m_list; }

    // Names the list and the picture for a screen reader, in the chosen language.
    void nameForScreenReader();
    // Empties the list and the picture.
    void clear();
    // Starts a new reply: its characters are counted from 1 again.
    void startReply();
    void traceChunk(const QByteArray& chunk);
    // Prints "<< number >>" for the whole reply text and returns the number: its digits, 0
    // without digits or when they do not fit 32 bits.
    int endReply(const QByteArray& text);
    void printLine(const QString& line);

    // Returns the lines printed into the picture since it was cleared.
    const QStringList& pictureLines() const { return m_pictureLines; }

private:
    QListWidget* m_list;
    QPlainTextEdit* m_picture;
    QStringList m_pictureLines;
    int m_counter = 0;
};

} // namespace kavelo
