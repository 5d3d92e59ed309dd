// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>

namespace kavelo {

// Window layouts are drawn in twips; at the screen's 96 dots an inch 15 twips make a pixel.
inline constexpr int TwipsPerPixel = 15;

constexpr int px(int twips)
{
    return (twips + TwipsPerPixel / 2) / TwipsPerPixel;
}

constexpr QRect twipsRect(int left, int top, int width, int height)
{
    return {px(left), px(top), px(width), px(height)};
}

} // namespace kavelo
