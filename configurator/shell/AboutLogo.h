#pragma once

#include <QPixmap>

// Side of the maker's logo in the About box, in pixels.
constexpr int kLogoPixels = 81;

// The maker's logo, drawn in code: two opposed arrows on a rounded square, the
// converter between two protocols.
QPixmap Maker_Logo();
