/*
 * Draws a text as a QR code in an image and shows that image in a widget. A new text or a new size
 * rebuilds the stored image, so painting merely copies it, centred, or draws a placeholder when it
 * is null. A null image is the one sign of failure, whichever step of the making gave up.
 */
#include "qrcode.h"

#include <qrencode.h>

#include <QPainter>

#include <memory>

QImage makeQRCodeImage(const QString& text, int side) {
    if (text.isEmpty() || side <= 0) {
        return {};
    }
    const QByteArray utf8 = text.toUtf8();
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), &QRcode_free);
    if (!code) {
        return {};
    }
    constexpr int quietModules = 2;
    const int modules = code->width;
    // Whole pixels per module, rounded down: for 21 modules and a side of 200, 200 / 25 gives 8,
    // the code takes 168 pixels and the offset is 16.
    const int scale = side / (modules + 2 * quietModules);
    if (scale < 1) {
        return {};
    }
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    const int offset = (side - modules * scale) / 2;
    QPainter p(&image);
    for (int row = 0; row < modules; ++row) {
        for (int col = 0; col < modules; ++col) {
            // Bit 0 of each module byte is its colour: 1 dark, 0 light.
            if ((code->data[row * modules + col] & 1) != 0) {
                p.fillRect(offset + col * scale, offset + row * scale, scale, scale, Qt::black);
            }
        }
    }
    return image;
}

TQRCode::TQRCode(QWidget* parent) : QWidget(parent) {}

void TQRCode::setText(const QString& value) {
    text_ = value;
    rebuild();
    update();
}

bool TQRCode::hasCode() const {
    return !image_.isNull();
}

void TQRCode::rebuild() {
    image_ = makeQRCodeImage(text_, qMin(width(), height()));
}

void TQRCode::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    rebuild();
}

void TQRCode::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int side = qMin(width(), height());
    const QRect square((width() - side) / 2, (height() - side) / 2, side, side);
    if (!image_.isNull()) {
        p.drawImage(square.topLeft(), image_);
        return;
    }
    p.fillRect(square, QColor(128, 128, 128));
    p.setPen(QColor(192, 192, 192));
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so the smaller
    // rectangle keeps it inside the square.
    p.drawRect(square.adjusted(0, 0, -1, -1));
    QFont f = font();
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(square, Qt::AlignCenter, tr("Not\nconfigured"));
}
