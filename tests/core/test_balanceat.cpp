#include "app/book.h"
#include "app/format.h"
#include "engine/balanceat.h"
#include "engine/replay.h"
#include "fixture.h"
#include "settings/exchange.h"

namespace {

void addWallet(TStores& stores, const char* pk) {
    TWallet w;
    w.wallet_pk = QString::fromLatin1(pk);
    w.wallet_name = w.wallet_pk;
    w.wallet_crypto = 1;
    stores.wallets.Save(w);
}

void addMovement(TStores& stores, int id, int type, double at, const char* from, const char* to, double coins,
                 double fee = 0) {
    TMovement m;
    m.move_id = id;
    m.move_type = type;
    m.move_datetime = at;
    m.move_wallet_output = QString::fromLatin1(from);
    m.move_wallet_input = QString::fromLatin1(to);
    m.move_input_cryptos = coins;
    m.move_output_cryptos = coins;
    m.move_output_fee = fee;
    m.move_cefi_output = 100;
    m.move_cefi_input = 100;
    stores.movements.Save(m);
}

// After a replay, the balance at the time of every history line of every wallet is the
// balance that line records (the last line of that moment), and after the last one the sum
// of the wallet's lots.
void expectTheReplaysBalances(TBook& book) {
    book.replay().RecomputeBalances();
    for (const auto& wallet : book.wallets().List()) {
        const QString pk = wallet->wallet_pk;
        SCOPED_TRACE(pk.toStdString());
        const THistoryList lines = book.history().List(pk);
        for (int i = 0; i < lines.Count(); ++i) {
            const THistoryLine* line = lines.Get(i);
            const THistoryLine* next = lines.Get(i + 1);
            if (next != nullptr && next->hist_datetime == line->hist_datetime) {
                continue;
            }
            EXPECT_EQ(formatAmount(walletBalanceAt(book.stores(), pk, line->hist_datetime)),
                      formatAmount(line->hist_balance))
                << "at " << line->hist_datetime;
        }
        EXPECT_EQ(formatAmount(walletBalanceAt(book.stores(), pk, 1e6)),
                  formatAmount(book.fifo().Sums(pk).balance));
    }
}

} // namespace

using BalanceAtTest = DbTest;

TEST_F(BalanceAtTest, AgreesWithTheReplayOnAWorkedBook) {
    ImportData(stores(), QStringLiteral(TALLVEX_TEST_DATA "/mainform/saved"));
    expectTheReplaysBalances(book());
}

// Sales and transfers of more than is held, keys that are not registered, codes the replay
// skips.
TEST_F(BalanceAtTest, AgreesWithTheReplayWhereItTakesLessThanAsked) {
    addWallet(stores(), "A");
    addWallet(stores(), "B");
    addMovement(stores(), 1, TMovement::Sell, 45000, "A", "", 1);
    addMovement(stores(), 2, TMovement::Buy, 45001, "", "A", 1.5);
    addMovement(stores(), 3, TMovement::Transfer, 45002, "A", "B", 2, 0.25);
    addMovement(stores(), 4, TMovement::Transfer, 45003, "B", "Exchange", 0.5, 0.01);
    addMovement(stores(), 5, TMovement::Buy, 45004, "", "Nobody", 2);
    addMovement(stores(), 6, TMovement::Transfer, 45005, "Other", "A", 3);
    addMovement(stores(), 7, 5, 45006, "", "A", 9);
    addMovement(stores(), 8, TMovement::Sell, 45007, "B", "", 0.3);
    expectTheReplaysBalances(book());

    EXPECT_DOUBLE_EQ(walletBalanceAt(stores(), QStringLiteral("B"), 45002), 1.25);
    // The keys nobody registered share one holding: 0.5 sent in and 2 bought, all 2.5 sent on
    // to A when 3 were asked for.
    EXPECT_DOUBLE_EQ(walletBalanceAt(stores(), QStringLiteral("Exchange"), 45004), 2.5);
    EXPECT_DOUBLE_EQ(walletBalanceAt(stores(), QStringLiteral("Exchange"), 45006), 0);
    EXPECT_DOUBLE_EQ(walletBalanceAt(stores(), QStringLiteral("A"), 45006), 2.5);
}

TEST_F(BalanceAtTest, UpToTheMomentAndWithoutTheEditedMovement) {
    addWallet(stores(), "A");
    const double morning = 45000.25;
    addMovement(stores(), 1, TMovement::Buy, morning, "", "A", 2);
    addMovement(stores(), 2, TMovement::Sell, 45000.5, "A", "", 0.5);
    addMovement(stores(), 3, TMovement::Buy, 45001, "", "A", 1);
    struct Case {
        const char* name;
        double at;
        int except;
        double balance;
    };
    const Case cases[] = {
        {"before anything", morning - 1.0 / 86400, 0, 0},
        {"at the purchase's second", morning, 0, 2},
        {"after the sale", 45000.75, 0, 1.5},
        {"the sale being edited", 45000.75, 2, 2},
        {"the purchase being edited", 45002, 1, 1},
        {"everything", 45002, 0, 2.5},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(walletBalanceAt(stores(), QStringLiteral("A"), c.at, c.except), c.balance) << c.name;
    }
}

TEST(CoinsLeaving, ASaleItsCoinsATransferItsCoinsAndFeeAPurchaseNothing) {
    TMovement m;
    m.move_input_cryptos = 3;
    m.move_output_cryptos = 2;
    m.move_output_fee = 0.25;
    EXPECT_EQ(coinsLeaving(m), 0);
    m.SetTypeCode(TMovement::Transfer);
    EXPECT_EQ(coinsLeaving(m), 2.25);
    m.SetTypeCode(TMovement::Sell);
    EXPECT_EQ(coinsLeaving(m), 2);
}
