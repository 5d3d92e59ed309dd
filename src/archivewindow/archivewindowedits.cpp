// SPDX-License-Identifier: GPL-3.0-or-later
// The archive window's entries made, changed and deleted through their forms.

#include "archivewindow/archivewindow.h"

#include "archiveforms/entryforms.h"
#include "common/texttable.h"
#include "platform/textid.h"
#include "windowparts/mainwindowhost.h"

#include <QMessageBox>
#include <QTableWidget>
#include <QTreeWidget>

#include <algorithm>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// Asks before an entry goes; true for "Yes".
bool confirmed(QWidget* parent, const QString& question)
{
    QMessageBox box(QMessageBox::Question, text(TextId::ArchiveWindow), question, QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.setObjectName(u"msgArchivFrage"_s);
    // Enter falls on "No", so an entry goes only by a deliberate "Yes"; closing the box counts as
    // a refusal too, since the result is compared with Yes alone.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

// Folds two outcomes into one: a read that failed (the QString) and an entry that isn't there both
// come back as std::nullopt. The failure's text is dropped, so use it only where the caller treats
// both alike.
template <typename T> std::optional<T> found(std::variant<std::optional<T>, QString> result)
{
    if (auto* entry = std::get_if<std::optional<T>>(&result))
        return *entry;
    return std::nullopt;
}

} // namespace

// Unlike a place or a visit, a client belongs to nothing, so no entry need be chosen first.
void ArchiveWindow::newClient()
{
    if (!m_archive)
        return;
    const auto client = askClient(this, {});
    if (!client)
        return;
    // The result holds either the new id or the text of a refusal; the std::get calls below are
    // valid only because the refusal has returned first.
    auto added = m_archive->addClient(*client);
    if (const auto* why = std::get_if<QString>(&added)) {
        m_host.showNotice(*why);
        return;
    }
    refresh();
    // A client's entry carries its id twice: a new id 7 gives {Client, 7, 7, 0}. Entry's
    // comparison covers all four fields, so both must be set.
    chooseInTree({Level::Client, std::get<qint64>(added), std::get<qint64>(added), 0});
}

// An entry of whatever level will do, as only its clientId is used: a place can be added while a
// visit is chosen.
void ArchiveWindow::newPlace()
{
    const std::optional<Entry> entry = chosen();
    if (!m_archive || !entry) {
        m_host.showNotice(text(TextId::ArchiveChooseClient));
        return;
    }
    ArchivePlace place;
    place.clientId = entry->clientId;
    const auto asked = askPlace(this, place);
    if (!asked)
        return;
    auto added = m_archive->addPlace(*asked);
    if (const auto* why = std::get_if<QString>(&added)) {
        m_host.showNotice(*why);
        return;
    }
    // The table's row takes precedence over the tree's branch in chosen(), and refresh() keeps
    // what is chosen; a row left selected would outweigh the new place.
    m_table->clearSelection();
    refresh();
    chooseInTree({Level::Place, std::get<qint64>(added), entry->clientId, 0});
}

void ArchiveWindow::newVisit()
{
    const std::optional<Entry> entry = chosen();
    if (!m_archive || !entry) {
        m_host.showNotice(text(TextId::ArchiveChooseClient));
        return;
    }
    ArchiveVisit visit;
    visit.clientId = entry->clientId;
    // Proposes a visit of one day, today by the host's clock, which the form may change.
    visit.from = m_host.now().date();
    visit.to = visit.from;
    const auto asked = askVisit(this, visit, allClients());
    if (!asked)
        return;
    auto added = m_archive->addVisit(*asked);
    if (const auto* why = std::get_if<QString>(&added)) {
        m_host.showNotice(*why);
        return;
    }
    m_table->clearSelection();
    refresh();
    // The client comes from the form, not from the entry chosen at the start: with client 3 chosen
    // and 5 returned, new visit 12 is shown as {Visit, 12, 5, 12}.
    chooseInTree({Level::Visit, std::get<qint64>(added), asked->clientId, std::get<qint64>(added)});
}

// The form is filled from a record read anew from the archive, not from the row's text. A record
// no longer found ends the edit silently; a cancelled form or a refused change leaves the view as
// it is.
void ArchiveWindow::editEntry()
{
    const std::optional<Entry> entry = chosen();
    if (!m_archive || !entry)
        return;
    switch (entry->level) {
    case Level::Client: {
        const std::vector<ArchiveClient> clients = allClients();
        const auto it =
            std::find_if(clients.begin(), clients.end(), [&](const ArchiveClient& c) { return c.id == entry->id; });
        if (it == clients.end())
            return;
        // The order of the conditions matters: a cancelled form never reaches the archive, and
        // done() reports a refusal before refresh() is skipped.
        if (const auto client = askClient(this, *it); client && done(m_archive->updateClient(*client)))
            refresh();
        break;
    }
    case Level::Place: {
        // Places are read by client, so the entry's clientId is needed to find one by its id.
        auto places = m_archive->places(entry->clientId);
        const auto* list = std::get_if<std::vector<ArchivePlace>>(&places);
        if (!list)
            return;
        const auto it =
            std::find_if(list->begin(), list->end(), [&](const ArchivePlace& p) { return p.id == entry->id; });
        if (it == list->end())
            return;
        if (const auto place = askPlace(this, *it); place && done(m_archive->updatePlace(*place)))
            refresh();
        break;
    }
    case Level::Visit: {
        const std::optional<ArchiveVisit> visit = found(m_archive->visit(entry->id));
        if (!visit)
            return;
        if (const auto changed = askVisit(this, *visit, allClients());
            changed && done(m_archive->updateVisit(*changed))) {
            // A visit moved to another client is shown there.
            m_table->clearSelection();
            refresh();
            chooseInTree({Level::Visit, changed->id, changed->clientId, changed->id});
        }
        break;
    }
    // Neither has a form here, so nothing happens.
    case Level::Places:
    case Level::Measurement: break;
    }
}

// Works in four steps: find the name, ask, remove, then choose the branch above. Nothing on screen
// changes until the archive has accepted the removal.
void ArchiveWindow::deleteEntry()
{
    const std::optional<Entry> entry = chosen();
    if (!m_archive || !entry)
        return;
    // The question names the entry as the user knows it.
    QString name;
    // A visit without a title goes by its first day, such as "05.03.2024"; one not found leaves
    // the name empty.
    if (entry->level == Level::Visit) {
        const std::optional<ArchiveVisit> visit = found(m_archive->visit(entry->id));
        name = visit ? (visit->title.isEmpty() ? visit->from.toString(u"dd.MM.yyyy"_s) : visit->title) : QString();
    } else if (entry->level == Level::Measurement) {
        // The file name comes from the rows already shown, without asking the archive.
        const std::optional<ArchiveRow> row = shownRow(entry->id);
        name = row ? row->fileName : QString();
    } else if (entry->level == Level::Place) {
        auto places = m_archive->places(entry->clientId);
        if (const auto* list = std::get_if<std::vector<ArchivePlace>>(&places))
            for (const ArchivePlace& place : *list)
                if (place.id == entry->id)
                    name = place.name;
    } else {
        for (const ArchiveClient& client : allClients())
            if (client.id == entry->id)
                name = client.name;
    }
    std::optional<QString> refusal;
    switch (entry->level) {
    case Level::Client: {
        // The archive refuses a client with visits, and says so: the question would be in vain.
        auto visits = m_archive->visits(entry->id);
        // If the visits can't be read, list is null and the question is asked as for a client
        // without visits; removeClient() then decides.
        if (const auto* list = std::get_if<std::vector<ArchiveVisit>>(&visits); list && !list->empty()) {
            refusal = m_archive->removeClient(entry->id);
            break;
        }
        if (!confirmed(this, text(TextId::ArchiveDeleteClient).arg(name)))
            return;
        refusal = m_archive->removeClient(entry->id);
        break;
    }
    case Level::Place:
        if (!confirmed(this, text(TextId::ArchiveDeletePlace).arg(name)))
            return;
        refusal = m_archive->removePlace(entry->id);
        break;
    case Level::Visit: {
        // Only the visit is set, not the window's search fields, so the question counts all of the
        // visit's measurements and not just those the search shows. A search that fails counts as
        // 0.
        ArchiveFilter f;
        f.visitId = entry->id;
        auto rows = m_archive->search(f);
        const auto* list = std::get_if<std::vector<ArchiveRow>>(&rows);
        if (!confirmed(this, text(TextId::ArchiveDeleteVisit).arg(name).arg(list ? list->size() : 0)))
            return;
        refusal = m_archive->removeVisit(entry->id);
        break;
    }
    case Level::Measurement:
        if (!confirmed(this, text(TextId::ArchiveDeleteMeasurement).arg(name)))
            return;
        refusal = m_archive->removeMeasurement(entry->id);
        break;
    case Level::Places: return;
    }
    if (!done(refusal))
        return;
    // Both selections are dropped before refresh(), which would otherwise try to keep the deleted
    // entry. The local copy in entry still holds the ids needed below.
    m_table->clearSelection();
    m_tree->setCurrentItem(nullptr);
    // After measurement 40 of visit 12, client 5, the choice moves to {Visit, 12, 5, 12}; after a
    // client there is no branch above, so none is chosen.
    refresh();
    // The branch above the one deleted stays chosen.
    if (entry->level == Level::Visit || entry->level == Level::Place)
        chooseInTree({Level::Client, entry->clientId, entry->clientId, 0});
    else if (entry->level == Level::Measurement)
        chooseInTree({Level::Visit, entry->visitId, entry->clientId, entry->visitId});
}

} // namespace kavelo
