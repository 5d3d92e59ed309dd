// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

namespace kavelo {

// Answers `kavelo --help` and `kavelo --version` on standard output: the exit code when the
// arguments ask for one of them, nothing when the program is to start. Called before any
// window or application object exists, so it works without a display.
std::optional<int> answerCommandLine(int argc, const char* const* argv);

} // namespace kavelo
