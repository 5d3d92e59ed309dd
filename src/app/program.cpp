// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program.h"

#include "app/commanddispatch.h"
#include "app/mainwindow.h"
#include "app/startwindow.h"
#include "widgets/formelements.h"
#include "widgets/screenreader.h"

#include <QApplication>

namespace kavelo {

StartWindow* startProgram(const FileLocations& files, TextTable& texts)
{
    MainWindowEnvironment environment;
    environment.files = files;
    return startProgram(environment, texts);
}

StartWindow* startProgram(const MainWindowEnvironment& environment, TextTable& texts)
{
    installTextTable(&texts);
    useProgramFont();
    // Before any window: a screen reader then meets every clickable picture as a button.
    installScreenReaderSupport();
    auto* splash = new StartWindow(environment.files, texts);
    splash->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(splash, &StartWindow::showMainWindow, [environment](const QString& notice) {
        auto* window = new MainWindow(environment);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->load();
        window->show();
        if (!notice.isEmpty())
            window->showNotice(notice);
        window->showNotices();
        // Once the window is up: the question waits for the user in a loop of its own.
        QMetaObject::invokeMethod(
            window, [window] { window->commands().offerLeftRecording(); }, Qt::QueuedConnection);
    });
    splash->show();
    return splash;
}

MainWindow* programMainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<MainWindow*>(w))
            return m;
    return nullptr;
}

} // namespace kavelo
