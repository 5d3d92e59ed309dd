// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing/fonts.h"

#include <QFontDatabase>

namespace kavelo {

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

} // namespace kavelo
