// The book: what each operation announces, what a failed one leaves, and books side by side.
#include "fixture.h"
#include "replayhelpers.h"

#include "importers/importer.h"

#include <QSet>

#include <functional>
#include <vector>

namespace {

TMovement buyInto(const QString& pk, double coins, double money, double at) {
    TMovement m;
    m.move_type = TMovement::Buy;
    m.move_datetime = at;
    m.move_wallet_input = pk;
    m.move_input_cryptos = coins;
    m.move_cefi_output = money;
    return m;
}

TMovement sellFrom(const QString& pk, double coins, double money, double at) {
    TMovement m;
    m.move_type = TMovement::Sell;
    m.move_datetime = at;
    m.move_wallet_output = pk;
    m.move_output_cryptos = coins;
    m.move_cefi_input = money;
    return m;
}

TMovement withType(TMovement m, int code) {
    m.move_type = code;
    return m;
}

TMovement transferOf(const QString& from, const QString& to, double coins, double at) {
    TMovement m;
    m.move_type = TMovement::Transfer;
    m.move_datetime = at;
    m.move_wallet_output = from;
    m.move_wallet_input = to;
    m.move_output_cryptos = coins;
    m.move_input_cryptos = coins;
    return m;
}

TWallet walletOf(const QString& pk, int coin) {
    TWallet w;
    w.wallet_pk = pk;
    w.wallet_name = pk;
    w.wallet_crypto = coin;
    return w;
}

// Every row of the file that the book's operations may touch, as stored.
QStringList fileRows(TStores& stores) {
    QStringList rows = derivedRows(stores);
    for (const char* sql :
         {"select * from wallets order by wallet_pk", "select * from moves order by move_id",
          "select * from cryptocurrency order by crypto_id", "select * from importedrows order by 1, 2"}) {
        rows << QStringLiteral("--");
        for (TResultSet rs = stores.connector.openQuery(QString::fromLatin1(sql)); !rs.eof(); rs.next()) {
            QStringList cells;
            for (int c = 0; c < rs.columnCount(); ++c) {
                cells << rs.field(c).asString();
            }
            rows << cells.join(QLatin1Char('|'));
        }
    }
    return rows;
}

// What the derived rows are now, and what a full replay of the same file leaves.
void expectWhatAFullReplayLeaves(TBook& book) {
    const QStringList kept = derivedRows(book.stores());
    book.replay().RecomputeBalances();
    EXPECT_EQ(kept, derivedRows(book.stores()));
}

// The announcements of a book, as a window connected to it receives them.
class TAnnouncements {
public:
    explicit TAnnouncements(TBook& book) {
        connection_ =
            QObject::connect(&book, &TBook::changed, [this](const TBookChange& c) { seen.push_back(c); });
    }
    ~TAnnouncements() { QObject::disconnect(connection_); }
    TAnnouncements(const TAnnouncements&) = delete;
    TAnnouncements& operator=(const TAnnouncements&) = delete;

    // The one announcement since the last call; a failure when there were none or several.
    TBookChange one() {
        EXPECT_EQ(seen.size(), 1u);
        TBookChange c = seen.empty() ? TBookChange{} : seen.back();
        seen.clear();
        return c;
    }

    std::vector<TBookChange> seen;

private:
    QMetaObject::Connection connection_;
};

} // namespace

// Four wallets of Bitcoin (A to D) with a few movements, replayed and with the kept state in
// place, so that a change reaching one wallet replays that one alone.
class BookTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        for (const char* pk : {"A", "B", "C", "D"}) {
            stores().wallets.Save(walletOf(QString::fromLatin1(pk), 1));
        }
        for (TMovement m :
             {buyInto(QStringLiteral("A"), 2, 100, 45000), buyInto(QStringLiteral("B"), 1, 60, 45001),
              buyInto(QStringLiteral("C"), 3, 90, 45002), sellFrom(QStringLiteral("A"), 0.5, 40, 45003)}) {
            stores().movements.Save(m);
        }
        book().replay().UpdateBalances();
    }
};

// Each operation announces once, after it wrote and replayed, naming what it changed.
TEST_F(BookTest, EachOperationAnnouncesWhatItChanged) {
    TAnnouncements announced(book());

    const int bought = book().saveMovement(buyInto(QStringLiteral("B"), 1, 70, 45010));
    EXPECT_EQ(bought, 5);
    TBookChange c = announced.one();
    EXPECT_FALSE(c.everything);
    EXPECT_FALSE(c.walletRows);
    EXPECT_EQ(c.movements, QList<int>{5});
    EXPECT_EQ(c.wallets, QStringList{QStringLiteral("B")});
    EXPECT_TRUE(c.coins.isEmpty());
    EXPECT_EQ(count(QStringLiteral("walletshistory where hist_moveid = 5")), 1); // replayed before telling

    TMovement edited = buyInto(QStringLiteral("C"), 1, 70, 45010);
    edited.move_id = 5;
    EXPECT_EQ(book().saveMovement(edited), 5);
    c = announced.one();
    EXPECT_EQ(c.movements, QList<int>{5});
    EXPECT_EQ(QSet<QString>(c.wallets.begin(), c.wallets.end()),
              (QSet<QString>{QStringLiteral("B"), QStringLiteral("C")})); // it left B and went to C

    book().saveMovement(transferOf(QStringLiteral("A"), QStringLiteral("D"), 0.5, 45011));
    c = announced.one();
    EXPECT_EQ(c.movements, QList<int>{6});
    EXPECT_EQ(QSet<QString>(c.wallets.begin(), c.wallets.end()),
              (QSet<QString>{QStringLiteral("A"), QStringLiteral("D")}));

    book().removeMovement(2);
    c = announced.one();
    EXPECT_EQ(c.movements, QList<int>{2});
    EXPECT_EQ(c.wallets, QStringList{QStringLiteral("B")});
    EXPECT_EQ(count(QStringLiteral("walletshistory where hist_moveid = 2")), 0);

    TCrypto coin;
    coin.crypto_name = QStringLiteral("Polkadot");
    coin.crypto_short = QStringLiteral("DOT");
    const int dot = book().saveCrypto(coin);
    EXPECT_EQ(dot, 25);
    c = announced.one();
    EXPECT_EQ(c.coins, QList<int>{25});
    EXPECT_FALSE(c.walletRows);
    EXPECT_TRUE(c.wallets.isEmpty());
    EXPECT_TRUE(c.movements.isEmpty());

    book().setCryptoUseSync(dot, false);
    c = announced.one();
    EXPECT_EQ(c.coins, QList<int>{25});
    EXPECT_FALSE(stores().cryptos.Load(dot).crypto_usesync);

    book().saveWallet(walletOf(QStringLiteral("E"), dot));
    c = announced.one();
    EXPECT_TRUE(c.walletRows);
    EXPECT_TRUE(c.wallets.contains(QStringLiteral("E")));
    EXPECT_EQ(c.coins, QList<int>{25});
    EXPECT_TRUE(stores().cryptos.Load(dot).crypto_usesync); // a coin somebody holds takes prices

    book().removeWallet(QStringLiteral("D"));
    c = announced.one();
    EXPECT_TRUE(c.walletRows);
    EXPECT_TRUE(c.wallets.contains(QStringLiteral("D")));
    EXPECT_FALSE(stores().wallets.Exists(QStringLiteral("D")));

    TTaxSettings settings;
    settings.custodial.insert(QStringLiteral("A"));
    book().setTaxSettings(settings);
    c = announced.one();
    EXPECT_TRUE(c.taxSettings);
    EXPECT_FALSE(c.everything);
    EXPECT_FALSE(c.reachesWallets());
    EXPECT_EQ(book().taxSettings(), settings);

    book().storePrices({{{QStringLiteral("BTC"), euro}, 50000, 45100, QStringLiteral("kraken")}});
    c = announced.one();
    EXPECT_TRUE(c.prices);
    EXPECT_FALSE(c.everything);
    EXPECT_TRUE(c.reachesWallets());
    EXPECT_EQ(StoredPrice(db(), QStringLiteral("BTC"), euro)->price, 50000);

    book().recompute();
    EXPECT_TRUE(announced.one().everything);

    expectWhatAFullReplayLeaves(book());
}

// The operations that replace or empty the whole book replay everything and say so.
// A coin takes market prices while a wallet holds it: registering one turns them on, and the
// last wallet's leaving it (to another coin, or removed) turns them off; other coins keep theirs.
TEST_F(BookTest, ACoinTakesPricesWhileAWalletHoldsIt) {
    TCrypto coin;
    coin.crypto_name = QStringLiteral("Polkadot");
    coin.crypto_short = QStringLiteral("DOT");
    const int dot = book().saveCrypto(coin);
    const auto takesPrices = [&](int id) { return stores().cryptos.Load(id).crypto_usesync; };
    book().setCryptoUseSync(dot, false);
    book().saveWallet(walletOf(QStringLiteral("P1"), dot));
    book().saveWallet(walletOf(QStringLiteral("P2"), dot));
    EXPECT_TRUE(takesPrices(dot));
    // the wallets' coins edited: another wallet still holds DOT after the first edit
    book().saveWallet(walletOf(QStringLiteral("P1"), 1), QStringLiteral("P1"));
    EXPECT_TRUE(takesPrices(dot));
    book().saveWallet(walletOf(QStringLiteral("P2"), 1), QStringLiteral("P2"));
    EXPECT_FALSE(takesPrices(dot));
    EXPECT_TRUE(takesPrices(1));
    book().saveWallet(walletOf(QStringLiteral("P2"), dot), QStringLiteral("P2"));
    EXPECT_TRUE(takesPrices(dot));
    book().removeWallet(QStringLiteral("P2"));
    EXPECT_FALSE(takesPrices(dot));
    book().undo();
    EXPECT_TRUE(takesPrices(dot));
}

TEST_F(BookTest, WholeBookOperationsAnnounceEverything) {
    TAnnouncements announced(book());
    book().exportFiles(QStringLiteral("saved"));
    EXPECT_TRUE(announced.seen.empty()); // nothing changed

    book().clear();
    EXPECT_TRUE(announced.one().everything);
    EXPECT_EQ(count(QStringLiteral("fifowallet")), 0);
    EXPECT_EQ(count(QStringLiteral("moves")), 0);

    book().importFiles(QStringLiteral("saved"));
    const TBookChange imported = announced.one();
    EXPECT_TRUE(imported.everything);
    EXPECT_TRUE(imported.taxSettings);
    EXPECT_EQ(count(QStringLiteral("moves")), 4);
    EXPECT_EQ(count(QStringLiteral("walletshistory")), 4); // replayed

    const TImportPreview preview = previewImport(
        stores(), readImportFiles({QStringLiteral(TALLVEX_TEST_DATA "/importers/generic.csv")}), {});
    const TImportResult result = book().importExchangeRows(preview);
    EXPECT_EQ(result.movements, preview.movementCount());
    EXPECT_TRUE(announced.one().everything);
    EXPECT_GE(count(QStringLiteral("walletshistory where hist_pk like 'generic:%'")), result.movements);

    expectWhatAFullReplayLeaves(book());
}

// An operation refused, or one whose write or replay fails, leaves every row of the file as it
// was and announces nothing; the next operation then replays as if it had never been tried.
TEST_F(BookTest, AFailedOperationLeavesTheFileAndAnnouncesNothing) {
    book().exportFiles(QStringLiteral("good"));
    writeFile(QStringLiteral("bad_cryp.exp"), "1^Bitcoin^BTC\r\n");
    writeFile(QStringLiteral("bad_wall.exp"), "A^A^0^1\r\nZ^Z^0^0\r\n");
    writeFile(QStringLiteral("bad_movs.exp"), "");
    const TImportPreview preview = previewImport(
        stores(), readImportFiles({QStringLiteral(TALLVEX_TEST_DATA "/importers/generic.csv")}), {});
    // A history line that cannot be written makes every replay that writes one fail.
    const QString stopLines = QStringLiteral("create trigger stop before insert on walletshistory "
                                             "begin select raise(abort, 'disk full'); end");
    struct Case {
        const char* name;
        bool stopTheReplay;
        std::function<void(TBook&)> operation;
    };
    const Case cases[] = {
        {"a purchase into an unregistered key", false,
         [](TBook& b) { b.saveMovement(buyInto(QStringLiteral("nobody"), 1, 1, 45010)); }},
        {"an unknown movement removed", false, [](TBook& b) { b.removeMovement(99); }},
        {"a coin without a symbol", false,
         [](TBook& b) {
             TCrypto coin;
             coin.crypto_name = QStringLiteral("Nameless");
             b.saveCrypto(coin);
         }},
        {"a coin whose symbol is another's in other letters and blanks", false,
         [](TBook& b) {
             TCrypto coin;
             coin.crypto_name = QStringLiteral("Bitcoin");
             coin.crypto_short = QStringLiteral(" btc");
             b.saveCrypto(coin);
         }},
        {"a coin edited to another's symbol", false,
         [](TBook& b) {
             TCrypto other;
             for (const auto& c : b.cryptos().List()) {
                 other = c->crypto_short == QLatin1String("BTC") ? other : *c;
             }
             ASSERT_GT(other.crypto_id, 0);
             other.crypto_short = QStringLiteral("Btc");
             b.saveCrypto(other);
         }},
        {"a wallet without a coin", false, [](TBook& b) { b.saveWallet(walletOf(QStringLiteral("Z"), 0)); }},
        // adding never takes over a registered key, whatever the coin
        {"a wallet added under a registered key", false,
         [](TBook& b) { b.saveWallet(walletOf(QStringLiteral("A"), 3)); }},
        {"a wallet edited to another's key", false,
         [](TBook& b) { b.saveWallet(walletOf(QStringLiteral("A"), 1), QStringLiteral("B")); }},
        {"export files holding a wallet without a coin", false,
         [](TBook& b) { b.importFiles(QStringLiteral("bad")); }},
        {"a purchase whose replay fails", true,
         [](TBook& b) { b.saveMovement(buyInto(QStringLiteral("A"), 1, 1, 45010)); }},
        {"an edit whose replay fails", true,
         [](TBook& b) {
             TMovement m = buyInto(QStringLiteral("B"), 5, 1, 45001);
             m.move_id = 2;
             b.saveMovement(m);
         }},
        {"a removal whose replay fails", true, [](TBook& b) { b.removeMovement(1); }},
        {"an import of the export files whose replay fails", true,
         [](TBook& b) { b.importFiles(QStringLiteral("good")); }},
        {"exchange rows whose replay fails", true, [&preview](TBook& b) { b.importExchangeRows(preview); }},
        {"a full replay that fails", true, [](TBook& b) { b.recompute(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = fileRows(stores());
        if (c.stopTheReplay) {
            db().execSQL(stopLines);
        }
        {
            TAnnouncements announced(book());
            EXPECT_THROW(c.operation(book()), TError);
            EXPECT_TRUE(announced.seen.empty());
        }
        if (c.stopTheReplay) {
            db().execSQL(QStringLiteral("drop trigger stop"));
        }
        EXPECT_EQ(fileRows(stores()), before);

        // what the book kept of the last replay does not outlive the rollback
        TAnnouncements announced(book());
        book().saveMovement(buyInto(QStringLiteral("C"), 0.25, 10, 45020));
        EXPECT_EQ(announced.seen.size(), 1u);
        expectWhatAFullReplayLeaves(book());
        book().removeMovement(stores().movements.NextId() - 1);
    }
}

// A movement that takes coins from a wallet, or brings them to one, names a registered wallet;
// the destination of a transfer may be any key.
TEST_F(BookTest, MovementsNeedARegisteredWalletWhereTheirCoinsComeAndGo) {
    const QString nobody = QStringLiteral("nobody \"here\"");
    struct Case {
        const char* name;
        TMovement movement;
        const char* refusal; // none: stored
    };
    const Case cases[] = {
        {"a purchase", buyInto(nobody, 1, 10, 45010),
         "no wallet is registered under the key \"nobody \"here\"\""},
        {"a sale", sellFrom(nobody, 1, 10, 45010),
         "no wallet is registered under the key \"nobody \"here\"\""},
        {"a transfer out of it", transferOf(nobody, QStringLiteral("A"), 1, 45010),
         "no wallet is registered under the key \"nobody \"here\"\""},
        {"an income", withType(buyInto(nobody, 1, 10, 45010), TMovement::GeneralIncome),
         "no wallet is registered under the key \"nobody \"here\"\""},
        {"a swap's given leg", withType(sellFrom(nobody, 1, 10, 45010), TMovement::Swap),
         "no wallet is registered under the key \"nobody \"here\"\""},
        {"a payment", withType(sellFrom(nobody, 1, 10, 45010), TMovement::Payment),
         "no wallet is registered under the key \"nobody \"here\"\""},
        {"a purchase keyed by case", buyInto(QStringLiteral("a"), 1, 10, 45010),
         "no wallet is registered under the key \"a\""},
        {"a transfer to it", transferOf(QStringLiteral("A"), nobody, 0.5, 45010), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int movements = count(QStringLiteral("moves"));
        TAnnouncements announced(book());
        try {
            book().saveMovement(c.movement);
            EXPECT_EQ(c.refusal, nullptr) << "stored";
            EXPECT_EQ(count(QStringLiteral("moves")), movements + 1);
            EXPECT_EQ(announced.seen.size(), 1u);
        } catch (const TError& e) {
            ASSERT_NE(c.refusal, nullptr) << e.what();
            EXPECT_EQ(e.message(), QString::fromUtf8(c.refusal));
            EXPECT_EQ(count(QStringLiteral("moves")), movements);
            EXPECT_TRUE(announced.seen.empty());
        }
    }

    // the two legs of a swap are stored together or not at all
    const int movements = count(QStringLiteral("moves"));
    EXPECT_THROW(
        book().saveMovements({withType(sellFrom(QStringLiteral("A"), 0.1, 10, 45011), TMovement::Swap),
                              buyInto(nobody, 1, 10, 45011)}),
        TError);
    EXPECT_EQ(count(QStringLiteral("moves")), movements);
    const std::vector<int> ids =
        book().saveMovements({withType(sellFrom(QStringLiteral("A"), 0.1, 10, 45011), TMovement::Swap),
                              buyInto(QStringLiteral("A"), 1, 10, 45011)});
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[1], ids[0] + 1);
    expectWhatAFullReplayLeaves(book());

    for (int id : {99, 0, -1}) {
        SCOPED_TRACE(id);
        try {
            book().removeMovement(id);
            ADD_FAILURE() << "removed";
        } catch (const TError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("there is no movement %1").arg(id));
        }
    }
}

// Two books on two files keep their replays apart: each one's partial replays stay right
// whatever the other does, and each announces its own wallets only.
TEST_F(BookTest, BooksOnTwoFilesDoNotSeeEachOthersReplay) {
    TBook other(QStringLiteral("other.sql3"));
    for (const char* pk : {"A", "X", "Y", "Z"}) {
        other.stores().wallets.Save(walletOf(QString::fromLatin1(pk), 1));
    }
    TMovement first = buyInto(QStringLiteral("X"), 4, 400, 45000);
    other.stores().movements.Save(first);
    other.replay().UpdateBalances();
    TAnnouncements here(book());
    TAnnouncements there(other);

    // the same movement ids and a key of the same name on both files
    book().saveMovement(buyInto(QStringLiteral("A"), 1, 10, 44999));
    other.saveMovement(buyInto(QStringLiteral("A"), 7, 70, 45005));
    book().removeMovement(2);
    other.saveMovement(transferOf(QStringLiteral("X"), QStringLiteral("Y"), 1, 45006));
    TMovement moved = buyInto(QStringLiteral("C"), 1, 10, 45004);
    moved.move_id = 1;
    book().saveMovement(moved);

    ASSERT_EQ(here.seen.size(), 3u);
    ASSERT_EQ(there.seen.size(), 2u);
    for (const TBookChange& c : here.seen) {
        EXPECT_FALSE(c.everything);
        for (const QString& pk : c.wallets) {
            EXPECT_TRUE(
                QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}).contains(pk))
                << pk.toStdString();
        }
    }
    for (const TBookChange& c : there.seen) {
        EXPECT_FALSE(c.everything); // the other file's writes did not spoil this one's kept state
        for (const QString& pk : c.wallets) {
            EXPECT_TRUE(
                QStringList({QStringLiteral("A"), QStringLiteral("X"), QStringLiteral("Y")}).contains(pk))
                << pk.toStdString();
        }
    }
    EXPECT_EQ(other.fifo().Sums(QStringLiteral("A")).balance, 7);
    EXPECT_EQ(other.fifo().Sums(QStringLiteral("Y")).balance, 1);
    EXPECT_EQ(stores().fifo.Sums(QStringLiteral("A")).balance, 0.5); // 1 bought, 0.5 sold
    EXPECT_EQ(count(QStringLiteral("walletshistory where hist_pk in ('X', 'Y', 'Z')")), 0);
    expectWhatAFullReplayLeaves(book());
    expectWhatAFullReplayLeaves(other);
}

// What another program (here a second book on the same file) writes is replayed when the book
// catches up; when nothing changed, or only the book itself wrote, there is nothing to do.
TEST_F(BookTest, CatchingUpReplaysWhatAnotherProgramWrote) {
    TAnnouncements announced(book());
    EXPECT_FALSE(book().catchUpWithOtherPrograms());
    book().saveMovement(buyInto(QStringLiteral("D"), 1, 10, 45010));
    announced.seen.clear();
    EXPECT_FALSE(book().catchUpWithOtherPrograms()); // its own write
    EXPECT_TRUE(announced.seen.empty());

    {
        TBook second(QStringLiteral("myfile.sql3"));
        TMovement sale = sellFrom(QStringLiteral("D"), 0.25, 5, 45011);
        second.stores().movements.Save(sale); // written without a replay
    }
    EXPECT_EQ(count(QStringLiteral("walletshistory where hist_pk = 'D'")), 1);
    EXPECT_TRUE(book().catchUpWithOtherPrograms());
    EXPECT_TRUE(announced.one().everything);
    EXPECT_EQ(count(QStringLiteral("walletshistory where hist_pk = 'D'")), 2);
    EXPECT_EQ(stores().fifo.Sums(QStringLiteral("D")).balance, 0.75);
    EXPECT_FALSE(book().catchUpWithOtherPrograms());
    EXPECT_TRUE(announced.seen.empty());

    // and the next operation of its own replays from what it now holds
    book().saveMovement(buyInto(QStringLiteral("D"), 1, 10, 45012));
    EXPECT_EQ(stores().fifo.Sums(QStringLiteral("D")).balance, 1.75);
    expectWhatAFullReplayLeaves(book());
}
