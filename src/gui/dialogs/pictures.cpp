#include "pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

const QColor coinFill(242, 181, 43);
const QColor coinEdge(176, 122, 18);
const QColor noteFill(88, 176, 92);
const QColor noteEdge(46, 118, 52);
const QColor walletFill(86, 132, 196);
const QColor walletEdge(40, 76, 132);
const QColor flowColor(126, 176, 240, 170);
const QColor arrowColor(90, 98, 120);

// A pixmap of the given logical size, transparent, with a painter whose coordinates run
// over a design box of designSize (stretched to the pixmap).
struct TCanvas {
    QPixmap pixmap;
    QPainter painter;

    TCanvas(const QSize& size, qreal dpr, const QSizeF& designSize)
        : pixmap(QSize(qMax(1, qRound(size.width() * dpr)), qMax(1, qRound(size.height() * dpr)))) {
        pixmap.setDevicePixelRatio(dpr);
        pixmap.fill(Qt::transparent);
        painter.begin(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size.width() / designSize.width(), size.height() / designSize.height());
    }
    QPixmap take() {
        painter.end();
        return pixmap;
    }
};

void drawCoin(QPainter& p, QPointF centre, qreal r) {
    p.save();
    p.setPen(QPen(coinEdge, r * 0.12));
    p.setBrush(coinFill);
    p.drawEllipse(centre, r, r);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(coinEdge, r * 0.08));
    p.drawEllipse(centre, r * 0.72, r * 0.72);
    // A plain mark in the middle: two bars, like a stamped value.
    p.setPen(QPen(coinEdge, r * 0.16, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(centre.x() - r * 0.18, centre.y() - r * 0.38),
               QPointF(centre.x() - r * 0.18, centre.y() + r * 0.38));
    p.drawLine(QPointF(centre.x() + r * 0.18, centre.y() - r * 0.38),
               QPointF(centre.x() + r * 0.18, centre.y() + r * 0.38));
    p.restore();
}

void drawNote(QPainter& p, const QRectF& r) {
    p.save();
    const qreal e = r.height() * 0.08;
    p.setPen(QPen(noteEdge, e));
    p.setBrush(noteFill);
    p.drawRoundedRect(r, e * 1.5, e * 1.5);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(e * 2.2, e * 2.2, -e * 2.2, -e * 2.2), e, e);
    const qreal d = r.height() * 0.22;
    p.drawEllipse(r.center(), d, d);
    p.restore();
}

void drawWallet(QPainter& p, const QRectF& r) {
    p.save();
    const qreal e = r.height() * 0.07;
    p.setPen(QPen(walletEdge, e));
    p.setBrush(walletFill);
    p.drawRoundedRect(r, e * 2, e * 2);
    // The flap with its clasp.
    const QRectF flap(r.right() - r.width() * 0.38, r.center().y() - r.height() * 0.2, r.width() * 0.38,
                      r.height() * 0.4);
    p.setBrush(walletFill.lighter(118));
    p.drawRoundedRect(flap, e * 1.5, e * 1.5);
    p.setBrush(walletEdge);
    p.drawEllipse(QPointF(flap.left() + flap.width() * 0.35, flap.center().y()), e * 1.2, e * 1.2);
    p.restore();
}

// A straight arrow with a filled head at `to`.
void drawArrow(QPainter& p, QPointF from, QPointF to, qreal width, const QColor& color) {
    const QLineF line(from, to);
    const qreal head = width * 2.6;
    const qreal angle = qDegreesToRadians(line.angle());
    const QPointF dir(qCos(angle), -qSin(angle));
    const QPointF normal(-dir.y(), dir.x());
    const QPointF base = to - dir * head;
    p.save();
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, base);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(QPolygonF({to, base + normal * head * 0.6, base - normal * head * 0.6}));
    p.restore();
}

// A curved flow line from `from` through the control point to `to`, with a head at `to`.
void drawCurvedArrow(QPainter& p, QPointF from, QPointF control, QPointF to, qreal width,
                     const QColor& color) {
    const qreal head = width * 2.6;
    const QLineF tail(control, to);
    const QPointF dir = (to - control) / qMax<qreal>(tail.length(), 1e-6);
    const QPointF base = to - dir * head;
    QPainterPath path(from);
    path.quadTo(control, base);
    p.save();
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    const QPointF normal(-dir.y(), dir.x());
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(QPolygonF({to, base + normal * head * 0.6, base - normal * head * 0.6}));
    p.restore();
}

// The exchange: a round emblem with two turning arrows.
void drawExchange(QPainter& p, QPointF centre, qreal r) {
    p.save();
    p.setPen(QPen(flowColor, r * 0.12));
    p.setBrush(QColor(38, 47, 75, 200));
    p.drawEllipse(centre, r, r);
    const QColor turn(200, 222, 250);
    p.setPen(QPen(turn, r * 0.12, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QRectF arc(centre.x() - r * 0.55, centre.y() - r * 0.55, r * 1.1, r * 1.1);
    p.drawArc(arc, 20 * 16, 140 * 16);
    p.drawArc(arc, 200 * 16, 140 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(turn);
    const qreal h = r * 0.22;
    // Heads at the ends of both arcs (at 20 and 200 degrees), pointing clockwise.
    for (const int deg : {20, 200}) {
        const qreal a = qDegreesToRadians(static_cast<qreal>(deg));
        const QPointF tip(centre.x() + r * 0.55 * qCos(a), centre.y() - r * 0.55 * qSin(a));
        const QPointF dir(qSin(a), qCos(a)); // clockwise tangent in screen coordinates
        const QPointF normal(-dir.y(), dir.x());
        p.drawPolygon(QPolygonF({tip + dir * h, tip - normal * h, tip + normal * h}));
    }
    p.restore();
}

} // namespace

QPixmap movementIcon(TMovementPicture kind, const QSize& size, qreal devicePixelRatio) {
    TCanvas c(size, devicePixelRatio, QSizeF(64, 48));
    QPainter& p = c.painter;
    switch (kind) {
    case TMovementPicture::Buy:
        drawNote(p, QRectF(2, 13, 26, 16));
        drawArrow(p, QPointF(30, 21), QPointF(42, 21), 2.4, arrowColor);
        drawCoin(p, QPointF(52, 21), 10);
        drawCoin(p, QPointF(46, 36), 8);
        break;
    case TMovementPicture::Transfer:
        drawWallet(p, QRectF(2, 22, 22, 16));
        drawWallet(p, QRectF(40, 22, 22, 16));
        drawArrow(p, QPointF(25, 30), QPointF(39, 30), 2.4, arrowColor);
        drawCoin(p, QPointF(32, 12), 8);
        break;
    case TMovementPicture::Sell:
        drawCoin(p, QPointF(12, 21), 10);
        drawCoin(p, QPointF(18, 36), 8);
        drawArrow(p, QPointF(24, 21), QPointF(36, 21), 2.4, arrowColor);
        drawNote(p, QRectF(37, 13, 26, 16));
        break;
    case TMovementPicture::Income:
        drawCoin(p, QPointF(12, 14), 8);
        drawArrow(p, QPointF(20, 18), QPointF(36, 28), 2.4, arrowColor);
        drawWallet(p, QRectF(38, 22, 24, 17));
        break;
    case TMovementPicture::Payment:
        drawCoin(p, QPointF(12, 21), 10);
        drawArrow(p, QPointF(24, 21), QPointF(36, 21), 2.4, arrowColor);
        // A parcel: the goods or services the coins paid for.
        p.setPen(QPen(QColor(140, 96, 44), 1.2));
        p.setBrush(QColor(206, 156, 92));
        p.drawRect(QRectF(39, 11, 22, 20));
        p.drawLine(QPointF(50, 11), QPointF(50, 31));
        break;
    }
    return c.take();
}

QPixmap movementIllustration(TMovementPicture kind, const QSize& size, qreal devicePixelRatio) {
    // Each flow is drawn in the design box of its dialog's picture, so its ends meet the
    // amount fields placed around it.
    switch (kind) {
    case TMovementPicture::Buy: {
        TCanvas c(size, devicePixelRatio, QSizeF(470, 169));
        QPainter& p = c.painter;
        drawNote(p, QRectF(8, 22, 46, 28));
        drawArrow(p, QPointF(64, 103), QPointF(206, 103), 6, flowColor);
        drawArrow(p, QPointF(262, 103), QPointF(370, 103), 6, flowColor);
        drawCurvedArrow(p, QPointF(225, 78), QPointF(216, 62), QPointF(216, 47), 5, flowColor);
        drawCurvedArrow(p, QPointF(300, 103), QPointF(330, 44), QPointF(371, 42), 5, flowColor);
        drawExchange(p, QPointF(235, 103), 27);
        drawCoin(p, QPointF(405, 145), 14);
        drawCoin(p, QPointF(436, 150), 11);
        return c.take();
    }
    case TMovementPicture::Transfer: {
        TCanvas c(size, devicePixelRatio, QSizeF(369, 130));
        QPainter& p = c.painter;
        drawArrow(p, QPointF(66, 78), QPointF(282, 78), 6, flowColor);
        drawCurvedArrow(p, QPointF(140, 78), QPointF(160, 28), QPointF(202, 28), 5, flowColor);
        drawWallet(p, QRectF(10, 98, 44, 30));
        drawWallet(p, QRectF(300, 98, 44, 30));
        return c.take();
    }
    case TMovementPicture::Sell: {
        TCanvas c(size, devicePixelRatio, QSizeF(442, 123));
        QPainter& p = c.painter;
        drawCoin(p, QPointF(96, 34), 15);
        drawCoin(p, QPointF(124, 40), 11);
        drawArrow(p, QPointF(88, 78), QPointF(190, 78), 6, flowColor);
        drawCurvedArrow(p, QPointF(236, 70), QPointF(300, 33), QPointF(346, 33), 5, flowColor);
        drawCurvedArrow(p, QPointF(240, 86), QPointF(300, 89), QPointF(346, 89), 5, flowColor);
        drawExchange(p, QPointF(215, 78), 25);
        drawNote(p, QRectF(352, 104, 28, 17));
        return c.take();
    }
    case TMovementPicture::Income:
    case TMovementPicture::Payment:
        break;
    }
    return {};
}
