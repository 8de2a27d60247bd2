#pragma once

#include <QString>

// A generated book of `movements` movements over 6 wallets, and what each command costs on it:
// tallvex-cli as a process of its own for each (time and memory peak) beside the full replay, and
// the main window (offscreen, a process of its own too) showing saved movements. Prints the
// figures on stdout. With `otherCli`, the rows run that command-line program instead (another
// build, to compare) and the window is left out. Needs a QApplication.
void benchMillion(int movements, const QString& otherCli = QString());

// The window part, run by benchMillion() in a child process on the book in the current folder.
void benchMillionWindow();
