// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace kavelo {

// Marks the upper halves of the CPU's wide vector registers unused. Qt's drawing code (its AVX
// paths) leaves them in use; until they are cleared, every 128-bit vector or floating-point
// instruction of ours carries a dependency on them, and a tight loop of such instructions runs
// at half its speed or less. Call it before such a loop that follows painting. Does nothing on
// a CPU without AVX or another architecture.
void clearUpperVectorState();

} // namespace kavelo
