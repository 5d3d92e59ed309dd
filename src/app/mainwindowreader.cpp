// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader says for the main window's own elements; the child windows name theirs.
#include "app/mainwindow.h"

#include "common/readertexts.h"
#include "common/texttable.h"
#include "widgets/clicklabel.h"
#include "widgets/screenreader.h"
#include "windowparts/settingsbar.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>

namespace kavelo {

using namespace Qt::StringLiterals;

void MainWindow::nameForScreenReader()
{
    // Each side-menu picture is a button named by the caption under it.
    for (std::size_t i = 1; i < m_sideMenuImages.size(); ++i)
        if (m_sideMenuImages[i] && m_sideMenuCaptions[i])
            setScreenReaderName(m_sideMenuImages[i], m_sideMenuCaptions[i]->text());
    if (auto* logo = m_sideMenu->findChild<QLabel*>(u"imgLogo"_s))
        setScreenReaderName(logo, u"KAVELO"_s);

    // The toolbar's picture buttons and the settings bar's boxes by their tooltips.
    for (QAction* action : {m_quitButton, m_openButton, m_saveButton, m_printButton})
        if (QWidget* button = m_toolBar->widgetForAction(action))
            setScreenReaderName(button, action->toolTip());
    for (QComboBox* box : m_bar->boxes())
        setScreenReaderName(box, box->toolTip());

    // The status bar's panels say what their value is: date, time, the probe's status code,
    // the three raw channel readings, the battery, the program version.
    const std::pair<int, TextId> panels[] = {
        {1, TextId::DatePanelTip}, {2, TextId::TimePanelTip}, {3, TextId::StatusCode}, {4, TextId::XChannel},
        {5, TextId::YChannel},     {6, TextId::ZChannel},     {7, TextId::Battery},    {8, TextId::ProgramVersion}};
    for (const auto& [number, textId] : panels)
        nameValueForScreenReader(m_panels[std::size_t(number)], text(textId));
}

} // namespace kavelo
