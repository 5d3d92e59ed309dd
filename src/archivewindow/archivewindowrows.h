// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "archivewindow/archivewindow.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTableWidgetItem>
#include <QTreeWidgetItem>

// What the archive window's sources share of its rows; included by them only.
namespace kavelo::archiverows {

using namespace Qt::StringLiterals;

// The tree's and the table's rows keep their entry in these roles.
inline constexpr int LevelRole = Qt::UserRole;
inline constexpr int IdRole = Qt::UserRole + 1;
inline constexpr int ClientRole = Qt::UserRole + 2;
inline constexpr int VisitRole = Qt::UserRole + 3;
inline constexpr int FilledRole = Qt::UserRole + 4;
inline constexpr int SortRole = Qt::UserRole + 5;

inline ArchiveWindow::Entry entryOf(const QTreeWidgetItem* item)
{
    return {ArchiveWindow::Level(item->data(0, LevelRole).toInt()), item->data(0, IdRole).toLongLong(),
            item->data(0, ClientRole).toLongLong(), item->data(0, VisitRole).toLongLong()};
}

// Returns the entry a table's row keeps in its first cell.
inline ArchiveWindow::Entry entryOfCell(const QTableWidgetItem* first)
{
    return {ArchiveWindow::Level(first->data(LevelRole).toInt()), first->data(IdRole).toLongLong(),
            first->data(ClientRole).toLongLong(), first->data(VisitRole).toLongLong()};
}

// Days and times as the reports write them.
inline QString dayText(const QDate& day)
{
    return day.toString(u"dd.MM.yyyy"_s);
}

inline QString momentText(const QDateTime& moment)
{
    return moment.toString(u"dd.MM.yyyy HH:mm"_s);
}

} // namespace kavelo::archiverows
