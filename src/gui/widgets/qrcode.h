#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

// Draws `text` as a QR code in a white square of `side` pixels: every module a whole number
// of pixels (so scanners see crisp edges), the code centred with at least two modules of quiet
// zone. A null image when the text is empty, too long for a QR code, or the square too small.
QImage makeQRCodeImage(const QString& text, int side);

// A control that shows its text as a QR code filling its square; without a text (or with one
// that cannot be encoded) it shows a neutral grey placeholder that no scanner reads.
class TQRCode : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE setText)

public:
    explicit TQRCode(QWidget* parent = nullptr);

    QString Text() const { return text_; }
    void setText(const QString& value);
    // True when the control shows a code rather than the placeholder.
    bool hasCode() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();

    QString text_;
    QImage image_;
};
