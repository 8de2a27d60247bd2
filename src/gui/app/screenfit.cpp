#include "screenfit.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// Room for a window manager's frame and title bar while a window has none yet.
constexpr QMargins frameAllowance(4, 32, 4, 4);

} // namespace

void fitToScreen(QWidget* window, const QRect& available) {
    if (available.isEmpty()) {
        return;
    }
    // A window shown before knows its frame; a new one is given room for a usual one.
    QMargins frame = frameAllowance;
    if (window->isVisible()) {
        const QRect outer = window->frameGeometry();
        const QRect inner = window->geometry();
        frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    }
    const QRect room = available - frame;
    const QSize wanted = window->size();
    const bool fits = wanted.width() <= room.width() && wanted.height() <= room.height();
    const QSize size = wanted.boundedTo(room.size()).expandedTo(window->minimumSize());
    window->resize(size);
    // Centred in the room, the frame's top-left corner inside the area.
    QRect placed(QPoint(0, 0), size);
    placed.moveCenter(room.center());
    placed.moveTopLeft(QPoint(std::max(placed.left(), room.left()), std::max(placed.top(), room.top())));
    window->move(placed.topLeft() - QPoint(frame.left(), frame.top()));
    if (!fits) {
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    }
}

void fitToScreen(QWidget* window) {
    if (const QScreen* screen = window->screen()) {
        fitToScreen(window, screen->availableGeometry());
    }
}
