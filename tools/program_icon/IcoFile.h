#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

// The bytes of a Windows icon file (.ico) holding the given square pictures, 1 to 256
// pixels a side: 32-bit device-independent bitmaps with their transparency mask, and the
// 256-pixel picture PNG-compressed, as Windows' own icons are stored. Empty when a picture
// is not square or is outside those sides.
QByteArray Ico_File(const QList<QImage>& pictures);
