// Readers of the lots and history lines replay only when something other than a replay wrote to
// movements or wallets since the last one.
#include "fixture.h"
#include "replayhelpers.h"

#include "engine/replay.h"

#include <SQLiteCpp/SQLiteCpp.h>

using DerivedStateTest = DbTest;

TEST_F(DerivedStateTest, ReadersReplayOnlyAfterWritesThatNoReplayFollowed) {
    TWallet w;
    w.wallet_pk = w.wallet_name = QStringLiteral("w");
    w.wallet_crypto = 1;
    book().saveWallet(w);
    TMovement buy;
    buy.move_datetime = 45000;
    buy.move_wallet_input = QStringLiteral("w");
    buy.move_input_cryptos = 2;
    buy.move_cefi_output = 100;
    book().saveMovement(buy);
    EXPECT_TRUE(book().replay().derivedCurrent()); // the operation replayed what it wrote
    EXPECT_FALSE(book().bringUpToDate());

    // what another program, or a hand, writes to movements or wallets marks them stale
    const struct {
        const char* what;
        const char* sql;
    } writes[] = {
        {"a movement added", "insert into moves (move_id, move_type, move_datetime, move_wallet_input, "
                             "move_input_cryptos, move_cefi_output) values (50, 0, 45001, 'w', 1, 80)"},
        {"a movement edited", "update moves set move_cefi_output = 90 where move_id = 50"},
        {"a movement removed", "delete from moves where move_id = 50"},
        {"a wallet added", "insert into wallets (wallet_pk, wallet_name, wallet_user, wallet_crypto) "
                           "values ('v', 'v', 0, 1)"},
        {"a wallet edited", "update wallets set wallet_name = 'renamed' where wallet_pk = 'v'"},
        {"a wallet removed", "delete from wallets where wallet_pk = 'v'"},
    };
    for (const auto& write : writes) {
        SCOPED_TRACE(write.what);
        {
            SQLite::Database other("myfile.sql3", SQLite::OPEN_READWRITE);
            other.exec(write.sql);
        }
        EXPECT_FALSE(book().replay().derivedCurrent());
        EXPECT_TRUE(book().bringUpToDate());
        EXPECT_TRUE(book().replay().derivedCurrent());
        const QStringList replayed = derivedRows(stores());
        book().recompute();
        EXPECT_EQ(derivedRows(stores()), replayed);
    }

    // Derived rows are read as the last replay left them: a current book is not replayed again.
    book().db().execSQL(
        QStringLiteral("update walletshistory set hist_concept = 'kept' where hist_pk = 'w'"));
    EXPECT_FALSE(book().bringUpToDate());
    EXPECT_EQ(
        book().db().openQuery(QStringLiteral("select hist_concept from walletshistory")).field(0).asString(),
        QStringLiteral("kept"));
    // a file no replay of this version finished on is replayed once
    book().db().execSQL(QStringLiteral("update derivedstate set state_current = 0"));
    EXPECT_TRUE(book().bringUpToDate());
    EXPECT_FALSE(book().bringUpToDate());
}
