// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commandline.h"
#include "app/program.h"
#include "probe/demo.h"

#include <QApplication>
#include <QDateTime>

int main(int argc, char** argv)
{
    if (const auto answered = kavelo::answerCommandLine(argc, argv))
        return *answered;
    QApplication app(argc, argv);
    kavelo::demoRandom().seed(std::uint32_t(QDateTime::currentMSecsSinceEpoch()));
    kavelo::TextTable texts;
    kavelo::startProgram(kavelo::FileLocations::forExecutable(QCoreApplication::applicationDirPath()), texts);
    return app.exec();
}
