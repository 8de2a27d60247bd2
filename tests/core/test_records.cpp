#include "fixture.h"
#include "referencereplay.h"

#include "app/format.h"

using RecordsTest = DbTest;

namespace {

TWallet wallet(const char* pk, const char* name, int crypto, int user = 0) {
    TWallet w;
    w.wallet_pk = QString::fromUtf8(pk);
    w.wallet_name = QString::fromUtf8(name);
    w.wallet_crypto = crypto;
    w.wallet_user = user;
    return w;
}

void addLot(TStores& stores, const char* pk, int id, double amount, double value, double buyfee) {
    stores.connector.execSQL(QStringLiteral("insert into fifowallet values (?, ?, ?, ?, ?)"),
                             {QString::fromUtf8(pk), id, amount, value, buyfee});
}

} // namespace

TEST_F(RecordsTest, WalletSaveLoadListDelete) {
    for (TWallet w : {wallet("K2", "Second", 1), wallet("K1", "Savings", 1), wallet("a1", "lower", 2)}) {
        stores().wallets.Save(w);
    }
    // a wallet without a coin or a key is refused with an error
    TWallet noCoin = wallet("K3", "No coin", 0);
    EXPECT_THROW(stores().wallets.Save(noCoin), TError);
    TWallet noKey = wallet("", "No key", 1);
    EXPECT_THROW(stores().wallets.Save(noKey), TError);
    TWallet blankKey = wallet(" ", "Blank key", 1);
    stores().wallets.Save(blankKey); // blanks count as content
    EXPECT_EQ(count(QStringLiteral("wallets")), 4);

    TWallet changed = wallet("K1", "Renamed", 3, 7);
    stores().wallets.Save(changed);
    EXPECT_EQ(count(QStringLiteral("wallets")), 4);
    const TWallet k1 = stores().wallets.Load(QStringLiteral("K1"));
    EXPECT_EQ(k1.wallet_name, QStringLiteral("Renamed"));
    EXPECT_EQ(k1.wallet_crypto, 3);
    EXPECT_EQ(k1.wallet_user, 7);

    const TWalletList list = stores().wallets.List();
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Get(0)->wallet_pk, QStringLiteral(" "));
    EXPECT_EQ(list.Get(1)->wallet_pk, QStringLiteral("K1"));
    EXPECT_EQ(list.Get(3)->wallet_pk, QStringLiteral("a1")); // byte-wise: upper case first

    stores().wallets.Delete(QString());
    EXPECT_EQ(count(QStringLiteral("wallets")), 4);
    stores().wallets.Delete(QStringLiteral("K2"));
    EXPECT_EQ(count(QStringLiteral("wallets")), 3);

    const TWallet missing = stores().wallets.Load(QStringLiteral("nope"));
    EXPECT_TRUE(missing.wallet_pk.isEmpty());
    EXPECT_EQ(missing.wallet_crypto, 0);
}

namespace {

// The message Save refused the record with; empty when it stored it.
template <typename Save> QString refusal(const Save& save) {
    try {
        save();
    } catch (const TError& e) {
        return e.message();
    }
    return {};
}

} // namespace

// A wallet or coin that does not validate is refused with an error and nothing of it is
// stored, a new row or a change to an existing one.
TEST_F(RecordsTest, SaveRefusesARecordThatDoesNotValidate) {
    stores().wallets.Save(wallet("K1", "Kept", 1));
    struct WalletCase {
        TWallet wallet;
        const char* message;
    };
    const WalletCase wallets[] = {
        {wallet("", "No key", 1), "A wallet needs a public key."},
        {wallet("", "Nothing", 0), "A wallet needs a public key."},
        {wallet("K2", "No coin", 0), "The wallet \"K2\" needs a coin."},
        {wallet("K3", "Coin below one", -4), "The wallet \"K3\" needs a coin."},
        {wallet("K1", "Kept no more", 0), "The wallet \"K1\" needs a coin."},
    };
    for (const WalletCase& c : wallets) {
        SCOPED_TRACE(c.wallet.wallet_name.toStdString());
        EXPECT_EQ(refusal([&] { stores().wallets.Save(c.wallet); }), QString::fromUtf8(c.message));
    }
    EXPECT_EQ(count(QStringLiteral("wallets")), 1);
    EXPECT_EQ(stores().wallets.Load(QStringLiteral("K1")).wallet_name, QStringLiteral("Kept"));
    EXPECT_EQ(stores().wallets.Load(QStringLiteral("K1")).wallet_crypto, 1);

    struct CoinCase {
        int id;
        const char* name;
        const char* symbol;
    };
    const CoinCase coins[] = {
        {-1, "", "NEW"}, {0, "New", ""},       {-1, " \t\n", "NEW"}, {-1, "New", "\r"},
        {1, "", "BTC"},  {1, "Bitcoin", "  "}, {30, "", ""},
    };
    for (const CoinCase& c : coins) {
        SCOPED_TRACE(std::to_string(c.id) + " '" + c.name + "' '" + c.symbol + "'");
        TCrypto coin;
        coin.crypto_id = c.id;
        coin.crypto_name = QString::fromUtf8(c.name);
        coin.crypto_short = QString::fromUtf8(c.symbol);
        EXPECT_EQ(refusal([&] { stores().cryptos.Save(coin); }),
                  QStringLiteral("A coin needs a name and a symbol."));
        EXPECT_EQ(coin.crypto_id, c.id); // no id was handed out
    }
    EXPECT_EQ(count(QStringLiteral("cryptocurrency")), 24);
    EXPECT_EQ(stores().cryptos.Load(1).crypto_name, QStringLiteral("Bitcoin"));
    EXPECT_EQ(stores().cryptos.Load(1).crypto_short, QStringLiteral("BTC"));
}

TEST_F(RecordsTest, WalletSumsLoadOnceFromTheStoredLots) {
    addLot(stores(), "K1", 1, 1, 100, 1);
    addLot(stores(), "K1", 2, 2, 300.12345, 3);
    addLot(stores(), "", 1, 5, 50, 0);
    TRefWallet w(stores(), wallet("K1", "x", 1).wallet_pk);
    EXPECT_EQ(w.Balance(), 3);
    EXPECT_EQ(w.Value(), 100 + 300.1235); // money reads back at 4 decimals
    addLot(stores(), "K1", 3, 10, 10, 0);
    EXPECT_EQ(w.Balance(), 3); // not read again
    w.LoadSums();
    EXPECT_EQ(w.Balance(), 13);
    TRefWallet unregistered = TRefWallet::load(stores(), QStringLiteral("nope"));
    EXPECT_EQ(unregistered.Balance(), 5);
}

TEST_F(RecordsTest, WalletLines) {
    QStringList lines;
    wallet("K1", "Savings", 1).ExportLine(lines);
    EXPECT_EQ(lines.at(0), QStringLiteral("K1^Savings^0^1"));
    struct Case {
        const char* line;
        const char* pk;
        const char* name;
    };
    const Case cases[] = {
        {"K1^Savings^0^1", "K1", "Savings"},
        {"K9^Other^0^1^", "K9", "Other"},
        {"K8^Eight^0", "K9", "Other"}, // three fields: unchanged
        {"K7^^0^1", "K7", ""},
    };
    TWallet w;
    for (const Case& c : cases) {
        w.ImportLine(QString::fromUtf8(c.line));
        EXPECT_EQ(w.wallet_pk, QString::fromUtf8(c.pk)) << c.line;
        EXPECT_EQ(w.wallet_name, QString::fromUtf8(c.name)) << c.line;
    }
    EXPECT_THROW(w.ImportLine(QStringLiteral("K1^a^x^1")), TConversionError);
}

TEST_F(RecordsTest, MovementSaveLoadAndIds) {
    EXPECT_EQ(stores().movements.NextId(), 1);
    TMovement m;
    m.move_type = TMovement::Sell;
    m.move_datetime = 45000.5;
    m.move_concept = QStringLiteral("it's \"mine\"");
    m.move_wallet_output = QStringLiteral("K1");
    m.move_cefi_input = 1.0 / 3.0;
    m.move_output_cryptos = 0.1234567890123456;
    stores().movements.Save(m);
    EXPECT_EQ(m.move_id, 1);
    EXPECT_EQ(m.move_concept, QStringLiteral("it's \"mine\"")); // the record keeps its text
    stores().movements.Save(m);
    EXPECT_EQ(count(QStringLiteral("moves")), 1);

    const TMovement loaded = stores().movements.Load(1);
    EXPECT_EQ(loaded.move_type, TMovement::Sell);
    EXPECT_EQ(loaded.move_concept, QString::fromUtf8("it\u00B4s \u00B4mine\u00B4"));
    EXPECT_EQ(loaded.move_cefi_input, 0.3333); // money: 4 decimals read back
    EXPECT_EQ(loaded.move_output_cryptos, 0.123456789012);

    TMovement twelve;
    twelve.move_id = 12;
    stores().movements.Save(twelve);
    TMovement seven;
    seven.move_id = 7;
    stores().movements.Save(seven);
    EXPECT_EQ(stores().movements.NextId(), 13);
    EXPECT_EQ(stores().movements.Load(99).move_id, 0);
    stores().movements.Delete(12);
    EXPECT_EQ(stores().movements.NextId(), 8);

    TMovement typed;
    typed.SetTypeCode(5);
    EXPECT_EQ(typed.TypeCode(), 5);
    typed.SetTypeCode(8);
    typed.SetTypeCode(-1);
    EXPECT_EQ(typed.TypeCode(), 5);
    db().execSQL(QStringLiteral("update moves set move_type = 9 where move_id = 7"));
    EXPECT_EQ(stores().movements.Load(7).TypeCode(), 0);
}

TEST_F(RecordsTest, MovementListIsInDateOrder) {
    for (auto [id, date] : std::vector<std::pair<int, double>>{{1, 3}, {2, 1}, {3, 2}, {4, 1}}) {
        TMovement m;
        m.move_id = id;
        m.move_datetime = date;
        stores().movements.Save(m);
    }
    const TMovementList list = stores().movements.List();
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Get(0)->move_datetime, 1);
    EXPECT_EQ(list.Get(1)->move_datetime, 1);
    EXPECT_EQ(list.Get(2)->move_id, 3);
    EXPECT_EQ(list.Get(3)->move_id, 1);
}

TEST_F(RecordsTest, MovementExportLine) {
    TMovement m;
    m.move_id = 3;
    m.move_datetime = 45.5;
    m.move_wallet_input = QStringLiteral("abc");
    m.move_input_cryptos = 0.5;
    m.move_cefi_output = 900;
    m.move_comision_buy = 2.5;
    m.move_input_fee = 0.0001;
    QStringList lines;
    m.ExportLine(lines);
    EXPECT_EQ(
        lines.at(0),
        QStringLiteral("3^0^45.500000000000^^abc^^0.00^900.00^2.50^0.00^0.0001^0.00^0.50^0.00^0.00^0.00^"));
}

TEST_F(RecordsTest, MovementLineRoundTripsEveryField) {
    TMovement m;
    m.move_id = 42;
    m.move_type = 7;
    m.move_datetime = 45123.456789012345;
    m.move_concept = QString::fromUtf8("caf\u00E9 \u20AC");
    m.move_wallet_input = QStringLiteral("in");
    m.move_wallet_output = QStringLiteral("out");
    double v = 0.1;
    for (double* field :
         {&m.move_cefi_input, &m.move_cefi_output, &m.move_comision_buy, &m.move_comision_shell,
          &m.move_input_fee, &m.move_output_fee, &m.move_input_cryptos, &m.move_output_cryptos,
          &m.move_contable_value_input, &m.move_contable_value_output}) {
        *field = v;
        v = v * 7.3 + 1.0 / 7.0;
    }
    QStringList lines;
    m.ExportLine(lines);
    TMovement back;
    back.ImportLine(lines.at(0));
    EXPECT_EQ(back.move_id, 42);
    EXPECT_EQ(back.move_type, 7);
    EXPECT_EQ(back.move_datetime, sqlNumberPrecision(m.move_datetime));
    EXPECT_EQ(back.move_concept, m.move_concept);
    EXPECT_EQ(back.move_wallet_input, m.move_wallet_input);
    EXPECT_EQ(back.move_wallet_output, m.move_wallet_output);
    EXPECT_EQ(back.move_cefi_input, amountPrecision(m.move_cefi_input));
    EXPECT_EQ(back.move_cefi_output, amountPrecision(m.move_cefi_output));
    EXPECT_EQ(back.move_comision_buy, amountPrecision(m.move_comision_buy));
    EXPECT_EQ(back.move_comision_shell, amountPrecision(m.move_comision_shell));
    EXPECT_EQ(back.move_input_fee, amountPrecision(m.move_input_fee));
    EXPECT_EQ(back.move_output_fee, amountPrecision(m.move_output_fee));
    EXPECT_EQ(back.move_input_cryptos, amountPrecision(m.move_input_cryptos));
    EXPECT_EQ(back.move_output_cryptos, amountPrecision(m.move_output_cryptos));
    EXPECT_EQ(back.move_contable_value_input, amountPrecision(m.move_contable_value_input));
    EXPECT_EQ(back.move_contable_value_output, amountPrecision(m.move_contable_value_output));

    TMovement unchanged = back;
    unchanged.ImportLine(lines.at(0).section(QLatin1Char('^'), 0, 14)); // 15 fields
    EXPECT_EQ(unchanged.move_id, 42);
    unchanged.ImportLine(QStringLiteral("43^0^1.0^a^b^c^1^2^3^4^5^6^7^8^9^10^11^")); // 17 fields
    EXPECT_EQ(unchanged.move_id, 42);
}

TEST_F(RecordsTest, HistoryNumberingIsPerWallet) {
    auto save = [this](const char* pk, int id = 0) {
        THistoryLine line;
        line.hist_pk = QString::fromUtf8(pk);
        line.hist_id = id;
        line.hist_description = QStringLiteral("d");
        SaveHistoryLine(stores(), line);
        return line.hist_id;
    };
    EXPECT_EQ(save("A"), 1);
    EXPECT_EQ(save("B"), 1);
    EXPECT_EQ(save("A"), 2);
    EXPECT_EQ(save("A", 7), 3); // a number without a row takes the next one
    EXPECT_EQ(save(""), 0);     // no key, nothing stored
    THistoryList lines = stores().history.List(QStringLiteral("A"));
    ASSERT_EQ(lines.Count(), 3);
    lines.Get(1)->hist_description = QStringLiteral("changed");
    lines.Get(1)->hist_profit = 1.0 / 3.0;
    SaveHistoryLine(stores(), *lines.Get(1));
    lines = stores().history.List(QStringLiteral("A"));
    ASSERT_EQ(lines.Count(), 3);
    EXPECT_EQ(lines.Get(1)->hist_id, 2);
    EXPECT_EQ(lines.Get(1)->hist_description, QStringLiteral("changed"));
    EXPECT_EQ(lines.Get(1)->hist_profit, 0.3333);
    stores().history.DeleteWallet(QStringLiteral("A"));
    EXPECT_EQ(stores().history.List(QStringLiteral("A")).Count(), 0);
    EXPECT_EQ(stores().history.List(QStringLiteral("B")).Count(), 1);
    EXPECT_EQ(save("A"), 1);
}

TEST_F(RecordsTest, SaveLotsRenumbersAndDropsZeroLots) {
    TFifoList list;
    SaveLots(stores(), list); // nothing runs
    addLot(stores(), "K", 1, 9, 9, 9);
    SaveLots(stores(), list);
    EXPECT_EQ(stores().fifo.ListWallet(QStringLiteral("K")).Count(), 1);

    for (auto [id, amount, key] : std::vector<std::tuple<int, double, const char*>>{
             {4, 2, "K"}, {5, 0, "K"}, {9, 1.5, "other"}, {10, -1, "K"}}) {
        TFifo lot;
        lot.fifo_pk = QString::fromUtf8(key);
        lot.fifo_id = id;
        lot.fifo_amount = amount;
        list.Add(std::move(lot));
    }
    SaveLots(stores(), list);
    const TFifoList stored = stores().fifo.ListWallet(QStringLiteral("K"));
    ASSERT_EQ(stored.Count(), 3);
    EXPECT_EQ(stored.Get(0)->fifo_id, 1);
    EXPECT_EQ(stored.Get(0)->fifo_amount, 2);
    EXPECT_EQ(stored.Get(1)->fifo_id, 2);
    EXPECT_EQ(stored.Get(1)->fifo_amount, 1.5);
    EXPECT_EQ(stored.Get(2)->fifo_amount, -1);
    EXPECT_EQ(stores().fifo.ListWallet(QStringLiteral("other")).Count(), 0);
    EXPECT_EQ(stored.Get(-1), nullptr);
    EXPECT_EQ(stored.Get(3), nullptr);
}

TEST_F(RecordsTest, MovementsOfOneInstantComeInTheOrderTheDatabaseListsThem) {
    // ids saved out of order, all at one of two instants
    for (int id : {7, 3, 9, 1, 12, 5, 2, 11}) {
        TMovement m;
        m.move_id = id;
        m.move_datetime = id % 2 == 0 ? 2 : 1;
        stores().movements.Save(m);
    }
    QList<int> listed;
    TResultSet rs = db().openQuery(QStringLiteral(R"(select move_id from "moves" order by move_datetime)"));
    for (; !rs.eof(); rs.next()) {
        listed << static_cast<int>(rs.field(0).asInteger());
    }
    QList<int> replayed;
    for (const auto& m : stores().movements.List()) {
        replayed << m->move_id;
    }
    EXPECT_EQ(replayed, listed);
}

// A listing may run inside another: each steps a statement of its own.
TEST_F(RecordsTest, ListingsNestInsideOneAnother) {
    for (int id : {1, 2, 3}) {
        TMovement m;
        m.move_id = id;
        m.move_datetime = id;
        m.move_wallet_input = QStringLiteral("A");
        stores().movements.Save(m);
        db().execSQL(QStringLiteral("insert into walletshistory (hist_pk, hist_id) values ('A', ?)"), {id});
    }
    QList<int> outer;
    QList<int> inner;
    stores().movements.ForEach([&](const TMovement& m) {
        outer << m.move_id;
        if (outer.size() > 10) {
            throw TError(QStringLiteral("the outer listing started again"));
        }
        for (const auto& n : stores().movements.List()) {
            inner << n->move_id;
        }
        stores().movements.ForEach([&](const TMovement& n) {
            inner << n.move_id;
            inner << stores().history.List(n.move_wallet_input).Count();
        });
        inner << stores().movements.Load(m.move_id).move_id;
    });
    EXPECT_EQ(outer, (QList<int>{1, 2, 3}));
    const QList<int> once = {1, 2, 3, 1, 3, 2, 3, 3, 3};
    EXPECT_EQ(inner, once + QList<int>{1} + once + QList<int>{2} + once + QList<int>{3});
}

TEST_F(RecordsTest, AnIdThatCannotBeFollowedIsAnError) {
    TMovement top;
    top.move_id = 2147483647;
    stores().movements.Save(top);
    TMovement next;
    EXPECT_THROW(stores().movements.Save(next), TError);
    EXPECT_EQ(count(QStringLiteral("moves")), 1);
    EXPECT_EQ(next.move_id, 0);

    TCrypto coin;
    coin.crypto_id = 2147483647;
    coin.crypto_name = QStringLiteral("Top");
    coin.crypto_short = QStringLiteral("TOP");
    stores().cryptos.Save(coin);
    TCrypto after = coin;
    after.crypto_id = 0;
    EXPECT_THROW(stores().cryptos.Save(after), TError);
    EXPECT_EQ(count(QStringLiteral("cryptocurrency")), 25);
}
