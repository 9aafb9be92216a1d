#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <cstdint>
#include <vector>

#include "image/DeviceImage.h"
#include "support/TestFiles.h"

// Test helpers for the image tests: parameter files and byte comparisons.

using KeyValues = QList<QPair<QString, QString>>;

// Writes a parameter file holding exactly `values` under the record element.
inline void Write_Par_Gen(const QString& path, const KeyValues& values) {
    QByteArray xml = "<Par_Gen>\n";
    for (const auto& [key, text] : values) {
        xml += "  <" + key.toUtf8() + ">" + text.toUtf8() + "</" + key.toUtf8() + ">\n";
    }
    xml += "</Par_Gen>\n<!--SW_VERSION = 2.001-->\n";
    Write_File(path, xml);
}

// `length` bytes of `bytes` from `offset`, for comparing with QByteArray::fromHex.
template <typename Container>
QByteArray Slice(const Container& bytes, std::size_t offset, std::size_t length) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()) + offset,
                      static_cast<qsizetype>(length));
}

// The default device image as the device expects it, checksum included, written out
// byte by byte rather than from the layout table.
inline QByteArray Default_Device_Image_Bytes() {
    QByteArray image(2048, '\0');
    image.replace(0x000, 16, QByteArray::fromHex("90D00300 90D00300 00000000 80250000"));
    image.replace(0x028, 20, QByteArray::fromHex("C0A802CD FFFFFF00 FFFFFFFF 1027 1127 1127 0000"));
    image.replace(0x1B4, 8, QByteArray(8, '\x08'));
    image.replace(0x7FC, 4, QByteArray::fromHex("820D0000"));
    return image;
}
