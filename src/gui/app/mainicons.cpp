/*
 * Draws the white line pictures for the window's top buttons in code. mainIcon() asks drawIcon()
 * for the same picture at two pixel densities and packs both into one QIcon. drawIcon() prepares a
 * transparent pixmap, the scale and a white pen, then hands the painter to the drawing function
 * that belongs to the icon. Those functions rely on that setup: they use canvas units from 0 to
 * 100 and expect outlines without fill.
 */
#include "mainicons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <numbers>

namespace {

// Every picture is drawn on a 100 x 100 canvas, scaled to the requested size.
void drawWallets(QPainter& p) {
    // The filled dot of the clasp comes last because its white brush stays set; with that brush,
    // the rounded outlines would turn into solid white blocks.
    p.drawRoundedRect(QRectF(14, 30, 72, 50), 8, 8);
    p.drawLine(QPointF(22, 30), QPointF(62, 16));
    p.drawLine(QPointF(62, 16), QPointF(68, 30));
    p.drawRoundedRect(QRectF(60, 45, 26, 20), 5, 5);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(70, 55), 3, 3);
}

void drawCryptos(QPainter& p) {
    p.drawEllipse(QPointF(50, 50), 34, 34);
    p.drawEllipse(QPointF(50, 50), 26, 26);
    // A plain coin mark: a "C" with two bars.
    QPainterPath c;
    // Qt counts angles counterclockwise from three o'clock, so 270 degrees from 45 end at 315 and
    // leave the gap of the "C" on the right. Without arcMoveTo() a line would lead in from the
    // canvas corner.
    c.arcMoveTo(QRectF(36, 36, 28, 28), 45);
    c.arcTo(QRectF(36, 36, 28, 28), 45, 270);
    p.drawPath(c);
    p.drawLine(QPointF(48, 30), QPointF(48, 40));
    p.drawLine(QPointF(48, 60), QPointF(48, 70));
}

void drawMovements(QPainter& p) {
    p.drawLine(QPointF(18, 36), QPointF(80, 36));
    p.drawLine(QPointF(66, 22), QPointF(80, 36));
    p.drawLine(QPointF(66, 50), QPointF(80, 36));
    p.drawLine(QPointF(82, 66), QPointF(20, 66));
    p.drawLine(QPointF(34, 52), QPointF(20, 66));
    p.drawLine(QPointF(34, 80), QPointF(20, 66));
}

void drawSettings(QPainter& p) {
    const QPointF centre(50, 50);
    const int teeth = 8;
    QPainterPath gear;
    // Four points make one tooth and its gap, 32 in all, 11.25 degrees apart. Points 0 and 1 lie
    // on the outer radius at -5.625 and 5.625 degrees, so the half-step offset centres the first
    // tooth on the horizontal axis.
    for (int i = 0; i < teeth * 4; ++i) {
        const double angle = (i - 0.5) * 2 * std::numbers::pi / (teeth * 4);
        const double radius = (i % 4 == 0 || i % 4 == 1) ? 36 : 27;
        const QPointF point(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
        if (i == 0) {
            gear.moveTo(point);
        } else {
            gear.lineTo(point);
        }
    }
    gear.closeSubpath();
    p.drawPath(gear);
    p.drawEllipse(centre, 11, 11);
}

void drawReport(QPainter& p) {
    QPainterPath page;
    // The outline cuts off the upper right corner; two separate lines below draw the fold. The
    // four bars share the base line y = 78.
    page.moveTo(24, 12);
    page.lineTo(62, 12);
    page.lineTo(78, 28);
    page.lineTo(78, 88);
    page.lineTo(24, 88);
    page.closeSubpath();
    p.drawPath(page);
    p.drawLine(QPointF(62, 12), QPointF(62, 28));
    p.drawLine(QPointF(62, 28), QPointF(78, 28));
    p.drawLine(QPointF(34, 78), QPointF(34, 64));
    p.drawLine(QPointF(46, 78), QPointF(46, 52));
    p.drawLine(QPointF(58, 78), QPointF(58, 58));
    p.drawLine(QPointF(70, 78), QPointF(70, 44));
    p.drawLine(QPointF(34, 30), QPointF(52, 30));
}

// A receipt with a torn lower edge and a per cent sign.
void drawTaxes(QPainter& p) {
    QPainterPath receipt;
    receipt.moveTo(26, 84);
    receipt.lineTo(26, 12);
    receipt.lineTo(74, 12);
    receipt.lineTo(74, 84);
    // Cuts the zigzag from right to left: the first pass reaches (68, 78) and (62, 84), the fourth
    // ends at (26, 84), the starting point, so the outline needs no closeSubpath().
    for (int i = 0; i < 4; ++i) {
        receipt.lineTo(74 - 6 - 12 * i, 78);
        receipt.lineTo(74 - 12 - 12 * i, 84);
    }
    p.drawPath(receipt);
    p.drawLine(QPointF(36, 26), QPointF(64, 26));
    p.drawLine(QPointF(62, 40), QPointF(38, 70));
    p.drawEllipse(QPointF(40, 44), 4.5, 4.5);
    p.drawEllipse(QPointF(60, 66), 4.5, 4.5);
}

// A file coming down into a tray.
void drawImport(QPainter& p) {
    QPainterPath sheet;
    sheet.moveTo(34, 10);
    sheet.lineTo(58, 10);
    sheet.lineTo(68, 20);
    sheet.lineTo(68, 44);
    // A second subpath keeps the sheet's lower edge open, where the arrow passes through.
    sheet.moveTo(34, 44);
    sheet.lineTo(34, 10);
    p.drawPath(sheet);
    p.drawLine(QPointF(40, 22), QPointF(56, 22));
    p.drawLine(QPointF(40, 32), QPointF(60, 32));
    p.drawLine(QPointF(51, 40), QPointF(51, 66));
    p.drawLine(QPointF(40, 55), QPointF(51, 66));
    p.drawLine(QPointF(62, 55), QPointF(51, 66));
    QPainterPath tray;
    tray.moveTo(16, 60);
    tray.lineTo(16, 86);
    tray.lineTo(86, 86);
    tray.lineTo(86, 60);
    p.drawPath(tray);
    p.drawLine(QPointF(16, 72), QPointF(34, 72));
    p.drawLine(QPointF(68, 72), QPointF(86, 72));
}

// A clock face whose rim turns back into an arrow: what happened, and going back.
void drawChanges(QPainter& p) {
    QPainterPath rim;
    rim.arcMoveTo(QRectF(16, 16, 68, 68), 150);
    // Runs clockwise from 150 to -150 degrees, leaving a gap of 60 degrees on the left. The
    // arrowhead sits on the path's start, so it points against the clock.
    rim.arcTo(QRectF(16, 16, 68, 68), 150, -300);
    p.drawPath(rim);
    const QPointF end = rim.pointAtPercent(0);
    p.drawLine(end, end + QPointF(-2, -14));
    p.drawLine(end, end + QPointF(13, -5));
    p.drawLine(QPointF(50, 50), QPointF(50, 30));
    p.drawLine(QPointF(50, 50), QPointF(64, 58));
}

QPixmap drawIcon(TMainIcon icon, int size, qreal ratio) {
    // At size 60 and ratio 2 the pixmap has 120 x 120 pixels, yet the painter sees 60 x 60 units
    // because the ratio is set before it opens. The scale of 0.6 then fits the 100-unit canvas to
    // them.
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 100.0, size / 100.0);
    QPen pen(Qt::white, 5.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (icon) {
    case TMainIcon::Wallets:
        drawWallets(p);
        break;
    case TMainIcon::Cryptos:
        drawCryptos(p);
        break;
    case TMainIcon::Movements:
        drawMovements(p);
        break;
    case TMainIcon::Settings:
        drawSettings(p);
        break;
    case TMainIcon::Report:
        drawReport(p);
        break;
    case TMainIcon::Taxes:
        drawTaxes(p);
        break;
    case TMainIcon::Import:
        drawImport(p);
        break;
    case TMainIcon::Changes:
        drawChanges(p);
        break;
    }
    return pixmap;
}

} // namespace

// QIcon picks the pixmap that suits the screen's density, so both must have the same
// device-independent size.
QIcon mainIcon(TMainIcon icon, int size) {
    QIcon result;
    result.addPixmap(drawIcon(icon, size, 1.0));
    result.addPixmap(drawIcon(icon, size, 2.0));
    return result;
}
