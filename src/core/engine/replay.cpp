// The replay keeps every wallet's lot queue in memory and writes history lines and the final
// lots through prepared statements, in one transaction. It leaves exactly the rows that the
// statement-at-a-time reference replay (tests/support/referencereplay.cpp) leaves, because it mirrors what
// that one stores and reads back after every lot operation:
//  - a lot is stored with its amount, value and buy fee rounded to 12 decimals (their
//    formatAmount text), and money reads back rounded to 4 decimals;
//  - every save of a queue rewrites all its lots, so a lot saved a second time is stored with
//    the 4-decimal value it was read back with;
//  - a lot whose amount is exactly 0 in memory is dropped at the save; one that only rounds
//    to 0 is stored with amount 0 and dropped at the next save of that queue;
//  - a wallet record's sums are loaded from the stored lots on first read (summed in queue
//    order) and then changed by exactly what each operation adds or takes.
#include "replay.h"

#include "app/errors.h"
#include "app/format.h"
#include "app/services.h"
#include "descriptions.h"
#include "settings/config.h"

#include <QElapsedTimer>
#include <SQLiteCpp/SQLiteCpp.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

struct TLot {
    double amount;       // as stored; amounts read back unrounded
    double storedValue;  // as stored (12 decimals)
    double storedBuyfee; // as stored (12 decimals)
    double value;        // as read back (4 decimals)
    double buyfee;       // as read back (4 decimals)
};

// One wallet key's stored lots, oldest first.
//
// A wallet's sums are the lots' amounts and values added one by one in queue order, and after
// every consumption from the front they have to be added up again from the new first lot (an
// addition in another order could differ in the last bit). That pass reads only the two
// columns it adds, kept side by side apart from the rest of each lot, and goes through whole
// blocks of lots at once where that gives the same bits (fold); its cost still grows with the
// length of the queue, by about one step per block.
class TLotQueue {
public:
    // The UTF-8 of the key the queue's lines and lots are stored under, made once.
    const std::string& utf8Key(const QString& key) {
        if (utf8Key_.empty() && !key.isEmpty()) {
            utf8Key_ = key.toStdString();
        }
        return utf8Key_;
    }

    size_t size() const { return held_.size() - head_; }
    TLot at(size_t i) const {
        const THeld& h = held_[head_ + i];
        const TMoney& m = money_[head_ + i];
        return TLot{h.amount, m.storedValue, m.storedBuyfee, h.value, m.buyfee};
    }

    // The sums a wallet record loads: each column added lot by lot in queue order. Kept
    // between calls while lots are only appended, which continues the same additions.
    void sums(double& balance, double& value) {
        if (!sumsValid_) {
            sumBalance_ = fold(&THeld::amount, 0);
            sumValue_ = fold(&THeld::value, 1);
            sumsValid_ = true;
        }
        balance = sumBalance_;
        value = sumValue_;
    }

    void addLot(double amount, double value, double buyfee) {
        save();
        held_.push_back(THeld{});
        money_.push_back(TMoney{});
        write(held_.size() - 1, amount, value, buyfee);
        if (sumsValid_) {
            sumBalance_ += held_.back().amount;
            sumValue_ += held_.back().value;
        }
    }

    TFifoMovement consume(double amount) {
        TFifoMovement taken;
        if (!(amount > 0) || size() == 0) {
            return taken;
        }
        double r = amount;
        size_t i = head_;
        bool partial = false;
        double pAmount = 0;
        double pValue = 0;
        double pBuyfee = 0;
        for (; i < held_.size() && r > 0; ++i) {
            const double a = held_[i].amount;
            const double lotValue = held_[i].value;
            const double lotBuyfee = money_[i].buyfee;
            if (a > r) {
                const double s = r / a;
                taken.value += s * lotValue;
                taken.buyfee += s * lotBuyfee;
                taken.amount += r;
                pValue = lotValue - s * lotValue;
                pBuyfee = lotBuyfee - s * lotBuyfee;
                pAmount = a - r;
                r = 0;
                partial = true;
                break;
            }
            if (a > 0) {
                r -= a;
                taken.value += lotValue;
                taken.buyfee += lotBuyfee;
                taken.amount += a;
            }
        }
        // Lots before i were taken whole (or held 0 already): the save drops them.
        if (i != head_) {
            head_ = i;
            sumsValid_ = false;
        }
        save(); // the partial lot, if any, stays first: its amount is above 0
        if (partial) {
            write(head_, pAmount, pValue, pBuyfee);
            sumsValid_ = false;
        }
        compact();
        return taken;
    }

private:
    struct THeld {
        double amount; // as stored; amounts read back unrounded
        double value;  // as read back (4 decimals)
    };
    struct TMoney {
        double storedValue;  // as stored (12 decimals)
        double storedBuyfee; // as stored (12 decimals)
        double buyfee;       // as read back (4 decimals)
    };

    // Whole blocks of lots, counted from the start of held_, let the sums skip ahead.
    static constexpr size_t blockSize = 32;

    // A block's lots rounded to the spacing of doubles at one binary exponent and added as
    // whole numbers of that spacing; the last two exponents asked for are kept.
    struct TBlockSum {
        int exponent = 0;
        bool valid = false;
        bool usable = false; // no lot below 0, none too large, none exactly half a spacing
        std::int64_t units = 0;
    };
    struct TBlock {
        TBlockSum column[2][2]; // [amount, value][the two kept]
    };

    // The left-to-right sum of one column from the first lot, exactly as adding the lots one
    // by one gives it. While the running sum stays between two powers of two, every addition
    // rounds to the same spacing: adding a lot then adds that lot rounded to the spacing (a
    // lot of exactly half a spacing excepted, which rounds to the even neighbour). A block of
    // lots that leaves the sum below the next power of two is therefore added at once, as
    // the sum of its lots rounded to that spacing; the block where the sum crosses into the
    // next power of two, and every lot the blocks do not cover, are added one by one.
    double fold(double THeld::*column, int which) {
        const size_t n = held_.size();
        size_t i = head_;
        double sum = 0;
        const size_t firstWhole = std::min(n, (head_ + blockSize - 1) / blockSize * blockSize);
        for (; i < firstWhole; ++i) {
            sum += held_[i].*column;
        }
        while (i + blockSize <= n) {
            // sum lies in [2^(e - 1023), 2^(e - 1022)), e its biased exponent, where doubles
            // are 2^(e - 1075) apart; both scale factors below are then normal doubles
            const int e = static_cast<int>(std::bit_cast<std::uint64_t>(sum) >> 52);
            if (sum > 0 && e >= 53 && e <= 2046) {
                const double up = std::bit_cast<double>(std::uint64_t(2098 - e) << 52); // 2^(1075 - e)
                const double down = std::bit_cast<double>(std::uint64_t(e - 52) << 52); // 2^(e - 1075)
                auto units = static_cast<std::int64_t>(sum * up);                       // whole, below 2^53
                size_t j = i;
                for (; j + blockSize <= n; j += blockSize) {
                    const TBlockSum& b = blockSum(j / blockSize, column, which, e, up);
                    if (!b.usable || units + b.units >= (std::int64_t(1) << 53)) {
                        break;
                    }
                    units += b.units;
                }
                if (j != i) {
                    sum = static_cast<double>(units) * down;
                    i = j;
                    continue;
                }
            }
            for (const size_t end = i + blockSize; i < end; ++i) {
                sum += held_[i].*column;
            }
        }
        for (; i < n; ++i) {
            sum += held_[i].*column;
        }
        return sum;
    }

    const TBlockSum& blockSum(size_t block, double THeld::*column, int which, int exponent, double up) {
        if (blocks_.size() <= block) {
            blocks_.resize(block + 1);
        }
        TBlockSum* kept = blocks_[block].column[which];
        for (int k = 1; k >= 0; --k) {
            if (kept[k].valid && kept[k].exponent == exponent) {
                return kept[k];
            }
        }
        kept[0] = kept[1]; // the older one goes
        TBlockSum fresh;
        fresh.exponent = exponent;
        fresh.valid = true;
        fresh.usable = true;
        for (size_t k = block * blockSize; k < (block + 1) * blockSize; ++k) {
            const double lot = held_[k].*column;
            const double scaled = lot * up; // exact, or too large, or far below one spacing
            if (!(lot >= 0) || !(scaled < 9007199254740992.0)) {
                fresh.usable = false;
                break;
            }
            const double rounded = std::nearbyint(scaled);
            if (std::fabs(scaled - rounded) == 0.5) {
                fresh.usable = false;
                break;
            }
            fresh.units += static_cast<std::int64_t>(rounded);
        }
        kept[1] = fresh;
        return kept[1];
    }

    // A lot changed: what its block kept no longer holds.
    void forget(size_t index) {
        if (index / blockSize < blocks_.size()) {
            blocks_[index / blockSize] = TBlock{};
        }
    }

    // Stores a lot: 12 decimals in the file, 4 decimals of money read back.
    void write(size_t index, double amount, double value, double buyfee) {
        forget(index);
        THeld& h = held_[index];
        TMoney& m = money_[index];
        h.amount = amountPrecision(amount);
        m.storedValue = amountPrecision(value);
        m.storedBuyfee = amountPrecision(buyfee);
        h.value = roundDecimals(m.storedValue, 4);
        m.buyfee = roundDecimals(m.storedBuyfee, 4);
        if (m.storedValue != h.value || m.storedBuyfee != m.buyfee) {
            fresh_.push_back(index);
        }
        zeroLots_ = zeroLots_ || h.amount == 0;
    }

    // A save rewrites every lot of the queue with what was read back, dropping those whose
    // amount is 0.
    void save() {
        for (size_t index : fresh_) {
            if (index >= head_ && index < held_.size()) {
                money_[index].storedValue = held_[index].value;
                money_[index].storedBuyfee = money_[index].buyfee;
            }
        }
        fresh_.clear();
        if (zeroLots_) {
            size_t kept = 0;
            for (size_t i = head_; i < held_.size(); ++i) {
                if (held_[i].amount != 0) {
                    held_[kept] = held_[i];
                    money_[kept] = money_[i];
                    ++kept;
                }
            }
            held_.resize(kept);
            money_.resize(kept);
            blocks_.clear();
            head_ = 0;
            zeroLots_ = false;
            sumsValid_ = false;
        }
    }

    void compact() {
        if (head_ > 4096 && head_ * 2 > held_.size()) {
            const auto dropped = static_cast<std::ptrdiff_t>(head_);
            held_.erase(held_.begin(), held_.begin() + dropped);
            money_.erase(money_.begin(), money_.begin() + dropped);
            blocks_.clear();
            for (size_t& index : fresh_) {
                index -= head_;
            }
            head_ = 0;
        }
    }

    std::string utf8Key_;
    std::vector<THeld> held_;    // the lots' amounts and values, which the sums add
    std::vector<TMoney> money_;  // the rest of each lot, at the same index
    std::vector<TBlock> blocks_; // what the sums know of each whole block of held_
    size_t head_ = 0;
    std::vector<size_t> fresh_; // lots whose stored money differs from what reads back
    bool zeroLots_ = false;     // a lot is stored with amount 0
    bool sumsValid_ = true;
    double sumBalance_ = 0;
    double sumValue_ = 0;
};

// A wallet record as one movement loads it: fresh sums, loaded on first read.
struct TWalletRecord {
    QString pk; // empty for a key that is not registered
    TLotQueue* queue = nullptr;
    bool loaded = false;
    double balance = 0;
    double value = 0;

    void load() {
        if (!loaded) {
            loaded = true;
            queue->sums(balance, value);
        }
    }
    double Balance() {
        load();
        return balance;
    }
    double Value() {
        load();
        return value;
    }
    void addLot(double amount, double lotValue, double lotBuyfee) {
        if (!(amount > 0)) {
            return;
        }
        queue->addLot(amount, lotValue, lotBuyfee);
        balance += amount;
        value += lotValue;
    }
    TFifoMovement consume(double amount) {
        const TFifoMovement taken = queue->consume(amount);
        balance -= taken.amount;
        value -= taken.value;
        return taken;
    }
};

struct TLine {
    const std::string* description = nullptr;
    double import = 0;
    double importValue = 0;
    double importBuyfee = 0;
    double importShellfee = 0;
    double shellPrice = 0;
    double profit = 0;
};

class TReplay {
public:
    explicit TReplay(TDatabaseConnector& db) : db_(db), currency_(currencySymbol().toStdString()) {}

    void run() {
        // Registered keys as stored: a movement's key names a wallet only when equal to one.
        TResultSet keys = db_.openQuery(QStringLiteral("select wallet_pk || '' as k from wallets"));
        for (; !keys.eof(); keys.next()) {
            registered_.insert(keys.field(0).asString());
        }
        deleteDerivedRows();

        insertLine_ = &db_.prepared(THistoryController::insertStatement());
        QElapsedTimer sinceEvents;
        sinceEvents.start();
        processPendingEvents();
        movementsController->ForEach([&](const TMovement& m) {
            if (sinceEvents.elapsed() >= 50) {
                processPendingEvents();
                sinceEvents.restart();
            }
            switch (m.TypeCode()) {
            case TMovement::Buy:
                buy(m);
                break;
            case TMovement::Transfer:
                transfer(m);
                break;
            case TMovement::Sell:
                sell(m);
                break;
            default:
                break;
            }
        });
        writeLots();
    }

private:
    // The history lines of every registered wallet and every lot go. Lines of keys that are
    // no longer registered stay; when there are none, the whole table is emptied at once.
    void deleteDerivedRows() {
        std::unordered_set<QString> keys;
        for (const auto& wallet : walletController->List()) {
            keys.insert(wallet->wallet_pk);
        }
        bool onlyRegistered = true;
        // The keys whole, as stored (read past the column's cut); the index gives each once.
        db_.forEachRow("select distinct hist_pk from walletshistory", {}, [&](const SQLite::Statement& st) {
            const SQLite::Column key = st.getColumn(0);
            onlyRegistered =
                onlyRegistered &&
                keys.count(textFromUtf8(static_cast<const char*>(key.getBlob()), key.getBytes())) != 0;
        });
        if (onlyRegistered) {
            db_.execSQL(QStringLiteral("delete from walletshistory"));
        } else {
            for (const QString& key : keys) {
                historyController->DeleteWallet(key);
            }
        }
        fifoController->DeleteAll();
    }

    TWalletRecord load(const QString& key) {
        TWalletRecord record;
        if (registered_.count(key) != 0) {
            record.pk = key;
        }
        record.queue = &queues_[record.pk];
        return record;
    }

    void writeLine(TWalletRecord& wallet, const TMovement& m, const TLine& line) {
        if (wallet.pk.isEmpty()) {
            return; // a key that is not registered keeps no history (nor needs its sums)
        }
        const double balance = wallet.Balance();
        const double value = wallet.Value();
        SQLite::Statement& st = *insertLine_;
        st.tryReset();
        int& lastId = lastLineId_[wallet.pk];
        ++lastId;
        // the texts stay in place until the insert has run, so SQLite need not copy them
        if (!conceptRead_ || m.move_id != conceptMoveId_) {
            concept_ = m.move_concept.toStdString();
            conceptMoveId_ = m.move_id;
            conceptRead_ = true;
        }
        st.bindNoCopy(1, wallet.queue->utf8Key(wallet.pk));
        st.bind(2, lastId);
        st.bind(3, sqlNumberPrecision(m.move_datetime));
        st.bindNoCopy(4, *line.description);
        st.bindNoCopy(5, concept_);
        st.bind(6, amountPrecision(line.shellPrice));
        st.bind(7, amountPrecision(line.import));
        st.bind(8, amountPrecision(line.importValue));
        st.bind(9, amountPrecision(line.importBuyfee));
        st.bind(10, amountPrecision(line.importShellfee));
        st.bind(11, amountPrecision(balance));
        st.bind(12, amountPrecision(value));
        st.bind(13, amountPrecision(line.profit));
        st.bind(14, m.move_id);
        st.exec();
    }

    void buy(const TMovement& m) {
        TWalletRecord wallet = load(m.move_wallet_input);
        wallet.addLot(m.move_input_cryptos, m.move_cefi_output, m.move_comision_buy);
        TLine line;
        appendBuyDescription(describe(), m, currency_);
        line.description = &description_;
        line.import = m.move_input_cryptos;
        line.importValue = m.move_cefi_output;
        line.importBuyfee = m.move_comision_buy;
        writeLine(wallet, m, line);
    }

    void transfer(const TMovement& m) {
        TWalletRecord origin = load(m.move_wallet_output);
        origin.consume(m.move_output_fee);
        TLine fee;
        appendFeeDescription(describe(), m);
        fee.description = &description_;
        fee.import = -m.move_output_fee;
        writeLine(origin, m, fee);

        const TFifoMovement sent = origin.consume(m.move_output_cryptos);
        TLine send;
        appendSendDescription(describe(), m, utf8(m.move_wallet_input));
        send.description = &description_;
        send.import = -m.move_output_cryptos;
        writeLine(origin, m, send);

        TWalletRecord destination = load(m.move_wallet_input);
        destination.addLot(sent.amount, sent.value, sent.buyfee);
        TLine input;
        appendInputDescription(describe(), m, utf8(m.move_wallet_output));
        input.description = &description_;
        input.import = sent.amount;
        input.importValue = sent.value;
        input.importBuyfee = sent.buyfee;
        writeLine(destination, m, input);
    }

    void sell(const TMovement& m) {
        TWalletRecord wallet = load(m.move_wallet_output);
        const TFifoMovement sold = wallet.consume(m.move_output_cryptos);
        const double profit = m.move_cefi_input - sold.value;
        TLine line;
        appendSellDescription(describe(), m, sold.value, profit, currency_);
        line.description = &description_;
        line.profit = profit;
        line.import = -m.move_output_cryptos;
        line.importValue = sold.value;
        line.importBuyfee = sold.buyfee;
        line.importShellfee = m.move_comision_shell;
        line.shellPrice = m.move_cefi_input;
        writeLine(wallet, m, line);
    }

    // The lots as the last save of each queue left them, numbered from 1.
    void writeLots() {
        SQLite::Statement& st =
            db_.prepared("insert into fifowallet (fifo_pk, fifo_id, fifo_amount, fifo_value, "
                         "fifo_buyfee) values (?, ?, ?, ?, ?)");
        for (const auto& [key, queue] : queues_) {
            const std::string pk = key.toStdString();
            for (size_t i = 0; i < queue.size(); ++i) {
                const TLot lot = queue.at(i);
                st.tryReset();
                st.bind(1, pk);
                st.bind(2, static_cast<int>(i + 1));
                st.bind(3, lot.amount);
                st.bind(4, lot.storedValue);
                st.bind(5, lot.storedBuyfee);
                st.exec();
            }
        }
    }

    // The text of the next line's description, built in place.
    std::string& describe() {
        description_.clear();
        return description_;
    }
    const std::string& utf8(const QString& text) {
        utf8_ = text.toStdString();
        return utf8_;
    }

    TDatabaseConnector& db_;
    const std::string currency_;
    std::string description_;
    std::string utf8_;
    std::string concept_;
    int conceptMoveId_ = 0; // the movement whose concept concept_ holds, once conceptRead_
    bool conceptRead_ = false;
    std::unordered_set<QString> registered_;
    std::unordered_map<QString, TLotQueue> queues_;
    std::unordered_map<QString, int> lastLineId_;
    SQLite::Statement* insertLine_ = nullptr;
};

} // namespace

void RecomputeBalances() {
    TDatabaseConnector& db = connector();
    TTransaction tx(db);
    try {
        TReplay(db).run();
    } catch (const SQLite::Exception& e) {
        throw TDatabaseError(QString::fromUtf8(e.what()));
    }
    tx.commit();
}
