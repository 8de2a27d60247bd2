#pragma once

#include <QString>

class QKeyEvent;
class TWallet;

// The amount an amount field holds: its text read as parseNumber reads it ("." and "," both
// the decimal point). An empty text, or one that is not a number, is 0, so a stale earlier
// reading can never be saved.
double readAmount(const QString& text);

// True when a key press types a character that amount fields refuse (isNumericKey). Keys
// that type nothing (arrows, Delete) and control characters (Tab, Escape, Ctrl shortcuts)
// are not typed characters and pass.
bool isRefusedAmountKey(const QKeyEvent* event);

// "name SHORT": a wallet as the wallet lists of the movement dialogs show it.
QString walletItemText(const TWallet& wallet);
