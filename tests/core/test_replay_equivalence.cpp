// The fast replay must leave every row exactly as the statement-at-a-time replay does.
#include "engine/ledger.h"
#include "engine/replay.h"
#include "fixture.h"
#include "referencereplay.h"
#include "replayhelpers.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <functional>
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

// A movement of any kind between the given keys, at one of a few instants so that ties occur.
TMovement randomMovement(std::mt19937_64& rng, const QStringList& keys, int days) {
    std::uniform_int_distribution<int> type(0, 12);
    std::uniform_int_distribution<int> key(0, static_cast<int>(keys.size()) - 1);
    std::uniform_int_distribution<int> day(0, days);
    std::uniform_real_distribution<double> unit(0, 1);
    TMovement m;
    const int t = type(rng);
    m.move_type = t < 5 ? TMovement::Buy : t < 8 ? TMovement::Sell : t < 12 ? TMovement::Transfer : 3 + t % 5;
    m.move_datetime = 45000 + day(rng) + (unit(rng) < 0.5 ? 0.5 : unit(rng));
    m.move_concept = QStringLiteral("r%1").arg(unit(rng));
    m.move_wallet_input = keys[key(rng)];
    m.move_wallet_output = keys[key(rng)];
    m.move_input_cryptos = randomAmount(rng);
    m.move_output_cryptos = randomAmount(rng);
    m.move_output_fee = unit(rng) < 0.3 ? 0 : randomAmount(rng) / 100;
    m.move_cefi_output = randomAmount(rng) * 1000;
    m.move_cefi_input = randomAmount(rng) * 1000;
    m.move_comision_buy = randomAmount(rng);
    m.move_comision_shell = randomAmount(rng);
    return m;
}

void insertRandomHistory(TStores& stores, unsigned seed, int count) {
    std::mt19937_64 rng(seed);
    const QStringList registered = {QStringLiteral("W1"), QStringLiteral("W2"), QStringLiteral("W3")};
    const QStringList keys = registered + QStringList{QStringLiteral("free text"), QString()};
    for (const QString& pk : registered) {
        TWallet w;
        w.wallet_pk = pk;
        w.wallet_name = pk;
        w.wallet_crypto = 1;
        stores.wallets.Save(w);
    }
    for (int i = 0; i < count; ++i) {
        TMovement m = randomMovement(rng, keys, count / 3 + 1);
        m.move_concept = QStringLiteral("c%1 'q'").arg(i);
        stores.movements.Save(m);
    }
}

void replayByStatements(TStores& stores) {
    TTransaction tx(stores.connector);
    RecomputeBalancesByStatements(stores);
    tx.commit();
}

} // namespace

TEST_F(ReplayEquivalenceTest, RandomHistoriesLeaveIdenticalRows) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        db().execSQL(QStringLiteral("delete from moves"));
        db().execSQL(QStringLiteral("delete from wallets"));
        db().execSQL(QStringLiteral("delete from walletshistory"));
        insertRandomHistory(stores(), seed, 160);
        replayByStatements(stores());
        const QStringList expected = derivedRows(stores());
        db().execSQL(QStringLiteral("delete from walletshistory"));
        db().execSQL(QStringLiteral("delete from fifowallet"));
        book().replay().RecomputeBalances();
        const QStringList actual = derivedRows(stores());
        ASSERT_EQ(actual.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(actual[i], expected[i]) << "row " << i;
        }
        book().replay().RecomputeBalances(); // a second replay changes nothing
        EXPECT_EQ(derivedRows(stores()), expected);
    }
}

TEST_F(ReplayEquivalenceTest, LongQueueWithSmallSales) {
    TWallet w;
    w.wallet_pk = QStringLiteral("A");
    w.wallet_crypto = 1;
    stores().wallets.Save(w);
    for (int i = 0; i < 300; ++i) {
        TMovement buy;
        buy.move_datetime = 1 + i;
        buy.move_wallet_input = QStringLiteral("A");
        buy.move_input_cryptos = 0.1 + i * 0.0007;
        buy.move_cefi_output = 1000.0 / 3.0 + i;
        buy.move_comision_buy = 0.17;
        stores().movements.Save(buy);
    }
    for (int i = 0; i < 400; ++i) {
        TMovement sell;
        sell.move_type = TMovement::Sell;
        sell.move_datetime = 1000 + i;
        sell.move_wallet_output = QStringLiteral("A");
        sell.move_output_cryptos = 0.0371;
        sell.move_cefi_input = 123.45;
        stores().movements.Save(sell);
    }
    replayByStatements(stores());
    const QStringList expected = derivedRows(stores());
    book().replay().RecomputeBalances();
    EXPECT_EQ(derivedRows(stores()), expected);
}

// Queues longer than the blocks the sums skip through, with lots of every size, worthless and
// negative ones among them, eaten from the front while new ones arrive.
TEST_F(ReplayEquivalenceTest, LongQueuesOfMixedLots) {
    for (const char* key : {"A", "B"}) {
        TWallet w;
        w.wallet_pk = QString::fromLatin1(key);
        w.wallet_crypto = 1;
        stores().wallets.Save(w);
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
        stores().movements.Save(m);
    }
    replayByStatements(stores());
    const QStringList expected = derivedRows(stores());
    book().replay().RecomputeBalances();
    EXPECT_EQ(derivedRows(stores()), expected);
}

namespace {

std::vector<int> storedIds(TDatabaseConnector& db) {
    std::vector<int> ids;
    for (TResultSet rs = db.openQuery(QStringLiteral("select move_id from moves")); !rs.eof(); rs.next()) {
        ids.push_back(static_cast<int>(rs.field(0).asInteger()));
    }
    return ids;
}

QStringList registeredKeys(TDatabaseConnector& db) {
    QStringList keys;
    for (TResultSet rs = db.openQuery(QStringLiteral("select wallet_pk from wallets")); !rs.eof();
         rs.next()) {
        keys << rs.field(0).asString();
    }
    return keys;
}

// One random change of the kinds the windows make: a movement added, edited (any field, its
// date and keys among them) or removed; a wallet registered, removed or given another key.
void randomChange(TStores& stores, std::mt19937_64& rng, const QStringList& keys) {
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<int> anyKey(0, static_cast<int>(keys.size()) - 1);
    std::uniform_real_distribution<double> unit(0, 1);
    const std::vector<int> ids = storedIds(stores.connector);
    const auto pickId = [&] { return ids[std::uniform_int_distribution<size_t>(0, ids.size() - 1)(rng)]; };
    const QStringList registered = registeredKeys(stores.connector);
    const int k = kind(rng);
    if (k <= 2 || ids.empty()) {
        TMovement m = randomMovement(rng, keys, 40);
        if (unit(rng) < 0.4) {
            m.move_datetime = 45100; // after everything: the usual case of a new movement
        }
        stores.movements.Save(m);
    } else if (k <= 5) {
        TMovement m = stores.movements.Load(pickId());
        TMovement other = randomMovement(rng, keys, 40);
        switch (std::uniform_int_distribution<int>(0, 4)(rng)) {
        case 0:
            m.move_datetime = other.move_datetime;
            break;
        case 1:
            m.move_wallet_input = other.move_wallet_input;
            m.move_wallet_output = other.move_wallet_output;
            break;
        case 2:
            m.move_type = other.move_type;
            break;
        default:
            other.move_id = m.move_id;
            m = other;
            break;
        }
        stores.movements.Save(m);
    } else if (k <= 7) {
        stores.movements.Delete(pickId());
    } else if (k == 8 || registered.isEmpty()) {
        TWallet w;
        w.wallet_pk = keys[anyKey(rng)];
        w.wallet_name = w.wallet_pk;
        w.wallet_crypto = 1;
        if (w.IsValid()) { // the store refuses the empty key
            stores.wallets.Save(w);
        }
    } else {
        const QString pk =
            registered[std::uniform_int_distribution<qsizetype>(0, registered.size() - 1)(rng)];
        if (unit(rng) < 0.5) {
            stores.wallets.Delete(pk);
        } else {
            const QString other = keys[anyKey(rng)];
            if (!other.isEmpty() && !registered.contains(other)) {
                stores.connector.execSQL(
                    QStringLiteral("update wallets set wallet_pk = ? where wallet_pk = ?"), {other, pk});
            }
        }
    }
}

} // namespace

// Replaying only what a change reaches leaves every row exactly as replaying everything does:
// random histories, random runs of changes, compared bit for bit after each run.
TEST_F(ReplayEquivalenceTest, PartialReplayLeavesWhatTheFullReplayLeaves) {
    const QStringList keys = {QStringLiteral("W1"),
                              QStringLiteral("W2"),
                              QStringLiteral("W3"),
                              QStringLiteral("W4"),
                              QStringLiteral("W5"),
                              QStringLiteral("free text"),
                              QString()};
    int partial = 0;
    db().execSQL(QStringLiteral("pragma synchronous = off")); // thousands of small commits
    for (unsigned seed = 1; seed <= 240; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937_64 rng(seed * 7919);
        // most runs never fall back to the full replay, the rest with the usual share
        book().replay().setFullReplayShare(seed % 4 == 0 ? 0.5 : 2.0);
        // lots stored every few lines, so that changes start from them
        book().replay().setCheckpointLines(1 + static_cast<int>(seed % 5));
        // half the runs name only registered wallets: a change that reaches a key no wallet is
        // registered under is replayed in full
        const QStringList pool = seed % 2 == 0 ? keys.mid(0, 3) : keys;
        db().execSQL(QStringLiteral("delete from moves"));
        db().execSQL(QStringLiteral("delete from wallets"));
        for (int i = 0; i < 3; ++i) {
            TWallet w;
            w.wallet_pk = keys[i];
            w.wallet_crypto = 1;
            stores().wallets.Save(w);
        }
        const int count = std::uniform_int_distribution<int>(0, 60)(rng);
        {
            TTransaction tx(db());
            for (int i = 0; i < count; ++i) {
                TMovement m = randomMovement(rng, pool, 30);
                stores().movements.Save(m);
            }
            tx.commit();
        }
        book().replay().UpdateBalances();
        const int runs = std::uniform_int_distribution<int>(1, 4)(rng);
        for (int run = 0; run < runs; ++run) {
            const int steps = std::uniform_int_distribution<int>(1, 5)(rng);
            for (int step = 0; step < steps; ++step) {
                const int together = std::uniform_int_distribution<int>(1, 3)(rng) == 1 ? 2 : 1;
                for (int c = 0; c < together; ++c) {
                    randomChange(stores(), rng, pool);
                }
                partial += book().replay().UpdateBalances().full ? 0 : 1;
            }
            const QStringList afterPartial = derivedRows(stores());
            book().replay().RecomputeBalances();
            const QStringList full = derivedRows(stores());
            ASSERT_EQ(afterPartial.size(), full.size()) << "run " << run;
            for (qsizetype i = 0; i < full.size(); ++i) {
                ASSERT_EQ(afterPartial[i], full[i]) << "run " << run << " row " << i;
            }
        }
    }
    book().replay().setFullReplayShare(0.5);
    book().replay().setCheckpointLines(kCheckpointLines);
    EXPECT_GT(partial, 500); // the partial replay did run
}

// The changes are noted only while the derived rows were current before them: after another
// program wrote to the file, or after a transaction that held a replay rolled back, the next
// update replays everything.
TEST_F(ReplayEquivalenceTest, ChangesNotNotedSinceTheRowsWereCurrentAreReplayedInFull) {
    for (const char* key : {"W1", "W2"}) { // a change that reaches one of two is replayed alone
        TWallet w;
        w.wallet_pk = QString::fromLatin1(key);
        w.wallet_crypto = 1;
        stores().wallets.Save(w);
    }
    const auto buy = [this](double day, double coins) {
        TMovement m;
        m.move_datetime = day;
        m.move_wallet_input = QStringLiteral("W1");
        m.move_input_cryptos = coins;
        m.move_cefi_output = coins * 100;
        stores().movements.Save(m);
    };
    buy(45000, 1);
    EXPECT_TRUE(book().replay().UpdateBalances().full); // the first one
    buy(45001, 2);
    const TBalanceUpdate partial = book().replay().UpdateBalances();
    EXPECT_FALSE(partial.full);
    EXPECT_EQ(partial.wallets, QStringList{QStringLiteral("W1")});

    {
        SQLite::Database other("myfile.sql3", SQLite::OPEN_READWRITE);
        other.exec(
            "insert into moves (move_id, move_type, move_datetime, move_wallet_input, move_input_cryptos) "
            "values (50, 0, 45000.5, 'W1', 4)");
    }
    EXPECT_TRUE(book().replay().UpdateBalances().full);
    QStringList rows = derivedRows(stores());
    book().replay().RecomputeBalances();
    EXPECT_EQ(derivedRows(stores()), rows);

    {
        TTransaction tx(db());
        book().replay().RecomputeBalances();
    } // rolled back
    buy(44999, 8);
    EXPECT_TRUE(book().replay().UpdateBalances().full);
    rows = derivedRows(stores());
    book().replay().RecomputeBalances();
    EXPECT_EQ(derivedRows(stores()), rows);
    EXPECT_FALSE(book().replay().UpdateBalances().full); // nothing changed, nothing to do
}

namespace {

void registerWallets(TStores& stores, const QStringList& keys) {
    for (const QString& pk : keys) {
        TWallet w;
        w.wallet_pk = pk;
        w.wallet_name = pk;
        w.wallet_crypto = 1;
        stores.wallets.Save(w);
    }
}

// The derived rows the change left, against those of the full replay (which it then leaves).
void expectFullReplayRows(TBook& book, const char* step) {
    SCOPED_TRACE(step);
    const QStringList partial = derivedRows(book.stores());
    book.replay().RecomputeBalances();
    const QStringList full = derivedRows(book.stores());
    ASSERT_EQ(partial.size(), full.size());
    for (qsizetype i = 0; i < full.size(); ++i) {
        ASSERT_EQ(partial[i], full[i]) << "row " << i;
    }
}

} // namespace

// A program that opens a current file, as each tallvex-cli command does, replays its change
// from the rows stored, without reading the rest of the history.
TEST_F(ReplayEquivalenceTest, AChangeStartsFromTheStoredRows) {
    const QStringList keys = {QStringLiteral("W1"), QStringLiteral("W2"), QStringLiteral("W3")};
    registerWallets(stores(), keys);
    std::mt19937_64 rng(2024);
    {
        TTransaction tx(db());
        for (int i = 0; i < 600; ++i) {
            TMovement m = randomMovement(rng, keys, 200);
            stores().movements.Save(m);
        }
        tx.commit();
    }
    book().replay().setCheckpointLines(16);
    book().replay().RecomputeBalances();
    const int middle = static_cast<int>(
        db().openQuery(
                QStringLiteral("select move_id from moves where move_type = 0 and move_wallet_input = 'W3' "
                               "order by move_datetime limit 1 offset 40"))
            .field(0)
            .asInteger());

    int added = 0;
    const struct {
        const char* what;
        std::function<void(TBook&)> change;
        QStringList reached;
    } steps[] = {
        {"a purchase after everything",
         [&](TBook& b) {
             TMovement m;
             m.move_datetime = 45300;
             m.move_wallet_input = QStringLiteral("W1");
             m.move_input_cryptos = 0.25;
             m.move_cefi_output = 1234.5;
             m.move_comision_buy = 1.5;
             added = b.saveMovement(m);
         },
         {QStringLiteral("W1")}},
        {"its removal, the wallet's last movement",
         [&](TBook& b) { b.removeMovement(added); },
         {QStringLiteral("W1")}},
        {"a sale after everything",
         [&](TBook& b) {
             TMovement m;
             m.move_type = TMovement::Sell;
             m.move_datetime = 45301;
             m.move_wallet_output = QStringLiteral("W2");
             m.move_output_cryptos = 0.1;
             m.move_cefi_input = 900;
             b.saveMovement(m);
         },
         {QStringLiteral("W2")}},
        {"a transfer after everything",
         [&](TBook& b) {
             TMovement m;
             m.move_type = TMovement::Transfer;
             m.move_datetime = 45302;
             m.move_wallet_output = QStringLiteral("W2");
             m.move_wallet_input = QStringLiteral("W3");
             m.move_output_cryptos = m.move_input_cryptos = 0.05;
             m.move_output_fee = 0.001;
             b.saveMovement(m);
         },
         {QStringLiteral("W2"), QStringLiteral("W3")}},
        {"an edit in the middle of a history",
         [&](TBook& b) {
             TMovement m = b.movements().Load(middle);
             m.move_input_cryptos += 0.125;
             b.saveMovement(m);
         },
         {}},
        {"a new wallet and its purchase",
         [&](TBook& b) {
             TWallet w;
             w.wallet_pk = w.wallet_name = QStringLiteral("W4");
             w.wallet_crypto = 1;
             b.saveWallet(w);
             TMovement m;
             m.move_datetime = 45303;
             m.move_wallet_input = QStringLiteral("W4");
             m.move_input_cryptos = 2;
             m.move_cefi_output = 50;
             b.saveMovement(m);
         },
         {QStringLiteral("W4")}},
    };
    for (const auto& step : steps) {
        std::vector<TBookChange> seen;
        {
            TBook fresh(QStringLiteral("myfile.sql3"));
            fresh.replay().setCheckpointLines(16);
            fresh.replay().setFullReplayShare(1); // of three wallets, a transfer reaches two
            QObject::connect(&fresh, &TBook::changed, [&seen](const TBookChange& c) { seen.push_back(c); });
            step.change(fresh);
        }
        ASSERT_FALSE(seen.empty()) << step.what;
        EXPECT_FALSE(seen.back().everything) << step.what;
        if (!step.reached.isEmpty()) {
            EXPECT_EQ(seen.back().wallets, step.reached) << step.what;
        }
        expectFullReplayRows(book(), step.what);
    }
}

// Random changes on a book of 100,000 movements, with the lots stored at the points the program
// stores them: purchases and sales after everything, removals of a wallet's last movement, edits
// among the latest movements (whose transfers reach other wallets) and edits and removals deep
// in the history of a wallet that sends nothing. After each run the rows are those of the full
// replay.
TEST_F(ReplayEquivalenceTest, RandomChangesOnAHundredThousandMovements) {
    const QStringList keys = {QStringLiteral("W1"), QStringLiteral("W2"), QStringLiteral("W3"),
                              QStringLiteral("W4"), QStringLiteral("W5")};
    const QString solo = QStringLiteral("W6");
    registerWallets(stores(), keys + QStringList{solo});
    std::mt19937_64 rng(100000);
    std::uniform_real_distribution<double> unit(0, 1);
    {
        TTransaction tx(db());
        for (int i = 0; i < 100000; ++i) {
            TMovement m = randomMovement(rng, keys, 3650);
            if (i % 10 == 0) { // its purchases and sales
                m.move_type = unit(rng) < 0.6 ? TMovement::Buy : TMovement::Sell;
                m.move_wallet_input = m.move_wallet_output = solo;
            }
            stores().movements.Save(m);
        }
        tx.commit();
    }
    book().replay().setFullReplayShare(1); // a change among the latest may reach every wallet
    book().replay().RecomputeBalances();
    const auto idOf = [this](const char* sql, const QVariantList& params = {}) {
        return static_cast<int>(db().openQuery(QString::fromLatin1(sql), params).field(0).asInteger());
    };
    int partial = 0;
    QObject::connect(&book(), &TBook::changed,
                     [&partial](const TBookChange& c) { partial += c.everything ? 0 : 1; });
    int changes = 0;
    for (int run = 0; run < 2; ++run) {
        for (int step = 0; step < 10; ++step, ++changes) {
            const double kind = unit(rng);
            if (kind < 0.35) {
                TMovement m = randomMovement(rng, keys + QStringList{solo}, 3650);
                m.move_datetime = 48700 + changes; // after everything
                book().saveMovement(m);
            } else if (kind < 0.55) {
                // a wallet's last movement
                const QString key = keys[std::uniform_int_distribution<qsizetype>(0, keys.size() - 1)(rng)];
                book().removeMovement(
                    idOf("select move_id from moves where move_wallet_input = ? or "
                         "move_wallet_output = ? order by move_datetime desc, move_id desc limit 1",
                         {key, key}));
            } else if (kind < 0.75) {
                const int offset = std::uniform_int_distribution<int>(0, 400)(rng);
                TMovement m = book().movements().Load(idOf(
                    "select move_id from moves order by move_datetime desc, move_id desc limit 1 offset ?",
                    {offset}));
                m.move_output_cryptos = randomAmount(rng);
                m.move_input_cryptos = randomAmount(rng);
                book().saveMovement(m);
            } else {
                const int offset = std::uniform_int_distribution<int>(0, 9000)(rng);
                const int id =
                    idOf("select move_id from moves where move_wallet_input = ? or move_wallet_output = ? "
                         "order by move_datetime limit 1 offset ?",
                         {solo, solo, offset});
                if (unit(rng) < 0.5) {
                    book().removeMovement(id);
                } else {
                    TMovement m = book().movements().Load(id);
                    m.move_output_cryptos = m.move_input_cryptos = randomAmount(rng);
                    book().saveMovement(m);
                }
            }
        }
        expectFullReplayRows(book(), "run");
    }
    book().replay().setFullReplayShare(0.5);
    EXPECT_EQ(partial, changes); // every one replayed only what it reached
}
