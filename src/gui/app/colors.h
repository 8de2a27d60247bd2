#pragma once

#include <QColor>

// A toolkit colour number (red in the low byte, blue in the high byte) as a QColor.
inline QColor toQColor(int colorNumber) {
    return QColor(colorNumber & 0xFF, (colorNumber >> 8) & 0xFF, (colorNumber >> 16) & 0xFF);
}
