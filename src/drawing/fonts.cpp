// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing/fonts.h"

#include <QFontDatabase>

#include <initializer_list>

namespace kavelo {

namespace {

// The first of `families` that is installed, else the system's font of the kind.
QString installedOr(std::initializer_list<QString> families, QFontDatabase::SystemFont fallback)
{
    // The list is in order of preference, so a later family is used just when the earlier ones are
    // missing.
    for (const QString& family : families)
        if (QFontDatabase::hasFamily(family))
            return family;
    return QFontDatabase::systemFont(fallback).family();
}

} // namespace

QString programFontFamily()
{
    // Static, so the font database is searched on the first call and the answer kept for the rest
    // of the run; a font installed meanwhile is not noticed.
    static const QString family =
        installedOr({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")}, QFontDatabase::GeneralFont);
    return family;
}

QString programMonoFamily()
{
    static const QString family =
        installedOr({QStringLiteral("Liberation Mono"), QStringLiteral("Courier New")}, QFontDatabase::FixedFont);
    return family;
}

QFont sansFont(double points, bool bold)
{
    QFont f(programFontFamily());
    f.setPointSizeF(points);
    f.setBold(bold);
    // The hint guides Qt's choice of a substitute when the family has no match.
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
