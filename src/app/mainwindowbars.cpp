// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's toolbar, side menu and status bar.
#include "app/mainwindow.h"

#include "app/artwork.h"
#include "app/commanddispatch.h"
#include "app/measuringmodes.h"
#include "common/programtexts.h"
#include "windowparts/fittext.h"
#include "windowparts/formscaling.h"

#include "calibration/factorfile.h"
#include "calibration/factors.h"
#include "common/portdiscovery.h"
#include "common/texttable.h"
#include "display/displaywindow.h"
#include "findings/assessmentchoice.h"
#include "measurement/measurementcycle.h"
#include "output/picturefile.h"
#include "output/printcopy.h"
#include "platform/textid.h"
#include "probe/commands.h"
#include "probe/portselection.h"
#include "probe/probelink.h"
#include "service/calibrationeditor.h"
#include "service/connectiontestwindow.h"
#include "service/diagnosispanel.h"
#include "visit/visitdialog.h"
#include "widgets/clicklabel.h"
#include "windowparts/measuringwindow.h"
#include "windowparts/settingsbar.h"
#include "windowparts/settingsfile.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <optional>
#include <tuple>
#include <utility>
namespace kavelo {

using namespace Qt::StringLiterals;

namespace {

// Builds the three fixed bars around the main window's child area, each in a method that creates
// the widgets once, names them and stores them in members. Captions are left empty here, apart
// from the version in the last panel, so texts can follow the chosen language. The toolbar hands
// its clicks to m_commands, while side-menu clicks go through runSideMenuCommand with the command
// of their entry. Side-menu entries and status panels are kept in arrays under the same one-based
// numbers as their object names, and nameForScreenReader relies on that numbering.
constexpr int SideMenuWidth = 124;

} // namespace

// m_bar and m_commands must exist before this runs: the settings boxes are taken from the first
// and the button signals are connected to the second.
void MainWindow::buildToolbar()
{
    m_toolBar = addToolBar(QString());
    m_toolBar->setObjectName(u"Toolbar1"_s);
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setIconSize(QSize(24, 24));
    // The actions start without text, so a button shows only its picture. nameForScreenReader
    // later reads each action's tooltip, which therefore has to be set before that call.
    auto button = [this](const char* key, ToolbarPicture picture) {
        QAction* a = m_toolBar->addAction(QIcon(toolbarImage(picture)), QString());
        a->setObjectName(QString::fromLatin1(key));
        return a;
    };
    m_quitButton = button("tlbEnd", ToolbarPicture::End);
    m_toolBar->addSeparator();
    m_openButton = button("tlbReplay", ToolbarPicture::Open);
    m_saveButton = button("tlbSpeichern", ToolbarPicture::Save);
    m_printButton = button("tlbDrucken", ToolbarPicture::Print);
    m_toolBar->addSeparator();
    m_toolBar->addSeparator();
    // addWidget hands each box over to the toolbar, which becomes its owner; m_bar goes on using
    // the same boxes. AdjustToContents lets a box grow when longer entries are put into it.
    for (QComboBox* box : m_bar->boxes()) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        m_toolBar->addWidget(box);
    }
    connect(m_quitButton, &QAction::triggered, m_commands, &CommandDispatch::exitProgram);
    connect(m_printButton, &QAction::triggered, m_commands, &CommandDispatch::printWindow);
    connect(m_openButton, &QAction::triggered, m_commands, &CommandDispatch::openMeasurement);
    connect(m_saveButton, &QAction::triggered, m_commands, &CommandDispatch::saveMeasurement);
}

// Stacks the heading, six entries, the battery warning and the logo in one column. Every entry is
// a small widget with a picture above its caption, plus a frame that belongs to no layout.
void MainWindow::buildSideMenu()
{
    // Created without a parent, so whatever takes the widget into the window also becomes its
    // owner.
    m_sideMenu = new QWidget;
    m_sideMenu->setObjectName(u"Picture4"_s);
    m_sideMenu->setFixedWidth(SideMenuWidth);
    m_sideMenu->setAttribute(Qt::WA_StyledBackground);
    // The selector uses the object name, so the gradient stays on the menu itself and is not
    // inherited by the entries and labels in it.
    m_sideMenu->setStyleSheet(u"#Picture4 { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                              "stop:0 #dfe6f0, stop:1 #c8d2e0); }"_s);
    auto* column = new QVBoxLayout(m_sideMenu);
    column->setContentsMargins(6, 8, 6, 8);
    column->setSpacing(4);

    m_measureHeading = new QPushButton(m_sideMenu);
    m_measureHeading->setObjectName(u"Command1"_s);
    column->addWidget(m_measureHeading);
    column->addSpacing(6);

    // Entry 2 has no command: it stays hidden.
    const std::tuple<int, SideMenuPicture, std::optional<SideMenuCommand>> pictures[] = {
        {1, SideMenuPicture::Display, SideMenuCommand::Display},     {2, SideMenuPicture::Recording, std::nullopt},
        {3, SideMenuPicture::Recording, SideMenuCommand::Recording}, {4, SideMenuPicture::Grid, SideMenuCommand::Grid},
        {5, SideMenuPicture::Start, SideMenuCommand::Start},         {6, SideMenuPicture::Stop, SideMenuCommand::Stop}};
    for (const auto& [i, picture, command] : pictures) {
        auto* entry = new QWidget(m_sideMenu);
        entry->setObjectName(u"entryMenu_%1"_s.arg(i));
        auto* stack = new QVBoxLayout(entry);
        // The margin of 3 pixels leaves room for the frame's border of 2 around the picture and
        // caption.
        stack->setContentsMargins(3, 3, 3, 3);
        stack->setSpacing(1);

        auto* frame = new QFrame(entry);
        frame->setObjectName(u"shpMenu_%1"_s.arg(i));
        frame->setStyleSheet(u"#shpMenu_%1 { border: 2px solid #000080; border-radius: 4px; }"_s.arg(i));
        // The frame shares the entry's area with the picture and caption, so it must let the mouse
        // through to them.
        frame->setAttribute(Qt::WA_TransparentForMouseEvents);
        frame->hide();

        auto* image = new ClickLabel(entry);
        image->setObjectName(u"imgMenu_%1"_s.arg(i));
        image->setPixmap(sideMenuImage(picture));
        image->setAlignment(Qt::AlignCenter);
        image->setCursor(Qt::PointingHandCursor);
        image->installEventFilter(this);
        // Entry 2 holds no command, and reading an empty optional is undefined, hence the test.
        // The command is copied into the lambda because the table is a local array that is gone
        // when a click arrives.
        if (command)
            connect(image, &ClickLabel::clicked, this, [this, c = *command] { runSideMenuCommand(c); });

        // The caption is part of the entry: a user clicks the word as often as the picture.
        auto* caption = new ClickLabel(entry);
        caption->setObjectName(u"lblMenu_%1"_s.arg(i));
        caption->setCursor(Qt::PointingHandCursor);
        caption->installEventFilter(this);
        if (command)
            connect(caption, &ClickLabel::clicked, this, [this, image, c = *command] {
                // Disabling the picture does not disable the caption, which would still report
                // clicks. Asking the picture keeps both halves of an entry in step.
                if (image->isEnabled())
                    runSideMenuCommand(c);
            });
        caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // Long words in some languages have to wrap: of the 124 pixels, the column margins take 12
        // and the entry margins 6, which leaves 106 for the caption.
        caption->setWordWrap(true);
        QFont bold = caption->font();
        bold.setBold(true);
        caption->setFont(bold);

        stack->addWidget(image);
        stack->addWidget(caption);
        entry->installEventFilter(this); // keeps the frame around the entry when it resizes
        column->addWidget(entry);

        // Slots 1 to 6 are filled, entry 2 included, so the number of an entry is also its index.
        // Slot 0 is not used, and loops over these arrays start at 1.
        m_sideMenuImages[std::size_t(i)] = image;
        m_sideMenuCaptions[std::size_t(i)] = caption;
        m_sideMenuFrames[std::size_t(i)] = frame;
        if (i == 2)
            entry->hide(); // "Kurzzeitaufzeichnung": no function
    }

    column->addSpacing(6);
    m_batteryLabel = new QLabel(m_sideMenu);
    m_batteryLabel->setObjectName(u"lblBatt"_s);
    m_batteryLabel->setAlignment(Qt::AlignCenter);
    m_batteryLabel->setWordWrap(true);
    m_batteryLabel->setStyleSheet(u"color: #ff0000; font-weight: bold;"_s);
    // While hidden, the label takes no room in the column, so the entries above it do not move
    // when the warning appears.
    m_batteryLabel->hide();
    column->addWidget(m_batteryLabel);
    // The stretch takes up the spare height and so holds the logo at the bottom edge.
    column->addStretch(1);

    auto* logo = new QLabel(m_sideMenu);
    logo->setObjectName(u"imgLogo"_s);
    // The 12 are the column's left and right margins of 6 each, which gives a logo 112 pixels
    // wide. Change both together.
    logo->setPixmap(programLogo(SideMenuWidth - 12));
    logo->setAlignment(Qt::AlignCenter);
    column->addWidget(logo);
}

void MainWindow::buildStatusBar()
{
    m_statusBar = statusBar();
    m_statusBar->setObjectName(u"StatusBar1"_s);
    m_statusBar->setSizeGripEnabled(false);
    // Widths that hold the longest text each panel gets.
    const int widths[] = {0, 90, 80, 170, 60, 60, 60, 100, 0};
    // Panels count from 1, so the first width is a placeholder for index 0. The last width is 0 as
    // well: panel 8 gets no minimum and lives on the stretch. The other seven need at least 620
    // pixels together.
    for (int i = 1; i <= 8; ++i) {
        auto* label = new QLabel;
        label->setObjectName(u"Panel_%1"_s.arg(i));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setContentsMargins(4, 0, 4, 0);
        if (widths[i] > 0)
            label->setMinimumWidth(widths[i]);
        // Permanent widgets are not covered by temporary status messages. The status bar becomes
        // the label's owner, and only panel 8 has a stretch factor, so it alone takes extra width.
        m_statusBar->addPermanentWidget(label, i == 8 ? 1 : 0);
        m_panels[std::size_t(i)] = label;
    }
    m_panels[8]->setText(u"KAVELO 2.2"_s);
    // The panel takes the room left and never widens the window, whatever was saved where.
    m_panels[8]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

} // namespace kavelo
