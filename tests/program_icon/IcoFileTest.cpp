#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

#include "IcoFile.h"
#include "common/ProgramPicture.h"

namespace {

QList<QImage> Program_Pictures() {
    QList<QImage> pictures;
    for (const int side : kIconSizes) pictures.append(Program_Picture(side));
    return pictures;
}

quint16 U16(const QByteArray& bytes, int at) {
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}
quint32 U32(const QByteArray& bytes, int at) {
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

}  // namespace

// Read back by an independent reader (Qt's own), every picture comes out at its size with
// the same pixels: catches a wrong directory, rows upside down, or red and blue swapped.
TEST(IcoFile, ReadsBackEveryPictureUnchanged) {
    const QList<QImage> pictures = Program_Pictures();
    QByteArray bytes = Ico_File(pictures);
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "ico");
    ASSERT_EQ(reader.imageCount(), pictures.size());
    for (const QImage& expected : pictures) {
        SCOPED_TRACE(expected.width());
        const QImage read = reader.read();
        ASSERT_EQ(read.size(), expected.size()) << reader.errorString().toStdString();
        EXPECT_EQ(read.convertToFormat(QImage::Format_ARGB32),
                  expected.convertToFormat(QImage::Format_ARGB32));
        reader.jumpToNextImage();
    }
}

// What Windows reads itself: the directory's sizes (256 written as 0), entries that lie
// one after the other inside the file, the PNG form only for 256 pixels, and a mask that
// marks the transparent corner of a bitmap but not its opaque middle.
TEST(IcoFile, DirectoryAndMaskAsWindowsReadsThem) {
    const QList<QImage> pictures = Program_Pictures();
    const QByteArray bytes = Ico_File(pictures);
    ASSERT_GE(bytes.size(), 6);
    EXPECT_EQ(U16(bytes, 0), 0);
    EXPECT_EQ(U16(bytes, 2), 1);
    ASSERT_EQ(U16(bytes, 4), pictures.size());
    quint32 next = 6 + 16 * pictures.size();
    for (int i = 0; i < pictures.size(); ++i) {
        const int side = pictures[i].width();
        SCOPED_TRACE(side);
        const int entry = 6 + 16 * i;
        EXPECT_EQ(quint8(bytes[entry]), side % 256);
        EXPECT_EQ(quint8(bytes[entry + 1]), side % 256);
        EXPECT_EQ(U16(bytes, entry + 6), 32);
        const quint32 size = U32(bytes, entry + 8);
        ASSERT_EQ(U32(bytes, entry + 12), next);
        next += size;
        ASSERT_LE(next, quint32(bytes.size()));
        const QByteArray data = bytes.mid(U32(bytes, entry + 12), size);
        ASSERT_EQ(data.startsWith("\x89PNG"), side == 256);
        if (side == 256) continue;
        EXPECT_EQ(U32(data, 0), 40u);
        EXPECT_EQ(qint32(U32(data, 8)), 2 * side);
        const int maskRow = ((side + 31) / 32) * 4;
        ASSERT_EQ(data.size(), 40 + side * side * 4 + maskRow * side);
        const QByteArray mask = data.mid(40 + side * side * 4);
        // The mask's last row is the picture's top row; its first bit the corner pixel.
        EXPECT_TRUE(quint8(mask[(side - 1) * maskRow]) & 0x80);
        const int middle = (side / 2) * maskRow + (side / 2) / 8;
        EXPECT_FALSE(quint8(mask[middle]) & (0x80 >> ((side / 2) % 8)));
    }
    EXPECT_EQ(next, quint32(bytes.size()));
}

TEST(IcoFile, RefusesPicturesAnIconCannotHold) {
    const struct {
        const char* why;
        QList<QImage> pictures;
    } cases[] = {
        {"no picture", {}},
        {"not square", {QImage(32, 31, QImage::Format_ARGB32)}},
        {"larger than 256", {QImage(257, 257, QImage::Format_ARGB32)}},
        {"empty picture", {QImage()}},
        {"one bad among good", {Program_Picture(16), QImage(48, 24, QImage::Format_ARGB32)}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Ico_File(c.pictures).isEmpty()) << c.why;
    }
}
