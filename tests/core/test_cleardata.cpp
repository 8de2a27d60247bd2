#include "fixture.h"

#include "settings/cleardata.h"

using ClearDataTest = DbTest;

namespace {

void addUserData(TStores& stores) {
    TWallet wallet;
    wallet.wallet_pk = QStringLiteral("bc1-first");
    wallet.wallet_name = QStringLiteral("First");
    wallet.wallet_crypto = 1;
    stores.wallets.Save(wallet);
    TMovement buy;
    buy.move_wallet_input = wallet.wallet_pk;
    buy.move_input_cryptos = 1;
    stores.movements.Save(buy);
}

} // namespace

TEST_F(ClearDataTest, EmptiesTheCoinsWalletsAndMovements) {
    addUserData(stores());
    EXPECT_EQ(countData(db()), (TDataCounts{24, 1, 1}));
    ClearData(stores());
    EXPECT_EQ(countData(db()), TDataCounts{});
    EXPECT_EQ(count(QStringLiteral("moves")), 0);
    EXPECT_EQ(count(QStringLiteral("wallets")), 0);
    EXPECT_EQ(count(QStringLiteral("cryptocurrency")), 0); // not seeded again
}

TEST_F(ClearDataTest, AFailureHalfWayLeavesEverything) {
    addUserData(stores());
    // The coins go last: their table cannot be emptied, so nothing is.
    db().execSQL(QStringLiteral("create trigger keep_coins before delete on cryptocurrency "
                                "begin select raise(abort, 'coins are kept'); end"));
    EXPECT_THROW(ClearData(stores()), TDatabaseError);
    EXPECT_EQ(count(QStringLiteral("moves")), 1);
    EXPECT_EQ(count(QStringLiteral("wallets")), 1);
    EXPECT_EQ(count(QStringLiteral("cryptocurrency")), 24);
}
