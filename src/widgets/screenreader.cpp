// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/screenreader.h"

#include "widgets/clicklabel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// The property that marks a value label and holds what its value is.
constexpr const char* QuantityProperty = "kaveloQuantity";

// A label showing a value: named by its quantity and its current text.
class ValueLabelAccessible : public QAccessibleWidget {
public:
    explicit ValueLabelAccessible(QLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        const auto* label = static_cast<const QLabel*>(widget());
        QString value = label->text().simplified();
        if (t == QAccessible::Name) {
            const QString quantity = label->property(QuantityProperty).toString();
            if (value.isEmpty() || quantity.isEmpty())
                return value.isEmpty() ? quantity : value;
            return u"%1: %2"_s.arg(quantity, value);
        }
        if (t == QAccessible::Value)
            return value;
        return QAccessibleWidget::text(t);
    }
};

// A clickable picture or caption: a button the reader can press.
class ClickLabelAccessible : public QAccessibleWidget {
public:
    explicit ClickLabelAccessible(ClickLabel* label)
        : QAccessibleWidget(label, QAccessible::Button)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return spokenCaption(static_cast<const QLabel*>(widget())->text());
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

    void doAction(const QString& action) override
    {
        if (action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        auto* label = static_cast<ClickLabel*>(widget());
        if (label->isEnabled())
            Q_EMIT label->clicked();
    }
};

QAccessibleInterface* programAccessible(const QString& className, QObject* object)
{
    Q_UNUSED(className);
    if (auto* click = qobject_cast<ClickLabel*>(object))
        return new ClickLabelAccessible(click);
    auto* label = qobject_cast<QLabel*>(object);
    if (label && label->property(QuantityProperty).isValid())
        return new ValueLabelAccessible(label);
    return nullptr;
}

} // namespace

void installScreenReaderSupport()
{
    static const bool installed = [] {
        QAccessible::installFactory(programAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

void setScreenReaderName(QWidget* widget, const QString& name, const QString& description)
{
    installScreenReaderSupport();
    widget->setAccessibleName(spokenCaption(name));
    widget->setAccessibleDescription(description);
}

void nameValueForScreenReader(QLabel* label, const QString& quantity, const QString& description)
{
    installScreenReaderSupport();
    // The name stays empty: the label's own text changes then tell the reader of a new value.
    label->setAccessibleName(QString());
    label->setProperty(QuantityProperty, spokenCaption(quantity));
    label->setAccessibleDescription(description);
    // A reader already active may have met the label as a plain one (when its text was first
    // set): that view is dropped, the next look makes the value's.
    QAccessibleInterface* seen = QAccessible::queryAccessibleInterface(label);
    if (seen && !dynamic_cast<ValueLabelAccessible*>(seen))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(seen));
}

QString spokenCaption(const QString& caption)
{
    QString words = caption;
    words.replace(u"&&"_s, u"\x01"_s).remove(u'&').replace(u'\x01', u'&');
    return words.simplified();
}

} // namespace kavelo
