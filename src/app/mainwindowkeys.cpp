// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's keys and its help menu: the standard keys of the menu entries, F5 and
// Shift+F5 (Esc while a measurement runs) for start and stop, Ctrl+1 to 3 for the modes, the
// letters of the menus, F6 between the window's areas, the manual (F1) and "Über KAVELO".
#include "app/aboutdialog.h"
#include "app/mainwindow.h"

#include "common/programtexts.h"
#include "common/texttable.h"
#include "windowparts/mnemonics.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QToolBar>
#include <QUrl>

#include <tuple>

namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// The code of the manual's file name for the active language.
QString manualLanguageCode()
{
    switch (activeLanguage()) {
    case Language::English: return u"en"_s;
    case Language::French: return u"fr"_s;
    case Language::Spanish: return u"es"_s;
    case Language::Italian: return u"it"_s;
    case Language::German: break;
    }
    return u"de"_s;
}

} // namespace

void MainWindow::buildHelpMenu()
{
    m_helpMenu = menuBar()->addMenu(QString());
    m_helpMenu->setObjectName(u"mnuHilfe"_s);
    m_manualAction = m_helpMenu->addAction(QString());
    m_manualAction->setObjectName(u"mnuHandbuch"_s);
    m_helpMenu->addSeparator();
    m_aboutAction = m_helpMenu->addAction(QString());
    m_aboutAction->setObjectName(u"mnuUeber"_s);
    connect(m_manualAction, &QAction::triggered, this, &MainWindow::openManual);
    connect(m_aboutAction, &QAction::triggered, this, &MainWindow::openAbout);
}

void MainWindow::setUpKeys()
{
    // Entries of the menu bar: their keys work wherever the main window has the focus, the
    // side menu and the child windows included.
    // The desktop's own keys for these, with every binding the platform has for them; where it
    // has none (Quit outside KDE and GNOME), the usual one.
    const std::tuple<QAction*, QKeySequence::StandardKey, QKeySequence> standard[] = {
        {m_openAction, QKeySequence::Open, QKeySequence(Qt::CTRL | Qt::Key_O)},
        {m_saveAction, QKeySequence::Save, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {m_printAction, QKeySequence::Print, QKeySequence(Qt::CTRL | Qt::Key_P)},
        {m_quitAction, QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {m_copyAction, QKeySequence::Copy, QKeySequence(Qt::CTRL | Qt::Key_C)},
        {m_manualAction, QKeySequence::HelpContents, QKeySequence(Qt::Key_F1)},
    };
    for (const auto& [action, key, usual] : standard) {
        const QList<QKeySequence> bindings = QKeySequence::keyBindings(key);
        action->setShortcuts(bindings.isEmpty() ? QList<QKeySequence>{usual} : bindings);
    }
    const std::pair<QAction*, QKeySequence> own[] = {
        {m_displayAction, QKeySequence(Qt::CTRL | Qt::Key_1)},
        {m_recordingAction, QKeySequence(Qt::CTRL | Qt::Key_2)},
        {m_gridAction, QKeySequence(Qt::CTRL | Qt::Key_3)},
        {m_startAction, QKeySequence(Qt::Key_F5)},
        {m_stopAction, QKeySequence(Qt::SHIFT | Qt::Key_F5)},
        {m_archiveAction, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A)},
    };
    for (const auto& [action, key] : own)
        action->setShortcut(key);

    // Esc is Stop only while a measurement runs: otherwise it is left to whatever else uses it.
    m_stopKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_stopKey->setObjectName(u"keyStop"_s);
    m_stopKey->setContext(Qt::WindowShortcut);
    m_stopKey->setEnabled(false);
    connect(m_stopKey, &QShortcut::activated, m_stopAction, [this] {
        if (m_stopAction->isEnabled() && !m_startAction->isEnabled())
            m_stopAction->trigger();
    });

    for (const auto& area :
         {std::pair{QKeySequence(Qt::Key_F6), 1}, std::pair{QKeySequence(Qt::SHIFT | Qt::Key_F6), -1}}) {
        auto* shortcut = new QShortcut(area.first, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, step = area.second] { focusNextArea(step); });
    }

    for (QMenu* menu : {m_fileMenu, m_editMenu, m_measureMenu, m_extrasMenu, m_helpMenu})
        keepMnemonics(menu);
}

namespace {

// The first field of `area` that Tab would stop at; null when it has none.
QWidget* firstField(QWidget* area)
{
    for (QWidget* w = area->nextInFocusChain(); w && w != area; w = w->nextInFocusChain()) {
        if (!area->isAncestorOf(w))
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled())
            return w;
    }
    return nullptr;
}

} // namespace

void MainWindow::focusNextArea(int step)
{
    QList<QWidget*> areas{m_toolBar};
    if (QMdiSubWindow* child = m_mdiArea->activeSubWindow(); child && child->widget())
        areas << child->widget();
    if (m_panelDock && m_panelDock->isVisible() && m_panelDock->widget())
        areas << m_panelDock->widget();
    const QWidget* focused = QApplication::focusWidget();
    qsizetype current = -1;
    for (qsizetype i = 0; i < areas.size(); ++i)
        if (focused && (areas[i] == focused || areas[i]->isAncestorOf(focused)))
            current = i;
    for (qsizetype n = 1; n <= areas.size(); ++n) {
        const qsizetype next =
            ((current < 0 ? (step > 0 ? -1 : 0) : current) + step * n + areas.size() * 2) % areas.size();
        QWidget* area = areas[next];
        if (QWidget* field = firstField(area)) {
            field->setFocus(Qt::TabFocusReason);
            return;
        }
        if (area != m_toolBar) {
            // A window without fields (the display): the keys then go to it.
            area->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void MainWindow::updateStopKey()
{
    // Start is off and Stop on exactly while a measurement runs.
    if (m_stopKey)
        m_stopKey->setEnabled(m_stopAction->isEnabled() && !m_startAction->isEnabled());
}

void MainWindow::applyHelpTexts()
{
    // "Hilfe" rather than "?": a word takes a letter (Alt+H) and a screen reader says it.
    m_helpMenu->setTitle(text(TextId::HelpMenu));
    m_manualAction->setText(text(TextId::ManualMenu));
    m_aboutAction->setText(text(TextId::AboutMenu));
    setMnemonics(menuBar());
}

void MainWindow::openManual()
{
    const QString manual = m_env.files.manual(manualLanguageCode());
    if (manual.isEmpty()) {
        QStringList folders;
        for (const QString& folder : m_env.files.manualFolders())
            folders << QDir::toNativeSeparators(folder);
        showNotice(textOrDesign(TextId::ManualMissing).arg(folders.join(u", "_s)));
        return;
    }
    const QUrl url = QUrl::fromLocalFile(manual);
    const bool opened = m_env.openUrl ? m_env.openUrl(url) : QDesktopServices::openUrl(url);
    if (!opened)
        showNotice(textOrDesign(TextId::ManualNotOpened).arg(QDir::toNativeSeparators(manual)));
}

void MainWindow::openAbout()
{
    auto* dialog = new AboutDialog(m_env.files, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

} // namespace kavelo
