#pragma once

#include <QPixmap>

// Side of the maker's logo in the About box, in pixels.
constexpr int kLogoPixels = 81;

// The maker's logo (the programs' picture) at the About box's size.
QPixmap Maker_Logo();
