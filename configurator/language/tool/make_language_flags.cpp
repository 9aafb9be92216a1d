// Draws the flag pictures of the shipped languages into a language folder:
// DefaultFlag.bmp, English.bmp and Italian.bmp, 48 x 48 pixels each.
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <functional>

#include "common/AtomicFile.h"

namespace {

constexpr int kFlagPixels = 48;
// The flag itself, 3:2, centred on the window colour.
const QRectF kCloth(2, 8, 44, 32);
const QColor kWindowColour(248, 247, 237);
const QColor kBorder(120, 120, 120);

// The cloth is 44 wide, so each stripe is about 14.67 and they start at x = 2, 16.67 and 31.33.
// The edges inside a pixel are blended by the antialiasing that Write_Flag switches on before
// calling this.
void Draw_Italian(QPainter& p) {
    const qreal third = kCloth.width() / 3;
    const QColor stripes[3] = {QColor(0, 146, 70), QColor(255, 255, 255), QColor(206, 43, 55)};
    for (int i = 0; i < 3; ++i) {
        p.fillRect(QRectF(kCloth.left() + i * third, kCloth.top(), third, kCloth.height()),
                   stripes[i]);
    }
}

// The flag of the United Kingdom, simplified to its crosses.
void Draw_English(QPainter& p) {
    const QColor blue(1, 33, 105);
    const QColor red(200, 16, 46);
    p.fillRect(kCloth, blue);
    p.save();
    // Wide diagonal lines run past the corners of the cloth; the clip cuts them there. The save
    // and restore around the drawing keep the clip from reaching the border drawn afterwards.
    p.setClipRect(kCloth);
    // The order of painting makes the pattern: white 6 wide, then red 2 wide on the same line,
    // leaves 2 of white on either side of the red.
    p.setPen(QPen(Qt::white, 6));
    p.drawLine(kCloth.topLeft(), kCloth.bottomRight());
    p.drawLine(kCloth.topRight(), kCloth.bottomLeft());
    p.setPen(QPen(red, 2));
    p.drawLine(kCloth.topLeft(), kCloth.bottomRight());
    p.drawLine(kCloth.topRight(), kCloth.bottomLeft());
    const QPointF centre = kCloth.center();
    // The upright cross covers the diagonals, so it comes after them. With the centre at y = 24
    // the white bar spans 19 to 29 and the red one 21 to 27, again with 2 of white on each side.
    p.fillRect(QRectF(kCloth.left(), centre.y() - 5, kCloth.width(), 10), Qt::white);
    p.fillRect(QRectF(centre.x() - 5, kCloth.top(), 10, kCloth.height()), Qt::white);
    p.fillRect(QRectF(kCloth.left(), centre.y() - 3, kCloth.width(), 6), red);
    p.fillRect(QRectF(centre.x() - 3, kCloth.top(), 6, kCloth.height()), red);
    p.restore();
}

// A language without a flag of its own: a plain flag with a globe.
void Draw_Default(QPainter& p) {
    p.fillRect(kCloth, QColor(235, 240, 245));
    const QColor ink(70, 90, 120);
    p.setPen(QPen(ink, 1.5));
    p.setBrush(Qt::NoBrush);
    const QRectF globe(kCloth.center().x() - 11, kCloth.center().y() - 11, 22, 22);
    p.drawEllipse(globe);
    // Taking 6 off both sides turns the circle of 22 into an ellipse 10 wide with the same height,
    // which reads as a meridian.
    p.drawEllipse(globe.adjusted(6, 0, -6, 0));
    p.drawLine(QPointF(globe.left(), globe.center().y()),
               QPointF(globe.right(), globe.center().y()));
    p.drawLine(QPointF(globe.center().x(), globe.top()),
               QPointF(globe.center().x(), globe.bottom()));
}

bool Write_Flag(const QString& path, const std::function<void(QPainter&)>& draw) {
    QImage flag(kFlagPixels, kFlagPixels, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so the whole picture is filled before anything is
    // painted on it.
    flag.fill(kWindowColour);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // image is saved.
        QPainter p(&flag);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p);
        // The border is one pixel wide and would blur with antialiasing on.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(kBorder);
        p.setBrush(Qt::NoBrush);
        // An outline drawn with a one-pixel pen reaches one pixel beyond the rectangle's width and
        // height. Taking 1 off both keeps it on the cloth, at x 2 to 45 and y 8 to 39.
        p.drawRect(kCloth.adjusted(0, 0, -1, -1));
    }
    // The picture is encoded in memory first, so a failure to encode it never touches the file at
    // `path`.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !flag.save(&buffer, "BMP")) {
        std::fprintf(stderr, "make_language_flags: cannot draw %s\n", qUtf8Printable(path));
        return false;
    }
    const OpResult written = Write_File_Atomically(path, bytes);
    if (!written.ok()) {
        std::fprintf(stderr, "make_language_flags: %s\n", qUtf8Printable(written.Error_Text()));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_language_flags LANGUAGE_FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // The chain stops at the first flag that fails; flags written before it stay in the folder.
    const bool written = Write_Flag(folder.filePath("DefaultFlag.bmp"), Draw_Default) &&
                         Write_Flag(folder.filePath("English.bmp"), Draw_English) &&
                         Write_Flag(folder.filePath("Italian.bmp"), Draw_Italian);
    return written ? 0 : 1;
}
