/*
 * Wraps a caption greedily, word by word, measured in the button's own font.
 */
#include "platform/wrappedcaption.h"

#include <QPushButton>
#include <QStringList>

namespace kavelo {

// The button's width and font must be final before the call, as the breaks are not worked out
// again later.
void SetWrappedCaption(QPushButton* button, const QString& caption)
{
    const QFontMetrics metrics = button->fontMetrics();
    const int width = button->width() - 8;
    QStringList lines;
    QString line;
    for (const QString& word : caption.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        // A word too wide by itself still gets a line of its own, unbroken.
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
            lines << line;
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty())
        lines << line;
    button->setText(lines.join(QLatin1Char('\n')));
    button->setToolTip(caption);
}

} // namespace kavelo
