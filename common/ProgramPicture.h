#pragma once

#include <QIcon>
#include <QImage>

// The programs' picture, the maker's logo: two opposed arrows on a rounded square, the
// converter between two protocols. Drawn in code at any side, in pixels.
QImage Program_Picture(int pixels);

// Sides of the program icon's pictures, in pixels: those of the .ico files built into the
// programs and of the window icon.
inline constexpr int kIconSizes[] = {16, 20, 24, 32, 40, 48, 64, 128, 256};

// The program icon with a picture of each of kIconSizes; the windows' icon on every platform.
QIcon Program_Icon();
