// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowparts/mnemonics.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

#include <algorithm>
#include <functional>
#include <vector>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// The places of the caption's letters in the order they are tried as its key.
std::vector<qsizetype> mnemonicCandidates(const QString& caption)
{
    // Word starts and the other letters are collected apart, so that a later word's first letter
    // is tried before a letter inside the first word.
    std::vector<qsizetype> starts;
    std::vector<qsizetype> others;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (!caption[i].isLetterOrNumber())
            continue;
        const bool wordStart = i == 0 || !caption[i - 1].isLetterOrNumber();
        (wordStart ? starts : others).push_back(i);
    }
    // For "Über uns" this gives 0, 5, 1, 2, 3, 6, 7. The stable partition then moves only place 0
    // (Ü, above 127) to the end and keeps word starts ahead of inner letters in each half.
    std::vector<qsizetype> order = starts;
    order.insert(order.end(), others.begin(), others.end());
    // Letters a keyboard of every language has come first; umlauts and accents after them.
    std::stable_partition(order.begin(), order.end(), [&caption](qsizetype i) { return caption[i].unicode() < 128; });
    return order;
}

// Strips the marks set earlier and chooses all letters afresh, so running it again on unchanged
// captions gives the same letters. Entries, captions and marked texts share one index.
void apply(const QList<QAction*>& entries, bool titles)
{
    QStringList captions;
    for (const QAction* action : entries)
        captions << withoutMnemonic(action->text());
    const QStringList marked = withMnemonics(captions);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        QAction* action = entries[i];
        if (action->text() == marked[i])
            continue;
        // The caption of an entry that opens a submenu is the submenu's title, so it is set there.
        if (titles && action->menu())
            action->menu()->setTitle(marked[i]);
        else
            action->setText(marked[i]);
    }
}

} // namespace

// Hidden entries are left out so that they do not use up a letter a visible one could have.
QList<QAction*> menuEntries(const QWidget* menu)
{
    QList<QAction*> entries;
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && action->isVisible() && !action->text().isEmpty())
            entries << action;
    return entries;
}

QString withoutMnemonic(const QString& caption)
{
    QString plain;
    plain.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            // For "&&" this adds the one "&" to be shown. The step below then moves to the second
            // "&", which the next check leaves out, so the pair gives exactly one.
            if (i + 1 < caption.size() && caption[i + 1] == u'&')
                plain += u'&';
            ++i;
            // A lone "&" is dropped and the character after it kept; at the end of the caption
            // there is none, so only the "&" goes.
            if (i < caption.size() && caption[i] != u'&')
                plain += caption[i];
            continue;
        }
        plain += caption[i];
    }
    return plain;
}

// Works in two passes: a greedy one in caption order, then moves along paths for the captions left
// over. With "Ab" and "A", the first takes "a" and the second finds nothing; the second pass moves
// the first to "b", giving "A&b" and "&A".
QStringList withMnemonics(const QStringList& captions)
{
    std::vector<std::vector<qsizetype>> candidates;
    for (const QString& caption : captions)
        candidates.push_back(mnemonicCandidates(caption));
    const auto keyOf = [&captions](std::size_t caption, qsizetype place) {
        return captions[qsizetype(caption)][place].toCaseFolded();
    };
    // A place of -1 means no letter; it matches no index in the marking loop below, so such a
    // caption gets no mark.
    std::vector<qsizetype> chosen(std::size_t(captions.size()), -1);
    // The reverse of `chosen`: which caption holds a key. Both must change together.
    QHash<QChar, std::size_t> owner;
    // Each caption in its order takes its first free letter.
    for (std::size_t c = 0; c < chosen.size(); ++c) {
        for (const qsizetype place : candidates[c]) {
            if (!owner.contains(keyOf(c, place))) {
                owner.insert(keyOf(c, place), c);
                chosen[c] = place;
                break;
            }
        }
    }
    // A caption left without one takes a letter from a caption that can move to another of its
    // own (a path of such moves, as far as it goes).
    const std::function<bool(std::size_t, QSet<QChar>&)> take = [&](std::size_t c, QSet<QChar>& tried) {
        for (const qsizetype place : candidates[c]) {
            const QChar key = keyOf(c, place);
            if (tried.contains(key))
                continue;
            // The set is shared by the whole path, so a key is looked at once and the recursion
            // ends even where captions hold each other's letters.
            tried.insert(key);
            // When the inner call succeeds, the former owner already has its new key, so
            // overwriting the entry leaves one caption per key. When it fails, `owner` and
            // `chosen` are unchanged.
            if (!owner.contains(key) || take(owner.value(key), tried)) {
                owner.insert(key, c);
                chosen[c] = place;
                return true;
            }
        }
        return false;
    };
    for (std::size_t c = 0; c < chosen.size(); ++c) {
        if (chosen[c] < 0) {
            QSet<QChar> tried;
            take(c, tried);
        }
    }

    QStringList marked;
    for (std::size_t c = 0; c < chosen.size(); ++c) {
        const QString& caption = captions[qsizetype(c)];
        QString text;
        for (qsizetype i = 0; i < caption.size(); ++i) {
            // Places count in the unmarked caption, so the comparison uses `i` and not the length
            // of the growing text.
            if (i == chosen[c])
                text += u'&';
            text += caption[i];
            if (caption[i] == u'&')
                text += u'&';
        }
        marked << text;
    }
    return marked;
}

void setMnemonics(QMenu* menu)
{
    apply(menuEntries(menu), true);
}

void setMnemonics(QMenuBar* bar)
{
    apply(menuEntries(bar), true);
}

void keepMnemonics(QMenu* menu)
{
    // The menu is also the context object, so the connection ends with it.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
        setMnemonics(menu);
        // A submenu added since (the entries of a window) keeps its letters too.
        for (QAction* action : menu->actions())
            if (QMenu* sub = action->menu(); sub && !sub->property("kaveloMnemonics").toBool()) {
                // The property is set before connecting, so later openings of the parent do not
                // connect the submenu again.
                sub->setProperty("kaveloMnemonics", true);
                keepMnemonics(sub);
            }
    });
}

} // namespace kavelo
