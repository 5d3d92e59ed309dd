#include "app/measuringmodes.h"

#include "display/frmdisplay.h"

#include <array>

namespace kavelo {

namespace {

const std::array<MeasuringMode, 1>& Modes()
{
    static const std::array<MeasuringMode, 1> modes{{
        {.menuIndex = 1,
         .measurementMode = 4,
         .title = QStringLiteral("Display"),
         .usesRecordingBoxes = false,
         .enabledOnChoice = {},
         .disabledOnStart = {},
         .enabledOnStop = {},
         .stopsOnPortChange = true,
         .create = [](MainWindowHost& host) -> MeasuringWindow* { return new frmDisplay(host); }},
    }};
    return modes;
}

} // namespace

const MeasuringMode* MeasuringModeOfMenu(int menuIndex)
{
    for (const MeasuringMode& m : Modes())
        if (m.menuIndex == menuIndex)
            return &m;
    return nullptr;
}

const MeasuringMode* MeasuringModeOf(int measurementMode)
{
    for (const MeasuringMode& m : Modes())
        if (m.measurementMode == measurementMode)
            return &m;
    return nullptr;
}

} // namespace kavelo
