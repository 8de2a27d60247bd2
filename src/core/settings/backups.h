#pragma once

#include <QString>
#include <QStringList>

class TDatabaseConnector;

// Copies of the database in the folder "backups" beside it, each a whole database file made
// with SQLite's online backup (consistent while the file is in use), named by the time and the
// reason: "2026-12-17_223015.250_before-clear.sql3".

// The folder of the copies of a database file.
QString backupFolder(const QString& databaseFile);
// Makes a copy of what the connection's file holds now (committed data) and removes the oldest
// copies beyond `kept`. Returns the copy's path. Throws TFileError when it cannot be written.
QString backupDatabase(TDatabaseConnector& db, const QString& databaseFile, const QString& reason, int kept);
// The copies, newest first.
QStringList listBackups(const QString& databaseFile);
// Whether a copy was made today (local time).
bool backedUpToday(const QString& databaseFile);
// Throws TError, saying why, unless the file is an intact Tallvex database this program can read.
void checkBackup(const QString& file);
// Replaces the rows of the tables the user entered (journaledTables()) by those of an intact
// copy, value for value; a table the copy lacks (an older file) is left empty. Runs in the
// caller's transaction; the replay is the caller's.
void copyStoredRows(TDatabaseConnector& db, const QString& file);
