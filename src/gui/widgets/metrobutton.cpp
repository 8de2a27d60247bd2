#include "metrobutton.h"

TMetroButton::TMetroButton(QWidget* parent) : QToolButton(parent) {}
