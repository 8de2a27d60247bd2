// Histories as people have them: coins deposited from outside the files, rewards of every
// exchange, coin-for-coin conversions.
#include "fixture.h"
#include "importhelpers.h"

#include "app/datetime.h"
#include "importers/importer.h"
#include "tax/taxsettings.h"
#include "tax/taxview.h"

namespace {

const QByteArray genericHeader = "Date,Sent Amount,Sent Currency,Received Amount,Received Currency,Net Worth "
                                 "Amount,Net Worth Currency,Label\n";

TWallet walletOf(const char* pk, int coin) {
    TWallet w;
    w.wallet_pk = QString::fromLatin1(pk);
    w.wallet_name = w.wallet_pk;
    w.wallet_crypto = coin;
    return w;
}

// The catalog's coin of that symbol, added when it lacks one.
int coinId(TBook& book, const char* symbol) {
    for (const auto& c : book.cryptos().List()) {
        if (c->crypto_short == QLatin1String(symbol)) {
            return c->crypto_id;
        }
    }
    TCrypto coin;
    coin.crypto_name = coin.crypto_short = QString::fromLatin1(symbol);
    return book.saveCrypto(coin);
}

// What a wallet holds after an import, its book value to the 4 decimals money is stored with.
struct THolding {
    const char* wallet;
    double balance, value;
};

template <size_t N> void expectHoldings(TStores& stores, const THolding (&expected)[N]) {
    for (const THolding& e : expected) {
        SCOPED_TRACE(e.wallet);
        const TLotSums sums = stores.fifo.Sums(QString::fromLatin1(e.wallet));
        EXPECT_NEAR(sums.balance, e.balance, 1e-12);
        EXPECT_NEAR(sums.value, e.value, 1e-4);
    }
}

// The profits the replay booked in a wallet's history.
double profitOf(TStores& stores, const QString& wallet) {
    double profit = 0;
    for (const auto& line : stores.history.List(wallet)) {
        profit += line->hist_profit;
    }
    return profit;
}

} // namespace

using ImportHistoryTest = DbTest;

// A deposit that no withdrawal explains never takes another coin's lots: it becomes what the user
// says, and by default coins bought elsewhere at a cost not known.
TEST_F(ImportHistoryTest, ADepositFromOutsideBecomesWhatTheUserSays) {
    stores().wallets.Save(walletOf("ledger-eth", coinId(book(), "ETH")));
    stores().wallets.Save(walletOf("ledger-btc", coinId(book(), "BTC")));
    writeFile(QStringLiteral("d.csv"), genericHeader + "2024-01-10 10:00:00,1000,EUR,0.02,BTC,,,\n"
                                                       "2024-01-20 10:00:00,0.01,BTC,,,,,\n"
                                                       "2024-02-01 10:00:00,,,0.5,ETH,1100,EUR,\n");
    const TImportBatch batch = readImportFiles({QStringLiteral("d.csv")});
    const QString key = QStringLiteral("generic|") + batch.rows.at(2).externalIds.value(0);
    auto choice = [](TDepositChoice::Kind kind, const char* wallet = "", double cost = 0, QDateTime at = {}) {
        TDepositChoice c;
        c.kind = kind;
        c.wallet = QString::fromLatin1(wallet);
        c.cost = cost;
        c.boughtAt = at;
        return c;
    };
    TDepositChoice general = choice(TDepositChoice::Income);
    general.incomeType = TMovement::GeneralIncome;
    const struct {
        const char* what;
        std::optional<TDepositChoice> chosen;
        TDepositDefault otherwise;
        const char* from; // --from ETH=...
        const char* row;
        double ethValue; // of generic:ETH after the import
    } cases[] = {
        {"by default bought elsewhere, cost not known", std::nullopt, TDepositDefault::ZeroCost, nullptr,
         "4 deposit new: B outside:ETH 0.50 for 0.00 com 0.00; T outside:ETH > generic:ETH 0.50 fee 0.00", 0},
        {"bought elsewhere earlier, for a cost",
         choice(TDepositChoice::BoughtElsewhere, "", 800, QDateTime(QDate(2023, 6, 1), QTime(9, 0), Qt::UTC)),
         TDepositDefault::ZeroCost, nullptr,
         "4 deposit new: B outside:ETH 0.50 for 800.00 com 0.00; T outside:ETH > generic:ETH 0.50 fee 0.00",
         800},
        {"sent from a wallet of the user's", choice(TDepositChoice::FromWallet, "ledger-eth"),
         TDepositDefault::ZeroCost, nullptr, "4 deposit new: T ledger-eth > generic:ETH 0.50 fee 0.00", 700},
        {"received as general income, at the file's value", general, TDepositDefault::ZeroCost, nullptr,
         "4 deposit new: I4 generic:ETH 0.50 worth 1100.00", 1100},
        {"left out", choice(TDepositChoice::Skip), TDepositDefault::ZeroCost, nullptr,
         "4 deposit skipped: a deposit from outside, left out: ", 0},
        {"the wallet named for the coin", std::nullopt, TDepositDefault::Skip, "ledger-eth",
         "4 deposit new: T ledger-eth > generic:ETH 0.50 fee 0.00", 700},
        {"income for every deposit not chosen", std::nullopt, TDepositDefault::Income, nullptr,
         "4 deposit new: I3 generic:ETH 0.50 worth 1100.00", 1100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        book().clear();
        stores().wallets.Save(walletOf("ledger-eth", coinId(book(), "ETH")));
        TMovement held; // the user's own wallet held the ether before
        held.move_datetime = dateTimeToDayCount(QDateTime(QDate(2024, 1, 1), QTime(10, 0)));
        held.move_wallet_input = QStringLiteral("ledger-eth");
        held.move_input_cryptos = 0.5;
        held.move_cefi_output = 700;
        book().saveMovement(held);
        TImportOptions options;
        if (c.chosen) {
            options.depositChoices.insert(key, *c.chosen);
        }
        options.deposits = c.otherwise;
        if (c.from != nullptr) {
            addDepositOrigin(options, QStringLiteral("eth=") + QLatin1String(c.from));
        }
        const TImportPreview preview = previewImport(stores(), batch, options);
        const QStringList rows = rowTexts(preview);
        // the bitcoin withdrawn goes to the outside wallet of bitcoin, whatever the deposit becomes
        EXPECT_EQ(rows.value(1),
                  QStringLiteral("3 withdrawal new: T generic:BTC > outside:BTC 0.01 fee 0.00"));
        EXPECT_EQ(rows.value(2), QString::fromLatin1(c.row));
        book().importExchangeRows(preview);
        const bool skipped = QByteArray(c.row).contains("skipped");
        EXPECT_NEAR(stores().fifo.Sums(QStringLiteral("generic:ETH")).balance, skipped ? 0 : 0.5, 1e-12);
        EXPECT_NEAR(stores().fifo.Sums(QStringLiteral("generic:ETH")).value, c.ethValue, 1e-9);
        EXPECT_NEAR(stores().fifo.Sums(QStringLiteral("outside:BTC")).balance, 0.01, 1e-12);
        EXPECT_NEAR(stores().fifo.Sums(QStringLiteral("outside:BTC")).value, 500, 1e-9);
    }

    const struct {
        TDepositChoice chosen;
        const char* message;
    } refusals[] = {
        {choice(TDepositChoice::BoughtElsewhere, "", 10, QDateTime(QDate(2024, 2, 2), QTime(0, 0), Qt::UTC)),
         "d.csv, line 4: the coins deposited cannot be bought after they arrived (2024-02-02T00:00:00Z)."},
        {choice(TDepositChoice::FromWallet, "ledger-btc"), "The wallet \"ledger-btc\" holds BTC, not ETH."},
        {choice(TDepositChoice::FromWallet, "nowhere"),
         "There is no wallet with the key \"nowhere\" (given for ETH)."},
        {choice(TDepositChoice::BoughtElsewhere, "", -5),
         "d.csv, line 4: the movements of this line would carry a value of -5; amounts must be below "
         "1000000000000000 (10^15), and not negative."},
    };
    book().clear();
    stores().wallets.Save(walletOf("ledger-btc", coinId(book(), "BTC")));
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.message);
        TImportOptions options;
        options.depositChoices.insert(key, r.chosen);
        try {
            previewImport(stores(), batch, options);
            ADD_FAILURE() << "accepted";
        } catch (const TError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(r.message));
        }
    }
}

// Coins counted at cost 0 because their cost is not known are pointed out by the tax view.
TEST_F(ImportHistoryTest, TheTaxViewWarnsOfCoinsOfUnknownCost) {
    writeFile(QStringLiteral("d.csv"), genericHeader + "2024-02-01 10:00:00,,,0.5,ETH,,,\n"
                                                       "2024-03-01 10:00:00,0.5,ETH,1500,EUR,,,\n");
    book().importExchangeRows(previewImport(stores(), readImportFiles({QStringLiteral("d.csv")}), {}));
    const TTaxYear year = computeTaxYear(stores(), TTaxSettings{}, 2024);
    QStringList codes;
    for (const TTaxWarning& w : year.warnings) {
        codes << w.code;
    }
    EXPECT_TRUE(codes.contains(QStringLiteral("COST_UNKNOWN"))) << codes.join(u' ').toStdString();
    ASSERT_EQ(year.disposals.size(), 1u);
    EXPECT_EQ(taxMoney(year.disposals.front().gain), QStringLiteral("1500.00")); // never understated
}

// Rewards of each exchange, by base, and conversions of coins into coins.
TEST_F(ImportHistoryTest, RewardsAndConversionsOfEachExchange) {
    const QByteArray binance = "UTC_Time,Account,Operation,Coin,Change,Remark\n";
    const QByteArray coinbase =
        "Timestamp,Transaction Type,Asset,Quantity Transacted,Spot Price Currency,Spot Price at Transaction,"
        "Subtotal,Total (inclusive of fees and/or spread),Fees and/or Spread,Notes\n";
    const struct {
        const char* what;
        QByteArray file;
        std::vector<const char*> rows;
    } cases[] = {
        {"Binance: interest, a distribution and a referral reward; moves into earn are none",
         binance + "2024-03-01 00:00:00,Earn,Simple Earn Flexible Interest,USDT,0.12,\n"
                   "2024-03-02 00:00:00,Spot,Distribution,ARB,10,\n"
                   "2024-03-03 00:00:00,Spot,Referral Kickback,BNB,0.001,\n"
                   "2024-03-04 00:00:00,Spot,Simple Earn Flexible Subscription,USDT,-50,\n",
         {"2 income new: I3 binance:USDT 0.12 worth 0.12",
          "3 income (general) new: I4 binance:ARB 10.00 worth 15.00",
          "4 income (general) new: I4 binance:BNB 0.001 worth 0.40",
          "5 Simple Earn Flexible Subscription skipped: earn (Simple Earn Flexible Subscription): "}},
        {"Binance: small amounts of two coins converted into BNB, and a conversion",
         binance + "2024-03-05 10:00:00,Spot,Small assets exchange BNB,ADA,-2,\n"
                   "2024-03-05 10:00:00,Spot,Small assets exchange BNB,BNB,0.002,\n"
                   "2024-03-05 10:00:00,Spot,Small assets exchange BNB,ARB,-1,\n"
                   "2024-03-05 10:00:00,Spot,Small assets exchange BNB,BNB,0.0035,\n"
                   "2024-03-06 10:00:00,Spot,Binance Convert,USDT,-100,\n"
                   "2024-03-06 10:00:00,Spot,Binance Convert,ARB,66,\n",
         {"2 swap new: W binance:ADA 2.00 for 1.00 com 0.00; B binance:BNB 0.002 for 1.00 com 0.00",
          "4 swap new: W binance:ARB 1.00 for 1.50 com 0.00; B binance:BNB 0.0035 for 1.50 com 0.00",
          "6 swap new: W binance:USDT 100.00 for 100.00 com 0.00; B binance:ARB 66.00 for 100.00 com 0.00"}},
        {"Coinbase: staking income in the savings base, a learning reward in the general one",
         coinbase + "2024-03-01T00:00:00Z,Staking Income,ETH,0.001,EUR,3000,3.00,3.00,0,\n"
                    "2024-03-02T00:00:00Z,Learning Reward,ARB,3,EUR,1.5,4.50,4.50,0,\n",
         {"2 income new: I3 coinbase:ETH 0.001 worth 3.00",
          "3 income (general) new: I4 coinbase:ARB 3.00 worth 4.50"}},
    };
    TImportOptions options;
    options.closeLookup = closesOf({{QStringLiteral("USDT@2024-03-01"), 1},
                                    {QStringLiteral("ARB@2024-03-02"), 1.5},
                                    {QStringLiteral("BNB@2024-03-03"), 400},
                                    {QStringLiteral("ADA@2024-03-05"), 0.5},
                                    {QStringLiteral("BNB@2024-03-05"), 400},
                                    {QStringLiteral("ARB@2024-03-05"), 1.5},
                                    {QStringLiteral("USDT@2024-03-06"), 1},
                                    {QStringLiteral("ARB@2024-03-06"), 1.4}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(QStringLiteral("f.csv"), c.file);
        EXPECT_EQ(rowTexts(previewImport(stores(), readImportFiles({QStringLiteral("f.csv")}), options)),
                  strings(c.rows));
    }
}

TEST_F(ImportHistoryTest, TypedPricesComeBeforeStoredCloses) {
    QHash<QString, double> prices;
    addTypedPrice(prices, QStringLiteral("dot@2024-03-01=8,12"));
    const TCloseLookup lookup = withTypedPrices(
        prices, closesOf({{QStringLiteral("DOT@2024-03-01"), 9}, {QStringLiteral("DOT@2024-03-02"), 7}}));
    EXPECT_EQ(lookup(QStringLiteral("DOT"), QStringLiteral("EUR"), QDate(2024, 3, 1)), 8.12);
    EXPECT_EQ(lookup(QStringLiteral("DOT"), QStringLiteral("EUR"), QDate(2024, 3, 2)), 7);
    EXPECT_EQ(lookup(QStringLiteral("DOT"), QStringLiteral("EUR"), QDate(2024, 3, 3)), std::nullopt);
    for (const char* bad : {"DOT=8", "@2024-03-01=8", "DOT@2024-13-01=8", "DOT@2024-03-01=",
                            "DOT@2024-03-01=0", "DOT@2024-03-01=abc", "DOT@2024-03-01=1e16"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(addTypedPrice(prices, QString::fromLatin1(bad)), TError);
    }
}

// A month of a Binance user: purchases paying their fees in BNB, BNB moved into Earn and its
// interest, ether deposited from elsewhere and converted into bitcoin, bitcoin withdrawn.
TEST_F(ImportHistoryTest, AMonthOfABinanceUserGivesTheBalancesComputedByHand) {
    TImportOptions options;
    options.closeLookup = closesOf({{QStringLiteral("BNB@2024-04-01"), 300},
                                    {QStringLiteral("BNB@2024-04-05"), 310},
                                    {QStringLiteral("ETH@2024-04-10"), 3000},
                                    {QStringLiteral("BTC@2024-04-10"), 62000}});
    const TImportPreview preview =
        previewImport(stores(), readImportFiles({fixture("binance_month_2024.csv")}), options);
    EXPECT_EQ(preview.count(TImportStatus::NeedsPrice), 0);
    book().importExchangeRows(preview);
    const THolding expected[] = {
        // 1 BNB less the 0.001 taken as fee (0.30 of the 300 paid), 0.002 paid for the bitcoin's
        // fee at the lot's price, 0.0005 of interest at 310
        {"binance:BNB", 0.999 - 0.002 + 0.0005, 299.7 - 0.002 * 299.7 / 0.999 + 0.0005 * 310},
        // 0.01 bought for 600, 0.01 received for the ether at the greater value (620), 0.005 of
        // the first lot withdrawn
        {"binance:BTC", 0.015, 300 + 620},
        {"outside:BTC", 0.005, 300},
        // 0.5 ether of unknown cost, 0.2 of it given in the conversion
        {"binance:ETH", 0.3, 0},
        {"outside:ETH", 0, 0},
    };
    expectHoldings(stores(), expected);
    // the conversion's gain: ether of cost 0 given for 620
    EXPECT_NEAR(profitOf(stores(), QStringLiteral("binance:ETH")), 620, 1e-9);
}

// A month of a Kraken user: bitcoin bought, ether deposited from elsewhere and partly staked,
// a staking reward, ether traded for bitcoin, bitcoin withdrawn with its network fee.
TEST_F(ImportHistoryTest, AMonthOfAKrakenUserGivesTheBalancesComputedByHand) {
    TImportOptions options;
    options.closeLookup = closesOf({{QStringLiteral("ETH@2024-05-10"), 3000},
                                    {QStringLiteral("ETH@2024-05-15"), 3000},
                                    {QStringLiteral("BTC@2024-05-15"), 99000}});
    const TImportPreview preview =
        previewImport(stores(), readImportFiles({fixture("kraken_month_2024.csv")}), options);
    EXPECT_EQ(preview.count(TImportStatus::NeedsPrice), 0);
    book().importExchangeRows(preview);
    const THolding expected[] = {
        // 0.02 for 1,000; 0.009 for the ether at the greater value (0.3 x 3,000 = 900 against
        // 0.009 x 99,000 = 891); 0.01 withdrawn and its fee of 0.0001 taken from the first lot
        {"kraken:BTC", 0.0189, 1000 - 0.0101 * 50000 + 900},
        {"outside:BTC", 0.01, 500},
        // 1 ether of unknown cost, staking moves nothing, 0.001 of reward at 3,000, 0.3 given
        {"kraken:ETH", 0.701, 3},
        {"outside:ETH", 0, 0},
    };
    expectHoldings(stores(), expected);
    EXPECT_NEAR(profitOf(stores(), QStringLiteral("kraken:ETH")), 900, 1e-9); // ether of cost 0 given for 900
}

// A month of a user of each of the other layouts: purchases with their commissions, coins
// deposited from elsewhere, staking or a bonus, a coin-for-coin trade, a withdrawal with its
// network fee, a sale, and (Bitpanda, the generic layout) a fee paid in a third coin.
TEST_F(ImportHistoryTest, AMonthOfEachOtherLayoutGivesTheBalancesComputedByHand) {
    struct TProfit {
        const char* wallet;
        double profit;
    };
    const struct {
        const char* file;
        QHash<QString, double> closes;
        std::vector<THolding> holdings;
        std::vector<TProfit> profits;
    } cases[] = {
        {"coinbase_month_2024.csv",
         {},
         {
             // 0.02 for 1,200 (60,000 a coin) and 0.028 for the ether at the file's 1,732.50;
             // 0.01 sent with a fee of 0.61 / 61,000 = 0.00001 and 0.005 sold, all from the first lot
             {"coinbase:BTC", 0.02 + 0.028 - 0.01001 - 0.005, (0.02 - 0.01001 - 0.005) * 60000 + 1732.5},
             {"outside:BTC", 0.01, 600},
             // 1 ether of unknown cost, 0.002 of staking worth 6.80, 0.5 given (its spread in ether)
             {"coinbase:ETH", 0.502, 6.8},
             {"outside:ETH", 0, 0},
         },
         // the ether given at 1,750 with its spread, for cost 0; the bitcoin sold at 310 for 300
         {{"coinbase:ETH", 1750}, {"coinbase:BTC", 10}}},
        {"bitpanda_month_2024.csv",
         {{QStringLiteral("BEST@2024-07-15"), 0.5}},
         {
             // 0.016 for 1,000 (62,500 a coin); 0.01 sold, 0.004 withdrawn and its 0.0001 fee
             {"bitpanda:BTC", 0.0019, 0.0019 * 62500},
             {"outside:BTC", 0.004, 250},
             // 200 for 100, 2 paid as the sale's fee at their cost, 2 of bonus worth 1.00
             {"bitpanda:BEST", 200, 99 + 1},
             // 0.5 of unknown cost and 0.001 of reward worth 3.20
             {"bitpanda:ETH", 0.501, 3.2},
         },
         {{"bitpanda:BTC", 640 - 625}}},
        {"generic_month_2024.csv",
         {{QStringLiteral("BNB@2024-08-12"), 510}},
         {
             // 0.04 for 2,000; 0.01 given for ether worth 500 and 0.005 sold
             {"generic:BTC", 0.025, 1250},
             // 0.6 for 300, 0.001 paid for the swap's fee at its cost
             {"generic:BNB", 0.599, 299.5},
             // 2 of unknown cost, 0.01 of staking worth 28, 0.18 for 500; 0.5 and a fee of
             // 0.002 withdrawn from the first lot
             {"generic:ETH", 2.19 - 0.502, 28 + 500},
             // the 2 came from outside, and 0.5 went back there
             {"outside:ETH", 0.5, 0},
         },
         // the swap at its worth, then the sale: 260 received and its 0.50 fee for 250
         {{"generic:BTC", 0 + 10.5}, {"generic:ETH", 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        book().clear();
        TImportOptions options;
        options.closeLookup = closesOf(c.closes);
        const TImportPreview preview = previewImport(stores(), readImportFiles({fixture(c.file)}), options);
        EXPECT_EQ(preview.count(TImportStatus::NeedsPrice), 0) << rowTexts(preview).join(u'\n').toStdString();
        book().importExchangeRows(preview);
        for (const THolding& e : c.holdings) {
            SCOPED_TRACE(e.wallet);
            const TLotSums sums = stores().fifo.Sums(QString::fromLatin1(e.wallet));
            EXPECT_NEAR(sums.balance, e.balance, 1e-12);
            EXPECT_NEAR(sums.value, e.value, 1e-4);
        }
        for (const TProfit& p : c.profits) {
            EXPECT_NEAR(profitOf(stores(), QString::fromLatin1(p.wallet)), p.profit, 1e-9) << p.wallet;
        }
    }
}
