// The rules the dialogs ask of the core: when a coin or a wallet can be saved, when a movement
// takes out more than its wallet holds, how far a typed price is from the market, the coin
// lines "Copy coins" puts on the clipboard, and how the tax window reads the view's reasons and
// Modelo 721 outcome.

#include "fixture.h"

#include "app/datetime.h"
#include "engine/balanceat.h"
#include "prices/marketprices.h"
#include "storage/cryptos.h"
#include "storage/wallets.h"
#include "tax/taxview.h"

#include <QLocale>

#include <optional>
#include <set>
#include <utility>

namespace {

// Sets the default locale while it lives.
class TLocaleScope {
public:
    explicit TLocaleScope(const QLocale& locale) : previous_(QLocale()) { QLocale::setDefault(locale); }
    ~TLocaleScope() { QLocale::setDefault(previous_); }
    TLocaleScope(const TLocaleScope&) = delete;
    TLocaleScope& operator=(const TLocaleScope&) = delete;

private:
    QLocale previous_;
};

TMovement movement(int type, double coins, double fee = 0) {
    TMovement m;
    m.SetTypeCode(type);
    m.move_input_cryptos = coins;
    m.move_output_cryptos = coins;
    m.move_output_fee = fee;
    return m;
}

double at(int y, int m, int d) {
    return dateTimeToDayCount(QDateTime(QDate(y, m, d), QTime(12, 0)));
}

} // namespace

TEST(CoinRule, NameAndSymbolMustNotBeBlank) {
    const struct {
        const char* name;
        const char* symbol;
        bool valid;
    } cases[] = {
        {"", "", false},
        {"Zcash", "", false},
        {"", "ZEC", false},
        {"   ", "ZEC", false},
        {"Zcash", " \t\r ", false}, // control characters count as blanks
        {"Zcash", "\x01", false},
        {"Zcash", "ZEC", true},
        {"  Zcash ", " ZEC", true}, // blanks around are allowed (and stored as typed)
        {"Z", "Z", true},
    };
    for (const auto& c : cases) {
        TCrypto crypto;
        crypto.crypto_name = QString::fromLatin1(c.name);
        crypto.crypto_short = QString::fromLatin1(c.symbol);
        EXPECT_EQ(crypto.IsValid(), c.valid) << '"' << c.name << "\" \"" << c.symbol << '"';
    }
}

TEST(WalletRule, CompleteWithACoinAKeyAndAName) {
    const struct {
        int crypto;
        const char* pk;
        const char* name;
        bool complete;
    } cases[] = {
        {0, "", "", false},
        {0, "1abc", "Savings", false}, // no coin chosen
        {-1, "1abc", "Savings", false},
        {1, "", "Savings", false},
        {1, "  \t ", "Savings", false},
        {1, "1abc", "", false},
        {1, "1abc", "   ", false},
        {1, "1abc", "\r\n", false},
        {1, "1abc", "Savings", true},
        {3, " 0xab ", " Hot ", true},
    };
    for (const auto& c : cases) {
        TWallet wallet;
        wallet.wallet_crypto = c.crypto;
        wallet.wallet_pk = QString::fromLatin1(c.pk);
        wallet.wallet_name = QString::fromLatin1(c.name);
        EXPECT_EQ(wallet.IsComplete(), c.complete) << c.crypto << " \"" << c.pk << "\" \"" << c.name << '"';
    }
}

// The amounts are compared as they are stored (to 12 decimals), so that the sum of a transfer's
// coins and fee does not exceed a balance by a rounding error.
TEST(OverdrawRule, TakesMoreThanHeldAtTheStoredPrecision) {
    const struct {
        const char* name;
        TMovement movement;
        double held;
        bool more;
    } cases[] = {
        {"sale within the balance", movement(TMovement::Sell, 2), 2, false},
        {"sale of more", movement(TMovement::Sell, 5), 2, true},
        {"sale from an empty wallet", movement(TMovement::Sell, 1), 0, true},
        {"sale a last decimal above", movement(TMovement::Sell, 2.000000000001), 2, true},
        {"transfer with the fee on top", movement(TMovement::Transfer, 2, 0.001), 2, true},
        {"transfer of all, fee included", movement(TMovement::Transfer, 1.999, 0.001), 2, false},
        {"coins and fee that add up with a rounding error", movement(TMovement::Transfer, 0.1, 0.2), 0.3,
         false},
        {"purchase: takes nothing out", movement(TMovement::Buy, 5), 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(takesMoreThanHeld(c.movement, c.held), c.more) << c.name;
    }
}

using OverdrawTest = DbTest;

TEST_F(OverdrawTest, TheBalanceAtTheMomentWithoutTheEditedMovement) {
    TWallet ledger;
    ledger.wallet_pk = QStringLiteral("a-btc");
    ledger.wallet_name = QStringLiteral("Ledger");
    ledger.wallet_crypto = 1;
    stores().wallets.Save(ledger);
    TMovement buy = movement(TMovement::Buy, 2);
    buy.move_wallet_input = ledger.wallet_pk;
    buy.move_datetime = at(2024, 3, 1);
    stores().movements.Save(buy);
    TMovement stored = movement(TMovement::Sell, 2);
    stored.move_wallet_output = ledger.wallet_pk;
    stored.move_datetime = at(2024, 3, 2);
    stores().movements.Save(stored);

    const auto sale = [&](int id, double when, double coins) {
        TMovement m = movement(TMovement::Sell, coins);
        m.move_id = id;
        m.move_wallet_output = ledger.wallet_pk;
        m.move_datetime = when;
        return m;
    };
    const struct {
        const char* name;
        TMovement movement;
        std::optional<std::pair<double, double>> overdraw; // held, leaving
    } cases[] = {
        {"a new sale after the stored one", sale(0, at(2024, 3, 3), 1), std::pair(0.0, 1.0)},
        {"a new sale before the stored one", sale(0, at(2024, 3, 1) + 0.1, 2), std::nullopt},
        {"a new sale before the purchase", sale(0, at(2024, 2, 28), 1), std::pair(0.0, 1.0)},
        {"the stored sale, edited: it does not count itself", sale(stored.move_id, at(2024, 3, 3), 2),
         std::nullopt},
        {"the stored sale, edited to take more", sale(stored.move_id, at(2024, 3, 3), 5),
         std::pair(2.0, 5.0)},
    };
    for (const auto& c : cases) {
        const std::optional<TOverdraw> found = overdrawOf(stores(), c.movement);
        ASSERT_EQ(found.has_value(), c.overdraw.has_value()) << c.name;
        if (found) {
            EXPECT_DOUBLE_EQ(found->held, c.overdraw->first) << c.name;
            EXPECT_DOUBLE_EQ(found->leaving, c.overdraw->second) << c.name;
        }
    }
}

TEST(MarketPriceDifference, SignedPercentOfTheMarketPrice) {
    const struct {
        const char* name;
        double typed;
        std::optional<double> market;
        std::optional<double> percent;
    } cases[] = {
        {"no market price", 100, std::nullopt, std::nullopt}, {"a market price of 0", 100, 0.0, std::nullopt},
        {"a negative market price", 100, -5.0, std::nullopt}, {"no typed price", 0, 100.0, std::nullopt},
        {"a negative typed price", -1, 100.0, std::nullopt},  {"the same", 51900, 51900.0, 0.0},
        {"a zero too many", 519000, 51900.0, 900.0},          {"below", 43065.45, 47850.5, -10.0},
        {"above by a little", 100.04, 100.0, 0.04},
    };
    for (const auto& c : cases) {
        const std::optional<double> percent = priceDifferencePercent(c.typed, c.market);
        ASSERT_EQ(percent.has_value(), c.percent.has_value()) << c.name;
        if (percent) {
            EXPECT_NEAR(*percent, *c.percent, 1e-9) << c.name;
        }
    }
}

TEST(TaxCoinsTsv, OneLinePerCoinInTheLocalesMoney) {
    TTaxYear year;
    EXPECT_EQ(taxCoinsTsv(year),
              QStringLiteral("Coin\tTransmission value\tAcquisition value\tGain or loss\n"));

    TTaxCoinTotals btc;
    btc.symbol = QStringLiteral("BTC");
    btc.transmValue = 71928;
    btc.acqValue = 24024;
    btc.net = 47904;
    TTaxCoinTotals eth;
    eth.symbol = QStringLiteral("E\tT\nH"); // a symbol cannot break the columns or the lines
    eth.transmValue = 1234567.895;
    eth.acqValue = 0.005;
    eth.net = -1234.5;
    year.coins = {btc, eth};
    const QString header = QStringLiteral("Coin\tTransmission value\tAcquisition value\tGain or loss\n");
    {
        const TLocaleScope spanish(QLocale(QLocale::Spanish, QLocale::Spain));
        EXPECT_EQ(taxCoinsTsv(year), header + QStringLiteral("BTC\t71928,00\t24024,00\t47904,00\n"
                                                             "E T H\t1234567,90\t0,01\t-1234,50\n"));
    }
    {
        const TLocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_EQ(taxCoinsTsv(year), header + QStringLiteral("BTC\t71928.00\t24024.00\t47904.00\n"
                                                             "E T H\t1234567.90\t0.01\t-1234.50\n"));
    }
}

TEST(TaxReasons, TextOfAMovedRowsReason) {
    const struct {
        TTaxMoveReason kind;
        const char* key;
        const char* text;
    } cases[] = {
        {TTaxMoveReason::NetworkFee, "", "network_fee"},
        {TTaxMoveReason::ToUnregistered, "bc1-cold", "to_unregistered:bc1-cold"},
        {TTaxMoveReason::ToOtherCoin, "0xeth", "to_other_coin:0xeth"},
        {TTaxMoveReason::FromUnregistered, "coinbase:SOL", "from_unregistered:coinbase:SOL"},
        {TTaxMoveReason::FromOtherCoin, "a-btc", "from_other_coin:a-btc"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(taxReasonText(c.kind, QString::fromLatin1(c.key)), QString::fromLatin1(c.text)) << c.text;
    }
}

// The view gives each row that left or entered the books its reason and the other key, and the
// text the TSV prints says the same.
class TaxReasonsOfTheViewTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        addWallet(QStringLiteral("A"), 1); // BTC
        addWallet(QStringLiteral("E"), 3); // ETH
        addMovement(TMovement::Buy, at(2024, 1, 10), QString(), QStringLiteral("A"), 2, 0);
        // Off the books to a key of an exchange, with a network fee; part of it comes back.
        addMovement(TMovement::Transfer, at(2024, 2, 1), QStringLiteral("A"), QStringLiteral("kraken:BTC"),
                    0.5, 0.001);
        addMovement(TMovement::Transfer, at(2024, 3, 1), QStringLiteral("kraken:BTC"), QStringLiteral("A"),
                    0.25, 0);
        // To a wallet of another coin.
        addMovement(TMovement::Transfer, at(2024, 4, 1), QStringLiteral("A"), QStringLiteral("E"), 0.1, 0);
        book().recompute();
    }

    void addWallet(const QString& pk, int crypto) {
        TWallet w;
        w.wallet_pk = pk;
        w.wallet_name = pk;
        w.wallet_crypto = crypto;
        stores().wallets.Save(w);
    }
    void addMovement(int type, double when, const QString& from, const QString& to, double coins,
                     double fee) {
        TMovement m = movement(type, coins, fee);
        m.move_datetime = when;
        m.move_wallet_output = from;
        m.move_wallet_input = to;
        m.move_cefi_output = type == TMovement::Buy ? 60000 : 0;
        stores().movements.Save(m);
    }
};

TEST_F(TaxReasonsOfTheViewTest, EveryMovedRowHasItsReason) {
    const TTaxYear year = computeTaxYear(stores(), TTaxSettings(), 2024);
    std::set<std::pair<TTaxMoveReason, QString>> read;
    for (const auto* rows : {&year.left, &year.in}) {
        for (const TTaxMovedRow& row : *rows) {
            read.emplace(row.reasonKind, row.reasonKey);
            EXPECT_EQ(row.reason, taxReasonText(row.reasonKind, row.reasonKey));
        }
    }
    const std::set<std::pair<TTaxMoveReason, QString>> expected = {
        {TTaxMoveReason::NetworkFee, QString()},
        {TTaxMoveReason::ToUnregistered, QStringLiteral("kraken:BTC")},
        {TTaxMoveReason::FromUnregistered, QStringLiteral("kraken:BTC")},
        {TTaxMoveReason::ToOtherCoin, QStringLiteral("E")},
        {TTaxMoveReason::FromOtherCoin, QStringLiteral("A")},
    };
    EXPECT_EQ(read, expected);
}

TEST_F(TaxReasonsOfTheViewTest, EveryModelo721Outcome) {
    // A holds 2 - 0.5 - 0.001 + 0.25 - 0.1 = 1.649 BTC on 31 December.
    const struct {
        const char* name;
        bool custodial;
        std::optional<double> price;
        TTaxCheckResult outcome;
    } cases[] = {
        {"nothing marked", false, 100000.0, TTaxCheckResult::NoCustodialWallet},
        {"marked, no price", true, std::nullopt, TTaxCheckResult::PriceMissing},
        {"marked, worth more than the threshold", true, 100000.0, TTaxCheckResult::Above},
        {"marked, worth less", true, 1.0, TTaxCheckResult::Below},
    };
    for (const auto& c : cases) {
        TTaxSettings settings;
        if (c.custodial) {
            settings.custodial.insert(QStringLiteral("A"));
        }
        if (c.price) {
            settings.prices[2024][QStringLiteral("BTC")] = *c.price;
        }
        const TTaxYear year = computeTaxYear(stores(), settings, 2024);
        EXPECT_EQ(year.m721.outcome, c.outcome) << c.name << ": " << year.m721.result.toStdString();
    }
}
