#include "fixture.h"

#include "app/datetime.h"
#include "engine/replay.h"
#include "prices/pricestore.h"
#include "prices/valuehistory.h"

namespace {

void move(TStores& stores, int type, const char* wallet, QDate day, double coins, double money) {
    TMovement m;
    m.SetTypeCode(type);
    m.move_datetime = dateTimeToDayCount(QDateTime(day, QTime(10, 0)));
    if (type == TMovement::Buy) {
        m.move_wallet_input = QLatin1String(wallet);
        m.move_input_cryptos = coins;
        m.move_cefi_output = money;
    } else {
        m.move_wallet_output = QLatin1String(wallet);
        m.move_output_cryptos = coins;
        m.move_cefi_input = money;
    }
    stores.movements.Save(m);
}

void closes(TDatabaseConnector& db, const char* symbol, const std::map<QDate, std::optional<double>>& days) {
    StoreDailyCloses(db, {{QLatin1String(symbol), euro}, days, {}, false}, QStringLiteral("kraken"), 0,
                     QDate(2100, 1, 1));
}

// A Bitcoin wallet and an Ethereum one.
void registerTwoWallets(TStores& stores) {
    for (const auto& [pk, coin] : {std::pair{"btc-wallet", 1}, std::pair{"eth-wallet", 3}}) {
        TWallet w;
        w.wallet_pk = QLatin1String(pk);
        w.wallet_name = QLatin1String(pk);
        w.wallet_crypto = coin;
        stores.wallets.Save(w);
    }
}

} // namespace

using ValueHistoryTest = DbTest;

// Bitcoin bought on the 26th and half of it sold on the 28th; Ethereum bought on the 27th.
TEST_F(ValueHistoryTest, MarketValueAtEachDaysCloseAgainstBookValue) {
    registerTwoWallets(stores());
    const QDate d26(2024, 2, 26);
    move(stores(), TMovement::Buy, "btc-wallet", d26, 2, 80000);
    move(stores(), TMovement::Buy, "eth-wallet", d26.addDays(1), 10, 20000);
    move(stores(), TMovement::Sell, "btc-wallet", d26.addDays(2), 1, 45000);
    book().replay().RecomputeBalances();
    closes(db(), "BTC",
           {{d26, 40000}, {d26.addDays(1), 41000}, {d26.addDays(2), 42000}, {d26.addDays(3), std::nullopt}});
    closes(db(), "ETH", {{d26.addDays(1), 2000}, {d26.addDays(2), 2100}, {d26.addDays(3), 2200}});
    StorePrice(db(), {QStringLiteral("BTC"), euro}, 43000, 0, QStringLiteral("kraken"));
    const QDate today(2024, 3, 1);

    struct TExpected {
        double book;
        std::optional<double> market;
    };
    const auto check = [&](const QString& pk, QDate first, const std::vector<TExpected>& expected) {
        SCOPED_TRACE(pk.toStdString());
        const TValueHistory history = ValueOverTime(stores(), pk, euro, today);
        ASSERT_EQ(history.points.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(history.points[i].day, first.addDays(static_cast<qint64>(i)));
            EXPECT_DOUBLE_EQ(history.points[i].bookValue, expected[i].book);
            EXPECT_EQ(history.points[i].marketValue, expected[i].market);
        }
    };
    check(QString(), d26,
          {{80000, 80000},
           {100000, 82000 + 20000},
           {60000, 42000 + 21000},
           {60000, std::nullopt},   // no Bitcoin close that day
           {60000, std::nullopt}}); // no current Ethereum price today
    check(QStringLiteral("btc-wallet"), d26,
          {{80000, 80000}, {80000, 82000}, {40000, 42000}, {40000, std::nullopt}, {40000, 43000}});
    check(QStringLiteral("eth-wallet"), d26.addDays(1),
          {{20000, 20000}, {20000, 21000}, {20000, 22000}, {20000, std::nullopt}});

    // The closes it needs: each coin over the days it was held, up to yesterday.
    const TValueHistory all = ValueOverTime(stores(), QString(), euro, today);
    ASSERT_EQ(all.needs.size(), 2u);
    EXPECT_EQ(all.needs[0].pair.symbol, QStringLiteral("BTC"));
    EXPECT_EQ(all.needs[0].from, d26);
    EXPECT_EQ(all.needs[0].to, today.addDays(-1));
    EXPECT_EQ(all.needs[1].pair.symbol, QStringLiteral("ETH"));
    EXPECT_EQ(all.needs[1].from, d26.addDays(1));

    EXPECT_TRUE(ValueOverTime(stores(), QStringLiteral("no such wallet"), euro, today).points.empty());
}

// A coin without any close of the days it was held (none came, or none was asked for) is valued
// at its stored price on every day, and the history says so; a coin with some closes leaves the
// days it lacks without a market value.
TEST_F(ValueHistoryTest, ACoinWithoutClosesIsValuedAtItsStoredPrice) {
    registerTwoWallets(stores());
    const QDate d26(2024, 2, 26);
    const QDate today(2024, 3, 1);
    move(stores(), TMovement::Buy, "btc-wallet", d26, 2, 80000);
    move(stores(), TMovement::Buy, "eth-wallet", d26.addDays(1), 10, 20000);
    book().replay().RecomputeBalances();
    StorePrice(db(), {QStringLiteral("BTC"), euro}, 61234.5, 0, QStringLiteral("kraken"));
    StorePrice(db(), {QStringLiteral("ETH"), euro}, 3000, 0, QStringLiteral("kraken"));

    struct TCase {
        const char* name;
        std::map<QDate, std::optional<double>> ethCloses; // Bitcoin never has one
        std::vector<std::optional<double>> btcMarket;     // 26 February to today
        std::vector<std::optional<double>> allMarket;     // from the 26th: Ethereum from the 27th
        QStringList standIns;
    };
    const double btc = 2 * 61234.5;
    const TCase cases[] = {
        {"no closes at all",
         {},
         {btc, btc, btc, btc, btc},
         {btc, btc + 30000, btc + 30000, btc + 30000, btc + 30000},
         {QStringLiteral("BTC"), QStringLiteral("ETH")}},
        {"days recorded without a market only", // what the services said: still no close
         {{d26.addDays(1), std::nullopt}, {d26.addDays(2), std::nullopt}},
         {btc, btc, btc, btc, btc},
         {btc, btc + 30000, btc + 30000, btc + 30000, btc + 30000},
         {QStringLiteral("BTC"), QStringLiteral("ETH")}},
        {"some closes of Ethereum",
         {{d26.addDays(1), 2000}, {d26.addDays(3), 2200}},
         {btc, btc, btc, btc, btc},
         {btc, btc + 20000, std::nullopt, btc + 22000, btc + 30000},
         {QStringLiteral("BTC")}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        db().execSQL(QStringLiteral("delete from dailycloses"));
        if (!c.ethCloses.empty()) {
            closes(db(), "ETH", c.ethCloses);
        }
        const TValueHistory single = ValueOverTime(stores(), QStringLiteral("btc-wallet"), euro, today);
        ASSERT_EQ(single.points.size(), c.btcMarket.size());
        for (size_t i = 0; i < c.btcMarket.size(); ++i) {
            EXPECT_EQ(single.points[i].marketValue, c.btcMarket[i]) << i;
            EXPECT_DOUBLE_EQ(single.points[i].bookValue, 80000);
        }
        ASSERT_EQ(single.atStoredPrice.size(), 1u);
        EXPECT_EQ(single.atStoredPrice[0].pair.symbol, QStringLiteral("BTC"));
        EXPECT_EQ(single.atStoredPrice[0].price, 61234.5);
        // the closes are still asked for
        ASSERT_EQ(single.needs.size(), 1u);

        const TValueHistory all = ValueOverTime(stores(), QString(), euro, today);
        ASSERT_EQ(all.points.size(), c.allMarket.size());
        for (size_t i = 0; i < c.allMarket.size(); ++i) {
            EXPECT_EQ(all.points[i].marketValue, c.allMarket[i]) << i;
        }
        QStringList standIns;
        for (const TStoredPriceStandIn& s : all.atStoredPrice) {
            standIns << s.pair.symbol;
        }
        EXPECT_EQ(standIns, c.standIns);
    }

    // Without a stored price there is nothing to stand in: the days stay without a market value.
    db().execSQL(QStringLiteral("delete from marketprices"));
    db().execSQL(QStringLiteral("delete from dailycloses"));
    const TValueHistory none = ValueOverTime(stores(), QStringLiteral("btc-wallet"), euro, today);
    EXPECT_TRUE(none.atStoredPrice.empty());
    for (const TValuePoint& point : none.points) {
        EXPECT_FALSE(point.marketValue);
    }
}
