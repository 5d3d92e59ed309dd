// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace kavelo {

// The underlined letters of menus and their entries (Alt+D opens "Datei", then a letter chooses
// an entry). The language files hold captions without them, so they are chosen here, for every
// language alike: each caption takes the first letter of its first word that no caption before
// it in the same menu took, then the first letters of its other words, then any other of its
// letters or digits (letters of A to Z before others). A caption with no free letter left takes
// one from a caption above it that can move to another of its own letters; only when no such
// move exists does it have none. The letters are case-blind: "D" and "d" are the same key.

// Returns a caption as Qt shows it, without its mnemonic: "&Datei" gives "Datei", "A && B" gives
// "A & B".
QString withoutMnemonic(const QString& caption);

// Returns the captions of one menu, in their order, with the letter of each marked by "&" (and
// a "&" of the caption itself doubled, so that it is shown as it is).
QStringList withMnemonics(const QStringList& captions);

// Returns the visible entries of a menu or the menu bar that have a caption: the ones that get a
// letter.
QList<QAction*> menuEntries(const QWidget* menu);

// Gives the menu's visible entries (separators aside) their letters, from their captions as
// they are now.
void setMnemonics(QMenu* menu);
// Does the same for the menus of the menu bar.
void setMnemonics(QMenuBar* bar);
// Gives the entries of `menu` (and of its submenus) their letters each time it opens: their
// captions may change with the language and the entries with the open window. Connect after
// whatever fills the menu as it opens.
void keepMnemonics(QMenu* menu);

} // namespace kavelo
