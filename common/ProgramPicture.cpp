/*
 * Paints the program's logo in code and collects it into an icon. The shapes are given in units of
 * a 100 by 100 canvas, and the painter's scale turns them into pixels, so one drawing serves all
 * sizes.
 */
#include "common/ProgramPicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

const QColor kLogoTop(40, 110, 190);
const QColor kLogoBottom(20, 60, 120);
const QColor kArrow(255, 255, 255);
const QColor kArrowBack(150, 200, 240);

// Drawn on a 100 x 100 canvas and scaled to the picture's size.
constexpr qreal kCanvas = 100.0;

// `y` is the arrow's centre line: the shaft reaches 6 units to each side and the head 15. The
// leftward x values mirror the rightward ones about 50, as in 100 - 22 = 78 and 100 - 80 = 20.
void Draw_Arrow(QPainter& p, qreal y, bool rightwards, const QColor& colour) {
    QPainterPath arrow;
    const qreal tail = rightwards ? 22 : 78;
    const qreal neck = rightwards ? 62 : 38;
    const qreal tip = rightwards ? 80 : 20;
    arrow.moveTo(tail, y - 6);
    arrow.lineTo(neck, y - 6);
    arrow.lineTo(neck, y - 15);
    arrow.lineTo(tip, y);
    arrow.lineTo(neck, y + 15);
    arrow.lineTo(neck, y + 6);
    arrow.lineTo(tail, y + 6);
    arrow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(arrow);
}

}  // namespace

QImage Program_Picture(int pixels) {
    QImage picture(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(pixels / kCanvas, pixels / kCanvas);
    QLinearGradient fill(0, 0, 0, kCanvas);
    fill.setColorAt(0, kLogoTop);
    fill.setColorAt(1, kLogoBottom);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(4, 4, 92, 92), 18, 18);
    Draw_Arrow(p, 36, true, kArrow);
    Draw_Arrow(p, 64, false, kArrowBack);
    return picture;
}

QIcon Program_Icon() {
    QIcon icon;
    // Each side is painted afresh, not scaled from another picture; at 16 pixels one canvas unit
    // is 0.16 pixel.
    for (const int side : kIconSizes) {
        icon.addPixmap(QPixmap::fromImage(Program_Picture(side)));
    }
    return icon;
}
