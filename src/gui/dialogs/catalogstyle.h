#pragma once

#include <QString>
#include <QStyle>

#include <initializer_list>

class QLabel;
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

// White labels, as they stand on the program's dark backgrounds.
void whiteLabels(std::initializer_list<QLabel*> labels);

// The line under a dialog's fields that says why "Save" is disabled: a warm yellow that stands
// out from the white labels on the dark background; plain text, since it quotes what was typed.
void styleSaveHint(QLabel* hint);

// Places a window in the middle of the available area of the screen it is on, its title bar
// on the screen.
void centerOnScreen(QWidget* window);
