#pragma once

#include "savingsbase.h"
#include "taxsentence.h"
#include "taxsettings.h"

#include <QString>
#include <QStringList>

#include <optional>

#include <vector>

class TDatabaseConnector;
class TStores;

// The Spanish tax view: the gain of every disposal computed with first-in-first-out queues
// of lots that carry purchase commissions in their cost, beside the per-wallet results. It
// reads the stored coins, wallets, movements and per-wallet history as they stand and stores
// nothing; the per-wallet history must be current (the replay keeps it so).

// What a disposal was given for, as the return's entries tell them apart: money (F, a code-2
// sale), another virtual currency (N, the given leg of a swap) or goods and services (B, a
// payment, and a network fee disposed of).
enum class TTaxConsideration { Money, VirtualCurrency, Goods };
// The letter of the return: "F", "N", "B".
QString considerationLetter(TTaxConsideration consideration);
// "F: money", "N: another virtual currency", "B: goods or services", in the interface's
// language.
QString taxConsiderationWords(TTaxConsideration consideration);

// A disposal: a sale (SALE), or a network fee valued at the coin's last price (FEE).
struct TTaxDisposal {
    bool fee = false;
    TTaxConsideration consideration = TTaxConsideration::Money;
    double datetime = 0;
    int moveId = 0;
    int year = 0;
    int coin = 0; // crypto_id
    QString symbol;
    QString wallet;
    double units = 0;
    double shortfall = 0; // units that no lot covered (counted at cost 0)
    double pricePart = 0; // the price parts of the lots taken, unrounded
    // Money in cents: acquisition value (price and commission parts), its commissions,
    // transmission value (money received less the sale's commission) and their difference.
    double acqValue = 0;
    double acqFees = 0;
    double transmValue = 0;
    double saleFee = 0;
    double gain = 0;
    QString acqDates;          // YYYY-MM-DD of the lots taken, "?" for missing units, or "none"
    std::vector<int> lotMoves; // the movements that created the lots taken
    // The same movement in the per-wallet results, and the difference explained.
    bool hasWalletLine = false;
    double walletProfit = 0;
    double diff = 0;
    double diffLots = 0;
    double diffBuyFees = 0;
    double diffSaleFee = 0;
};

// Why units left or entered the books without a disposal.
enum class TTaxMoveReason {
    NetworkFee,       // a transfer's network fee, left at its cost
    ToUnregistered,   // sent to a key that is not a registered wallet
    ToOtherCoin,      // sent to a registered wallet of another coin
    FromUnregistered, // arrived from a key that is not a registered wallet
    FromOtherCoin,    // arrived from a registered wallet of another coin
};
// The reason as the TSV writes it: "network_fee", or "to_unregistered:<key>" and the like.
QString taxReasonText(TTaxMoveReason kind, const QString& key);

// Units that leave the books without a disposal (LEFT) or enter them by a transfer (IN).
struct TTaxMovedRow {
    bool in = false;
    double datetime = 0;
    int moveId = 0;
    int year = 0;
    QString symbol;
    QString wallet;
    double units = 0;
    double cost = 0;
    double zeroCostUnits = 0; // IN only
    TTaxMoveReason reasonKind = TTaxMoveReason::NetworkFee;
    QString reasonKey; // the other key of the transfer; empty for a network fee
    QString reason;    // taxReasonText of the two
};

// Which base an income in coins belongs to: capital income of the savings base (code 3) or a
// gain of the general base that comes from no transmission (code 4).
enum class TTaxIncomeBase { Savings, General };
QString incomeBaseName(TTaxIncomeBase base); // "savings", "general"
// "sale", "swap", "payment", "network fee", in the interface's language.
QString taxDisposalKindWords(const TTaxDisposal& d);

// Coins received as income (INCOME): a lot at their value when received.
struct TTaxIncome {
    double datetime = 0;
    int moveId = 0;
    int year = 0;
    QString symbol;
    QString wallet;
    double units = 0;
    double value = 0; // in cents
    TTaxIncomeBase base = TTaxIncomeBase::Savings;
};

struct TTaxWarning {
    bool ofMovement = true; // false: a warning of the savings base
    double datetime = 0;
    int moveId = 0;
    QString code;
    QString text;          // in English, as the TSV writes it
    TTaxSentence sentence; // what the text was written from
};
// The text of a warning in the interface's language, as the windows and documents show it.
QString taxWarningText(const TTaxWarning& warning);

struct TTaxCoinTotals {
    QString symbol;
    int rows = 0;
    double units = 0;
    double acqValue = 0;
    double transmValue = 0;
    double gains = 0;
    double losses = 0;
    double net = 0;
};

// One entry of the return (Modelo 100): the disposals of one coin for one kind of
// consideration in the year (ENTRY).
struct TTaxEntry {
    QString symbol;
    TTaxConsideration consideration = TTaxConsideration::Money;
    int rows = 0;
    double transmValue = 0;
    double acqValue = 0;
    double gains = 0;
    double losses = 0;
    double net = 0;
};

// A registered wallet at 31 December: the units its recorded movements add up to (HOLD), and
// beside them its balance in the per-wallet history.
struct TTaxHolding {
    QString symbol;
    QString wallet;
    QString walletName;
    double units = 0;
    double walletBalance = 0; // the per-wallet replay's balance; BALANCE_DIFFERS when not units
    bool custodial = false;
    QString custodian;           // with custodial: the custodian's name, or noCustodian
    std::optional<double> value; // with a 31-December price of its coin
};

// The coins one custodian keeps of one coin at 31 December, for the Modelo 721 (M721C).
struct TTaxCustodianCoin {
    QString custodian; // a name of the user's list, or noCustodian
    QString symbol;
    double units = 0;
    std::optional<double> value; // with a 31-December price of the coin
};

// The tax view's own lots of a coin at the end of the year.
struct TTaxPool {
    QString symbol;
    double units = 0;
    double cost = 0;
    double parked = 0;     // units off the books at unregistered keys or other coins
    double parkedCost = 0; // their cost
};

// The outcome of the Modelo 721 check.
enum class TTaxCheckResult {
    NoCustodialWallet, // "no wallet marked custodial abroad"
    PriceMissing,      // "n/a: 31 December price missing": a custodial wallet's coin has no price
    Above,             // "above: modelo 721 likely due": the custodial value exceeds the threshold
    Below,             // "below"
    // After a filing for an earlier year:
    DueRise,     // "due: value rose by more than 20000.00 since last filed"
    DueDisposed, // "due: coins reported before were disposed of"
    NotDue,      // "not due: no rise above 20000.00 since last filed"
};

struct TTaxM721 {
    std::optional<double> custodialValue;
    double threshold = 50000;
    std::optional<int> lastFiledYear;   // the latest year before this one with a filing
    std::optional<double> lastFiled;    // the value declared for it (its filings added up)
    double riseThreshold = 20000;       // the rise that makes it due again after a filing
    std::vector<QString> disposedCoins; // DueDisposed: the coins reported then and held no more
    TTaxCheckResult outcome = TTaxCheckResult::Below;
    QString result; // the outcome's text, as the TSV writes it
};
// The outcome's text in the interface's language: result, translated.
QString taxCheckResultWords(TTaxCheckResult outcome);

// The value at 31 December of every holding with a price, for the wealth tax (WEALTH).
struct TTaxWealth {
    double value = 0;
    int coinsWithoutPrice = 0; // distinct coins held with no 31-December price
};

// Everything the view shows for one calendar year.
struct TTaxYear {
    int year = 0;
    TTaxScope scope = TTaxScope::Global;
    TTaxFees fees = TTaxFees::Leave;
    std::vector<TTaxDisposal> disposals;
    std::vector<TTaxMovedRow> left;
    std::vector<TTaxMovedRow> in;
    std::vector<TTaxIncome> incomes;   // in movement order
    std::vector<TTaxEntry> entries;    // by symbol, then consideration letter
    std::vector<TTaxCoinTotals> coins; // by symbol
    TTaxCoinTotals totals;             // all coins together
    TSavingsYear savings;              // its incomeSavings: the code-3 incomes of the year
    double incomeGeneral = 0;          // the code-4 incomes: for the general base, not the estimate
    std::vector<TTaxHolding> holdings;
    std::vector<TTaxPool> pools;
    std::vector<TTaxCustodianCoin> custodianCoins; // by custodian ("-" first), then symbol
    TTaxM721 m721;
    TTaxWealth wealth;
    std::vector<TTaxWarning> warnings;
};

// Gains and losses of one coin in one year, for every year with disposals.
struct TTaxYearCoin {
    int year = 0;
    QString symbol;
    double gains = 0;
    double losses = 0;

    bool operator==(const TTaxYearCoin&) const = default;
};

struct TTaxView {
    std::vector<TTaxYear> years; // the years asked for, in the order asked
    std::vector<TTaxYearCoin> history;
};

// The view for the given years, from one ordered pass over every movement.
TTaxView computeTaxView(TStores& stores, const TTaxSettings& settings, const std::vector<int>& years);
TTaxYear computeTaxYear(TStores& stores, const TTaxSettings& settings, int year);

// The calendar year a day count belongs to, after rounding it to the millisecond.
int taxYearOf(double dayCount);
// The years of the first and the last stored movement; nothing without movements.
std::optional<std::pair<int, int>> movementYears(TDatabaseConnector& db);

// The output of "tallvex-cli tax": the header lines and the rows, tab-separated.
QStringList taxTsvLines(const TTaxYear& year);
// The same lines, each ended by LF.
QString taxTsv(const TTaxYear& year);
// Money as the TSV writes it: 2 decimals, "." as point, no grouping.
QString taxMoney(double x);

// The version of the TSV's layout, as its TAX row writes it.
inline constexpr int taxTsvVersion = 2;

// "Copy coins": a header line and one line per coin of the year (symbol, transmission value,
// acquisition value, gain or loss), tab-separated, each ended by LF. Unlike the TSV above, the
// money is written as the user's locale writes it, without grouping: these lines are pasted
// into the return's forms.
QString taxCoinsTsv(const TTaxYear& year);
