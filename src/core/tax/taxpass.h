#pragma once

// The tax view's one pass over the movements in date order: the lots it makes and takes, the
// disposals, the units that leave or enter the books, the warnings and the pools at the end of
// the years asked for.

#include "storage/stores.h"
#include "taxlots.h"
#include "taxview.h"

#include <QDate>
#include <QString>

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

inline constexpr double msPerDay = 86'400'000.0;

// The day count of the midnight that starts 1 January of a year.
inline double yearStart(int year) {
    return static_cast<double>(QDate(1899, 12, 30).daysTo(QDate(year, 1, 1)));
}

// The date of a day count as the rows show it: yyyy-MM-dd.
QString isoDate(double dayCount);

struct TCoin {
    int id = 0;
    QString symbol;
    std::vector<TQueue*> queues; // every queue that holds this coin's lots
    TQueue parked;               // units off the books
    std::optional<double> lastPrice;
    std::vector<std::pair<double, int>> buys; // date-time and movement of each purchase that made a lot
};

struct TWalletInfo {
    QString key;
    QString name;
    TCoin* coin = nullptr;
    TQueue* queue = nullptr;
    double recorded = 0; // the units its movements brought in less those they took out, so far
};

// The recorded units of every registered wallet at one moment, by key.
using TWalletUnits = std::unordered_map<QString, double>;

// The calendar year of day counts, remembered per day: most movements share their day with
// others or with the one before.
class TYearOf {
public:
    int operator()(double dayCount) {
        const double ms = std::round(dayCount * msPerDay);
        const double day = std::floor(ms / msPerDay);
        if (day != lastDay_) {
            lastDay_ = day;
            lastYear_ = taxYearOf(dayCount);
        }
        return lastYear_;
    }

private:
    double lastDay_ = std::nan("");
    int lastYear_ = 0;
};

class TTaxPass {
public:
    TTaxPass(TStores& stores, const TTaxSettings& settings, const std::set<int>& years)
        : stores_(stores), settings_(settings), years_(years) {}

    void run();

    std::vector<TTaxDisposal> disposals;
    std::vector<TTaxMovedRow> moved;
    std::vector<TTaxIncome> incomes;                  // of the years shown
    std::map<int, double> incomeSavings;              // by year: the code-3 incomes' values
    std::map<int, double> incomeGeneral;              // by year: the code-4 incomes' values
    std::map<int, std::vector<TTaxWarning>> warnings; // by year
    std::map<int, std::vector<TTaxPool>> pools;       // by year asked for
    std::map<int, TCoin> coins;
    std::unordered_map<QString, TWalletInfo> wallets;

    // The recorded units of the wallets at the end of a year (all 0 before the first movement).
    TWalletUnits unitsAtEndOf(int year) const;

private:
    void readRegistry();

    // One ordered query: the movements by date-time, and those of one instant by id.
    void readMovements();

    void apply(const TMovement& m);

    bool detailed() const { return years_.count(year_) != 0; }

    // A warning of the movement on hand; its text is written only for the years shown.
    template <typename TText> void warn(const char* code, const TText& text);

    TWalletInfo* registered(const QString& key);

    // Remembers the recorded units at the end of the year just passed.
    void closeYear();

    TLot newLot(double lotUnits, double price, double commission, bool zeroCost);

    // The acquisition dates of the parts taken, as the SALE and FEE rows show them.
    static QString acquisitionDates(const TTaken& taken, bool missing);

    // What takes units from a queue, for the shortfall's warning.
    enum class TTaking { Sale, Transfer, NetworkFee };
    void shortfallWarning(const TTaken& taken, const TWalletInfo& wallet, TTaking what);

    TTaxDisposal disposal(bool fee, const TWalletInfo& wallet, double disposalUnits, const TTaken& taken);

    void moveRow(bool in, const TWalletInfo& wallet, double rowUnits, double cost, double zeroCostUnits,
                 TTaxMoveReason reason, const QString& key = {});

    void buy(const TMovement& m);

    void sell(const TMovement& m);

    void transfer(const TMovement& m);

    void networkFee(const TMovement& m, const TWalletInfo& origin);

    void snapshot(int y);

    TStores& stores_;
    const TTaxSettings& settings_;
    const std::set<int>& years_;
    std::set<int> pendingSnapshots_ = years_;
    std::map<int, TQueue> globalQueues_;
    std::unordered_map<QString, TQueue> walletQueues_;
    TYearOf yearOf_;
    int year_ = 0;
    std::optional<int> openYear_;            // the year of the movements read last
    std::map<int, TWalletUnits> unitsAtEnd_; // by year that had movements
    const TMovement* move_ = nullptr;
    qint64 seq_ = 0;
};
