/*
 * Paints button pictures with QPainter on a transparent square pixmap and returns the result as an
 * icon. Button_Icon prepares the pixmap and a scale from the 100-unit canvas to pixels, then its
 * switch hands the painter to one drawing function. The drawing functions share the colours above
 * the canvas constant and leave their pen and brush set, so each one chooses its own before its
 * first shape. Later shapes cover earlier ones, so the order of the calls is the order of the
 * layers. Nothing is cached: a second request for the same picture paints it again.
 */
#include "widgets/ButtonIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

namespace {

const QColor kInk(70, 90, 120);
const QColor kAccent(40, 130, 200);
const QColor kPaper(255, 255, 255);
const QColor kFolder(230, 185, 80);
const QColor kRed(200, 60, 50);
const QColor kGreen(60, 150, 70);

// Pictures are drawn on a 100 x 100 canvas and scaled to the requested size.
constexpr qreal kCanvas = 100.0;

void Draw_Info(QPainter& p) {
    p.setPen(QPen(kAccent, 6));
    p.setBrush(kPaper);
    p.drawEllipse(QRectF(10, 10, 80, 80));
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawEllipse(QRectF(44, 24, 12, 12));
    p.drawRoundedRect(QRectF(44, 42, 12, 36), 3, 3);
}

// A gear: eight teeth, a disc over their inner ends and a paper-coloured hole in the middle. A
// tooth spans 26 to 44 units from the centre and the disc has radius 32, so the two overlap and 12
// units of each tooth stand out.
void Draw_Options(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    for (int i = 0; i < 8; ++i) {
        // Translation and rotation add to the painter's current transform. Without the save and
        // restore, the second tooth would be placed from the already turned origin of the first,
        // and the disc would be displaced too.
        p.save();
        p.translate(50, 50);
        p.rotate(i * 45.0);
        p.drawRect(QRectF(-7, -44, 14, 18));
        p.restore();
    }
    p.drawEllipse(QRectF(18, 18, 64, 64));
    p.setBrush(kPaper);
    p.drawEllipse(QRectF(37, 37, 26, 26));
}

void Draw_Close(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawEllipse(QRectF(10, 10, 80, 80));
    p.setPen(QPen(kPaper, 10, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(34, 34), QPointF(66, 66));
    p.drawLine(QPointF(66, 34), QPointF(34, 66));
}

// The top right corner is cut from (62, 8) to (80, 26). Draw_New and Draw_Record build on this
// outline, and they inherit its pen and paper brush until they set others.
void Draw_Sheet(QPainter& p) {
    p.setPen(QPen(kInk, 5));
    p.setBrush(kPaper);
    QPainterPath sheet;
    sheet.moveTo(20, 8);
    sheet.lineTo(62, 8);
    sheet.lineTo(80, 26);
    sheet.lineTo(80, 92);
    sheet.lineTo(20, 92);
    sheet.closeSubpath();
    p.drawPath(sheet);
}

void Draw_New(QPainter& p) {
    Draw_Sheet(p);
    p.setPen(QPen(kGreen, 10, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(50, 38), QPointF(50, 74));
    p.drawLine(QPointF(32, 56), QPointF(68, 56));
}

// The back and its tab use a darker shade and the slanted front is drawn last in the plain one, so
// the front hides the lower part of the back and the folder looks open.
void Draw_Open(QPainter& p) {
    p.setPen(QPen(kInk, 5));
    p.setBrush(kFolder.darker(115));
    p.drawRect(QRectF(8, 22, 76, 62));
    p.drawRect(QRectF(8, 14, 32, 10));
    p.setBrush(kFolder);
    QPainterPath front;
    front.moveTo(8, 84);
    front.lineTo(22, 40);
    front.lineTo(94, 40);
    front.lineTo(84, 84);
    front.closeSubpath();
    p.drawPath(front);
}

void Draw_Settings(QPainter& p) {
    p.setPen(QPen(kInk, 7, Qt::SolidLine, Qt::RoundCap));
    // The three tracks lie at y = 22, 50 and 78. The knobs repeat the same formula in a second
    // loop, so a change of spacing has to be made in both.
    for (int row = 0; row < 3; ++row) {
        const qreal y = 22 + row * 28;
        p.drawLine(QPointF(12, y), QPointF(88, y));
    }
    p.setPen(QPen(kInk, 5));
    p.setBrush(kAccent);
    const qreal knobs[3] = {62, 30, 72};
    for (int row = 0; row < 3; ++row) {
        p.drawEllipse(QPointF(knobs[row], 22 + row * 28), 10, 10);
    }
}

void Draw_Update(QPainter& p) {
    p.setPen(QPen(kInk, 5));
    p.setBrush(QColor(90, 100, 110));
    p.drawRect(QRectF(22, 52, 56, 38));
    p.setPen(QPen(kInk, 5, Qt::SolidLine, Qt::RoundCap));
    // Pins stand at x = 30, 43, 56 and 69, within the body's 22 to 78, and run down from its lower
    // edge at y = 90.
    for (int pin = 0; pin < 4; ++pin) {
        const qreal x = 30 + pin * 13;
        p.drawLine(QPointF(x, 90), QPointF(x, 97));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    QPainterPath arrow;
    arrow.moveTo(40, 4);
    arrow.lineTo(60, 4);
    arrow.lineTo(60, 26);
    arrow.lineTo(74, 26);
    arrow.lineTo(50, 50);
    arrow.lineTo(26, 26);
    arrow.lineTo(40, 26);
    arrow.closeSubpath();
    p.drawPath(arrow);
}

// The device's chip above, its configuration coming down into a sheet.
void Draw_Read(QPainter& p) {
    p.setPen(QPen(kInk, 5, Qt::SolidLine, Qt::RoundCap));
    for (int pin = 0; pin < 4; ++pin) {
        const qreal x = 30 + pin * 13;
        p.drawLine(QPointF(x, 3), QPointF(x, 10));
    }
    p.setPen(QPen(kInk, 5));
    p.setBrush(QColor(90, 100, 110));
    p.drawRect(QRectF(22, 10, 56, 26));
    p.setBrush(kPaper);
    QPainterPath sheet;
    sheet.moveTo(26, 62);
    sheet.lineTo(62, 62);
    sheet.lineTo(76, 76);
    sheet.lineTo(76, 96);
    sheet.lineTo(26, 96);
    sheet.closeSubpath();
    p.drawPath(sheet);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    // Drawn after the sheet because it overlaps it: the sheet's top edge is at y = 62 and the
    // arrow's tip reaches y = 76.
    QPainterPath arrow;
    arrow.moveTo(43, 40);
    arrow.lineTo(57, 40);
    arrow.lineTo(57, 56);
    arrow.lineTo(68, 56);
    arrow.lineTo(50, 76);
    arrow.lineTo(32, 56);
    arrow.lineTo(43, 56);
    arrow.closeSubpath();
    p.drawPath(arrow);
}

// A written sheet: lines of text, a check mark at its foot.
void Draw_Record(QPainter& p) {
    Draw_Sheet(p);
    p.setPen(QPen(kInk, 5, Qt::SolidLine, Qt::RoundCap));
    for (int line = 0; line < 4; ++line) {
        const qreal y = 30 + line * 12;
        p.drawLine(QPointF(30, y), QPointF(line == 0 ? 56 : 70, y));
    }
    p.setPen(QPen(kGreen, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath check;
    check.moveTo(34, 78);
    check.lineTo(44, 86);
    check.lineTo(64, 68);
    // drawPath fills an open path as if its ends were joined. Without this, the paper brush left
    // by Draw_Sheet would fill the angle of the check mark.
    p.setBrush(Qt::NoBrush);
    p.drawPath(check);
}

// The device's chip with a check mark: its configuration compared and found.
void Draw_Verify(QPainter& p) {
    p.setPen(QPen(kInk, 5, Qt::SolidLine, Qt::RoundCap));
    for (int pin = 0; pin < 4; ++pin) {
        const qreal x = 14 + pin * 13;
        p.drawLine(QPointF(x, 3), QPointF(x, 10));
        p.drawLine(QPointF(x, 56), QPointF(x, 63));
    }
    p.setPen(QPen(kInk, 5));
    p.setBrush(QColor(90, 100, 110));
    p.drawRect(QRectF(6, 10, 56, 46));
    p.setBrush(kPaper);
    // The paper-filled circle goes over the chip's lower right corner and its last lower pin,
    // which gives the check mark a plain ground. It must therefore come after the chip and before
    // the check.
    p.setPen(QPen(kGreen, 5));
    p.drawEllipse(QRectF(44, 44, 52, 52));
    p.setPen(QPen(kGreen, 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath check;
    check.moveTo(57, 70);
    check.lineTo(67, 81);
    check.lineTo(84, 59);
    p.drawPath(check);
}

}  // namespace

QIcon Button_Icon(ButtonPicture picture, int size) {
    QPixmap pixmap(size, size);
    // A new pixmap's content is undefined, so it is cleared, and this is done before a painter is
    // open on it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Scales pen widths along with coordinates: at size 25 the factor is 0.25, and a 5-unit pen
    // becomes 1.25 pixels wide. kCanvas is a qreal, so the division keeps its fraction.
    painter.scale(size / kCanvas, size / kCanvas);
    // There is no default branch: a picture added to the enum without a case here would come back
    // as a fully transparent icon.
    switch (picture) {
        case ButtonPicture::Info:
            Draw_Info(painter);
            break;
        case ButtonPicture::Options:
            Draw_Options(painter);
            break;
        case ButtonPicture::Close:
            Draw_Close(painter);
            break;
        case ButtonPicture::New:
            Draw_New(painter);
            break;
        case ButtonPicture::Open:
            Draw_Open(painter);
            break;
        case ButtonPicture::Settings:
            Draw_Settings(painter);
            break;
        case ButtonPicture::Update:
            Draw_Update(painter);
            break;
        case ButtonPicture::Read:
            Draw_Read(painter);
            break;
        case ButtonPicture::Record:
            Draw_Record(painter);
            break;
        case ButtonPicture::Verify:
            Draw_Verify(painter);
            break;
    }
    painter.end();
    return QIcon(pixmap);
}
