#pragma once

#include <QString>
#include <QStringList>

class TBook;

// Each command returns the exit status: 0 success, 1 an error (its message printed on stderr).
// A usage error throws TCliUsageError (options.h), which main() prints with the command's
// usage text (status 2). Every command works on ONE book: the commands that read their options
// first open it themselves once those are right, from the database file named by --db
// (default "myfile.sql3" in the current directory); the others are given it open. File names
// typed on the line reach a command through typedPath (options.h).

// Replaces coins, wallets and movements by the export files of PREFIX, then replays.
int importCommand(TBook& book, const QString& prefix);
int exportCommand(TBook& book, const QString& prefix);
int recomputeCommand(TBook& book);
int balancesCommand(TBook& book);
// Reads its own options, --db among them.
int reportCommand(const QStringList& arguments);
int pricesCommand(const QString& database, const QStringList& arguments);
// The Spanish tax view of one year.
int taxCommand(const QString& database, const QStringList& arguments);
// Stores a movement with the checks of its window and prints its id, or adds a coin or a
// wallet with the checks of theirs and prints the coin's id or the wallet's key.
int addCommand(const QString& database, const QStringList& arguments);
// Removes a movement by its id.
int removeCommand(const QString& database, const QStringList& arguments);
// Reads exchange history files into movements.
int importCsvCommand(const QStringList& arguments, const QString& database);
// Undoes (redoes) the latest N changes of the journal, 1 when N is not given.
int undoCommand(const QString& database, const QStringList& arguments);
int redoCommand(const QString& database, const QStringList& arguments);
// The journal as TSV, from --since DATE on.
int journalCommand(const QString& database, QStringList arguments);
// Replaces the data by a backup's, after a backup of the current state.
int restoreCommand(const QString& database, const QStringList& arguments);
