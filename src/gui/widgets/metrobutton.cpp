#include "metrobutton.h"

#include "app/colors.h"

#include <QMouseEvent>
#include <QPainter>

TMetroButton::TMetroButton(QWidget* parent) : QToolButton(parent) {}

void TMetroButton::setMetroTextAlign(TMetroTextAlign value) {
    textAlign_ = value;
    repaint();
}

void TMetroButton::setMetroGlyphAlign(TMetroGlyphAlign value) {
    glyphAlign_ = value;
    repaint();
}

void TMetroButton::setSelected(bool value) {
    if (value != selected_) {
        selected_ = value;
        repaint();
    }
}

void TMetroButton::setLeftTextAnchor(int value) {
    leftTextAnchor_ = value;
    repaint();
}

void TMetroButton::mousePressEvent(QMouseEvent* event) {
    QToolButton::mousePressEvent(event);
    mouseState_ = 2;
    update();
}

void TMetroButton::mouseReleaseEvent(QMouseEvent* event) {
    QToolButton::mouseReleaseEvent(event);
    mouseState_ = 1;
    update();
}

void TMetroButton::enterEvent(QEnterEvent* event) {
    QToolButton::enterEvent(event);
    mouseState_ = 1;
    update();
}

void TMetroButton::leaveEvent(QEvent* event) {
    QToolButton::leaveEvent(event);
    mouseState_ = 0;
    update();
}

void TMetroButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    int color = colorNormal_;
    if (!isEnabled()) {
        color = colorDisabled_;
    } else if (selected_) {
        color = colorDown_;
    } else if (mouseState_ == 2) {
        color = colorDown_;
    } else if (mouseState_ == 1) {
        color = colorOver_;
    }
    p.fillRect(rect(), toQColor(color));
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(rect(), Qt::AlignCenter, text());
}
