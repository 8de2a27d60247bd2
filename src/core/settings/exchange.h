#pragma once

#include <QString>

class TStores;

// Writes prefix + "_cryp.exp", "_wall.exp" and "_movs.exp" in the current directory: the
// coins, wallets and movements, one "^"-separated line each, CR LF after every line.
// Throws TError when a record holds a "^" or a file cannot be written; a file that fails is
// left as it was. A fourth file, prefix + "_tax.exp", carries the tax view's settings.
void ExportData(TStores& stores, const QString& prefix);

// Replaces the coins, wallets and movements by the content of the three files. All three are
// read and checked before anything changes, and the whole import is one transaction: any
// error (a missing file, a line that does not parse) leaves the data as it was and names the
// file and the line. When prefix + "_tax.exp" exists it replaces the tax view's settings too;
// without it they stay as they are.
void ImportData(TStores& stores, const QString& prefix);
