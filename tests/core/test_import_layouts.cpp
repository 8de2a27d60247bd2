// Exchange files in the layouts the exchanges wrote in past years: Kraken's staked balances and
// the moves between them, Binance's "Transaction Related" side of a trade.
#include "fixture.h"
#include "importhelpers.h"

#include "app/format.h"
#include "importers/importer.h"

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const char* const moveReason = "a move between Kraken's spot and staked balances: nothing leaves the user";

} // namespace

using ImportLayoutTest = DbTest;

// A month of a Kraken user in 2021: 8 DOT bought and staked (each side written first as a pending
// line without txid, then as its transfer line), two rewards, a purchase in spot, a sale from the
// staked balance and 2 DOT unstaked.
TEST_F(ImportLayoutTest, KrakenStakedCoinsStayTheUsersAndRewardsAreIncome) {
    TImportOptions options;
    options.closeLookup =
        closesOf({{QStringLiteral("DOT@2021-11-13"), 40}, {QStringLiteral("DOT@2021-11-20"), 38.5}});
    const TImportPreview preview =
        previewImport(stores(), readImportFiles({fixture("kraken_ledgers_staking_2021.csv")}), options);
    const QString move = QString::fromLatin1(moveReason);
    EXPECT_EQ(rowTexts(preview),
              (QStringList{
                  QStringLiteral("2 deposit skipped: money paid into the exchange: "),
                  QStringLiteral("3 buy new: B kraken:DOT 5.00 for 245.60 com 0.6386"),
                  QStringLiteral("5 buy new: B kraken:DOT 3.00 for 150.00 com 0.39"),
                  QStringLiteral("7 withdrawal skipped: ") + move + QStringLiteral(": "),
                  QStringLiteral("8 deposit skipped: ") + move + QStringLiteral(": "),
                  QStringLiteral("9 transfer/spottostaking skipped: ") + move + QStringLiteral(": "),
                  QStringLiteral("10 transfer/stakingfromspot skipped: ") + move + QStringLiteral(": "),
                  QStringLiteral("11 deposit skipped: the pending half of line 12: "),
                  QStringLiteral("12 income new: I3 kraken:DOT 0.02541234 worth 1.0164936"),
                  QStringLiteral("13 buy new: B kraken:DOT 2.00 for 81.44 com 0.2117"),
                  QStringLiteral("15 deposit skipped: the pending half of line 16: "),
                  QStringLiteral("16 income new: I3 kraken:DOT 0.02564801 worth 0.987448385"),
                  QStringLiteral("17 sale new: S kraken:DOT 1.50 for 58.20 com 0.1513"),
                  QStringLiteral("19 withdrawal skipped: ") + move + QStringLiteral(": "),
                  QStringLiteral("20 deposit skipped: ") + move + QStringLiteral(": "),
                  QStringLiteral("21 transfer/stakingtospot skipped: ") + move + QStringLiteral(": "),
                  QStringLiteral("22 transfer/spotfromstaking skipped: ") + move + QStringLiteral(": "),
              }));

    book().importExchangeRows(preview);
    // 5 + 3 bought and staked, two rewards, 2 bought, 1.5 sold from the staked balance: what Kraken's
    // balances end with (4.55106035 staked, 4 in spot)
    EXPECT_NEAR(stores().fifo.Sums(QStringLiteral("kraken:DOT")).balance, 8.55106035, 1e-9);
    EXPECT_NEAR(stores().fifo.Sums(QStringLiteral("kraken:DOT")).value,
                245.6 + 150 + 0.0254123400 * 40 + 0.0256480100 * 38.5 + 81.44 - 1.5 * 245.6 / 5,
                1e-4); // money is stored to 4 decimals
    int outside = 0;
    stores().movements.ForEach([&outside](const TMovement& m) {
        outside += m.move_wallet_input.startsWith(QLatin1String("external:")) ||
                           m.move_wallet_output.startsWith(QLatin1String("external:"))
                       ? 1
                       : 0;
    });
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(count(QStringLiteral("wallets")), 1);
}

TEST_F(ImportLayoutTest, KrakenLinesOfStakedBalances) {
    const QByteArray ledger = "txid,refid,time,type,subtype,aclass,asset,amount,fee,balance\n";
    const QByteArray wallets = "txid,refid,time,type,subtype,aclass,asset,wallet,amount,fee,balance\n";
    const QByteArray trades =
        "txid,ordertxid,pair,time,type,ordertype,price,cost,fee,vol,margin,misc,ledgers\n";
    const QString move = QString::fromLatin1(moveReason);
    const struct {
        const char* what;
        QByteArray file;
        QStringList rows;
        const char* money = nullptr; // the configured currency when none
    } cases[] = {
        {"a sale from a staked balance is a sale of the coin",
         ledger + "L1,T1,2022-01-10 10:00:00,trade,,currency,XTZ.S,-10,0,0\n"
                  "L2,T1,2022-01-10 10:00:00,trade,,currency,ZEUR,40.00,0.10,40\n",
         {QStringLiteral("2 sale new: S kraken:XTZ 10.00 for 40.00 com 0.10")}},
        {"opt-in rewards and held balances are the coin too",
         ledger + "L1,T1,2022-01-10 10:00:00,trade,,currency,ZEUR,-300,0.78,0\n"
                  "L2,T1,2022-01-10 10:00:00,trade,,currency,XBT.M,0.01,0,0.01\n"
                  "L3,T2,2022-01-11 10:00:00,trade,,currency,USDC.HOLD,-100,0,0\n"
                  "L4,T2,2022-01-11 10:00:00,trade,,currency,ZEUR,88,0.23,88\n",
         {QStringLiteral("2 buy new: B kraken:BTC 0.01 for 300.00 com 0.78"),
          QStringLiteral("4 sale new: S kraken:USDC 100.00 for 88.00 com 0.23")}},
        {"staked ether is ether",
         ledger + "L1,T1,2022-02-01 10:00:00,trade,,currency,ETH2,-0.5,0,0\n"
                  "L2,T1,2022-02-01 10:00:00,trade,,currency,ZEUR,1200,3.12,1200\n",
         {QStringLiteral("2 sale new: S kraken:ETH 0.50 for 1200.00 com 3.12")}},
        {"ether traded for staked ether stays ether",
         ledger + "L1,T1,2022-02-01 10:00:00,trade,,currency,XETH,-1,0,0\n"
                  "L2,T1,2022-02-01 10:00:00,trade,,currency,ETH2.S,1,0,1\n",
         {QStringLiteral("2 trade skipped: a trade between ETH and its staked balance: nothing leaves the "
                         "user: ")}},
        {"the same in trades.csv",
         trades + "TX1,OX1,ETH2.SETH,2022-02-01 10:00:00,buy,market,0.98,0.98,0.0025,1,0,,\n",
         {QStringLiteral("2 buy skipped: a trade between ETH and its staked balance: nothing leaves the "
                         "user: ")}},
        {"a deposit into a staked balance whose transfer line is not in the file",
         ledger + ",RU1,2021-12-31 23:59:00,deposit,,currency,DOT.S,8,0,\n",
         {QStringLiteral("2 deposit skipped: ") + move + QStringLiteral(": ")}},
        {"a pending withdrawal whose transfer line is the staking move",
         ledger + ",RU1,2021-12-01 10:00:00,withdrawal,,currency,KSM,-3,0,\n"
                  "L1,RU1,2021-12-01 10:01:00,transfer,spottostaking,currency,KSM,-3,0,0\n",
         {QStringLiteral("2 withdrawal skipped: ") + move + QStringLiteral(": "),
          QStringLiteral("3 transfer/spottostaking skipped: ") + move + QStringLiteral(": ")}},
        {"a withdrawal completed with its txid still leaves the exchange",
         ledger + ",AW1,2021-12-01 10:00:00,withdrawal,,currency,DOT,-3,0.05,\n"
                  "L1,AW1,2021-12-01 10:05:00,withdrawal,,currency,DOT,-3,0.05,0\n",
         {QStringLiteral("3 withdrawal new: T kraken:DOT > outside:DOT 3.00 fee 0.05")}},
        {"earn lines with the wallet column: moves, rewards and the migration of .S balances",
         wallets + "L1,E1,2023-05-01 10:00:00,earn,allocation,currency,DOT,spot / main,-10,0,0\n"
                   "L2,E1,2023-05-01 10:00:00,earn,allocation,currency,DOT.S,earn / bonded,10,0,10\n"
                   "L3,E2,2023-05-08 00:00:00,earn,reward,currency,DOT.S,earn / bonded,0.02,0,10.02\n"
                   "L4,E3,2023-11-20 00:00:00,earn,migration,currency,DOT.S,earn / bonded,-10.02,0,0\n"
                   "L5,E3,2023-11-20 00:00:00,earn,migration,currency,DOT,earn / bonded,10.02,0,10.02\n",
         {QStringLiteral("2 earn/allocation skipped: ") + move + QStringLiteral(": "),
          QStringLiteral("3 earn/allocation skipped: ") + move + QStringLiteral(": "),
          QStringLiteral("4 income needs a price: "),
          QStringLiteral("5 earn/migration skipped: ") + move + QStringLiteral(": "),
          QStringLiteral("6 earn/migration skipped: ") + move + QStringLiteral(": ")}},
        {"rewards by kind, one valued by the file, and unbonding balances named by their days",
         wallets.left(wallets.size() - 9) + ",amountusd,balance\n" +
             "L1,S1,2023-06-01 00:00:00,staking,,currency,GRT28.S,earn / bonded,12.5,0,2.10,12.5\n"
             "L2,S2,2023-06-02 00:00:00,airdrop,,currency,FLR,spot / main,40,0,,40\n"
             "L3,S3,2023-06-03 00:00:00,dividend,,currency,USDC.M,spot / main,0.5,0,0.50,100.5\n",
         {QStringLiteral("2 income new: I3 kraken:GRT 12.50 worth 2.10"),
          QStringLiteral("3 income (general) needs a price: "),
          QStringLiteral("4 income new: I3 kraken:USDC 0.50 worth 0.50")},
         "USD"},
        {"a futures balance is still not the spot one",
         wallets + "L1,T1,2023-05-01 10:00:00,trade,,currency,ZEUR,futures / main,-100,0,0\n"
                   "L2,T1,2023-05-01 10:00:00,trade,,currency,XXBT,futures / main,0.004,0,0.004\n",
         {QStringLiteral(
             "2 trade skipped: held in the Kraken balance \"futures / main\", neither the spot one "
             "nor a staked one: ")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(QStringLiteral("ledgers.csv"), c.file);
        TImportOptions options;
        options.money = QString::fromLatin1(c.money);
        EXPECT_EQ(
            rowTexts(previewImport(stores(), readImportFiles({QStringLiteral("ledgers.csv")}), options)),
            c.rows);
    }
}

// Binance's transaction history of March 2021, with and without its User_ID column: the given side
// of each trade is written as "Transaction Related"; the purchase of bitcoin came in two fills.
TEST_F(ImportLayoutTest, BinanceTransactionRelatedIsTheGivenSideOfATrade) {
    QByteArray withoutUser;
    for (const QByteArray& line : readAll(fixture("binance_transactions_2021.csv")).split('\n')) {
        if (!line.isEmpty()) {
            withoutUser += line.mid(line.indexOf(',') + 1) + '\n';
        }
    }
    writeFile(QStringLiteral("nouser.csv"), withoutUser);
    const struct {
        QString file;
        const char* format;
    } cases[] = {
        {fixture("binance_transactions_2021.csv"), "Binance transaction history"},
        {QStringLiteral("nouser.csv"), "Binance transaction history (without User_ID)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        book().clear();
        const TImportBatch batch = readImportFiles({c.file});
        EXPECT_EQ(batch.files.at(0).formatName, QString::fromLatin1(c.format));
        TImportOptions options;
        options.typedValues.insert(QStringLiteral("binance|") + batch.rows.at(4).externalIds.value(0), 0.02);
        const TImportPreview preview = previewImport(stores(), batch, options);
        EXPECT_EQ(
            rowTexts(preview),
            strings({"2 Deposit skipped: money paid into the exchange: ",
                     "3 buy new: B binance:BNB 1.4985 for 824.175 com 0.825",
                     "6 buy new: B binance:BTC 0.01 for 473.50 com 0.00; T binance:BNB > external:binance "
                     "0.00 fee 0.00035",
                     "12 Savings purchase skipped: earn (Savings purchase): ",
                     "13 income new: I3 binance:BNB 0.0002291 worth 0.02",
                     "14 withdrawal new: T binance:BTC > outside:BTC 0.005 fee 0.00"}));
        book().importExchangeRows(preview);
        // the interest credited in the savings account is the user's too
        EXPECT_NEAR(stores().fifo.Sums(QStringLiteral("binance:BNB")).balance, 1.4985 - 0.00035 + 0.0002291,
                    1e-12);
        EXPECT_NEAR(stores().fifo.Sums(QStringLiteral("binance:BTC")).balance, 0.005, 1e-12);
    }
}
