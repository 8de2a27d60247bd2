#pragma once

#include "storage/connector.h"

#include <QStringList>

// Each command takes the arguments that follow its name and returns the exit status:
// 0 success, 1 an error (its message printed on stderr), 2 a usage error.
int importCommand(const QStringList& arguments);
int exportCommand(const QStringList& arguments);
int recomputeCommand(const QStringList& arguments);
int balancesCommand(const QStringList& arguments);
int reportCommand(const QStringList& arguments);
int pricesCommand(const QStringList& arguments);
// The Spanish tax view of one year, on the database file named by --db.
int taxCommand(const QString& database, const QStringList& arguments);
// Stores a purchase, sale or transfer with the checks of its window and prints its id.
int addCommand(const QString& database, const QStringList& arguments);
// Removes a movement by its id.
int removeCommand(const QString& database, const QStringList& arguments);
// Reads exchange history files into movements; prints its own usage errors (status 2).
int importCsvCommand(const QStringList& arguments, const QString& database);

// Opens the database named by --db (default "myfile.sql3" in the current directory). Only
// the import may create it: for every other command a missing file is an error.
void openDatabase(const QString& file, TOpenMode mode);
