// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowparts/fittext.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTextDocument>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace kavelo {

namespace {

// Below this share of the design size a text would no longer be legible; it is not shrunk
// further (the test of all windows then names it).
constexpr double SmallestShare = 0.55;
// The smaller this is, the closer the result comes to the largest size that fits, at the price of
// more measuring in each fit.
constexpr double Step = 0.25; // points

// Fitting replaces the element's font, so the size it was designed with is kept here and each fit
// starts from it again.
const char* const DesignFontProperty = "kaveloDesignFont";
// Set only while setFontQuietly changes a font, so the event filter does not take a shrunk font
// for a new design font.
const char* const FittingProperty = "kaveloFitting";

// The kinds of element whose text is fitted. Other widgets are still given the event filter,
// because their children may be of these kinds.
bool isWatched(const QObject* object)
{
    return qobject_cast<const QLabel*>(object) || qobject_cast<const QAbstractButton*>(object)
           || qobject_cast<const QGroupBox*>(object) || qobject_cast<const QComboBox*>(object);
}

QString plainText(const QLabel* label)
{
    // Markup is measured without its tags. For automatic format the same Qt guess decides that
    // QLabel uses itself.
    QString text = label->text();
    if (label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
        QTextDocument document;
        document.setHtml(text);
        return document.toPlainText();
    }
    return text;
}

// The caption as the element draws it, lines split where it breaks them itself.
QString captionOf(const QWidget* element)
{
    // An empty caption counts as fitting, so a label showing a picture keeps its design font.
    if (const auto* label = qobject_cast<const QLabel*>(element))
        return label->pixmap().isNull() ? plainText(label) : QString();
    if (const auto* button = qobject_cast<const QAbstractButton*>(element)) {
        const auto* tool = qobject_cast<const QToolButton*>(element);
        if (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
            return {};
        QString text = button->text();
        text.remove(QLatin1Char('&'));
        return text;
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(element))
        return group->title();
    return {};
}

// The widest entry of a drop-down box: any of them may be the one shown.
QStringList comboEntries(const QComboBox* box)
{
    QStringList entries;
    for (int i = 0; i < box->count(); ++i)
        entries << box->itemText(i);
    // Text typed into an editable box need not be among its entries, so it is measured as well.
    if (box->isEditable())
        entries << box->currentText();
    return entries;
}

bool wordWrapping(const QWidget* element)
{
    const auto* label = qobject_cast<const QLabel*>(element);
    return label && label->wordWrap();
}

bool linesFit(const QStringList& lines, const QFont& font, const QRect& room)
{
    const QFontMetricsF metrics(font);
    double width = 0;
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    // Metrics are fractional and the room is whole pixels, so half a pixel over is accepted: 80.4
    // fits into 80, 80.6 does not.
    return width <= room.width() + 0.5 && metrics.height() * double(lines.size()) <= room.height() + 0.5;
}

bool wrappedFits(const QString& text, const QFont& font, const QRect& room)
{
    const QFontMetricsF metrics(font);
    // The height is practically unlimited, so the text wraps at the room's width and reports the
    // height it needs. A single word too long for a line shows up as excess width.
    const QRectF used = metrics.boundingRect(QRectF(0, 0, room.width(), 1e6), Qt::TextWordWrap, text);
    return used.width() <= room.width() + 0.5 && used.height() <= room.height() + 0.5;
}

QFont designFont(const QWidget* element)
{
    const QVariant stored = element->property(DesignFontProperty);
    return stored.isValid() ? stored.value<QFont>() : element->font();
}

void setFontQuietly(QWidget* element, const QFont& font)
{
    // Fitting runs at each paint and a new font asks for another paint; stopping here when nothing
    // changes keeps one paint from leading to the next.
    if (element->font() == font)
        return;
    // Children of a group box keep their own font when its title is drawn smaller.
    if (qobject_cast<QGroupBox*>(element)) {
        for (QObject* child : element->children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            if (widget && !widget->testAttribute(Qt::WA_SetFont)) {
                QFont own = widget->font();
                // A child without a font of its own would inherit the smaller title font. With all
                // properties resolved its present font is pinned, and it no longer follows the
                // group box; later fits skip it because setFont marks it.
                own.setResolveMask(QFont::AllPropertiesResolved);
                widget->setFont(own);
            }
        }
    }
    element->setProperty(FittingProperty, true);
    element->setFont(font);
    // An invalid value removes the property, so it reads as false again.
    element->setProperty(FittingProperty, QVariant());
}

double pointSize(const QFont& font)
{
    if (font.pointSizeF() > 0)
        return font.pointSizeF();
    // A font set in pixels has no point size; it is converted at 96 dots per inch, so 16 pixels
    // count as 12 points.
    return font.pixelSize() * 72.0 / 96.0;
}

QFont sized(QFont font, double points)
{
    font.setPointSizeF(points);
    return font;
}

// One event filter shared by the watched widgets. It spreads from a window to its descendants,
// picks up children added later, and fits an element's text just before the element paints itself.
class TextFitter : public QObject {
public:
    using QObject::QObject;

    static TextFitter* instance()
    {
        static auto* fitter = new TextFitter;
        return fitter;
    }

    void watch(QWidget* widget)
    {
        // The same child can be reported by both ChildAdded and ChildPolished. Going on a second
        // time could store an already shrunk font as the design font.
        if (widget->property("kaveloFitWatched").toBool())
            return;
        widget->setProperty("kaveloFitWatched", true);
        widget->installEventFilter(this);
        if (isWatched(widget))
            widget->setProperty(DesignFontProperty, widget->font());
        for (QObject* child : widget->children())
            if (auto* w = qobject_cast<QWidget*>(child))
                watch(w);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::ChildAdded:
        case QEvent::ChildPolished:
            if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
                watch(child);
            break;
        case QEvent::FontChange:
            // A font set by the window (not by the fitting) is the new design size.
            if (isWatched(widget) && !widget->property(FittingProperty).toBool())
                widget->setProperty(DesignFontProperty, widget->font());
            break;
        case QEvent::Paint:
            // Fitting at paint time catches changes of text, size and font alike, without a
            // handler for each.
            if (isWatched(widget))
                fitText(widget);
            break;
        default: break;
        }
        // The event goes on to the widget, which then paints with the font just set.
        return false;
    }
};

} // namespace

// Returns the part of the element its text may use, in the element's own coordinates. Where a
// style draws the control, the style is asked, so the result follows the style in use.
QRect textRoom(const QWidget* element)
{
    if (const auto* label = qobject_cast<const QLabel*>(element)) {
        const int m = label->margin();
        QRect room = label->contentsRect().adjusted(m, m, -m, -m);
        // A negative indent means Qt chooses one itself; it is taken as none here. A label 100
        // wide with margin 2, indent 5 and left alignment leaves 100 - 4 - 5 = 91.
        const int indent = label->indent() > 0 ? label->indent() : 0;
        if (indent > 0) {
            if (label->alignment() & Qt::AlignLeft)
                room.setLeft(room.left() + indent);
            else if (label->alignment() & Qt::AlignRight)
                room.setRight(room.right() - indent);
        }
        return room;
    }
    if (const auto* button = qobject_cast<const QPushButton*>(element)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.features = button->isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
        QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        // The bevel's own padding, as the style keeps it free beside the caption.
        const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, button) / 2;
        room.adjust(margin, 0, -margin, 0);
        if (!button->icon().isNull())
            room.setLeft(room.left() + button->iconSize().width() + 4);
        return room;
    }
    if (const auto* check = qobject_cast<const QAbstractButton*>(element);
        check && (check->inherits("QCheckBox") || check->inherits("QRadioButton"))) {
        QStyleOptionButton option;
        option.initFrom(check);
        const bool radio = check->inherits("QRadioButton");
        return check->style()->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents,
                                              &option, check);
    }
    if (const auto* tool = qobject_cast<const QToolButton*>(element)) {
        // A tool button of 100 x 40 leaves 94 x 34; an icon 16 wide beside the text takes 20 more
        // with its gap, leaving 74.
        QRect room = tool->rect().adjusted(3, 3, -3, -3);
        if (tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon && !tool->icon().isNull())
            room.setLeft(room.left() + tool->iconSize().width() + 4);
        else if (tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon && !tool->icon().isNull())
            room.setTop(room.top() + tool->iconSize().height() + 2);
        return room;
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(element)) {
        // The title stands on the frame, indented from its left corner.
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        option.text = group->title();
        const QRect frame =
            group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, group);
        const QRect label =
            group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
        // The width comes from the frame, since the label part is sized to the title itself. A
        // frame 200 wide leaves 184, and one narrower than 16 leaves 0 rather than a negative
        // width.
        return {frame.left() + 8, label.top(), std::max(0, frame.width() - 16), label.height()};
    }
    if (const auto* box = qobject_cast<const QComboBox*>(element)) {
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = box->isEditable();
        return box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    }
    return element->contentsRect();
}

bool textFits(const QWidget* element, const QFont& font)
{
    const QRect room = textRoom(element);
    if (const auto* box = qobject_cast<const QComboBox*>(element)) {
        const QFontMetricsF metrics(font);
        // One entry that is too wide is enough to fail, so the font does not change with the
        // selection. Only the width is checked for a box.
        for (const QString& entry : comboEntries(box))
            if (metrics.horizontalAdvance(entry) > room.width() + 0.5)
                return false;
        return true;
    }
    const QString caption = captionOf(element);
    if (caption.isEmpty())
        return true;
    if (wordWrapping(element))
        return wrappedFits(caption, font, room);
    return linesFit(caption.split(QLatin1Char('\n')), font, room);
}

// Tries the design font, then a second line for labels, then smaller sizes. Starting from the
// design font each time gives a text its full size back once it is shorter or has more room.
// Returns false when no size tried fits.
bool fitText(QWidget* element)
{
    // An element met while its constructor was still running is not yet recognised as a label or
    // button, so its design font may be stored only here.
    if (!element->property(DesignFontProperty).isValid())
        element->setProperty(DesignFontProperty, element->font());
    const QFont design = designFont(element);
    if (textFits(element, design)) {
        setFontQuietly(element, design);
        return true;
    }
    // A label with room for a second line takes it before its letters get smaller.
    if (auto* label = qobject_cast<QLabel*>(element); label && !label->wordWrap()) {
        const QString caption = captionOf(label);
        const QRect room = textRoom(label);
        // Wrapping needs a blank to break at and the height of two lines; a caption with line
        // breaks of its own keeps them as they are.
        if (caption.contains(QLatin1Char(' ')) && !caption.contains(QLatin1Char('\n'))
            && room.height() >= 2 * QFontMetricsF(design).height() && wrappedFits(caption, design, room)) {
            // Wrapping stays on, so later fits measure this label as wrapped text from the start.
            label->setWordWrap(true);
            setFontQuietly(element, design);
            return true;
        }
    }
    const double designPoints = pointSize(design);
    const double smallest = designPoints * SmallestShare;
    QFont font = design;
    // For a design size of 8 points the limit is 4.4: 7.75, 7.5 and so on are tried, down to 4.5.
    for (double points = designPoints - Step; points >= smallest; points -= Step) {
        font = sized(design, points);
        if (textFits(element, font)) {
            setFontQuietly(element, font);
            return true;
        }
    }
    // Nothing fitted, so the element gets the last size tried, the smallest.
    setFontQuietly(element, font);
    return false;
}

// Fits nothing at once: each element is fitted when it next paints. Calling it again for the same
// window has no effect.
void fitTexts(QWidget* window)
{
    TextFitter::instance()->watch(window);
}

// The same search for text painted by hand: no element is changed, and the caller's flags decide
// about alignment and wrapping. When nothing fits, the smallest size tried is returned, so the
// text may still exceed the rectangle.
QFont fittedFont(const QFont& font, const QString& text, const QRect& rect, int flags)
{
    const auto fits = [&](const QFont& f) {
        const QRectF used = QFontMetricsF(f).boundingRect(QRectF(rect), flags, text);
        return used.width() <= rect.width() + 0.5 && used.height() <= rect.height() + 0.5;
    };
    if (fits(font))
        return font;
    const double designPoints = pointSize(font);
    QFont smaller = font;
    for (double points = designPoints - Step; points >= designPoints * SmallestShare; points -= Step) {
        smaller = sized(font, points);
        if (fits(smaller))
            break;
    }
    return smaller;
}

QFont unfittedFont(const QWidget* element)
{
    return designFont(element);
}

// True only during the setFont call of a fit, so code reacting to a font change can tell a fit
// from a font set by the window.
bool settingFittedFont(const QWidget* element)
{
    return element->property(FittingProperty).toBool();
}

// Fills each line with as many words as the button's present width holds in the design font, so
// the button needs its geometry before this is called.
void setWrappedCaption(QPushButton* button, const QString& caption)
{
    const QFontMetrics metrics(designFont(button));
    const int width = textRoom(button).width();
    QStringList lines;
    QString line;
    for (const QString& word : caption.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        // The check for an empty line keeps a word wider than the button from leaving a blank line
        // before it; such a word stands alone, unsplit. With room for 60, words of 30 and 25 and a
        // blank of 3 share a line (58), and a further word of 20 starts the next.
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
            lines << line;
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty())
        lines << line;
    // The line breaks become part of the text, and textFits measures the lines one by one, so
    // fitting can still shrink the font when they are too many for the height.
    button->setText(lines.join(QLatin1Char('\n')));
    // The tool tip keeps the caption as it was passed, without the added breaks.
    button->setToolTip(caption);
}

} // namespace kavelo
