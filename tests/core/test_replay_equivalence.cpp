// The fast replay must leave every row exactly as the statement-at-a-time replay does.
#include "engine/replay.h"
#include "fixture.h"
#include "referencereplay.h"
#include "replayhelpers.h"

#include <random>

using ReplayEquivalenceTest = DbTest;

namespace {

// Amounts with awkward decimals, tiny ones that round to 0 at 12 decimals, and round ones.
double randomAmount(std::mt19937_64& rng) {
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_real_distribution<double> unit(0, 1);
    switch (kind(rng)) {
    case 0:
        return 0;
    case 1:
        return 3e-13 * unit(rng) + 1e-13;
    case 2:
        return std::floor(unit(rng) * 10);
    case 3:
        return unit(rng) * 1e-6;
    case 4:
        return unit(rng) * 1e5;
    default:
        return unit(rng) * 5;
    }
}

void insertRandomHistory(unsigned seed, int count) {
    std::mt19937_64 rng(seed);
    const QStringList registered = {QStringLiteral("W1"), QStringLiteral("W2"), QStringLiteral("W3")};
    const QStringList keys = registered + QStringList{QStringLiteral("free text"), QString()};
    for (const QString& pk : registered) {
        TWallet w;
        w.wallet_pk = pk;
        w.wallet_name = pk;
        w.wallet_crypto = 1;
        w.Save();
    }
    std::uniform_int_distribution<int> type(0, 12);
    std::uniform_int_distribution<int> key(0, static_cast<int>(keys.size()) - 1);
    std::uniform_int_distribution<int> day(0, count / 3 + 1);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < count; ++i) {
        TMovement m;
        const int t = type(rng);
        m.move_type = t < 5    ? TMovement::Buy
                      : t < 8  ? TMovement::Sell
                      : t < 12 ? TMovement::Transfer
                               : 3 + t % 5;
        // repeated instants: ties are replayed as the database lists them
        m.move_datetime = 45000 + day(rng) + (unit(rng) < 0.5 ? 0.5 : unit(rng));
        m.move_concept = QStringLiteral("c%1 'q'").arg(i);
        m.move_wallet_input = keys[key(rng)];
        m.move_wallet_output = keys[key(rng)];
        m.move_input_cryptos = randomAmount(rng);
        m.move_output_cryptos = randomAmount(rng);
        m.move_output_fee = unit(rng) < 0.3 ? 0 : randomAmount(rng) / 100;
        m.move_cefi_output = randomAmount(rng) * 1000;
        m.move_cefi_input = randomAmount(rng) * 1000;
        m.move_comision_buy = randomAmount(rng);
        m.move_comision_shell = randomAmount(rng);
        m.Save();
    }
}

void replayByStatements() {
    TTransaction tx(connector());
    RecomputeBalancesByStatements();
    tx.commit();
}

} // namespace

TEST_F(ReplayEquivalenceTest, RandomHistoriesLeaveIdenticalRows) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        db().execSQL(QStringLiteral("delete from moves"));
        db().execSQL(QStringLiteral("delete from wallets"));
        db().execSQL(QStringLiteral("delete from walletshistory"));
        insertRandomHistory(seed, 160);
        replayByStatements();
        const QStringList expected = derivedRows();
        db().execSQL(QStringLiteral("delete from walletshistory"));
        db().execSQL(QStringLiteral("delete from fifowallet"));
        RecomputeBalances();
        const QStringList actual = derivedRows();
        ASSERT_EQ(actual.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(actual[i], expected[i]) << "row " << i;
        }
        RecomputeBalances(); // a second replay changes nothing
        EXPECT_EQ(derivedRows(), expected);
    }
}

TEST_F(ReplayEquivalenceTest, LongQueueWithSmallSales) {
    TWallet w;
    w.wallet_pk = QStringLiteral("A");
    w.wallet_crypto = 1;
    w.Save();
    for (int i = 0; i < 300; ++i) {
        TMovement buy;
        buy.move_datetime = 1 + i;
        buy.move_wallet_input = QStringLiteral("A");
        buy.move_input_cryptos = 0.1 + i * 0.0007;
        buy.move_cefi_output = 1000.0 / 3.0 + i;
        buy.move_comision_buy = 0.17;
        buy.Save();
    }
    for (int i = 0; i < 400; ++i) {
        TMovement sell;
        sell.move_type = TMovement::Sell;
        sell.move_datetime = 1000 + i;
        sell.move_wallet_output = QStringLiteral("A");
        sell.move_output_cryptos = 0.0371;
        sell.move_cefi_input = 123.45;
        sell.Save();
    }
    replayByStatements();
    const QStringList expected = derivedRows();
    RecomputeBalances();
    EXPECT_EQ(derivedRows(), expected);
}

// Queues longer than the blocks the sums skip through, with lots of every size, worthless and
// negative ones among them, eaten from the front while new ones arrive.
TEST_F(ReplayEquivalenceTest, LongQueuesOfMixedLots) {
    for (const char* key : {"A", "B"}) {
        TWallet w;
        w.wallet_pk = QString::fromLatin1(key);
        w.wallet_crypto = 1;
        w.Save();
    }
    std::mt19937_64 rng(77);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 260; ++i) {
        TMovement m;
        m.move_datetime = 1 + i;
        const double kind = unit(rng);
        if (kind < 0.7 || i < 120) {
            m.move_wallet_input = QStringLiteral("A");
            m.move_input_cryptos = randomAmount(rng) + 0.001;
            const double value = randomAmount(rng) * 1000;
            m.move_cefi_output = unit(rng) < 0.1 ? -value : unit(rng) < 0.1 ? 0 : value;
            m.move_comision_buy = randomAmount(rng);
        } else if (kind < 0.85) {
            m.move_type = TMovement::Sell;
            m.move_wallet_output = QStringLiteral("A");
            m.move_output_cryptos = randomAmount(rng) / 10;
            m.move_cefi_input = 50;
        } else {
            m.move_type = TMovement::Transfer;
            m.move_wallet_output = QStringLiteral("A");
            m.move_wallet_input = QStringLiteral("B");
            m.move_output_fee = 0.0001;
            m.move_output_cryptos = randomAmount(rng) / 10;
            m.move_input_cryptos = m.move_output_cryptos;
        }
        m.Save();
    }
    replayByStatements();
    const QStringList expected = derivedRows();
    RecomputeBalances();
    EXPECT_EQ(derivedRows(), expected);
}
