// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowparts/formkeys.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace kavelo {

namespace {

// Extra key handling for forms, built on Qt event filters. Each public function walks its list and
// gives every widget in it a KeyHandler, whose callback sees key presses before the widget does.
// True from the callback consumes the key, false lets the widget handle it as usual. A handler is
// a child of the widget it watches, so it is deleted with it.
bool isEnter(const QKeyEvent* key)
{
    // Enter on the number pad carries KeypadModifier, so that bit is masked out; Shift+Enter or
    // Ctrl+Enter does not count.
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
           && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Does `handle` with the key presses `widget` gets; true from it takes the key.
class KeyHandler : public QObject {
public:
    KeyHandler(QWidget* widget, std::function<bool(QWidget*, const QKeyEvent*)> handle)
        : QObject(widget)
        , m_handle(std::move(handle))
    {
        // Qt runs the filter installed last first, so with two handlers on one widget the later
        // one gets the key before the earlier.
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && watched->isWidgetType())
            return m_handle(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event));
        return false;
    }

private:
    std::function<bool(QWidget*, const QKeyEvent*)> m_handle;
};

} // namespace

void enterGoesToNextField(const QList<QWidget*>& fields)
{
    for (QWidget* field : fields)
        new KeyHandler(field, [](QWidget* w, const QKeyEvent* key) {
            if (!isEnter(key))
                return false;
            // A Tab of its own, so the focus goes exactly where Tab takes it.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            // Delivered synchronously, so an event on the stack is enough. It passes this same
            // filter again, where isEnter() is false for Tab and lets it through.
            QCoreApplication::sendEvent(w, &tab);
            return true;
        });
}

void enterPressesButton(const QList<QAbstractButton*>& buttons)
{
    for (QAbstractButton* button : buttons)
        new KeyHandler(button, [button](QWidget*, const QKeyEvent* key) {
            // On a disabled button the key is left to Qt's normal handling.
            if (!isEnter(key) || !button->isEnabled())
                return false;
            button->click();
            return true;
        });
}

void arrowsMoveInColumn(const QList<QWidget*>& column)
{
    for (qsizetype i = 0; i < column.size(); ++i) {
        // With three boxes, the first has no `above` and the last no `below`. QPointer turns null
        // if a neighbour is deleted before this box.
        const QPointer<QWidget> above = i > 0 ? column[i - 1] : nullptr;
        const QPointer<QWidget> below = i + 1 < column.size() ? column[i + 1] : nullptr;
        new KeyHandler(column[i], [above, below](QWidget*, const QKeyEvent* key) {
            if (key->modifiers() & ~Qt::KeypadModifier)
                return false;
            QWidget* to = key->key() == Qt::Key_Up ? above.data() : key->key() == Qt::Key_Down ? below.data() : nullptr;
            if (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down)
                return false;
            // A hidden or disabled neighbour is not skipped over: the focus stays where it is.
            if (to && to->isVisible() && to->isEnabled())
                to->setFocus(Qt::TabFocusReason);
            // Taken even when the focus did not move, so at the ends of the column the box itself
            // never sees a plain Up or Down.
            return true;
        });
    }
}

} // namespace kavelo
