#include "app/errors.h"
#include "fixture.h"
#include "storage/columns.h"
#include "storage/connector.h"
#include "storage/migrations.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <SQLiteCpp/Statement.h>

#include <chrono>
#include <future>
#include <thread>

#include <algorithm>

using ConnectorTest = TempDirTest;

TEST_F(ConnectorTest, NewFileGetsTheSchemaAndTheSeededCoins) {
    TDatabaseConnector db(QStringLiteral("myfile.sql3"));
    EXPECT_TRUE(db.isConnected());
    TResultSet rs = db.openQuery(QStringLiteral("select name, sql from sqlite_master order by rowid"));
    QStringList created;
    for (; !rs.eof(); rs.next()) {
        created << rs.fieldByName(QStringLiteral("sql")).asString();
    }
    QStringList expected;
    for (const QString& s : TDatabaseConnector::schemaStatements()) {
        if (s.startsWith(QLatin1String("CREATE"))) {
            // sqlite_master keeps the text up to the closing parenthesis
            QString t = s.trimmed();
            if (t.endsWith(QLatin1Char(';'))) {
                t.chop(1);
            }
            expected << t;
        }
    }
    // Then the version table, then what the schema steps add.
    QStringList migrated;
    for (const TMigration& step : schemaMigrations()) {
        for (const char* statement : step.sql) {
            const QString text = QString::fromUtf8(statement);
            // A column added to a table is written into its CREATE text after its last column:
            // before its table constraint (a primary key of several columns), else before ")".
            static const QRegularExpression addColumn(
                QStringLiteral(R"(^ALTER TABLE ("\w+") ADD COLUMN (.*)$)"));
            if (const QRegularExpressionMatch added = addColumn.match(text); added.hasMatch()) {
                for (QString& table : migrated) {
                    if (table.startsWith(QStringLiteral("CREATE TABLE ") + added.captured(1))) {
                        const qsizetype constraint = table.lastIndexOf(QStringLiteral(", PRIMARY KEY"));
                        table.insert(constraint >= 0 ? constraint : table.size() - 1,
                                     QStringLiteral(", ") + added.captured(2));
                    }
                }
            }
            if (QLatin1String(statement).startsWith(QLatin1String("CREATE"))) {
                // The schema keeps a statement's text without its IF NOT EXISTS.
                migrated << QString::fromUtf8(statement).trimmed().replace(QStringLiteral(" IF NOT EXISTS"),
                                                                           QString());
            }
        }
    }
    created.removeAll(QString()); // automatic indexes of the primary keys have no text
    ASSERT_EQ(created.size(), expected.size() + 1 + migrated.size());
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(created[i], expected[i]);
    }
    EXPECT_TRUE(created[expected.size()].startsWith(QLatin1String("CREATE TABLE dbversion(")));
    EXPECT_EQ(created.mid(expected.size() + 1), migrated);

    TResultSet coins = db.openQuery(QStringLiteral("select * from cryptocurrency order by crypto_id"));
    ASSERT_EQ(coins.rowCount(), 24);
    EXPECT_EQ(coins.fieldByName(QStringLiteral("crypto_name")).asString(), QStringLiteral("Bitcoin"));
    EXPECT_EQ(coins.fieldByName(QStringLiteral("CRYPTO_SHORT")).asString(), QStringLiteral("BTC"));
    EXPECT_EQ(coins.fieldByName(QStringLiteral("crypto_usesync")).asInteger(), 0);
    for (int i = 0; i < 23; ++i) {
        coins.next();
    }
    EXPECT_EQ(coins.fieldByName(QStringLiteral("crypto_id")).asInteger(), 24);
    EXPECT_EQ(coins.fieldByName(QStringLiteral("Crypto_Name")).asString(), QStringLiteral("The Graph"));
}

TEST_F(ConnectorTest, ExistingFileRunsNoSchemaStatementAgain) {
    {
        TDatabaseConnector db(QStringLiteral("myfile.sql3"));
        db.execSQL(QStringLiteral("drop table users"));
        db.execSQL(QStringLiteral("drop table dbversion"));
    }
    TDatabaseConnector db(QStringLiteral("myfile.sql3"));
    EXPECT_EQ(db.openQuery(QStringLiteral("select count(*) from sqlite_master where name = 'users'"))
                  .field(0)
                  .asInteger(),
              0);
    EXPECT_EQ(db.openQuery(QStringLiteral("select count(*) from sqlite_master where name = 'dbversion'"))
                  .field(0)
                  .asInteger(),
              1);
    EXPECT_EQ(db.openQuery(QStringLiteral("select count(*) from cryptocurrency")).field(0).asInteger(), 24);
}

TEST_F(ConnectorTest, FileThatIsNotADatabaseRaisesAndIsKept) {
    writeFile(QStringLiteral("myfile.sql3"), QByteArray(4096, 'x'));
    EXPECT_THROW(TDatabaseConnector(QStringLiteral("myfile.sql3")), TDatabaseError);
    EXPECT_EQ(readFile(QStringLiteral("myfile.sql3")), QByteArray(4096, 'x'));
}

TEST_F(ConnectorTest, FailedBuildRemovesTheHalfMadeFile) {
    // a folder of that name makes the file impossible to create
    EXPECT_THROW(TDatabaseConnector(QStringLiteral("missing-folder/myfile.sql3")), TDatabaseError);
    EXPECT_FALSE(QFile::exists(QStringLiteral("missing-folder/myfile.sql3")));
}

TEST_F(ConnectorTest, ReadBackRules) {
    TDatabaseConnector db(QStringLiteral("myfile.sql3"));
    db.execSQL(
        QStringLiteral("insert into fifowallet (fifo_pk, fifo_id, fifo_amount, fifo_value, fifo_buyfee) "
                       "values (?, 1, ?, ?, ?)"),
        {QString(QStringLiteral("ab") + QString(60, QChar(0x20AC))), 0.123456789012, 1.23456, 7});
    TResultSet rs = db.openQuery(QStringLiteral("select * from FIFOWALLET"));
    EXPECT_EQ(rs.fieldByName(QStringLiteral("fifo_amount")).asFloat(), 0.123456789012);
    EXPECT_EQ(rs.fieldByName(QStringLiteral("fifo_value")).asFloat(), 1.2346);
    EXPECT_EQ(rs.fieldByName(QStringLiteral("fifo_buyfee")).asFloat(), 7);
    // 2 + 60 * 3 bytes cut to 100 bytes: 2 + 32 whole euro signs (98 bytes), never half a sign
    EXPECT_EQ(rs.fieldByName(QStringLiteral("Fifo_Pk")).asString(),
              QStringLiteral("ab") + QString(32, QChar(0x20AC)));
    EXPECT_THROW(rs.fieldByName(QStringLiteral("nothing")), TDatabaseError);
}

TEST_F(ConnectorTest, FailedStatementsRaiseAndLaterOnesCommit) {
    TDatabaseConnector db(QStringLiteral("myfile.sql3"));
    EXPECT_THROW(db.execSQL(QStringLiteral("insert into nowhere values (1)")), TDatabaseError);
    EXPECT_THROW(db.openQuery(QStringLiteral("select * from nowhere")), TDatabaseError);
    EXPECT_THROW(db.openQuery(QStringLiteral("selec 1")), TDatabaseError);
    db.execSQL(QStringLiteral("delete from cryptocurrency where crypto_id = ?"), {1});
    TDatabaseConnector other(QStringLiteral("myfile.sql3"));
    EXPECT_EQ(other.openQuery(QStringLiteral("select count(*) from cryptocurrency")).field(0).asInteger(),
              23);
    const TResultSet blank = db.openQuery(QStringLiteral(" \t\n"));
    EXPECT_TRUE(blank.eof());
    EXPECT_EQ(blank.columnCount(), 0);
}

TEST_F(ConnectorTest, TransactionRollsBackUnlessCommitted) {
    TDatabaseConnector db(QStringLiteral("myfile.sql3"));
    try {
        TTransaction tx(db);
        db.execSQL(QStringLiteral("delete from cryptocurrency"));
        {
            TTransaction inner(db);
            db.execSQL(QStringLiteral("delete from moves"));
            inner.commit();
        }
        throw std::runtime_error("stop");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(db.openQuery(QStringLiteral("select count(*) from cryptocurrency")).field(0).asInteger(), 24);
    {
        TTransaction tx(db);
        db.execSQL(QStringLiteral("delete from cryptocurrency where crypto_id > 20"));
        tx.commit();
    }
    EXPECT_EQ(db.openQuery(QStringLiteral("select count(*) from cryptocurrency")).field(0).asInteger(), 20);
}

// A transaction opened inside another is a savepoint: rolled back, it undoes its own work
// (and what was committed inside it) only, and the outer one still commits the rest.
TEST_F(ConnectorTest, AnInnerRollbackDropsOnlyTheInnerWork) {
    TDatabaseConnector db(QStringLiteral("myfile.sql3"));
    const auto remove = [&db](int id) {
        db.execSQL(QStringLiteral("delete from cryptocurrency where crypto_id = ?"), {id});
    };
    {
        TTransaction tx(db);
        remove(1);
        try {
            TTransaction inner(db);
            remove(2);
            {
                TTransaction innermost(db);
                remove(3);
                innermost.commit();
            }
            throw TError(QStringLiteral("stop"));
        } catch (const TError&) {
        }
        {
            TTransaction inner(db);
            remove(4);
            inner.commit();
        }
        remove(5);
        tx.commit();
    }
    TDatabaseConnector other(QStringLiteral("myfile.sql3"));
    QList<qint64> left;
    TResultSet rs = other.openQuery(
        QStringLiteral("select crypto_id from cryptocurrency where crypto_id <= 6 order by crypto_id"));
    for (; !rs.eof(); rs.next()) {
        left << rs.field(0).asInteger();
    }
    EXPECT_EQ(left, (QList<qint64>{2, 3, 6}));
}

// A transaction begun after a committed one, still in the same scope, is a transaction of
// its own: without its commit it rolls back.
TEST_F(ConnectorTest, TransactionAfterACommittedOneRollsBackOnItsOwn) {
    TDatabaseConnector db(QStringLiteral("myfile.sql3"));
    TTransaction first(db);
    db.execSQL(QStringLiteral("delete from cryptocurrency where crypto_id = 1"));
    first.commit();
    {
        TTransaction second(db);
        db.execSQL(QStringLiteral("delete from cryptocurrency"));
    }
    EXPECT_EQ(db.openQuery(QStringLiteral("select count(*) from cryptocurrency")).field(0).asInteger(), 23);
}

// Another program holding the file's write lock for a moment makes a statement wait, not fail.
TEST_F(ConnectorTest, SecondConnectionWaitsForTheFirstOnesWrite) {
    TDatabaseConnector first(QStringLiteral("myfile.sql3"));
    TDatabaseConnector second(QStringLiteral("myfile.sql3"));
    std::promise<void> locked;
    std::thread holder([&first, &locked] {
        TTransaction tx(first);
        first.execSQL(QStringLiteral("delete from cryptocurrency where crypto_id = 1"));
        locked.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        tx.commit();
    });
    locked.get_future().wait();
    QElapsedTimer waited;
    waited.start();
    EXPECT_NO_THROW(second.execSQL(QStringLiteral("delete from cryptocurrency where crypto_id = 2")));
    holder.join();
    EXPECT_GE(waited.elapsed(), 300);
    EXPECT_EQ(second.openQuery(QStringLiteral("select count(*) from cryptocurrency")).field(0).asInteger(),
              22);
}

// Two programs that each read, then write in one transaction (a replay beside an import): the
// second waits for the first instead of failing as a deadlock.
TEST_F(ConnectorTest, TwoWritingTransactionsWaitForEachOther) {
    TDatabaseConnector first(QStringLiteral("myfile.sql3"));
    TDatabaseConnector second(QStringLiteral("myfile.sql3"));
    std::promise<void> writing;
    std::thread holder([&] {
        TTransaction tx(first);
        first.openQuery(QStringLiteral("select count(*) from cryptocurrency"));
        first.execSQL(QStringLiteral("delete from cryptocurrency where crypto_id = 1"));
        writing.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        tx.commit();
    });
    writing.get_future().wait();
    try {
        TTransaction tx(second);
        second.openQuery(QStringLiteral("select count(*) from cryptocurrency"));
        second.execSQL(QStringLiteral("delete from cryptocurrency where crypto_id = 2"));
        tx.commit();
    } catch (const TDatabaseError& e) {
        ADD_FAILURE() << e.what();
    }
    holder.join();
    EXPECT_EQ(second.openQuery(QStringLiteral("select count(*) from cryptocurrency")).field(0).asInteger(),
              22);
}

// A cached statement that is still being stepped is not handed out again.
TEST_F(ConnectorTest, StatementCacheRefusesAStatementInUse) {
    TDatabaseConnector db(QStringLiteral("myfile.sql3"));
    const std::string sql = "select crypto_id from cryptocurrency";
    SQLite::Statement& st = db.prepared(sql);
    ASSERT_TRUE(st.executeStep());
    EXPECT_THROW(db.prepared(sql), TDatabaseError);
    st.reset();
    EXPECT_NO_THROW(db.prepared(sql));
}

// The sizes the code checks texts against are the schema's.
TEST_F(ConnectorTest, ColumnSizesAreTheSchemas) {
    TDatabaseConnector db(QStringLiteral("myfile.sql3"));
    const std::tuple<const char*, const char*, int> columns[] = {
        {"cryptocurrency", "crypto_name", kCryptoNameBytes},
        {"cryptocurrency", "crypto_short", kCryptoShortBytes},
        {"wallets", "wallet_pk", kWalletKeyBytes},
        {"wallets", "wallet_name", kWalletNameBytes},
        {"moves", "move_concept", kConceptBytes},
        {"moves", "move_wallet_input", kWalletKeyBytes},
        {"moves", "move_wallet_output", kWalletKeyBytes},
        {"walletshistory", "hist_pk", kWalletKeyBytes},
        {"walletshistory", "hist_description", kDescriptionBytes},
        {"walletshistory", "hist_concept", kConceptBytes},
        {"fifowallet", "fifo_pk", kWalletKeyBytes},
    };
    for (const auto& [table, column, bytes] : columns) {
        SCOPED_TRACE(column);
        const TResultSet rs =
            db.openQuery(QStringLiteral("select type from pragma_table_info(?) where name = ?"),
                         {QString::fromLatin1(table), QString::fromLatin1(column)});
        EXPECT_EQ(rs.field(0).asString(), QStringLiteral("char(%1)").arg(bytes));
    }
}
