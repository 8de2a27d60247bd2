/*
 * Checks how TDatabaseConnector brings a database file of an older schema version up to the
 * current one, and when it refuses to open a file. The helpers look at files through their own
 * SQLite connections, so the results do not lean on the connector. One of them builds a file of a
 * chosen version with rows in it, which a test then opens and compares with a newly created file.
 * File names are relative and reused, so a test needs a working directory without leftovers.
 */
#include "fixture.h"
#include "storage/connector.h"
#include "storage/migrations.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <set>

namespace {

using MigrationTest = TempDirTest;

// Every table, index and trigger of a file with the statement that made it.
std::set<std::pair<std::string, std::string>> schemaOf(const QString& file) {
    SQLite::Database db(file.toStdString(), SQLite::OPEN_READONLY);
    // SQLite keeps no statement for the indexes it makes itself for primary keys and unique
    // constraints. coalesce gives them an empty text, so they are still compared by name.
    SQLite::Statement st(db, "select name, coalesce(sql, '') from sqlite_master");
    std::set<std::pair<std::string, std::string>> items;
    while (st.executeStep()) {
        items.emplace(st.getColumn(0).getString(), st.getColumn(1).getString());
    }
    return items;
}

int userVersion(const QString& file) {
    SQLite::Database db(file.toStdString(), SQLite::OPEN_READONLY);
    return db.execAndGet("PRAGMA user_version").getInt();
}

// A file as a program of schema version `version` left it: the original statements, the
// version table and the steps up to that version, with one wallet and one movement in it.
void writeFileOfVersion(const QString& file, int version) {
    SQLite::Database db(file.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // Lets data statements on this connection use double quotes around string literals, which a
    // build of SQLite may refuse by default. It has to be set before those statements run.
    sqlite3_db_config(db.getHandle(), SQLITE_DBCONFIG_DQS_DML, 1, nullptr);
    for (const QString& statement : TDatabaseConnector::schemaStatements()) {
        db.exec(statement.toStdString());
    }
    db.exec(TDatabaseConnector::versionStatement());
    db.exec(
        "insert into wallets (wallet_pk, wallet_name, wallet_user, wallet_crypto) values ('k', 'n', 0, 1)");
    db.exec("insert into moves (move_id, move_type, move_datetime, move_wallet_input, move_input_cryptos) "
            "values (1, 0, 45000, 'k', 2)");
    // Runs after the inserts, so the steps work on tables with rows, and stops at `version`.
    migrateSchema(db, file, version);
}

} // namespace

TEST_F(MigrationTest, NewFileIsBuiltAtTheCurrentVersion) {
    { TDatabaseConnector db(QStringLiteral("myfile.sql3")); }
    EXPECT_EQ(userVersion(QStringLiteral("myfile.sql3")), currentSchemaVersion());
}

TEST_F(MigrationTest, FileOfEveryEarlierVersionReachesTheCurrentSchemaAndKeepsItsRows) {
    { TDatabaseConnector fresh(QStringLiteral("fresh.sql3")); }
    const auto expected = schemaOf(QStringLiteral("fresh.sql3"));
    // Includes the current version, where opening the file must change nothing that is compared.
    for (int version = 0; version <= currentSchemaVersion(); ++version) {
        SCOPED_TRACE(version);
        const QString file = QStringLiteral("v%1.sql3").arg(version);
        writeFileOfVersion(file, version);
        ASSERT_EQ(userVersion(file), version);
        {
            TDatabaseConnector db(file);
            EXPECT_EQ(db.openQuery(QStringLiteral("select wallet_name from wallets")).field(0).asString(),
                      QStringLiteral("n"));
            EXPECT_EQ(db.openQuery(QStringLiteral("select move_input_cryptos from moves")).field(0).asFloat(),
                      2.0);
        }
        EXPECT_EQ(userVersion(file), currentSchemaVersion());
        EXPECT_EQ(schemaOf(file), expected);
    }
}

TEST_F(MigrationTest, FileOfANewerVersionIsRefusedAndLeftAsItWas) {
    { TDatabaseConnector db(QStringLiteral("myfile.sql3")); }
    {
        SQLite::Database db("myfile.sql3", SQLite::OPEN_READWRITE);
        db.exec("PRAGMA user_version = " + std::to_string(currentSchemaVersion() + 1));
        db.exec("drop table dbversion"); // an open that wrote anything would bring it back
    }
    // Read once the connection above is closed, so these bytes hold both changes and must be the
    // same after the failed open.
    const QByteArray before = readFile(QStringLiteral("myfile.sql3"));
    try {
        TDatabaseConnector db(QStringLiteral("myfile.sql3"));
        FAIL() << "a newer file was opened";
    } catch (const TDatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("newer version"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("myfile.sql3")));
    }
    EXPECT_EQ(readFile(QStringLiteral("myfile.sql3")), before);
}

TEST_F(MigrationTest, MissingFileIsRefusedWhenItMustExist) {
    try {
        TDatabaseConnector db(QStringLiteral("typo.sql3"), TOpenMode::MustExist);
        FAIL() << "a missing file was opened";
    } catch (const TDatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("typo.sql3")));
    }
    // Refusing must not create the file as a side effect.
    EXPECT_FALSE(QFile::exists(QStringLiteral("typo.sql3")));
}
