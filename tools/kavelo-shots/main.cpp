// Renders the program's windows to PNG files, the way the user sees them, without a display:
//   QT_QPA_PLATFORM=offscreen kavelo-shots [--out DIR] [--language 0..4]
// The program's own files are taken from the folder of this executable.
#include "shell/frmsplash.h"
#include "shell/mdiform1.h"
#include "shell/program.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QPixmap>
#include <QTimer>
#include <QToolButton>

#include <cstdio>

using namespace kavelo;

namespace {

bool Save(QWidget* window, const QString& dir, const QString& name)
{
    const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    if (!window->grab().save(path)) {
        std::fprintf(stderr, "kavelo-shots: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

void Settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders the KAVELO windows to PNG files."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("out"), QStringLiteral("Folder for the pictures."), QStringLiteral("dir"),
                      QStringLiteral(".")});
    parser.addOption({QStringLiteral("language"), QStringLiteral("Language button 0 to 4 (0 German)."),
                      QStringLiteral("index"), QStringLiteral("0")});
    parser.process(app);
    const QString out = parser.value(QStringLiteral("out"));
    bool ok = false;
    const int language = parser.value(QStringLiteral("language")).toInt(&ok);
    if (!ok || language < 0 || language > 4) {
        std::fprintf(stderr, "kavelo-shots: --language takes 0 to 4\n");
        return 2;
    }
    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "kavelo-shots: cannot create %s\n", qPrintable(out));
        return 1;
    }

    frmSplash* splash = StartProgram(QCoreApplication::applicationDirPath());
    Settle();
    bool saved = Save(splash, out, QStringLiteral("frmSplash"));
    splash->cmdSprache_Click(language);
    Settle();
    MDIForm1* main = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<MDIForm1*>(w))
            main = m;
    if (!main) {
        std::fprintf(stderr, "kavelo-shots: the main window did not open\n");
        return 1;
    }
    saved = Save(main, out, QStringLiteral("MDIForm1")) && saved;
    return saved ? 0 : 1;
}
