// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// The archive's own helpers for its statements and values; included by its sources only.
namespace kavelo::archivequery {

using namespace Qt::StringLiterals;

inline QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Returns the texts a search compares, folded by the program so that both engines compare alike
// (SQLite's own lower() knows only ASCII).
inline QString folded(const QStringList& parts)
{
    return parts.join(u'\n').toCaseFolded();
}

// Returns the pattern finding a text anywhere, LIKE's own characters in it taken literally
// (with "!" as the escape).
inline QString containing(const QString& text)
{
    QString escaped = text.toCaseFolded();
    escaped.replace(u"!"_s, u"!!"_s).replace(u"%"_s, u"!%"_s).replace(u"_"_s, u"!_"_s);
    return u'%' + escaped + u'%';
}

inline QString dateText(const QDate& day)
{
    return day.isValid() ? day.toString(Qt::ISODate) : QString();
}

inline QString momentText(const QDateTime& moment)
{
    return moment.isValid() ? moment.toString(u"yyyy-MM-ddTHH:mm:ss"_s) : QString();
}

inline QDateTime momentOf(const QVariant& value)
{
    return QDateTime::fromString(value.toString(), u"yyyy-MM-ddTHH:mm:ss"_s);
}

inline QVariant number(const std::optional<double>& value)
{
    return value ? QVariant(*value) : QVariant(QMetaType(QMetaType::Double));
}

inline std::optional<double> numberOf(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    return value.toDouble();
}

// Prepares the statement, binds the values in order and runs it.
inline bool exec(QSqlQuery& query, const QString& statement, const QVariantList& values = {})
{
    if (!query.prepare(statement))
        return false;
    // An empty text is bound as a text: Qt binds a null QString as NULL, which the columns refuse.
    for (const QVariant& value : values)
        query.addBindValue(value.typeId() == QMetaType::QString && value.toString().isNull() ? QVariant(u""_s) : value);
    return query.exec();
}

} // namespace kavelo::archivequery
