// SPDX-License-Identifier: GPL-3.0-or-later
// The archive window's table: the rows of what the chosen branch holds, each sorted by its own key.

#include "archivewindow/archivewindow.h"
#include "archivewindow/archivewindowrows.h"

#include "common/texttable.h"
#include "findings/assessment.h"
#include "findings/assessmentchoice.h"
#include "platform/textid.h"
#include "windowparts/mainwindowhost.h"

#include <QHeaderView>
#include <QTableWidget>

namespace kavelo {

using namespace Qt::StringLiterals;
using namespace archiverows;

namespace {

// A table cell sorted by its own key (a number, a day), not by the text it shows.
class SortedItem : public QTableWidgetItem {
public:
    SortedItem(const QString& text, const QVariant& key)
        : QTableWidgetItem(text)
    {
        // The key has a role of its own beside the entry's roles, so a row's first cell can hold
        // both.
        setData(SortRole, key);
        setFlags(flags() & ~Qt::ItemIsEditable);
    }
    // The table calls this when it sorts. One double key is enough to compare both as numbers: 9
    // comes before 10, where as texts "10" would come before "9".
    bool operator<(const QTableWidgetItem& other) const override
    {
        const QVariant a = data(SortRole);
        const QVariant b = other.data(SortRole);
        if (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double)
            return a.toDouble() < b.toDouble();
        // Text keys follow the user's locale. Days fit in here because their ISO form begins with
        // the year.
        return QString::localeAwareCompare(a.toString(), b.toString()) < 0;
    }
};

// Fills the table with `rows` of cells under `headers`; each row keeps its entry in its first
// cell. Sorting waits until all are in.
void fillTable(QTableWidget* table, const QStringList& headers, const std::vector<ArchiveWindow::Entry>& entries,
               const std::vector<std::vector<SortedItem*>>& rows)
{
    // With sorting on, a cell set in the sorted column could move its row at once, and the row's
    // remaining cells would land in another row.
    table->setSortingEnabled(false);
    table->clear();
    // The columns must exist before the labels are set, as labels are given only to existing
    // columns; likewise the rows before their cells.
    table->setColumnCount(int(headers.size()));
    table->setHorizontalHeaderLabels(headers);
    table->setRowCount(int(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // The table takes ownership of the cells here and deletes them when it is next cleared.
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            table->setItem(int(r), int(c), rows[r][c]);
        // `entries` and `rows` run in parallel: entry r belongs to row r, so callers must add to
        // both in step, and no row may be empty.
        const ArchiveWindow::Entry& e = entries[r];
        QTableWidgetItem* first = rows[r].front();
        // The entry travels with its cell when the user sorts, so it stays right where a row
        // number would not.
        first->setData(LevelRole, int(e.level));
        first->setData(IdRole, e.id);
        first->setData(ClientRole, e.clientId);
        first->setData(VisitRole, e.visitId);
    }
    // Switching sorting on sorts at once, by the column and direction the header holds.
    table->setSortingEnabled(true);
    table->resizeColumnsToContents();
    table->clearSelection();
}

SortedItem* cell(const QString& text)
{
    return new SortedItem(text, text);
}

// Shows 05.03.2024 but sorts by 2024-03-05; sorted by the shown text, it would come before
// 28.01.2024. An invalid day gives an empty cell.
SortedItem* dayCell(const QDate& day)
{
    return new SortedItem(dayText(day), day.toString(Qt::ISODate));
}

} // namespace

// Clients come from the caller, whereas visits and places are fetched from the archive by client
// id.
void ArchiveWindow::showClients(const std::vector<ArchiveClient>& clients)
{
    m_tableLevel = Level::Client;
    std::vector<Entry> entries;
    std::vector<std::vector<SortedItem*>> rows;
    for (const ArchiveClient& c : clients) {
        // A client is its own client, so its id stands twice; 0 stands for no visit.
        entries.push_back({Level::Client, c.id, c.id, 0});
        // Cells and headers match by position alone, so a new column has to be added at the same
        // place in both lists.
        rows.push_back({cell(c.name), cell(c.address), cell(c.phone), cell(c.email), cell(c.note)});
    }
    fillTable(m_table,
              {text(TextId::LetterheadName), text(TextId::LetterheadAddress), text(TextId::LetterheadPhone),
               text(TextId::LetterheadEmail), text(TextId::ArchiveNote)},
              entries, rows);
}

void ArchiveWindow::showVisits(qint64 clientId)
{
    m_tableLevel = Level::Visit;
    std::vector<Entry> entries;
    std::vector<std::vector<SortedItem*>> rows;
    auto visits = m_archive->visits(clientId);
    // If the archive returns an error instead of a list, the table shows its headers without rows.
    if (const auto* list = std::get_if<std::vector<ArchiveVisit>>(&visits))
        for (const ArchiveVisit& v : *list) {
            entries.push_back({Level::Visit, v.id, clientId, v.id});
            // A visit without a valid last day shows its first day in both columns.
            rows.push_back({dayCell(v.from), dayCell(v.to.isValid() ? v.to : v.from), cell(v.title),
                            cell(v.operatorName), cell(v.note)});
        }
    fillTable(m_table,
              {text(TextId::ArchiveVisitFrom), text(TextId::ArchiveVisitTo), text(TextId::Title),
               text(TextId::OperatorName), text(TextId::ArchiveNote)},
              entries, rows);
}

void ArchiveWindow::showPlaces(qint64 clientId)
{
    m_tableLevel = Level::Place;
    std::vector<Entry> entries;
    std::vector<std::vector<SortedItem*>> rows;
    auto places = m_archive->places(clientId);
    if (const auto* list = std::get_if<std::vector<ArchivePlace>>(&places))
        for (const ArchivePlace& p : *list) {
            entries.push_back({Level::Place, p.id, clientId, 0});
            rows.push_back({cell(p.name), cell(p.room)});
        }
    fillTable(m_table, {text(TextId::Place), text(TextId::ArchiveRoom)}, entries, rows);
}

void ArchiveWindow::showMeasurements(const std::vector<ArchiveRow>& list)
{
    m_tableLevel = Level::Measurement;
    const NumberFormat numbers = m_host.numberFormat();
    // The band under the assessment chosen now, in the language shown; without one, the band the
    // measurement was filed with.
    const Assessment* assessment = m_host.assessmentChoice().chosen();
    // Needs both a chosen assessment and a maximum; if either is missing, the filed band is shown.
    auto band = [&](const ArchiveRow& r) {
        return assessment && r.figures.maximum
                   ? bandText(*assessment, *r.figures.maximum, activeLanguage(), numbers, text(TextId::PercentOf))
                   : r.figures.band;
    };
    // The key keeps full precision: 1.231 and 1.234 both show as 1.23 but still sort apart. A
    // missing value shows nothing, and its key of -1 puts it below every figure from zero up.
    auto figure = [numbers](const std::optional<double>& value) {
        return new SortedItem(value ? numbers.format(*value, 2) : QString(), value ? *value : -1.0);
    };
    std::vector<Entry> entries;
    std::vector<std::vector<SortedItem*>> rows;
    for (const ArchiveRow& r : list) {
        entries.push_back({Level::Measurement, r.id, r.clientId, r.visitId});
        const QDateTime when = r.figures.started;
        // Without a valid start time the visit's day stands in, and its ISO key sorts among the
        // others. The marker count becomes a double so that it is compared as a number; an integer
        // key would be compared as text.
        rows.push_back({new SortedItem(when.isValid() ? momentText(when) : dayText(r.visitDate),
                                       when.isValid() ? when.toString(Qt::ISODate) : r.visitDate.toString(Qt::ISODate)),
                        cell(r.clientName), cell(r.placeName),
                        cell(text(r.figures.recording ? TextId::RecordingMode : TextId::GridMode)),
                        figure(r.figures.maximum), figure(r.figures.median), figure(r.figures.p95), cell(band(r)),
                        new SortedItem(QString::number(r.figures.markers), double(r.figures.markers)),
                        cell(r.fileName)});
    }
    fillTable(m_table,
              {text(TextId::Date), text(TextId::ArchiveClientColumn), text(TextId::Place), text(TextId::Kind),
               text(TextId::Max) + u" (V/m)"_s, text(TextId::Median), text(TextId::P95), text(TextId::Band),
               text(TextId::Markers), text(TextId::File)},
              entries, rows);
}

} // namespace kavelo
