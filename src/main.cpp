// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commandline.h"
#include "app/mainwindow.h"
#include "app/program.h"

#include <QApplication>
#include <QDateTime>

// Answers the command line first and returns its exit code if that settles the call; otherwise it
// creates the application, starts the program and runs the event loop.
int main(int argc, char** argv)
{
    if (const auto answered = kavelo::answerCommandLine(argc, argv))
        return *answered;
    QApplication app(argc, argv);
    kavelo::MainWindowEnvironment environment;
    environment.files = kavelo::FileLocations::forExecutable(QCoreApplication::applicationDirPath());
    // The time in milliseconds is cut to its low 32 bits, so starts at different moments normally
    // get different seeds.
    environment.demoSeed = std::uint32_t(QDateTime::currentMSecsSinceEpoch());
    kavelo::TextTable texts;
    kavelo::startProgram(environment, texts);
    return app.exec();
}
