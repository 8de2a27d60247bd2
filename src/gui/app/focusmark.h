#pragma once

class QWidget;

// Draws a dotted frame over a control while it has the keyboard's focus, for controls whose
// style shows none (the plain tool buttons of the settings window and the movement chooser).
void markKeyboardFocus(QWidget* control);
