// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/mnemonics.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

#include <vector>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// The places of the caption's letters in the order they are tried as its key.
std::vector<qsizetype> Candidates(const QString& caption)
{
    std::vector<qsizetype> starts;
    std::vector<qsizetype> others;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (!caption[i].isLetterOrNumber())
            continue;
        // A letter or digit starts a word when it is the first character or follows something that
        // is neither letter nor digit.
        const bool wordStart = i == 0 || !caption[i - 1].isLetterOrNumber();
        (wordStart ? starts : others).push_back(i);
    }
    // For "Datei öffnen" the word starts D and ö come first, then the other letters. The stable
    // partition below then moves only ö to the end, so D is tried first, then a, t, e, i.
    std::vector<qsizetype> order = starts;
    order.insert(order.end(), others.begin(), others.end());
    // Letters a keyboard of every language has come first; umlauts and accents after them.
    std::stable_partition(order.begin(), order.end(), [&caption](qsizetype i) { return caption[i].unicode() < 128; });
    return order;
}

// Hidden entries, separators and entries without text are left out, so they use up no key. The
// menu's order is kept, which gives earlier entries the first choice of letter.
QList<QAction*> Entries(const QWidget* menu)
{
    QList<QAction*> entries;
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && action->isVisible() && !action->text().isEmpty())
            entries << action;
    return entries;
}

// Old marks are stripped before new ones are chosen, so repeated runs on the same captions give
// the same result. captions, marked and entries share one index and must stay in step.
void Apply(const QList<QAction*>& entries, bool titles)
{
    QStringList captions;
    for (const QAction* action : entries)
        captions << WithoutMnemonic(action->text());
    const QStringList marked = WithMnemonics(captions);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        QAction* action = entries[i];
        // An unchanged text is not set again, which spares needless change signals each time a
        // menu opens.
        if (action->text() == marked[i])
            continue;
        // The entry of a submenu shows that menu's title, so the title is what gets the mark.
        if (titles && action->menu())
            action->menu()->setTitle(marked[i]);
        else
            action->setText(marked[i]);
    }
}

} // namespace

// Undoes the marking: "&Datei" gives "Datei", "A && B" gives "A & B", and a lone & at the end is
// dropped.
QString WithoutMnemonic(const QString& caption)
{
    QString plain;
    plain.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            if (i + 1 < caption.size() && caption[i + 1] == u'&')
                plain += u'&';
            ++i;
            if (i < caption.size() && caption[i] != u'&')
                plain += caption[i];
            continue;
        }
        plain += caption[i];
    }
    return plain;
}

// Expects plain captions without marks. Each takes its first candidate whose case-folded letter is
// still free: "Speichern" and "Schließen" become "&Speichern" and "S&chließen". A caption whose
// letters are all taken gets no mark but keeps its place in the list.
QStringList WithMnemonics(const QStringList& captions)
{
    QSet<QString> taken;
    QStringList marked;
    for (const QString& caption : captions) {
        qsizetype chosen = -1;
        for (const qsizetype i : Candidates(caption)) {
            const QString key = caption[i].toCaseFolded();
            if (!taken.contains(key)) {
                taken.insert(key);
                chosen = i;
                break;
            }
        }
        QString text;
        for (qsizetype i = 0; i < caption.size(); ++i) {
            if (i == chosen)
                text += u'&';
            text += caption[i];
            // A literal & is doubled, or Qt would read it as a mark.
            if (caption[i] == u'&')
                text += u'&';
        }
        marked << text;
    }
    return marked;
}

// Letters are unique among this menu's own entries only; submenus are not entered here.
void SetMnemonics(QMenu* menu)
{
    Apply(Entries(menu), true);
}

void SetMnemonics(QMenuBar* bar)
{
    Apply(Entries(bar), true);
}

// The letters are chosen again each time the menu is about to show, so captions changed in between
// are covered. The menu is also the connection's context, so the connection ends with it.
void KeepMnemonics(QMenu* menu)
{
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
        SetMnemonics(menu);
        // A submenu added since (the entries of a window) keeps its letters too.
        for (QAction* action : menu->actions())
            if (QMenu* sub = action->menu(); sub && !sub->property("kaveloMnemonics").toBool()) {
                // The property remembers that the submenu is already connected. Without it every
                // opening of the parent would add another connection.
                sub->setProperty("kaveloMnemonics", true);
                KeepMnemonics(sub);
            }
    });
}

} // namespace kavelo
