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
//
// Between changes the program may keep the movements and the final queues (UpdateBalances):
// a change then replays in memory only the queues it can reach, from the first movement it
// changes, and rewrites only their rows. Both paths run the same TLedger, so each line and
// lot comes out of the same code.
#include "replay.h"

#include "app/errors.h"
#include "app/format.h"
#include "app/services.h"
#include "descriptions.h"
#include "settings/config.h"

#include <QElapsedTimer>
#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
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

// A movement as the kept replay holds it.
struct TEntry {
    TMovement m;
    int out = 0; // the wallet keys, as numbers of the ledger
    int in = 0;
    TFifoMovement sent; // a transfer: what its origin gave
};

// Replay order: date-time, then id.
bool entryBefore(const TEntry& e, double datetime, int id) {
    return e.m.move_datetime < datetime || (e.m.move_datetime == datetime && e.m.move_id < id);
}

size_t entryPosition(const std::vector<TEntry>& entries, double datetime, int id) {
    const auto it = std::lower_bound(
        entries.begin(), entries.end(), std::pair{datetime, id},
        [](const TEntry& e, const std::pair<double, int>& k) { return entryBefore(e, k.first, k.second); });
    return static_cast<size_t>(it - entries.begin());
}

// Changes to movements and wallets are noted by triggers of this connection only, in tables
// of its own (nothing is added to the file); a full replay leaves its mark beside them, which
// a rolled-back transaction takes away again.
const char* const kLogStatements[] = {
    "create temp table if not exists replay_changes (move_id integer, wallets integer)",
    "create temp table if not exists replay_mark (mark integer)",
    "create temp trigger if not exists replay_move_insert after insert on main.moves begin "
    "insert into replay_changes (move_id) values (new.move_id); end",
    "create temp trigger if not exists replay_move_update after update on main.moves begin "
    "insert into replay_changes (move_id) values (old.move_id); "
    "insert into replay_changes (move_id) values (new.move_id); end",
    "create temp trigger if not exists replay_move_delete after delete on main.moves begin "
    "insert into replay_changes (move_id) values (old.move_id); end",
    "create temp trigger if not exists replay_wallet_insert after insert on main.wallets begin "
    "insert into replay_changes (wallets) values (1); end",
    "create temp trigger if not exists replay_wallet_update after update on main.wallets begin "
    "insert into replay_changes (wallets) values (1); end",
    "create temp trigger if not exists replay_wallet_delete after delete on main.wallets begin "
    "insert into replay_changes (wallets) values (1); end",
};
constexpr int kLogTriggers = 6;
// More changes than this at once (an import, a clearing) are replayed in full.
constexpr int kMaxLoggedChanges = 2000;

qint64 dataVersion(TDatabaseConnector& db) {
    return db.openQuery(QStringLiteral("pragma data_version")).field(0).asInteger();
}

// The replay's engine, for the full replay and for replaying what a change affects: one lot
// queue per registered wallet key plus the one that every unregistered key shares (the empty
// key), and the lines each movement writes. A queue is "live" while it is being replayed; the
// lines of a live queue are written from its position `emitFrom` on.
class TLedger {
public:
    TLedger() : currency_(currencySymbol().toStdString()) { empty_ = intern(QString()); }

    // Throws away the derived rows and replays every movement. With `keep`, the movements stay
    // in memory for update().
    void replayAll(TDatabaseConnector& db, bool keep) {
        db_ = &db;
        fullMode_ = true;
        std::fill(live_.begin(), live_.end(), 1);
        std::fill(emitFrom_.begin(), emitFrom_.end(), 0);
        // Registered keys as stored: a movement's key names a wallet only when equal to one.
        TResultSet keys = db.openQuery(QStringLiteral("select wallet_pk || '' as k from wallets"));
        for (; !keys.eof(); keys.next()) {
            registered_[static_cast<size_t>(intern(keys.field(0).asString()))] = 1;
        }
        deleteDerivedRows();

        insertLine_ = &db.prepared(THistoryController::insertStatement());
        QElapsedTimer sinceEvents;
        sinceEvents.start();
        processPendingEvents();
        sorted_ = true;
        size_t pos = 0;
        if (keep) {
            const auto count = static_cast<size_t>(
                db.openQuery(QStringLiteral("select count(*) from moves")).field(0).asInteger());
            // room for the changes to come: growing the vector moves every movement
            entries_.reserve(count + count / 8 + 64);
            ids_.reserve(count + count / 8 + 64);
        }
        movementsController->ForEach([&](const TMovement& m) {
            if (sinceEvents.elapsed() >= 50) {
                processPendingEvents();
                sinceEvents.restart();
            }
            TEntry e{m, intern(m.move_wallet_output), intern(m.move_wallet_input), {}};
            apply(e, pos++);
            if (keep) {
                if (!entries_.empty() && !entryBefore(entries_.back(), m.move_datetime, m.move_id)) {
                    sorted_ = false;
                }
                ids_[m.move_id] = m.move_datetime;
                // the keys' texts shared with the ledger's, not held once per movement
                e.m.move_wallet_output = keys_[static_cast<size_t>(e.out)];
                e.m.move_wallet_input = keys_[static_cast<size_t>(e.in)];
                entries_.push_back(std::move(e));
            }
        });
        for (size_t n = 0; n < queues_.size(); ++n) {
            writeLots(static_cast<int>(n));
        }
        fullMode_ = false;
        std::fill(live_.begin(), live_.end(), 0);
        std::fill(emitFrom_.begin(), emitFrom_.end(), kNever);
    }

    // The full replay again, from the movements kept in memory rather than from the file.
    void replayEntries() {
        fullMode_ = true;
        std::fill(live_.begin(), live_.end(), 1);
        std::fill(emitFrom_.begin(), emitFrom_.end(), 0);
        std::fill(cleared_.begin(), cleared_.end(), 1);
        std::fill(lineCount_.begin(), lineCount_.end(), 0);
        for (TLotQueue& queue : queues_) {
            queue = TLotQueue();
        }
        deleteDerivedRows();
        insertLine_ = &db_->prepared(THistoryController::insertStatement());
        QElapsedTimer sinceEvents;
        sinceEvents.start();
        processPendingEvents();
        for (size_t pos = 0; pos < entries_.size(); ++pos) {
            if (sinceEvents.elapsed() >= 50) {
                processPendingEvents();
                sinceEvents.restart();
            }
            apply(entries_[pos], pos);
        }
        for (size_t n = 0; n < queues_.size(); ++n) {
            writeLots(static_cast<int>(n));
        }
        fullMode_ = false;
        std::fill(live_.begin(), live_.end(), 0);
        std::fill(emitFrom_.begin(), emitFrom_.end(), kNever);
    }

    // True when the movements came in replay order, so that update() can find them.
    bool kept() const { return sorted_; }
    // The lines it writes are in the configured currency.
    bool currencyCurrent() const { return currency_ == currencySymbol().toStdString(); }

    // Replays what the logged changes affect and rewrites those wallets' rows; when they reach
    // most wallets, replays every kept movement. Returns nothing when the full replay from the
    // file is needed (too many changes, the kept movements out of step); then the ledger is spent.
    std::optional<TBalanceUpdate> update(TDatabaseConnector& db, double fullShare) {
        db_ = &db;
        conceptRead_ = false; // an edited movement keeps its id
        std::vector<int> ids;
        bool walletsChanged = false;
        // one row past the limit tells that there are too many, without reading them all
        TResultSet log =
            db.openQuery(QStringLiteral("select move_id, wallets from temp.replay_changes limit ?"),
                         {kMaxLoggedChanges + 1});
        if (log.rowCount() > kMaxLoggedChanges) {
            return std::nullopt;
        }
        for (; !log.eof(); log.next()) {
            if (log.field(1).isNull()) {
                ids.push_back(static_cast<int>(log.field(0).asInteger()));
            } else {
                walletsChanged = true;
            }
        }
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());

        size_t p = entries_.size(); // movements before p replay as they did
        std::vector<int> seeds;     // queues whose own movements changed
        std::vector<int> removed;   // keys no longer registered: their lots go, their lines stay
        bool rebuildAll = false;    // a registration changed: every live queue starts afresh
        std::vector<int> oldNodes;  // queues the movements as they were touched

        for (int id : ids) {
            const auto found = ids_.find(id);
            if (found == ids_.end()) {
                continue;
            }
            const size_t pos = entryPosition(entries_, found->second, id);
            if (pos >= entries_.size() || entries_[pos].m.move_id != id) {
                return std::nullopt;
            }
            addNodes(entries_[pos], seeds);
            oldNodes.push_back(node(entries_[pos].in));
            oldNodes.push_back(node(entries_[pos].out));
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(pos));
            ids_.erase(found);
            p = std::min(p, pos);
        }
        if (walletsChanged) {
            std::vector<char> now(keys_.size(), 0);
            TResultSet keys = db.openQuery(QStringLiteral("select wallet_pk || '' as k from wallets"));
            for (; !keys.eof(); keys.next()) {
                const auto k = static_cast<size_t>(intern(keys.field(0).asString()));
                now.resize(keys_.size(), 0);
                now[k] = 1;
            }
            for (size_t k = 0; k < keys_.size(); ++k) {
                if (registered_[k] == now[k] || static_cast<int>(k) == empty_) {
                    continue;
                }
                rebuildAll = true;
                if (registered_[k] != 0) {
                    removed.push_back(static_cast<int>(k));
                }
                registered_[k] = now[k];
                seeds.push_back(node(static_cast<int>(k)));
                seeds.push_back(empty_);
                for (size_t pos = 0; pos < p; ++pos) {
                    if (names(entries_[pos], static_cast<int>(k))) {
                        p = pos;
                        break;
                    }
                }
            }
        }
        for (int id : ids) {
            const std::optional<TMovement> m = movementsController->Find(id);
            if (!m) {
                continue;
            }
            TEntry e{*m, intern(m->move_wallet_output), intern(m->move_wallet_input), {}};
            const size_t pos = entryPosition(entries_, m->move_datetime, id);
            addNodes(e, seeds);
            entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(pos), std::move(e));
            ids_[id] = m->move_datetime;
            p = std::min(p, pos);
        }

        // Seeds under the registrations as they were name removed keys: their movements now
        // replay in the shared queue, a seed already.
        std::vector<int> liveNodes;
        for (int n : seeds) {
            n = node(n);
            if (live_[static_cast<size_t>(n)] == 0) {
                live_[static_cast<size_t>(n)] = 1;
                emitFrom_[static_cast<size_t>(n)] = p;
                liveNodes.push_back(n);
            }
        }
        // Wallets that receive coins from a live queue from then on are live from that transfer.
        std::vector<char> touchedAfter(keys_.size(), 0); // by movements that were there before
        for (size_t pos = p; pos < entries_.size(); ++pos) {
            const TEntry& e = entries_[pos];
            if (!std::binary_search(ids.begin(), ids.end(), e.m.move_id)) {
                markNodes(e, touchedAfter);
            }
            if (e.m.TypeCode() != TMovement::Transfer) {
                continue;
            }
            const auto o = static_cast<size_t>(node(e.out));
            const auto d = static_cast<size_t>(node(e.in));
            if (live_[o] != 0 && live_[d] == 0) {
                live_[d] = 1;
                emitFrom_[d] = pos;
                liveNodes.push_back(static_cast<int>(d));
            }
        }
        int liveWallets = 0;
        int wallets = 0;
        for (size_t k = 0; k < keys_.size(); ++k) {
            if (registered_[k] != 0 && !keys_[k].isEmpty()) {
                ++wallets;
                liveWallets += live_[k];
            }
        }
        if (wallets > 0 && liveWallets > fullShare * wallets) {
            replayEntries();
            return TBalanceUpdate{true, {}};
        }

        // The lots stored now, to write only what changes.
        std::vector<std::vector<TLot>> stored;
        stored.reserve(liveNodes.size());
        for (int n : liveNodes) {
            const TLotQueue& queue = queues_[static_cast<size_t>(n)];
            std::vector<TLot>& lots = stored.emplace_back();
            lots.reserve(queue.size());
            for (size_t i = 0; i < queue.size(); ++i) {
                lots.push_back(queue.at(i));
            }
        }

        // Each live queue starts from its state at p: the state the last replay ended with when
        // no movement at or after p touched it then, else replayed from the first movement.
        std::vector<char> oldTouched(keys_.size(), 0);
        for (int n : oldNodes) {
            oldTouched[static_cast<size_t>(node(n))] = 1;
        }
        std::vector<int> rebuilt;
        for (int n : liveNodes) {
            const auto k = static_cast<size_t>(n);
            if (rebuildAll || touchedAfter[k] != 0 || oldTouched[k] != 0) {
                rebuilt.push_back(n);
            }
        }
        if (!rebuilt.empty()) {
            std::fill(live_.begin(), live_.end(), 0);
            for (int n : rebuilt) {
                queues_[static_cast<size_t>(n)] = TLotQueue();
                lineCount_[static_cast<size_t>(n)] = 0;
                live_[static_cast<size_t>(n)] = 1;
            }
            for (size_t pos = 0; pos < p; ++pos) {
                if (touchesLive(entries_[pos])) {
                    apply(entries_[pos], pos);
                }
            }
            for (int n : liveNodes) {
                live_[static_cast<size_t>(n)] = 1;
            }
        }

        insertLine_ = &db.prepared(THistoryController::insertStatement());
        for (int n : liveNodes) {
            cleared_[static_cast<size_t>(n)] = 0;
        }
        for (size_t pos = p; pos < entries_.size(); ++pos) {
            if (touchesLive(entries_[pos])) {
                apply(entries_[pos], pos);
            }
        }
        QStringList affected;
        for (size_t i = 0; i < liveNodes.size(); ++i) {
            const int n = liveNodes[i];
            const auto k = static_cast<size_t>(n);
            if (cleared_[k] == 0) {
                clearLines(n, lineCount_[k]);
            }
            rewriteLots(n, stored[i]);
            if (registered_[k] != 0 && !keys_[k].isEmpty()) {
                affected << keys_[k];
            }
            live_[k] = 0;
            emitFrom_[k] = kNever;
        }
        for (int k : removed) {
            queues_[static_cast<size_t>(k)] = TLotQueue(); // its lots are stored under the empty key now
            db.execSQL(QStringLiteral("delete from fifowallet where fifo_pk = ?"),
                       {keys_[static_cast<size_t>(k)]});
            affected << keys_[static_cast<size_t>(k)];
        }
        return TBalanceUpdate{false, affected};
    }

private:
    static constexpr size_t kNever = std::numeric_limits<size_t>::max();

    int intern(const QString& key) {
        const auto [it, added] = numbers_.try_emplace(key, static_cast<int>(keys_.size()));
        if (added) {
            keys_.push_back(key);
            registered_.push_back(0);
            queues_.emplace_back();
            lineCount_.push_back(0);
            live_.push_back(fullMode_ ? 1 : 0);
            emitFrom_.push_back(fullMode_ ? 0 : kNever);
            cleared_.push_back(1);
        }
        return it->second;
    }

    // The queue a key's movements replay in.
    int node(int key) const { return registered_[static_cast<size_t>(key)] != 0 ? key : empty_; }

    // The keys a movement replays in: the destination of a purchase, the origin of a sale,
    // both of a transfer; none for the other codes.
    template <typename Each> static void forKeys(const TEntry& e, Each each) {
        switch (e.m.TypeCode()) {
        case TMovement::Buy:
            each(e.in);
            break;
        case TMovement::Sell:
            each(e.out);
            break;
        case TMovement::Transfer:
            each(e.out);
            each(e.in);
            break;
        default:
            break;
        }
    }
    void addNodes(const TEntry& e, std::vector<int>& nodes) const {
        forKeys(e, [&](int key) { nodes.push_back(node(key)); });
    }
    void markNodes(const TEntry& e, std::vector<char>& marks) const {
        forKeys(e, [&](int key) { marks[static_cast<size_t>(node(key))] = 1; });
    }
    static bool names(const TEntry& e, int key) {
        bool found = false;
        forKeys(e, [&](int k) { found = found || k == key; });
        return found;
    }
    bool touchesLive(const TEntry& e) const {
        bool found = false;
        forKeys(e, [&](int key) { found = found || live_[static_cast<size_t>(node(key))] != 0; });
        return found;
    }

    TWalletRecord record(int n) {
        TWalletRecord r;
        r.pk = keys_[static_cast<size_t>(n)];
        r.queue = &queues_[static_cast<size_t>(n)];
        return r;
    }

    // The history lines of every registered wallet and every lot go. Lines of keys that are
    // no longer registered stay; when there are none, the whole table is emptied at once.
    void deleteDerivedRows() {
        std::unordered_set<QString> keys;
        for (const auto& wallet : walletController->List()) {
            keys.insert(wallet->wallet_pk);
        }
        bool onlyRegistered = true;
        // The keys whole, as stored (read past the column's cut); the index gives each once.
        db_->forEachRow("select distinct hist_pk from walletshistory", {}, [&](const SQLite::Statement& st) {
            const SQLite::Column key = st.getColumn(0);
            onlyRegistered =
                onlyRegistered &&
                keys.count(textFromUtf8(static_cast<const char*>(key.getBlob()), key.getBytes())) != 0;
        });
        if (onlyRegistered) {
            db_->execSQL(QStringLiteral("delete from walletshistory"));
        } else {
            for (const QString& key : keys) {
                historyController->DeleteWallet(key);
            }
        }
        fifoController->DeleteAll();
    }

    // A live queue's lines from number `after` + 1 on are written again.
    void clearLines(int n, int after) {
        cleared_[static_cast<size_t>(n)] = 1;
        const QString& key = keys_[static_cast<size_t>(n)];
        if (registered_[static_cast<size_t>(n)] == 0 || key.isEmpty()) {
            return;
        }
        SQLite::Statement& st = db_->prepared("delete from walletshistory where hist_pk = ? and hist_id > ?");
        st.bind(1, key.toStdString());
        st.bind(2, after);
        st.exec();
    }

    template <typename MakeLine>
    void writeLine(TWalletRecord& wallet, int n, size_t pos, const TMovement& m, const MakeLine& makeLine) {
        if (wallet.pk.isEmpty()) {
            return; // a key that is not registered keeps no history (nor needs its sums)
        }
        const double balance = wallet.Balance();
        const double value = wallet.Value();
        const auto k = static_cast<size_t>(n);
        const int id = ++lineCount_[k];
        if (pos < emitFrom_[k]) {
            return; // written before, unchanged
        }
        if (cleared_[k] == 0) {
            clearLines(n, id - 1);
        }
        const TLine line = makeLine();
        SQLite::Statement& st = *insertLine_;
        st.tryReset();
        // the texts stay in place until the insert has run, so SQLite need not copy them
        if (!conceptRead_ || m.move_id != conceptMoveId_) {
            concept_ = m.move_concept.toStdString();
            conceptMoveId_ = m.move_id;
            conceptRead_ = true;
        }
        st.bindNoCopy(1, wallet.queue->utf8Key(wallet.pk));
        st.bind(2, id);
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

    // One movement on the live queues. A transfer whose origin is not live gives its
    // destination what it gave at the last replay.
    void apply(TEntry& e, size_t pos) {
        const TMovement& m = e.m;
        switch (m.TypeCode()) {
        case TMovement::Buy: {
            const int n = node(e.in);
            if (live_[static_cast<size_t>(n)] == 0) {
                return;
            }
            TWalletRecord wallet = record(n);
            wallet.addLot(m.move_input_cryptos, m.move_cefi_output, m.move_comision_buy);
            writeLine(wallet, n, pos, m, [&] {
                TLine line;
                appendBuyDescription(describe(), m, currency_);
                line.description = &description_;
                line.import = m.move_input_cryptos;
                line.importValue = m.move_cefi_output;
                line.importBuyfee = m.move_comision_buy;
                return line;
            });
            break;
        }
        case TMovement::Transfer: {
            const int o = node(e.out);
            if (live_[static_cast<size_t>(o)] != 0) {
                TWalletRecord origin = record(o);
                origin.consume(m.move_output_fee);
                writeLine(origin, o, pos, m, [&] {
                    TLine fee;
                    appendFeeDescription(describe(), m);
                    fee.description = &description_;
                    fee.import = -m.move_output_fee;
                    return fee;
                });
                e.sent = origin.consume(m.move_output_cryptos);
                writeLine(origin, o, pos, m, [&] {
                    TLine send;
                    appendSendDescription(describe(), m, utf8(m.move_wallet_input));
                    send.description = &description_;
                    send.import = -m.move_output_cryptos;
                    return send;
                });
            }
            const int d = node(e.in);
            if (live_[static_cast<size_t>(d)] == 0) {
                return;
            }
            const TFifoMovement& sent = e.sent;
            TWalletRecord destination = record(d);
            destination.addLot(sent.amount, sent.value, sent.buyfee);
            writeLine(destination, d, pos, m, [&] {
                TLine input;
                appendInputDescription(describe(), m, utf8(m.move_wallet_output));
                input.description = &description_;
                input.import = sent.amount;
                input.importValue = sent.value;
                input.importBuyfee = sent.buyfee;
                return input;
            });
            break;
        }
        case TMovement::Sell: {
            const int n = node(e.out);
            if (live_[static_cast<size_t>(n)] == 0) {
                return;
            }
            TWalletRecord wallet = record(n);
            const TFifoMovement sold = wallet.consume(m.move_output_cryptos);
            const double profit = m.move_cefi_input - sold.value;
            writeLine(wallet, n, pos, m, [&] {
                TLine line;
                appendSellDescription(describe(), m, sold.value, profit, currency_);
                line.description = &description_;
                line.profit = profit;
                line.import = -m.move_output_cryptos;
                line.importValue = sold.value;
                line.importBuyfee = sold.buyfee;
                line.importShellfee = m.move_comision_shell;
                line.shellPrice = m.move_cefi_input;
                return line;
            });
            break;
        }
        default:
            break;
        }
    }

    // A queue's lots where they differ from `stored`, the lots stored before: those after the
    // first that differs are deleted and written again.
    void rewriteLots(int n, const std::vector<TLot>& stored) {
        const TLotQueue& queue = queues_[static_cast<size_t>(n)];
        // bit for bit, as stored
        const auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x); };
        const auto same = [&bits](const TLot& a, const TLot& b) {
            return bits(a.amount) == bits(b.amount) && bits(a.storedValue) == bits(b.storedValue) &&
                   bits(a.storedBuyfee) == bits(b.storedBuyfee);
        };
        size_t first = 0;
        while (first < stored.size() && first < queue.size() && same(stored[first], queue.at(first))) {
            ++first;
        }
        if (first < stored.size()) {
            SQLite::Statement& del =
                db_->prepared("delete from fifowallet where fifo_pk = ? and fifo_id > ?");
            del.bind(1, keys_[static_cast<size_t>(n)].toStdString());
            del.bind(2, static_cast<int>(first));
            del.exec();
        }
        writeLots(n, first);
    }

    // A queue's lots as its last save left them, numbered from 1, from the lot `from` on.
    void writeLots(int n, size_t from = 0) {
        const TLotQueue& queue = queues_[static_cast<size_t>(n)];
        if (queue.size() <= from) {
            return;
        }
        const std::string pk = keys_[static_cast<size_t>(n)].toStdString();
        SQLite::Statement& st =
            db_->prepared("insert into fifowallet (fifo_pk, fifo_id, fifo_amount, fifo_value, "
                          "fifo_buyfee) values (?, ?, ?, ?, ?)");
        for (size_t i = from; i < queue.size(); ++i) {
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

    // The text of the next line's description, built in place.
    std::string& describe() {
        description_.clear();
        return description_;
    }
    const std::string& utf8(const QString& text) {
        utf8_ = text.toStdString();
        return utf8_;
    }

    TDatabaseConnector* db_ = nullptr;
    SQLite::Statement* insertLine_ = nullptr;
    const std::string currency_;
    std::string description_;
    std::string utf8_;
    std::string concept_;
    int conceptMoveId_ = 0; // the movement whose concept concept_ holds, once conceptRead_
    bool conceptRead_ = false;
    bool fullMode_ = false;
    bool sorted_ = true;
    int empty_ = 0;
    // Per key number:
    std::unordered_map<QString, int> numbers_;
    std::vector<QString> keys_;
    std::vector<char> registered_;
    std::deque<TLotQueue> queues_; // a node's queue; records point into it
    std::vector<int> lineCount_;   // lines of the wallet so far
    std::vector<char> live_;
    std::vector<size_t> emitFrom_;
    std::vector<char> cleared_; // its lines after the unchanged ones are deleted
    // The movements in replay order, and each id's date-time to find it.
    std::vector<TEntry> entries_;
    std::unordered_map<int, double> ids_;
};

// The ledger kept between changes, and how to tell that it still describes the file.
struct TKept {
    std::unique_ptr<TLedger> ledger;
    TDatabaseConnector* db = nullptr;
    qint64 mark = 0;
    qint64 version = 0;
};
TKept& kept() {
    static TKept k;
    return k;
}
double fullShare = 0.5;

// True when the kept ledger still describes the file: same connection, its mark still there
// (no transaction rolled back since), the log complete and no other program wrote meanwhile.
bool keptIsCurrent(TDatabaseConnector& db) {
    const TKept& k = kept();
    if (!k.ledger || k.db != &db || !k.ledger->currencyCurrent()) {
        return false;
    }
    const TResultSet objects = db.openQuery(
        QStringLiteral("select sum(type = 'trigger'), sum(name = 'replay_mark') from sqlite_temp_master "
                       "where name like 'replay_%'"));
    if (objects.field(0).asInteger() != kLogTriggers || objects.field(1).asInteger() != 1) {
        return false;
    }
    const TResultSet mark = db.openQuery(QStringLiteral("select mark from temp.replay_mark"));
    return mark.rowCount() == 1 && mark.field(0).asInteger() == k.mark && dataVersion(db) == k.version;
}

void runFull(TDatabaseConnector& db, bool keep) {
    TKept& k = kept();
    k.ledger.reset();
    auto ledger = std::make_unique<TLedger>();
    {
        TTransaction tx(db);
        ledger->replayAll(db, keep);
        if (keep && ledger->kept()) {
            for (const char* sql : kLogStatements) {
                db.execSQL(QString::fromLatin1(sql));
            }
            static qint64 marks = 0;
            k.mark = ++marks;
            db.execSQL(QStringLiteral("delete from temp.replay_changes"));
            db.execSQL(QStringLiteral("delete from temp.replay_mark"));
            db.execSQL(QStringLiteral("insert into temp.replay_mark (mark) values (?)"), {k.mark});
        }
        tx.commit();
    }
    if (keep && ledger->kept()) {
        k.ledger = std::move(ledger);
        k.db = &db;
        k.version = dataVersion(db);
    }
}

} // namespace

void RecomputeBalances() {
    TDatabaseConnector& db = connector();
    try {
        runFull(db, kept().ledger != nullptr && kept().db == &db);
    } catch (const SQLite::Exception& e) {
        kept().ledger.reset();
        throw TDatabaseError(QString::fromUtf8(e.what()));
    } catch (...) {
        kept().ledger.reset();
        throw;
    }
}

TBalanceUpdate UpdateBalances() {
    TDatabaseConnector& db = connector();
    TKept& k = kept();
    try {
        if (keptIsCurrent(db)) {
            TTransaction tx(db);
            const std::optional<TBalanceUpdate> update = k.ledger->update(db, fullShare);
            if (update) {
                db.execSQL(QStringLiteral("delete from temp.replay_changes"));
                tx.commit();
                return *update;
            }
        }
        runFull(db, true);
        return TBalanceUpdate{true, {}};
    } catch (const SQLite::Exception& e) {
        k.ledger.reset();
        throw TDatabaseError(QString::fromUtf8(e.what()));
    } catch (...) {
        k.ledger.reset();
        throw;
    }
}

void setFullReplayShare(double share) {
    fullShare = share;
}
