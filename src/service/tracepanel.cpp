#include "service/tracepanel.h"

#include "probe/protocol.h"
#include "service/replytrace.h"

#include <QListWidget>
#include <QPlainTextEdit>

namespace kavelo {

ReplyTracePanel::ReplyTracePanel(QListWidget* list, QPlainTextEdit* picture)
    : m_list(list)
    , m_picture(picture)
{
}

void ReplyTracePanel::clear()
{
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
        m_list->addItem(TraceLine(++m_counter, c));
    m_list->scrollToBottom();
}

int ReplyTracePanel::endReply(const QByteArray& text)
{
    const int value = DigitsValue(text).value_or(0);
    printLine(ReplyValueLine(value));
    return value;
}

void ReplyTracePanel::printLine(const QString& line)
{
    m_pictureLines.append(line);
    m_picture->appendPlainText(line);
}

} // namespace kavelo
