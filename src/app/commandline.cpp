// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commandline.h"

#include "programversion.h"

#include <cstdio>
#include <cstring>

namespace kavelo {

namespace {

// Answers the two options that need no window, the help text and the version, before anything else
// starts. answerCommandLine() returns exit code 0 once it has printed one of them and an empty
// value otherwise, which tells the caller to go on.
constexpr const char* Usage = R"(Usage: kavelo [--help] [--version] [Qt options]

Desktop software for a three-axis electric field probe on a serial port
(2400 baud): it shows the field strength and its three axes, records them over
time, measures a grid of nine points, and edits the probe's calibration factors.
Without a probe it runs in a demo mode with simulated values. The program opens
with a start window that chooses the language of its texts.

Options:
  -h, --help     show this text and end
  --version      show the version and end

Qt's own options, such as -platform offscreen or -style NAME, are passed to Qt.
)";

} // namespace

std::optional<int> answerCommandLine(int argc, const char* const* argv)
{
    // Starts at 1, as argv[0] is the program's name. The first match wins: `--version --help`
    // prints the version only. Other arguments are passed over without a message.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::fputs("kavelo " KAVELO_VERSION "\n" KAVELO_VERSION_NOTICE, stdout);
            return 0;
        }
    }
    return std::nullopt;
}

} // namespace kavelo
