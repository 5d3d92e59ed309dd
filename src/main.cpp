// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commandline.h"
#include "app/program.h"
#include "probe/demo.h"

#include <QApplication>
#include <QDateTime>

// Command-line calls that can be answered end before any QApplication exists; otherwise the demo's
// random source is seeded from the clock, and the event loop's result becomes the exit code.
int main(int argc, char** argv)
{
    if (const auto answered = kavelo::AnswerCommandLine(argc, argv))
        return *answered;
    QApplication app(argc, argv);
    kavelo::DemoRandom().seed(std::uint32_t(QDateTime::currentMSecsSinceEpoch()));
    kavelo::StartProgram(kavelo::FileLocations::forExecutable(QCoreApplication::applicationDirPath()));
    return app.exec();
}
