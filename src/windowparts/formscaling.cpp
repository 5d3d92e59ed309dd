// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowparts/formscaling.h"

#include "widgets/drawingscale.h"
#include "windowparts/fittext.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QLayout>
#include <QTabBar>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace kavelo {

using namespace drawing_scale;

namespace {

const char* const AppliedGeometryProperty = "kaveloScaledGeometry";
const char* const DesignFontProperty = "kaveloLaidOutFont";
const char* const AppliedFontProperty = "kaveloScaledFont";
const char* const FormProperty = "kaveloScaledForm";

// Parts of Qt's composite widgets, which their owner places and styles.
bool innerPart(const QWidget* widget)
{
    if (widget->objectName().startsWith(QLatin1String("qt_")))
        return true;
    const QWidget* parent = widget->parentWidget();
    return parent
           && (qobject_cast<const QAbstractScrollArea*>(parent) || qobject_cast<const QComboBox*>(parent)
               || qobject_cast<const QAbstractSpinBox*>(parent) || qobject_cast<const QTabBar*>(parent));
}

// An element the window's code places itself (not a layout, not the window's host).
bool placedByCode(const QWidget* widget)
{
    if (widget->property(FormProperty).toBool())
        return false;
    const QWidget* parent = widget->parentWidget();
    return parent && !(parent->layout() && parent->layout()->indexOf(widget) >= 0);
}

QFont scaledFont(QFont font, double scale)
{
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * scale);
    else if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * scale))));
    return font;
}

class FormScaler : public QObject {
public:
    static FormScaler* instance()
    {
        static auto* scaler = new FormScaler;
        return scaler;
    }

    void take(QWidget* widget)
    {
        if (widget->property(DesignFontProperty).isValid())
            return;
        widget->installEventFilter(this);
        if (placedByCode(widget))
            widget->setProperty(DesignGeometryProperty, widget->geometry());
        widget->setProperty(DesignFontProperty, unfittedFont(widget));
        for (QObject* child : widget->children())
            if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow() && !innerPart(w))
                take(w);
    }

    void apply(QWidget* widget, double scale)
    {
        // A hidden element gets its move and resize events when it is shown: a place set
        // meanwhile is taken now, or the scale would put it back where it was.
        if (!widget->isVisible())
            takeCodePlace(widget);
        applyPlace(widget, scale);
        applyFont(widget, scale);
        for (QObject* child : widget->children())
            if (auto* w = qobject_cast<QWidget*>(child); w && w->property(DesignFontProperty).isValid())
                apply(w, scale);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            // The window itself lies where its host puts it: only its size is its own.
            if (event->type() == QEvent::Move && widget->property(FormProperty).toBool())
                break;
            if (takeCodePlace(widget))
                applyPlace(widget, drawingScale(widget));
            break;
        case QEvent::FontChange:
            // A font the window's code set (not the scaling's, not the fitting's, not one passed
            // down from the parent): the new laid-out font.
            if (settingFittedFont(widget) || !widget->testAttribute(Qt::WA_SetFont)
                || widget->font() == widget->property(AppliedFontProperty).value<QFont>())
                break;
            widget->setProperty(DesignFontProperty, widget->font());
            applyFont(widget, drawingScale(widget));
            break;
        case QEvent::ChildPolished:
            if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child());
                child && !child->isWindow() && !innerPart(child) && !child->property(DesignFontProperty).isValid()) {
                take(child);
                apply(child, drawingScale(widget));
            }
            break;
        default: break;
        }
        return false;
    }

private:
    // Takes a place the window's code set as its new laid-out place; true when the element is
    // not drawn at its laid-out place at the scale.
    static bool takeCodePlace(QWidget* widget)
    {
        const QVariant design = widget->property(DesignGeometryProperty);
        if (!design.isValid())
            return false;
        const bool form = widget->property(FormProperty).toBool();
        // What the window's code set, each of place and size on its own: a bar resized to a new
        // width and its current height keeps its laid-out height. The whole geometry is read at
        // the first of the two events, which already holds both changes.
        const QRect applied = widget->property(AppliedGeometryProperty).toRect();
        QRect laidOut = design.toRect();
        const QRect now = widget->geometry();
        if (!form && now.x() != applied.x())
            laidOut.moveLeft(now.x());
        if (!form && now.y() != applied.y())
            laidOut.moveTop(now.y());
        if (now.width() != applied.width())
            laidOut.setWidth(now.width());
        if (now.height() != applied.height())
            laidOut.setHeight(now.height());
        // The laid-out place set again (the chart laid out afresh at a start) is still to be
        // drawn at the scale: only the place as drawn needs nothing.
        const bool asDrawn = form ? now.size() == applied.size() : now == applied;
        if (laidOut == design.toRect() && asDrawn)
            return false;
        widget->setProperty(DesignGeometryProperty, laidOut);
        return true;
    }

    static void applyPlace(QWidget* widget, double scale)
    {
        const QVariant design = widget->property(DesignGeometryProperty);
        if (!design.isValid())
            return;
        QRect rect = scaledRect(design.toRect(), scale);
        if (widget->property(FormProperty).toBool()) {
            rect.moveTopLeft(widget->pos());
            widget->setProperty(AppliedGeometryProperty, rect);
            if (widget->minimumSize() == widget->maximumSize())
                widget->setFixedSize(rect.size());
            else
                widget->resize(rect.size());
            return;
        }
        widget->setProperty(AppliedGeometryProperty, rect);
        // An element fixed in a size keeps it fixed, at the scaled size.
        if (widget->minimumWidth() == widget->maximumWidth())
            widget->setFixedWidth(rect.width());
        if (widget->minimumHeight() == widget->maximumHeight())
            widget->setFixedHeight(rect.height());
        if (widget->geometry() != rect)
            widget->setGeometry(rect);
    }

    static void applyFont(QWidget* widget, double scale)
    {
        const QFont font = scaledFont(widget->property(DesignFontProperty).value<QFont>(), scale);
        widget->setProperty(AppliedFontProperty, font);
        if (widget->font() != font || !widget->testAttribute(Qt::WA_SetFont))
            widget->setFont(font);
    }
};

} // namespace

QSize scaleForm(QWidget* form, double scale)
{
    const QVariant current = form->property(ScaleProperty);
    if (!current.isValid() && scale == 1.0)
        return form->size(); // never scaled: the window as laid out
    if (current.isValid() && current.toDouble() == scale)
        return scaledRect(QRect(QPoint(), designSizeOf(form)), scale).size();
    FormScaler* scaler = FormScaler::instance();
    if (!current.isValid()) {
        form->setProperty(FormProperty, true);
        form->setProperty(DesignGeometryProperty, QRect(QPoint(), form->size()));
        scaler->take(form);
    }
    const QSize size = scaledRect(QRect(QPoint(), designSizeOf(form)), scale).size();
    form->setProperty(ScaleProperty, scale);
    scaler->apply(form, scale);
    return size;
}

QSize designSizeOf(const QWidget* form)
{
    const QVariant design = form->property(DesignGeometryProperty);
    return design.isValid() ? design.toRect().size() : form->size();
}

double formScaleFor(QSize design, QSize room, QSize designRoom)
{
    if (design.isEmpty() || room.isEmpty())
        return 1.0;
    const double across = double(room.width()) / std::max(design.width(), designRoom.width());
    const double down = double(room.height()) / std::max(design.height(), designRoom.height());
    if (const double larger = std::min(across, down); larger >= 1.0)
        return larger;
    // Less room than the window has (a panel docked beside it): a little smaller rather than cut
    // off, but never so small that its texts are hard to read; then it keeps its size.
    const double fit = std::min(double(room.width()) / design.width(), double(room.height()) / design.height());
    return fit < 1.0 && fit >= SmallestFormScale ? fit : 1.0;
}

} // namespace kavelo
