/*
 * Builds an icon file in memory in two passes. The first checks each picture and encodes it, as
 * PNG at 256 pixels and as a bitmap below that; the second writes the directory, whose offsets
 * need the encoded sizes, and then the data in the same order. An empty result signals bad input.
 */
#include "IcoFile.h"

#include <QBuffer>
#include <QDataStream>

namespace {

constexpr int kLargestSide = 256;
constexpr int kDirectoryBytes = 6;
constexpr int kEntryBytes = 16;
constexpr int kBitmapHeaderBytes = 40;
constexpr quint16 kIconResourceType = 1;
constexpr quint16 kBitsPerPixel = 32;

// A bitmap of the icon: its header says twice the height (the colour rows, then the mask's),
// rows run bottom-up, colours are BGRA with straight alpha, the 1-bit mask marks what is
// fully transparent, each mask row padded to 4 bytes.
QByteArray Bitmap_Entry(const QImage& picture) {
    // This format has straight, not premultiplied, alpha and can be read as QRgb values row by
    // row.
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    const int side = argb.width();
    // Rounds one bit per pixel up to whole 32-bit words: a side of 48 gives (79 / 32) * 4 = 8
    // bytes, though 6 would hold the bits.
    const int maskRowBytes = ((side + 31) / 32) * 4;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // For a side of 48 the height field is 96 and the image size is 48 * 48 * 4 + 8 * 48 = 9600
    // bytes.
    out << quint32(kBitmapHeaderBytes) << qint32(side) << qint32(2 * side) << quint16(1)
        << kBitsPerPixel << quint32(0) << quint32(side * side * 4 + maskRowBytes * side)
        << qint32(0) << qint32(0) << quint32(0) << quint32(0);
    for (int y = side - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < side; ++x) {
            out << quint8(qBlue(row[x])) << quint8(qGreen(row[x])) << quint8(qRed(row[x]))
                << quint8(qAlpha(row[x]));
        }
    }
    for (int y = side - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        QByteArray mask(maskRowBytes, '\0');
        for (int x = 0; x < side; ++x) {
            if (qAlpha(row[x]) == 0) {
                // The leftmost pixel takes the highest bit: x = 10 sets 0x20 in byte 1.
                mask[x / 8] = char(quint8(mask[x / 8]) | (0x80 >> (x % 8)));
            }
        }
        // Raw writing matters: the stream's << operator would put a length in front of the bytes.
        out.writeRawData(mask.constData(), mask.size());
    }
    return bytes;
}

QByteArray Png_Entry(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG");
    return bytes;
}

}  // namespace

QByteArray Ico_File(const QList<QImage>& pictures) {
    QList<QByteArray> entries;
    for (const QImage& picture : pictures) {
        const int side = picture.width();
        // One unsuitable picture rejects the whole set. The upper limit also keeps the side within
        // the directory's single byte, where 256 wraps to 0.
        if (picture.height() != side || side < 1 || side > kLargestSide) {
            return {};
        }
        entries.append(side == kLargestSide ? Png_Entry(picture) : Bitmap_Entry(picture));
    }
    if (entries.isEmpty()) {
        return {};
    }
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << kIconResourceType << quint16(entries.size());
    // The first image follows the directory: with two pictures it starts at 6 + 2 * 16 = 38.
    quint32 offset = kDirectoryBytes + kEntryBytes * entries.size();
    for (int i = 0; i < entries.size(); ++i) {
        const int side = pictures[i].width();
        // A side of 256 is written as 0.
        out << quint8(side % kLargestSide) << quint8(side % kLargestSide) << quint8(0) << quint8(0)
            << quint16(1) << kBitsPerPixel << quint32(entries[i].size()) << offset;
        // Each offset adds the sizes before it, so the loop below must write the entries in this
        // same order.
        offset += entries[i].size();
    }
    for (const QByteArray& entry : entries) {
        out.writeRawData(entry.constData(), entry.size());
    }
    return bytes;
}
