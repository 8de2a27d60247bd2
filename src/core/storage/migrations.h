#pragma once

#include <QString>

#include <vector>

namespace SQLite {
class Database;
}

// The schema grows by steps, one per feature that needs tables of its own. The file records
// the last step it has in "PRAGMA user_version": 0 is the original schema (the tables every
// database has, built by TDatabaseConnector's schema statements), and each later step adds
// to it. Steps never change what an older step made, so a file of any earlier version
// reaches the current one by running the steps it lacks, in order.
struct TMigration {
    int version;                  // the user_version a file has after this step
    const char* what;             // what the step adds, for messages
    std::vector<const char*> sql; // its statements, run in order
};

// Every step after version 0, ascending.
const std::vector<TMigration>& schemaMigrations();

// The version this program writes: the last step's, or 0.
int currentSchemaVersion();

// The file's version; a file newer than this program knows raises TDatabaseError.
int refuseNewerSchema(SQLite::Database& db, const QString& fileName);

// Brings the open database up to currentSchemaVersion() in one transaction. A file whose
// version is newer than this program knows is refused (TDatabaseError) and left as it is.
// Steps up to `target` only, when given (tests build files of earlier versions with it).
void migrateSchema(SQLite::Database& db, const QString& fileName, int target = -1);
