// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>

namespace kavelo {

// Window layouts are drawn in twips; at the screen's 96 dots an inch 15 twips make a pixel.
inline constexpr int TwipsPerPixel = 15;

constexpr int Px(int twips)
{
    return (twips + TwipsPerPixel / 2) / TwipsPerPixel;
}

constexpr QRect TwipsRect(int left, int top, int width, int height)
{
    return {Px(left), Px(top), Px(width), Px(height)};
}

} // namespace kavelo
