// SPDX-License-Identifier: GPL-3.0-or-later
#include "archiveforms/entryforms.h"

#include "common/texttable.h"
#include "platform/textid.h"
#include "widgets/screenreader.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// The form's frame: fields are added to its layout, then ask() runs it.
class EntryForm {
public:
    // Builds the window with the rows on top and the buttons below. The rows are still empty here;
    // they appear in the order in which the caller adds fields, which must happen before ask().
    EntryForm(QWidget* parent, TextId title)
        : m_dialog(parent)
    {
        m_dialog.setObjectName(u"dlgArchivEintrag"_s);
        // Captions of commands that open a dialog often end in an ellipsis (U+2026); the window's
        // title goes without it.
        m_dialog.setWindowTitle(text(title).remove(QChar(0x2026)));
        auto* layout = new QVBoxLayout(&m_dialog);
        m_fields = new QFormLayout;
        layout->addLayout(m_fields);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &m_dialog);
        buttons->button(QDialogButtonBox::Ok)->setText(text(TextId::LeaveSave));
        buttons->button(QDialogButtonBox::Ok)->setObjectName(u"cmdOK"_s);
        buttons->button(QDialogButtonBox::Cancel)->setText(text(TextId::LeaveCancel));
        buttons->button(QDialogButtonBox::Cancel)->setObjectName(u"cmdAbbrechen"_s);
        layout->addWidget(buttons);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &m_dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &m_dialog, &QDialog::reject);
    }

    QLineEdit* line(const char* name, TextId caption, const QString& value)
    {
        // The dialog owns the field. The returned pointer stays good after the dialog has closed,
        // for as long as the form lives, which is why the callers can read their fields after
        // ask().
        auto* edit = new QLineEdit(value, &m_dialog);
        edit->setMinimumWidth(320);
        return add(name, caption, edit);
    }
    QPlainTextEdit* lines(const char* name, TextId caption, const QString& value)
    {
        auto* edit = new QPlainTextEdit(value, &m_dialog);
        // Tab moves on to the next field instead of putting a tab character into the note.
        edit->setTabChangesFocus(true);
        // Room for four lines and 12 pixels for the edges: with a line spacing of 16 that makes
        // 76.
        edit->setFixedHeight(edit->fontMetrics().lineSpacing() * 4 + 12);
        return add(name, caption, edit);
    }
    QDateEdit* date(const char* name, TextId caption, const QDate& value)
    {
        // A date field cannot be empty, so an entry without a valid date shows today, and
        // accepting the form makes that its date.
        auto* edit = new QDateEdit(value.isValid() ? value : QDate::currentDate(), &m_dialog);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(u"dd.MM.yyyy"_s);
        return add(name, caption, edit);
    }
    QComboBox* choice(const char* name, TextId caption) { return add(name, caption, new QComboBox(&m_dialog)); }
    // Blocks until the window is closed; Escape and the window's own close button count as Cancel.
    bool ask() { return m_dialog.exec() == QDialog::Accepted; }

private:
    // Gives the widget its object name, and one caption both as the row's label and as the name a
    // screen reader speaks. It returns the widget's own type, so the callers need no cast.
    template <typename W> W* add(const char* name, TextId caption, W* widget)
    {
        widget->setObjectName(QString::fromLatin1(name));
        setScreenReaderName(widget, text(caption));
        m_fields->addRow(text(caption), widget);
        return widget;
    }

    // Held by value, so the window and all its fields go when the asking function returns.
    QDialog m_dialog;
    QFormLayout* m_fields = nullptr;
};

} // namespace

// An id other than zero marks an existing entry and picks the title for editing. Cancel gives
// std::nullopt and leaves the entry as it was.
std::optional<ArchiveClient> askClient(QWidget* parent, const ArchiveClient& entry)
{
    EntryForm form(parent, entry.id ? TextId::ArchiveEdit : TextId::ArchiveNewClient);
    QLineEdit* name = form.line("txtName", TextId::LetterheadName, entry.name);
    QLineEdit* address = form.line("txtAnschrift", TextId::LetterheadAddress, entry.address);
    QLineEdit* phone = form.line("txtTelefon", TextId::LetterheadPhone, entry.phone);
    QLineEdit* email = form.line("txtEMail", TextId::LetterheadEmail, entry.email);
    QPlainTextEdit* note = form.lines("txtNotiz", TextId::ArchiveNote, entry.note);
    if (!form.ask())
        return std::nullopt;
    // Starting from the given entry keeps its id, which has no field in the form. Texts are
    // trimmed but not judged: a name of spaces comes back empty.
    ArchiveClient client = entry;
    client.name = name->text().trimmed();
    client.address = address->text().trimmed();
    client.phone = phone->text().trimmed();
    client.email = email->text().trimmed();
    client.note = note->toPlainText().trimmed();
    return client;
}

std::optional<ArchivePlace> askPlace(QWidget* parent, const ArchivePlace& entry)
{
    EntryForm form(parent, entry.id ? TextId::ArchiveEdit : TextId::ArchiveNewPlace);
    QLineEdit* name = form.line("txtOrt", TextId::Place, entry.name);
    QLineEdit* room = form.line("txtRaum", TextId::ArchiveRoom, entry.room);
    if (!form.ask())
        return std::nullopt;
    // As with a client, what the form does not show is carried over from the entry.
    ArchivePlace place = entry;
    place.name = name->text().trimmed();
    place.room = room->text().trimmed();
    return place;
}

std::optional<ArchiveVisit> askVisit(QWidget* parent, const ArchiveVisit& entry,
                                     const std::vector<ArchiveClient>& clients)
{
    EntryForm form(parent, entry.id ? TextId::ArchiveEdit : TextId::ArchiveAddVisit);
    QComboBox* client = form.choice("cmbKunde", TextId::ArchiveClientColumn);
    for (const ArchiveClient& c : clients) {
        // The id travels with the item, so two clients of the same name stay apart.
        client->addItem(c.name, c.id);
        // When no client matches, the box stays on its first item, as Qt selects that when it is
        // added.
        if (c.id == entry.clientId)
            client->setCurrentIndex(client->count() - 1);
    }
    QLineEdit* title = form.line("txtTitel", TextId::Title, entry.title);
    QDateEdit* from = form.date("dtpVon", TextId::ArchiveVisitFrom, entry.from);
    // A visit without a last day is offered its first day, or today when that is missing too.
    QDateEdit* to = form.date("dtpBis", TextId::ArchiveVisitTo, entry.to.isValid() ? entry.to : entry.from);
    QLineEdit* who = form.line("txtBearbeiter", TextId::OperatorName, entry.operatorName);
    QPlainTextEdit* note = form.lines("txtNotiz", TextId::ArchiveNote, entry.note);
    // The last day follows the first, so that a visit never ends before it began.
    QObject::connect(from, &QDateEdit::dateChanged, to, [to](const QDate& day) {
        // Moves the last day forward only: with the last day on 8 May, a first day of 10 May pulls
        // it to 10 May, while a first day of 5 May leaves it alone.
        if (to->date() < day)
            to->setDate(day);
    });
    if (!form.ask())
        return std::nullopt;
    ArchiveVisit visit = entry;
    // With no clients to choose from there is no current data, and the id becomes 0.
    visit.clientId = client->currentData().toLongLong();
    visit.title = title->text().trimmed();
    visit.from = from->date();
    // The connection above watches the first day only, so the user can still set the last day
    // before it; from 12 May to 10 May is returned as 12 May for both.
    visit.to = std::max(to->date(), from->date());
    visit.operatorName = who->text().trimmed();
    visit.note = note->toPlainText().trimmed();
    return visit;
}

} // namespace kavelo
