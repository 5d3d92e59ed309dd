// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/formelements.h"

#include "platform/drawingscale.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// Chooses the program's fonts and builds its labels and choice frames. A preferred family counts
// only if the font database knows it, and the outcome is kept in a static for the rest of the run,
// so the font builders and the application font agree. The database needs a QGuiApplication, so no
// font may be asked for before one exists.
QString InstalledOr(const QString& family, QFontDatabase::SystemFont fallback)
{
    return QFontDatabase::hasFamily(family) ? family : QFontDatabase::systemFont(fallback).family();
}

} // namespace

QString ProgramFontFamily()
{
    static const QString family = InstalledOr(QStringLiteral("Liberation Sans"), QFontDatabase::GeneralFont);
    return family;
}

QString ProgramMonoFamily()
{
    static const QString family = InstalledOr(QStringLiteral("Liberation Mono"), QFontDatabase::FixedFont);
    return family;
}

QFont SansFont(double points, bool bold)
{
    QFont f(ProgramFontFamily());
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

QFont MonoFont(double points)
{
    QFont f(ProgramMonoFamily());
    f.setPointSizeF(points);
    f.setStyleHint(QFont::Monospace);
    return f;
}

void UseProgramFont()
{
    QApplication::setFont(SansFont(8));
}

QLabel* MakeLabel(QWidget* parent, const QString& name, QRect geometry)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    return label;
}

QFrame* MakeChoiceFrame(QWidget* parent, const QString& name)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    // The #name selector keeps the border on this frame alone, so the name must be usable as a
    // style sheet identifier.
    frame->setStyleSheet(u"#%1 { border: 2px solid #000080; }"_s.arg(name));
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    frame->hide();
    return frame;
}

void FrameChoice(QFrame* frame, const QWidget* chosen)
{
    // Grows by the border's 2 pixels on each side: an element at (10, 10) sized 80 x 20 gets a
    // frame at (8, 8) sized 84 x 24.
    frame->setGeometry(DesignGeometry(chosen).adjusted(-2, -2, 2, 2));
    frame->show();
    frame->raise();
}

} // namespace kavelo
