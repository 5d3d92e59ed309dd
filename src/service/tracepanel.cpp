// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/tracepanel.h"

#include "common/readertexts.h"
#include "common/texttable.h"
#include "platform/twips.h"
#include "probe/protocol.h"
#include "service/replytrace.h"
#include "widgets/screenreader.h"

#include <QListWidget>
#include <QPlainTextEdit>

namespace kavelo {

// Writes a traced reply into two widgets of a service window: a list with a line per character and
// a read-only text with the chunk lengths and the closing number. A reply runs through startReply,
// its traceChunk calls and endReply; the counter lives on between chunks, so the numbering goes on
// across them. Text for the picture goes through printLine, which keeps the widget and
// m_pictureLines in step until clear empties both.
ReplyTracePanel::ReplyTracePanel(QWidget* window)
    : m_list(new QListWidget(window))
    , m_picture(new QPlainTextEdit(window))
{
    m_picture->setObjectName(QStringLiteral("Picture1"));
    m_picture->setReadOnly(true);
    m_picture->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_picture->setGeometry(twipsRect(8370, 600, 1935, 8835));
    m_list->setObjectName(QStringLiteral("List1"));
    m_list->setGeometry(twipsRect(10350, 600, 2055, 8835));
    // Tab in reading order: the replies' lines on the left, then their characters.
    QWidget::setTabOrder(m_picture, m_list);
}

void ReplyTracePanel::nameForScreenReader()
{
    setScreenReaderName(m_list, text(TextId::ReceivedCharacters));
    setScreenReaderName(m_picture, text(TextId::ReplyParts));
}

void ReplyTracePanel::clear()
{
    // Leaves m_counter alone: only startReply sets the numbering back.
    m_list->clear();
    m_picture->clear();
    m_pictureLines.clear();
}

void ReplyTracePanel::startReply()
{
    m_counter = 0;
}

void ReplyTracePanel::traceChunk(const QByteArray& chunk)
{
    printLine(QString::number(chunk.size()));
    for (const char c : chunk)
        m_list->addItem(traceLine(++m_counter, c));
    m_list->scrollToBottom();
}

int ReplyTracePanel::endReply(const QByteArray& text)
{
    const int value = digitsValue(text).value_or(0);
    printLine(replyValueLine(value));
    return value;
}

void ReplyTracePanel::printLine(const QString& line)
{
    m_pictureLines.append(line);
    m_picture->appendPlainText(line);
}

} // namespace kavelo
