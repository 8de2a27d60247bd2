#pragma once

class QWidget;

// Opens the dialog of the stored movement's type (buy, transfer or sell) to edit it, modally,
// and returns its result: 6 when it was closed with "Save", 2 otherwise. A movement of
// another type code, or an id without a stored movement, opens nothing and gives 0.
// Throws TDatabaseError when the movement cannot be read.
int editMovementDialog(QWidget* parent, int moveId);
