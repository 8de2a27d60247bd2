#include "metrobutton.h"

#include "app/colors.h"

#include <QCursor>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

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

bool TMetroButton::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowBlocked:
        // A modal window opened (often by this button's own click): the pointer now belongs to
        // it, and the toolkit will not tell this button when the pointer leaves.
        ++blocked_;
        mouseState_ = 0;
        update();
        break;
    case QEvent::WindowUnblocked:
        mouseState_ = rect().contains(mapFromGlobal(QCursor::pos())) ? 1 : 0;
        update();
        break;
    default:
        break;
    }
    return QToolButton::event(event);
}

// Enter and Return press the button like Space does.
void TMetroButton::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        click();
        return;
    }
    QToolButton::keyPressEvent(event);
}

void TMetroButton::mousePressEvent(QMouseEvent* event) {
    QToolButton::mousePressEvent(event);
    mouseState_ = 2;
    update();
}

void TMetroButton::mouseReleaseEvent(QMouseEvent* event) {
    // The release emits clicked(); a handler may delete this button before we get back.
    const QPointer<TMetroButton> self(this);
    const int blockedBefore = blocked_;
    QToolButton::mouseReleaseEvent(event);
    if (self.isNull()) {
        return;
    }
    // When the click opened a modal window, its closing has said where the pointer is.
    if (blocked_ == blockedBefore) {
        mouseState_ = 1;
    }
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

int TMetroButton::surfaceColor() const {
    if (!isEnabled()) {
        return colorDisabled_;
    }
    if (selected_) {
        return colorDown_;
    }
    switch (mouseState_) {
    case 0:
        return colorNormal_;
    case 2:
        return colorDown_;
    case 1:
        return colorOver_;
    default:
        return colorNormal_;
    }
}

QPoint TMetroButton::captionOrigin() const {
    const QFontMetrics metrics(font());
    const int tw = metrics.horizontalAdvance(text());
    const int th = metrics.height();
    const int w = width();
    const int h = height();
    // Halvings truncate, as integer division does, so odd sizes place the same on every platform.
    const int hw = w / 2;
    const int hh = h / 2;
    constexpr int margin = 5;

    int x = margin;
    switch (textAlign_) {
    case mtaTopLeft:
    case mtaMiddleLeft:
    case mtaBottomLeft:
        x = margin;
        break;
    case mtaTopMiddle:
    case mtaMiddleMiddle:
    case mtaBottomMiddle:
        x = hw - tw / 2;
        break;
    case mtaTopRight:
    case mtaMiddleRight:
    case mtaBottomRight:
        x = w - margin - tw;
        break;
    }
    int y = margin;
    switch (textAlign_) {
    case mtaTopLeft:
    case mtaTopMiddle:
    case mtaTopRight:
        y = margin;
        break;
    case mtaMiddleLeft:
    case mtaMiddleMiddle:
    case mtaMiddleRight:
        y = hh - th / 2;
        break;
    case mtaBottomLeft:
    case mtaBottomMiddle:
    case mtaBottomRight:
        y = h - margin - th;
        break;
    }
    if (leftTextAnchor_ >= 1) {
        x = leftTextAnchor_;
    }
    return {x, y};
}

QSize TMetroButton::glyphSize() const {
    if (icon().isNull()) {
        return {};
    }
    return icon().actualSize(iconSize());
}

QPoint TMetroButton::glyphOrigin() const {
    const QSize glyph = glyphSize();
    const int gw = glyph.width();
    const int gh = glyph.height();
    const int w = width();
    const int h = height();
    const int hw = w / 2;
    const int hh = h / 2;

    int x = 0;
    switch (glyphAlign_) {
    case mgaTopLeft:
    case mgaMiddleLeft:
    case mgaBottomLeft:
        x = 0;
        break;
    case mgaTopMiddle:
    case mgaMiddleMiddle:
    case mgaBottomMiddle:
        x = hw - gw / 2;
        break;
    case mgaTopRight:
    case mgaMiddleRight:
    case mgaBottomRight:
        x = w - gw;
        break;
    }
    int y = 0;
    switch (glyphAlign_) {
    case mgaTopLeft:
    case mgaTopMiddle:
    case mgaTopRight:
        y = 0;
        break;
    case mgaMiddleLeft:
    case mgaMiddleMiddle:
    case mgaMiddleRight:
        y = hh - gh / 2;
        break;
    case mgaBottomLeft:
    case mgaBottomMiddle:
    case mgaBottomRight:
        y = h - gh;
        break;
    }
    return {x, y};
}

void TMetroButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!p.isActive()) {
        return;
    }
    const QRect whole(0, 0, width(), height());
    p.setClipRect(whole);

    const QColor surface = toQColor(surfaceColor());
    p.fillRect(whole, surface);

    // The caption's top-left corner sits at the computed point, in the font's own colour
    // (the active one: a disabled button keeps its caption colour on the disabled surface).
    const QString caption = text();
    if (!caption.isEmpty()) {
        const QFontMetrics metrics(font());
        const QPoint origin = captionOrigin();
        p.setFont(font());
        p.setPen(palette().color(QPalette::Active, QPalette::ButtonText));
        p.drawText(origin.x(), origin.y() + metrics.ascent(), caption);
    }

    // The picture comes after the caption and covers it where they overlap.
    const QSize glyph = glyphSize();
    if (!glyph.isEmpty()) {
        QIcon::Mode mode = QIcon::Normal;
        if (!isEnabled()) {
            mode = QIcon::Disabled;
        } else if (isDown() || mouseState_ == 2) {
            mode = QIcon::Active;
        }
        const QIcon::State state = isChecked() ? QIcon::On : QIcon::Off;
        const QPixmap pixmap = icon().pixmap(glyph, devicePixelRatioF(), mode, state);
        p.drawPixmap(QRect(glyphOrigin(), glyph), pixmap);
    }

    // The keyboard's focus, last: a dotted frame inside the edge.
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Active, QPalette::ButtonText), 1, Qt::DotLine));
        p.drawRect(whole.adjusted(2, 2, -3, -3));
    }
}
