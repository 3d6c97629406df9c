/*
 * Paints the toolbar pictures at run time. toolbarPicture draws a shaded rounded tile in a colour
 * chosen by the picture number, then a white glyph on it, all on a 40-unit grid scaled to the
 * requested size. toolbarIcon puts the 35- and 40-pixel versions into one icon. Numbers with no
 * case in the switches get a grey tile with no glyph.
 */
#include "core/toolbarpictures.h"

#include <QPainter>
#include <QPainterPath>

namespace core {

namespace {

// Every drawing works on a 40 × 40 grid and is scaled to the size asked for.
constexpr qreal kGrid = 40.0;

// The cases mirror the picture numbers in the toolbar table; any other number, for example 0,
// falls to the grey default.
QColor tileColour(int number)
{
    switch (number) {
    case 43: return QColor(0x2f, 0x7b, 0xd8); // 用户登录
    case 52: return QColor(0xd9, 0x98, 0x1c); // 修改密码
    case 30: return QColor(0x55, 0x67, 0x7a); // 系统设置
    case 16: return QColor(0x2e, 0x9e, 0x5b); // 文件提交
    case 50: return QColor(0x17, 0x95, 0xa6); // 文件审核
    case 44: return QColor(0x7b, 0x5c, 0xc4); // 二级审核
    case 57: return QColor(0xe0, 0x74, 0x2f); // 我的消息
    case 20: return QColor(0x38, 0x9c, 0xe0); // 系统帮助
    case 21: return QColor(0xcf, 0x41, 0x41); // 退出系统
    default: return QColor(0x9a, 0xa5, 0xb1);
    }
}

// White round-capped strokes for the outline glyphs; callers pass 3.2 where they want a bolder
// line.
QPen glyphPen(qreal width = 2.6)
{
    return QPen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void drawPerson(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(20, 14), 6.5, 6.5);
    QPainterPath body;
    body.moveTo(8, 33);
    body.cubicTo(8, 22, 32, 22, 32, 33);
    body.closeSubpath();
    p.drawPath(body);
}

void drawKey(QPainter &p)
{
    // The ring's centre x=14 plus radius 6 puts its right edge at x=20, where the shaft starts;
    // the short lines at x=29 and x=33 are the teeth.
    p.setPen(glyphPen(3.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(14, 20), 6, 6);
    p.drawLine(QPointF(20, 20), QPointF(33, 20));
    p.drawLine(QPointF(29, 20), QPointF(29, 26));
    p.drawLine(QPointF(33, 20), QPointF(33, 25));
}

void drawGear(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.save();
    p.translate(20, 20);
    // Eight teeth 45 degrees apart. Each rectangle spans 6 to 14 units from the centre, so it
    // reaches under the ring drawn next, whose radius is 9.5.
    for (int i = 0; i < 8; ++i) {
        p.drawRoundedRect(QRectF(-3, -14, 6, 8), 1.5, 1.5);
        p.rotate(45);
    }
    p.restore();
    QPainterPath ring;
    ring.addEllipse(QPointF(20, 20), 9.5, 9.5);
    // Under the path's default odd-even fill, the inner circle inside the outer one is left
    // unfilled, which gives the hole.
    ring.addEllipse(QPointF(20, 20), 4, 4);
    p.drawPath(ring);
}

// A sheet with a folded corner, the base of the three document pictures.
void drawSheet(QPainter &p)
{
    QPainterPath sheet;
    sheet.moveTo(11, 7);
    sheet.lineTo(24, 7);
    sheet.lineTo(30, 13);
    sheet.lineTo(30, 33);
    sheet.lineTo(11, 33);
    sheet.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(sheet);
}

void drawSubmit(QPainter &p, const QColor &tile)
{
    drawSheet(p);
    // The arrow is drawn in the tile colour over the white sheet, so it reads as cut out of the
    // sheet.
    p.setPen(QPen(tile, 2.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(20.5, 29), QPointF(20.5, 16));
    p.drawLine(QPointF(15.5, 21), QPointF(20.5, 16));
    p.drawLine(QPointF(25.5, 21), QPointF(20.5, 16));
}

void drawReview(QPainter &p, const QColor &tile, bool second)
{
    drawSheet(p);
    p.setPen(QPen(tile, 2.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // The first-level picture has one tick; the second-level picture has two ticks stacked.
    if (!second) {
        p.drawPolyline(QPolygonF({QPointF(14.5, 21), QPointF(19, 26), QPointF(26.5, 16)}));
        return;
    }
    p.drawPolyline(QPolygonF({QPointF(13.5, 18), QPointF(17, 22), QPointF(23, 14)}));
    p.drawPolyline(QPolygonF({QPointF(16.5, 25), QPointF(20, 29), QPointF(26, 21)}));
}

void drawEnvelope(QPainter &p, const QColor &tile)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(7, 11, 26, 19), 2, 2);
    p.setPen(QPen(tile, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(9, 13.5), QPointF(20, 22), QPointF(31, 13.5)}));
}

void drawQuestion(QPainter &p)
{
    p.setPen(glyphPen(3.2));
    p.setBrush(Qt::NoBrush);
    QPainterPath hook;
    hook.moveTo(14, 15);
    hook.cubicTo(14, 7, 27, 7, 27, 15);
    hook.cubicTo(27, 20, 20, 20, 20, 26);
    p.drawPath(hook);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(20, 32), 2.2, 2.2);
}

void drawPower(QPainter &p)
{
    p.setPen(glyphPen(3.2));
    p.setBrush(Qt::NoBrush);
    // An open ring (gap at the top) and the stroke through the gap.
    p.drawArc(QRectF(9, 10, 22, 22), 125 * 16, -250 * 16);
    p.drawLine(QPointF(20, 7), QPointF(20, 19));
}

} // namespace

QPixmap toolbarPicture(int number, int size)
{
    if (number < 0 || number >= kToolbarPictureCount || size <= 0)
        return {};
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // For example, size 35 gives a factor of 35/40 = 0.875, so the grid's 40 units fill the
    // pixmap.
    p.scale(size / kGrid, size / kGrid);

    const QColor tile = tileColour(number);
    QLinearGradient shade(0, 0, 0, kGrid);
    // The gradient runs from a lighter shade at the top of the tile to a slightly darker one at
    // the bottom.
    shade.setColorAt(0, tile.lighter(118));
    shade.setColorAt(1, tile.darker(108));
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    // Inset by one unit on each side so the rounded edge stays inside the pixmap.
    p.drawRoundedRect(QRectF(1, 1, kGrid - 2, kGrid - 2), 8, 8);

    switch (number) {
    case 43: drawPerson(p); break;
    case 52: drawKey(p); break;
    case 30: drawGear(p); break;
    case 16: drawSubmit(p, tile); break;
    case 50: drawReview(p, tile, false); break;
    case 44: drawReview(p, tile, true); break;
    case 57: drawEnvelope(p, tile); break;
    case 20: drawQuestion(p); break;
    case 21: drawPower(p); break;
    default: break;
    }
    return pixmap;
}

QIcon toolbarIcon(int number)
{
    QIcon icon;
    // Both sizes go into one icon; QIcon hands out the pixmap closest to the size a toolbar asks
    // for.
    icon.addPixmap(toolbarPicture(number, kToolbarSmallPicture));
    icon.addPixmap(toolbarPicture(number, kToolbarLargePicture));
    return icon;
}

QIcon changeBackgroundIcon()
{
    constexpr int size = 16;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x44, 0x55, 0x66), 1));
    p.setBrush(QColor(0xd8, 0xea, 0xf7));
    p.drawRoundedRect(QRectF(0.5, 2.5, 15, 11), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf2, 0xb1, 0x34));
    p.drawEllipse(QPointF(11.5, 6), 1.8, 1.8);
    p.setBrush(QColor(0x3f, 0x8f, 0x5a));
    p.drawPolygon(QPolygonF({QPointF(1.5, 12.5), QPointF(6, 6.5), QPointF(9.5, 10.5),
                             QPointF(11.5, 8.5), QPointF(14.5, 12.5)}));
    return QIcon(pixmap);
}

} // namespace core
