#include "app/program.h"

#include "app/frmsplash.h"
#include "app/mdiform1.h"

#include <QApplication>

namespace kavelo {

frmSplash* StartProgram(const FileLocations& files)
{
    auto* splash = new frmSplash(files);
    splash->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(splash, &frmSplash::showMainWindow, [files](const QString& notice) {
        MainWindowEnvironment environment;
        environment.files = files;
        auto* window = new MDIForm1(std::move(environment));
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->MDIForm_Load();
        window->show();
        if (!notice.isEmpty())
            window->showNotice(notice);
        window->showNotices();
    });
    splash->show();
    return splash;
}

MDIForm1* ProgramMainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<MDIForm1*>(w))
            return m;
    return nullptr;
}

} // namespace kavelo
