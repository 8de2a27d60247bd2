#pragma once

#include <QRect>

class QWidget;

// Places a top-level window that is about to be shown in the available area of a screen (the
// screen less its panels): at its designed size, centred, when it fits with its frame;
// otherwise maximized, and already sized to the area for a desktop that does not maximize.
// Its title bar never lies outside the area.
void fitToScreen(QWidget* window, const QRect& available);
// The same on the screen the window is on.
void fitToScreen(QWidget* window);
