#pragma once

#include <QString>
#include <QStyle>

class QTableView;
class TMetroButton;
class QWidget;

// Paints a catalog grid in the configured colours: background `colorBackground`, every other
// row `colorAlternate`, title cells `colorFixed`; white 13-pixel text. With horizontalLines a
// thin line separates the rows; otherwise the grid has no lines.
void applyCatalogGridStyle(QTableView* grid, bool horizontalLines);

// A catalog button: white 13-pixel caption under a picture from the style.
void styleMetroButton(TMetroButton* button, QStyle::StandardPixmap picture);

// Gives a window the background colour of a toolkit colour number.
void applyWindowColor(QWidget* window, int colorNumber);

// Places a window in the middle of the screen it is on.
void centerOnScreen(QWidget* window);

// The longest text a char(100) column gives back whole: 100 bytes once encoded as UTF-8.
constexpr int catalogTextBytes = 100;
