/*
 * Frames a focused control through an overlay child, which filters the control's events to follow
 * its size and to show or hide itself.
 */
#include "focusmark.h"

#include <QEvent>
#include <QPainter>
#include <QPen>
#include <QWidget>

namespace {

// A transparent child laid over the whole control, shown while the control has the focus.
class TFocusMark final : public QWidget {
public:
    explicit TFocusMark(QWidget* control) : QWidget(control) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        hide();
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* control = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::FocusIn:
            setGeometry(control->rect());
            raise();
            show();
            break;
        case QEvent::FocusOut:
            hide();
            break;
        case QEvent::Resize:
            setGeometry(control->rect());
            break;
        default:
            break;
        }
        // False passes the event on, so the control still handles it.
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QPen(palette().color(QPalette::ButtonText), 1, Qt::DotLine));
        // A 1-pixel pen paints one pixel past the width, hence -5: at 30 wide the frame spans 4 to
        // 25, leaving 4 pixels on both sides.
        p.drawRect(rect().adjusted(4, 4, -5, -5));
    }
};

} // namespace

void markKeyboardFocus(QWidget* control) {
    // The control, as parent, deletes the mark.
    new TFocusMark(control);
}
