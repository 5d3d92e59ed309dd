// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/formelements.h"

#include "widgets/drawingscale.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

QString installedOr(const QString& family, QFontDatabase::SystemFont fallback)
{
    return QFontDatabase::hasFamily(family) ? family : QFontDatabase::systemFont(fallback).family();
}

} // namespace

QString programFontFamily()
{
    static const QString family = installedOr(QStringLiteral("Liberation Sans"), QFontDatabase::GeneralFont);
    return family;
}

QString programMonoFamily()
{
    static const QString family = installedOr(QStringLiteral("Liberation Mono"), QFontDatabase::FixedFont);
    return family;
}

QFont sansFont(double points, bool bold)
{
    QFont f(programFontFamily());
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

QFont monoFont(double points)
{
    QFont f(programMonoFamily());
    f.setPointSizeF(points);
    f.setStyleHint(QFont::Monospace);
    return f;
}

void useProgramFont()
{
    QApplication::setFont(sansFont(8));
}

QLabel* makeLabel(QWidget* parent, const QString& name, QRect geometry)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    return label;
}

void fillBackground(QWidget* widget, const QColor& colour)
{
    widget->setAutoFillBackground(true);
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, colour);
    widget->setPalette(p);
}

QFrame* makeChoiceFrame(QWidget* parent, const QString& name)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setStyleSheet(u"#%1 { border: 2px solid #000080; }"_s.arg(name));
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    frame->hide();
    return frame;
}

void frameChoice(QFrame* frame, const QWidget* chosen)
{
    frame->setGeometry(designGeometry(chosen).adjusted(-2, -2, 2, 2));
    frame->show();
    frame->raise();
}

} // namespace kavelo
