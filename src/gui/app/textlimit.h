#pragma once

class QLineEdit;

// Lets a text field take no more than a char(n) column gives back whole: n bytes of UTF-8 (its
// maximum length stops at n characters; this also counts the bytes of accented letters).
// A longer text would come back cut, and a cut key no longer names its wallet.
void limitToColumn(QLineEdit* field, int bytes);
