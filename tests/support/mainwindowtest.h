// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The main window as the mode tests open it: on a test's program folder, clock and printer.

#include "simprobe.h"
#include "testtexts.h"

#include "app/mainwindow.h"
#include "common/settingsinforce.h"
#include "common/texttable.h"
#include "windowparts/settingsbar.h"

#include <QComboBox>
#include <QPrinter>

#include <functional>
#include <memory>

// Sets the shared state as a fresh program has it before a mode is chosen: German texts and number
// format, no connection test. The factors are the shipped file's (1 for every axis, range and
// filter) that the program folder of programDir() holds.
inline void freshProgramState()
{
    testTexts().activateDesignTexts();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

using TestPrinter = std::function<std::unique_ptr<QPrinter>(QString* why)>;

// Returns a main window loaded and shown, with the given serial devices; nothing ends the
// program.
inline std::unique_ptr<kavelo::MainWindow> loadedMainWindow(const QString& programDir,
                                                            const kavelo::SerialDeviceMap& devices,
                                                            std::function<QDateTime()> clock, TestPrinter printer)
{
    kavelo::MainWindowEnvironment env;
    env.files = programDir;
    env.devices = devices;
    env.clock = std::move(clock);
    env.endProgram = [] {};
    env.printer = std::move(printer);
    auto w = std::make_unique<kavelo::MainWindow>(env);
    w->load();
    w->show();
    return w;
}

// Returns a main window with the simulated probe started (battery 4.80 V) and bound to COM7,
// which the port box selects; null when the simulator does not come up.
inline std::unique_ptr<kavelo::MainWindow> probeMainWindow(SimProbe& sim, const QString& programDir,
                                                           std::function<QDateTime()> clock, TestPrinter printer)
{
    if (!sim.start({QStringLiteral("--battery"), QStringLiteral("480")}))
        return nullptr;
    auto w = loadedMainWindow(
        programDir,
        kavelo::SerialDeviceMap({{QStringLiteral("\\Device\\Serial6"), QStringLiteral("COM7"), sim.devicePath()}}),
        std::move(clock), std::move(printer));
    w->settingsBar()->portBox()->setCurrentIndex(1);
    return w;
}
