#include "ledger.h"

#include "app/events.h"
#include "app/format.h"
#include "descriptions.h"
#include "settings/config.h"
#include "storage/columns.h"

#include <QElapsedTimer>
#include <SQLiteCpp/SQLiteCpp.h>

#include <functional>
#include <unordered_set>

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

TLedger::TLedger(TStores& stores)
    : stores_(stores), db_(&stores.connector), currency_(currencySymbol().toStdString()) {
    empty_ = intern(QString());
}

void TLedger::replayAll() {
    TDatabaseConnector& db = *db_;
    fullMode_ = true;
    std::fill(live_.begin(), live_.end(), 1);
    std::fill(emitFrom_.begin(), emitFrom_.end(), 0);
    // Registered keys as stored: a movement's key names a wallet only when equal to one.
    TResultSet keys = db.openQuery(QStringLiteral("select wallet_pk || '' as k from wallets"));
    for (; !keys.eof(); keys.next()) {
        const auto k = static_cast<size_t>(intern(keys.field(0).asString()));
        registered_[k] = 1;
        checkpointing_[k] = keys_[k].isEmpty() ? 0 : 1;
    }
    deleteDerivedRows();

    insertLine_ = &db.prepared(THistoryController::insertStatement());
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    processPendingEvents();
    size_t pos = 0;
    stores_.movements.ForEach([&](const TMovement& m) {
        if (sinceEvents.elapsed() >= 50) {
            processPendingEvents();
            sinceEvents.restart();
        }
        TEntry e{m, intern(m.move_wallet_output), intern(m.move_wallet_input), {}};
        step(e, pos++);
        forKeys(e, [&](int key) {
            const int n = node(key);
            shared_ = shared_ || n == empty_;
            checkpoint(n, e.m);
        });
    });
    for (size_t n = 0; n < queues_.size(); ++n) {
        writeLots(static_cast<int>(n));
        storeFinal(static_cast<int>(n));
        storeRecent(static_cast<int>(n));
    }
    fullMode_ = false;
    std::fill(live_.begin(), live_.end(), 0);
    std::fill(emitFrom_.begin(), emitFrom_.end(), kNever);
}

void TLedger::checkpoint(int n, const TMovement& m) {
    const auto k = static_cast<size_t>(n);
    if (checkpointing_[k] == 0) {
        return;
    }
    if (checkpointAt_[k] == -std::numeric_limits<double>::infinity()) {
        checkpointAt_[k] = m.move_datetime; // the days are counted from the wallet's first line
    }
    const int since = lineCount_[k] - checkpointLineCount_[k];
    const TLotQueue& queue = queues_[k];
    if (since <= 0 || static_cast<size_t>(since) < queue.size() ||
        (since < checkpointLines_ && m.move_datetime - checkpointAt_[k] < kCheckpointDays)) {
        return;
    }
    blob_.clear();
    queue.appendStored(blob_);
    storeCheckpoint(n, {m.move_datetime, m.move_id}, lineCount_[k], false);
    checkpointLineCount_[k] = lineCount_[k];
    checkpointAt_[k] = m.move_datetime;
}

void TLedger::storeCheckpoint(int n, std::pair<double, int> place, int lines, bool recent,
                              const TFinalSpan* span) {
    const auto k = static_cast<size_t>(n);
    const std::string& key = queues_[k].utf8Key(keys_[k]);
    if (recent) {
        SQLite::Statement& del =
            db_->prepared("delete from lotcheckpoints where cp_pk = ? and cp_recent <> 0");
        del.bindNoCopy(1, key);
        del.exec();
    }
    SQLite::Statement& st =
        db_->prepared("insert or replace into lotcheckpoints (cp_pk, cp_datetime, cp_move_id, cp_lines, "
                      "cp_recent, cp_lots, "
                      "cp_prefix, cp_final_from, cp_final_to) values (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    st.bindNoCopy(1, key);
    st.bind(2, place.first);
    st.bind(3, place.second);
    st.bind(4, lines);
    st.bind(5, recent ? 1 : 0);
    bindLots(st, 6, blob_);
    if (span != nullptr) {
        st.bind(7, static_cast<int64_t>(span->prefix));
        st.bind(8, static_cast<int64_t>(span->from));
        st.bind(9, static_cast<int64_t>(span->to));
    }
    st.exec();
}

void TLedger::step(TEntry& e, size_t pos) {
    const std::pair<double, int> place{e.m.move_datetime, e.m.move_id};
    forKeys(e, [&](int key) {
        const auto n = static_cast<size_t>(node(key));
        if (live_[n] != 0 && lastPlace_[n] != place) {
            queues_[n].beginStep();
            beforePlace_[n] = lastPlace_[n];
            beforeLines_[n] = lineCount_[n];
            lastPlace_[n] = place;
            stepped_[n] = 1;
        }
    });
    apply(e, pos);
}

namespace {

// Whether three stored numbers (amount, value, buy fee) are the lot as stored, bit for bit.
bool storedAs(const double* stored, const TStoredLot& lot) {
    const auto same = [](double a, double b) {
        return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
    };
    return same(stored[0], lot.amount) && same(stored[1], lot.storedValue) &&
           same(stored[2], lot.storedBuyfee);
}

} // namespace

void TLedger::storeFinal(int n) {
    const auto k = static_cast<size_t>(n);
    if (registered_[k] == 0 || keys_[k].isEmpty()) {
        return;
    }
    const TLotQueue& queue = queues_[k];
    blob_.clear();
    queue.appendStored(blob_);
    // the sums as the wallet's are added from the lots read back: lot by lot, in queue order
    TLotSums sums;
    for (size_t i = 0; i < queue.size(); ++i) {
        const TStoredLot lot = queue.at(i);
        sums.balance += lot.amount;
        sums.value += lot.value;
        sums.buyfee += lot.buyfee;
    }
    const std::string& key = queues_[k].utf8Key(keys_[k]);
    SQLite::Statement& st = db_->prepared("insert or replace into finallots (fl_pk, fl_lots, fl_balance, "
                                          "fl_value, fl_buyfee) values (?, ?, ?, ?, ?)");
    st.bindNoCopy(1, key);
    bindLots(st, 2, blob_);
    st.bind(3, sums.balance);
    st.bind(4, sums.value);
    st.bind(5, sums.buyfee);
    st.exec();
    // a checkpoint that shares the final lots goes with them (storeRecent() writes the next)
    SQLite::Statement& del = db_->prepared(
        "delete from lotcheckpoints where cp_pk = ? and cp_recent <> 0 and cp_final_from is not null");
    del.bindNoCopy(1, key);
    del.exec();
}

void TLedger::storeRecent(int n) {
    const auto k = static_cast<size_t>(n);
    if (checkpointing_[k] == 0 || stepped_[k] == 0 ||
        beforePlace_[k].first == -std::numeric_limits<double>::infinity()) {
        return; // nothing before its first movement needs storing
    }
    const TLotQueue& queue = queues_[k];
    blob_.clear();
    if (!queue.lotsBefore(blob_)) {
        return;
    }
    if (registered_[k] == 0 || keys_[k].isEmpty()) {
        storeCheckpoint(n, beforePlace_[k], beforeLines_[k], true);
        return; // no final lots stored to share
    }
    // The lots before the last movement are mostly the final lots: those it took whole from the
    // front (c) before them, and a few it rewrote at either end. Only those differing are kept
    // here, the rest read from the final lots.
    const size_t before = blob_.size() / 3;
    const size_t c = queue.stepConsumed();
    const auto shared = [&](size_t b) {
        return b >= c && b - c < queue.size() && storedAs(&blob_[3 * b], queue.at(b - c));
    };
    size_t x = std::min(c, before);
    while (x < before && !shared(x)) {
        ++x;
    }
    size_t y = before;
    while (y > x && !shared(y - 1)) {
        --y;
    }
    bool middle = true;
    for (size_t b = x; b < y && middle; ++b) {
        middle = shared(b);
    }
    if (!middle || (y - x) * 2 <= before) {
        storeCheckpoint(n, beforePlace_[k], beforeLines_[k], true);
        return;
    }
    blob_.erase(blob_.begin() + static_cast<std::ptrdiff_t>(3 * x),
                blob_.begin() + static_cast<std::ptrdiff_t>(3 * y));
    const TFinalSpan span{x, x - c, y - c};
    storeCheckpoint(n, beforePlace_[k], beforeLines_[k], true, &span);
}

namespace {

// A place in replay order: a movement's date-time and id.
using TPlace = std::pair<double, int>;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
const TPlace kBeforeAll{-kInfinity, std::numeric_limits<int>::min()};
const TPlace kAfterAll{kInfinity, std::numeric_limits<int>::max()};

// Thrown out of a read when the change turns out to need the full replay.
struct TGiveUp {};

TPlace placeOf(const TMovement& m) {
    return {m.move_datetime, m.move_id};
}

// Binds the place at `index` for "cp_datetime < ? or (cp_datetime = ? and cp_move_id < ?)" and
// its like: its date-time twice, then its id.
void bindPlace(SQLite::Statement& st, int index, TPlace place) {
    st.bind(index, place.first);
    st.bind(index + 1, place.first);
    st.bind(index + 2, place.second);
}

} // namespace

std::optional<TBalanceUpdate> TLedger::update(double fullShare, bool shared) {
    try {
        return replayChanges(fullShare, shared);
    } catch (const TGiveUp&) {
        return std::nullopt; // found before anything was written
    }
}

std::optional<TBalanceUpdate> TLedger::replayChanges(double fullShare, bool shared) {
    TDatabaseConnector& db = *db_;

    TResultSet keyRows = db.openQuery(QStringLiteral("select wallet_pk || '' as k from wallets"));
    for (; !keyRows.eof(); keyRows.next()) {
        registered_[static_cast<size_t>(intern(keyRows.field(0).asString()))] = 1;
    }

    // The log: each movement changed (with what it was, unless added) and each key registered
    // (+1) or no longer registered (-1).
    std::vector<int> ids;
    std::vector<TEntry> olds; // the movements changed, as they were
    std::vector<TEntry> news; // and as they are
    std::unordered_map<QString, int> steps;
    int rows = 0;
    db.forEachRow("select move_id, old_datetime, old_type, old_output, old_input, wallet_key, wallet_step "
                  "from temp.replay_changes limit ?",
                  {kMaxLoggedChanges + 1}, [&](const SQLite::Statement& st) {
                      ++rows;
                      if (!st.getColumn(5).isNull()) {
                          steps[charColumn(st.getColumn(5), kWalletKeyBytes)] += st.getColumn(6).getInt();
                          return;
                      }
                      const int id = st.getColumn(0).getInt();
                      ids.push_back(id);
                      if (st.getColumn(1).isNull()) {
                          return;
                      }
                      TEntry e;
                      e.m.move_id = id;
                      e.m.move_datetime = st.getColumn(1).getDouble();
                      const qint64 type = st.getColumn(2).getInt64();
                      e.m.SetTypeCode(type < 0 || type > 7 ? -1 : static_cast<int>(type));
                      e.out = intern(charColumn(st.getColumn(3), kWalletKeyBytes));
                      e.in = intern(charColumn(st.getColumn(4), kWalletKeyBytes));
                      olds.push_back(std::move(e));
                  });
    if (rows > kMaxLoggedChanges) {
        return std::nullopt;
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    for (int id : ids) {
        if (const std::optional<TMovement> m = stores_.movements.Find(id)) {
            news.push_back(TEntry{*m, intern(m->move_wallet_output), intern(m->move_wallet_input), {}});
        }
    }
    const auto changed = [&ids](int id) { return std::binary_search(ids.begin(), ids.end(), id); };

    // A key registered or no longer registered. One registered now replays in a queue of its
    // own only what this change stored under it: no movement stood under it before (none in
    // the queue of unregistered keys, no line or lot of an earlier registration). One no longer
    // registered takes its queue with it: its lots go, its lines stay, and no movement may stand
    // under it now.
    QStringList affected;
    std::vector<char> dropped(keys_.size(), 0);
    std::vector<char> fresh(keys_.size(), 0);
    for (const auto& [key, step] : steps) {
        if (step == 0) {
            continue;
        }
        if (key.isEmpty()) {
            return std::nullopt;
        }
        const auto k = static_cast<size_t>(intern(key));
        dropped.resize(keys_.size(), 0);
        fresh.resize(keys_.size(), 0);
        (step > 0 ? fresh : dropped)[k] = 1;
        if (step > 0 &&
            db.openQuery(QStringLiteral("select exists (select 1 from walletshistory where hist_pk = ?) "
                                        "or exists (select 1 from fifowallet where fifo_pk = ?)"),
                         {key, key})
                    .field(0)
                    .asInteger() != 0) {
            return std::nullopt;
        }
        bool standing = false;
        if (step < 0) {
            // a movement under it now: one this change wrote, or one its lines come from that
            // this change left as it was (the movements a queue replays each write a line)
            for (const TEntry& e : news) {
                standing = standing || names(e, static_cast<int>(k));
            }
            db.forEachRow("select hist_moveid from walletshistory where hist_pk = ?", {key},
                          [&](const SQLite::Statement& st) {
                              standing = standing || !changed(st.getColumn(0).getInt());
                          });
        } else if (shared) {
            // a movement under it now, other than those this change stored under it
            db.forEachRow("select move_id from moves where move_wallet_output = ? or move_wallet_input = ?",
                          {key, key}, [&](const SQLite::Statement& st) {
                              standing = standing || !changed(st.getColumn(0).getInt());
                          });
        }
        if (standing) {
            return std::nullopt;
        }
        affected << key;
    }
    dropped.resize(keys_.size(), 0);
    fresh.resize(keys_.size(), 0);

    // Per queue: from where its lines are written again (emit), from where its state is needed
    // (need), and the place its starting state stands at (from).
    std::vector<TPlace> emit;
    std::vector<TPlace> need;
    std::vector<TPlace> from;
    std::vector<int> startLines;
    std::vector<char> fromEnd; // it starts from its final lots
    // What each transfer into a queue brought it at the last replay, by movement, read from its
    // lines after broughtAfter.
    std::vector<std::unordered_map<int, TFifoMovement>> brought;
    std::vector<int> broughtAfter;
    const auto sized = [&] {
        const size_t n = keys_.size();
        emit.resize(n, kAfterAll);
        need.resize(n, kAfterAll);
        from.resize(n, kAfterAll);
        startLines.resize(n, 0);
        fromEnd.resize(n, 0);
        brought.resize(n);
        broughtAfter.resize(n, std::numeric_limits<int>::max());
    };
    sized();
    bool unregistered = false;
    for (const TEntry& e : olds) {
        forKeys(e, [&](int key) {
            const auto k = static_cast<size_t>(key);
            if (dropped[k] != 0) {
                return; // its queue went with its registration
            }
            const int n = node(key);
            // one registered now replayed in the queue of unregistered keys before
            unregistered = unregistered || n == empty_ || fresh[k] != 0;
            emit[static_cast<size_t>(n)] = std::min(emit[static_cast<size_t>(n)], placeOf(e.m));
        });
    }
    for (const TEntry& e : news) {
        forKeys(e, [&](int key) {
            const int n = node(key);
            unregistered = unregistered || n == empty_;
            emit[static_cast<size_t>(n)] = std::min(emit[static_cast<size_t>(n)], placeOf(e.m));
        });
    }
    if (unregistered) {
        return std::nullopt; // the queue of unregistered keys keeps no history to start from
    }

    // The movements of the queues watched, each from the place its watch starts on, in replay
    // order. Only what finds the queues a movement replays in is read here, from the index that
    // holds it; the whole rows of those the replay applies come later.
    std::vector<TEntry> tail;
    std::vector<TPlace> watchedFrom(keys_.size(), kAfterAll);
    // Each watch goes through the index from its place on: once they have gone through it about
    // twice, replaying everything costs less (unless the caller wants it only where it must).
    // (each on its own, so that both are read from an end of the index)
    const TResultSet span = db.openQuery(QStringLiteral(
        "select (select min(move_datetime) from moves), (select max(move_datetime) from moves)"));
    const double firstDay = span.field(0).asFloat();
    const double lastDay = span.field(1).asFloat();
    double gone = 0;
    const auto watch = [&](size_t n, TPlace place) {
        watchedFrom.resize(keys_.size(), kAfterAll);
        if (!(place < watchedFrom[n])) {
            return;
        }
        if (fullShare < 1 && lastDay > firstDay) {
            const double since = std::max(place.first, firstDay);
            const double until = std::min(watchedFrom[n].first, lastDay);
            gone += std::max(0.0, until - since) / (lastDay - firstDay);
            if (gone > 2) {
                throw TGiveUp{};
            }
        }
        const QByteArray key = keys_[n].toUtf8();
        if (key.size() >= kWalletKeyBytes) {
            throw TGiveUp{}; // movements may name it by a longer text, cut as it is read
        }
        std::vector<TEntry> read;
        const double to = watchedFrom[n] == kAfterAll ? kInfinity : watchedFrom[n].first;
        db.forEachRow(
            "select move_id, move_type, move_datetime, move_wallet_output, move_wallet_input from moves "
            "where move_datetime >= ? and move_datetime <= ? and (move_wallet_output = ? or "
            "move_wallet_input = ?) order by move_datetime, move_id",
            {place.first, to, keys_[n], keys_[n]}, [&](const SQLite::Statement& st) {
                TEntry e;
                e.m.move_id = st.getColumn(0).getInt();
                e.m.move_datetime = st.getColumn(2).getDouble();
                const TPlace p = placeOf(e.m);
                if (p < place || !(p < watchedFrom[n])) {
                    return;
                }
                const qint64 type = st.getColumn(1).getInt64();
                e.m.SetTypeCode(type < 0 || type > 7 ? -1 : static_cast<int>(type));
                e.out = internColumn(st.getColumn(3));
                e.in = internColumn(st.getColumn(4));
                read.push_back(std::move(e));
            });
        watchedFrom[n] = place;
        sized();
        if (read.empty()) {
            return;
        }
        std::vector<TEntry> merged;
        merged.reserve(tail.size() + read.size());
        const auto before = [](const TEntry& x, const TEntry& y) { return placeOf(x.m) < placeOf(y.m); };
        std::merge(std::make_move_iterator(tail.begin()), std::make_move_iterator(tail.end()),
                   std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()),
                   std::back_inserter(merged), before);
        // a transfer between two queues watched is read for each
        merged.erase(std::unique(merged.begin(), merged.end(),
                                 [](const TEntry& x, const TEntry& y) { return x.m.move_id == y.m.move_id; }),
                     merged.end());
        tail = std::move(merged);
    };
    const auto firstAfter = [&tail](TPlace place, bool inclusive) {
        const auto it = std::partition_point(tail.begin(), tail.end(), [&](const TEntry& e) {
            return inclusive ? placeOf(e.m) < place : !(place < placeOf(e.m));
        });
        return static_cast<size_t>(it - tail.begin());
    };

    // Coins a changed queue sends from its change on may differ: their destination changes
    // from that transfer on. A change that reaches most wallets is replayed in full.
    int wallets = 0;
    int emitted = 0;
    for (size_t k = 0; k < keys_.size(); ++k) {
        const bool wallet = registered_[k] != 0 && !keys_[k].isEmpty();
        wallets += wallet ? 1 : 0;
        emitted += wallet && emit[k] < kAfterAll ? 1 : 0;
    }
    const auto tooMany = [&] { return wallets > 0 && emitted > fullShare * wallets; };
    for (size_t k = 0; k < keys_.size(); ++k) {
        if (emit[k] < kAfterAll) {
            watch(k, emit[k]);
        }
    }
    // what a watch adds lies after the transfer that started it
    for (size_t i = 0; i < tail.size() && !tooMany(); ++i) {
        if (tail[i].m.TypeCode() != TMovement::Transfer) {
            continue;
        }
        const auto o = static_cast<size_t>(node(tail[i].out));
        const auto d = static_cast<size_t>(node(tail[i].in));
        const TPlace place = placeOf(tail[i].m);
        if (!(place < emit[o]) && place < emit[d]) {
            if (static_cast<int>(d) == empty_) {
                return std::nullopt;
            }
            emitted += emit[d] == kAfterAll && registered_[d] != 0 ? 1 : 0;
            emit[d] = place;
            watch(d, place);
        }
    }
    if (tooMany()) {
        return std::nullopt;
    }

    // Each queue needed starts from its stored state before the place it is needed from: its
    // final lots when nothing of it lies at or after that place, else the last checkpoint before.
    const auto start = [&](size_t n) {
        const std::string& key = queues_[n].utf8Key(keys_[n]);
        SQLite::Statement& st = db.prepared(
            "select h.hist_id, m.move_datetime, m.move_id from walletshistory h left join moves m "
            "on m.move_id = h.hist_moveid where h.hist_pk = ? order by h.hist_id desc limit 1");
        st.bindNoCopy(1, key);
        fromEnd[n] = 0;
        if (!st.executeStep()) {
            fromEnd[n] = 1; // no line: no movement replayed in it
            from[n] = kBeforeAll;
            startLines[n] = 0;
        } else if (!st.getColumn(1).isNull() && !changed(st.getColumn(2).getInt())) {
            const TPlace last{st.getColumn(1).getDouble(), st.getColumn(2).getInt()};
            if (last < need[n]) {
                fromEnd[n] = 1;
                from[n] = last;
                startLines[n] = st.getColumn(0).getInt();
            }
        }
        st.tryReset();
        if (fromEnd[n] != 0) {
            watch(n, need[n]); // nothing of it lies between its last movement and the place
            return;
        }
        from[n] = kBeforeAll;
        startLines[n] = 0;
        SQLite::Statement& cp =
            db.prepared("select cp_datetime, cp_move_id, cp_lines from lotcheckpoints where cp_pk = ? and "
                        "(cp_datetime < ? or (cp_datetime = ? and cp_move_id < ?)) "
                        "order by cp_datetime desc, cp_move_id desc limit 1");
        cp.bindNoCopy(1, key);
        bindPlace(cp, 2, need[n]);
        if (cp.executeStep()) {
            from[n] = {cp.getColumn(0).getDouble(), cp.getColumn(1).getInt()};
            startLines[n] = cp.getColumn(2).getInt();
        }
        cp.tryReset();
        watch(n, from[n]);
    };
    for (size_t n = 0; n < keys_.size(); ++n) {
        if (emit[n] < kAfterAll) {
            need[n] = emit[n];
            start(n);
        }
    }
    // What a transfer into a queue brought it at the last replay, as its input line stores it
    // (the rounding its lot is stored with).
    const auto broughtBy = [&](size_t d, int id) -> const TFifoMovement* {
        if (startLines[d] < broughtAfter[d]) {
            db_->forEachRow("select hist_moveid, hist_import, hist_importvalue, hist_importbuyfee from "
                            "walletshistory where hist_pk = ? and hist_id > ? and hist_id <= ?",
                            {keys_[d], startLines[d], broughtAfter[d]}, [&](const SQLite::Statement& st) {
                                brought[d][st.getColumn(0).getInt()] =
                                    TFifoMovement{st.getColumn(1).getDouble(), st.getColumn(2).getDouble(),
                                                  st.getColumn(3).getDouble()};
                            });
            broughtAfter[d] = startLines[d];
        }
        const auto it = brought[d].find(id);
        // none brought, or less than the line can tell from none: the origin's state must say
        return it == brought[d].end() || it->second.amount == 0 ? nullptr : &it->second;
    };
    // A queue replayed from its start needs what each transfer after it brings: what its line
    // stored when the origin's state there is unchanged, else the origin's state before the
    // transfer. Until nothing more is needed.
    for (bool again = true; again;) {
        again = false;
        std::vector<size_t> moved;
        for (const TEntry& e : tail) {
            if (e.m.TypeCode() != TMovement::Transfer) {
                continue;
            }
            const auto o = static_cast<size_t>(node(e.out));
            const auto d = static_cast<size_t>(node(e.in));
            const TPlace place = placeOf(e.m);
            if (o == d || need[d] == kAfterAll || !(from[d] < place) || from[o] < place ||
                !(place < need[o])) {
                continue;
            }
            if (static_cast<int>(o) == empty_) {
                return std::nullopt;
            }
            if (place < emit[o] && broughtBy(d, e.m.move_id) != nullptr) {
                continue;
            }
            need[o] = place;
            moved.push_back(o);
        }
        std::sort(moved.begin(), moved.end());
        moved.erase(std::unique(moved.begin(), moved.end()), moved.end());
        for (size_t o : moved) {
            start(o);
            again = true;
        }
    }

    // The queues needed, from their starting states; the lots stored now of those written again.
    std::vector<std::pair<size_t, int>> activations; // (first movement after its start, queue)
    std::vector<int> emitting;
    std::vector<std::vector<double>> storedNow;
    for (size_t k = 0; k < keys_.size(); ++k) {
        if (need[k] == kAfterAll) {
            continue;
        }
        const int n = static_cast<int>(k);
        const std::string& key = queues_[k].utf8Key(keys_[k]);
        std::vector<double> stored;
        bool storedRead = false;
        const auto readStored = [&] {
            if (!storedRead) {
                stored = stores_.fifo.StoredLots(keys_[k]);
                storedRead = true;
            }
        };
        const bool writes = emit[k] < kAfterAll;
        if (fromEnd[k] != 0 || writes) {
            readStored();
        }
        std::vector<double> lots;
        if (fromEnd[k] == 0 && kBeforeAll < from[k]) {
            SQLite::Statement& cp =
                db.prepared("select cp_lots, cp_prefix, cp_final_from, cp_final_to from lotcheckpoints "
                            "where cp_pk = ? and cp_datetime = ? and cp_move_id = ?");
            cp.bindNoCopy(1, key);
            cp.bind(2, from[k].first);
            cp.bind(3, from[k].second);
            if (cp.executeStep()) {
                lots = lotsFromBlob(cp.getColumn(0), keys_[k]);
                if (!cp.getColumn(2).isNull()) {
                    readStored();
                    lots = withFinalLots(lots, stored, cp.getColumn(1).getInt64(), cp.getColumn(2).getInt64(),
                                         cp.getColumn(3).getInt64(), keys_[k]);
                }
            }
            cp.tryReset();
        }
        queues_[k].restore(fromEnd[k] != 0 ? stored : lots);
        queues_[k].utf8Key(keys_[k]);
        lineCount_[k] = startLines[k];
        lastPlace_[k] = from[k];
        activations.emplace_back(firstAfter(from[k], false), n);
        if (!writes) {
            continue;
        }
        emitting.push_back(n);
        storedNow.push_back(std::move(stored));
        emitFrom_[k] = firstAfter(emit[k], true);
        cleared_[k] = 0;
        checkpointing_[k] = 1;
        // the checkpoints from the change on are written again
        SQLite::Statement& del = db.prepared(
            "delete from lotcheckpoints where cp_pk = ? and (cp_datetime > ? or (cp_datetime = ? and "
            "cp_move_id >= ?))");
        del.bindNoCopy(1, key);
        bindPlace(del, 2, emit[k]);
        del.exec();
        SQLite::Statement& last = db.prepared(
            "select cp_lines, cp_datetime from lotcheckpoints where cp_pk = ? order by cp_datetime desc, "
            "cp_move_id desc limit 1");
        last.bindNoCopy(1, key);
        if (last.executeStep()) {
            checkpointLineCount_[k] = last.getColumn(0).getInt();
            checkpointAt_[k] = last.getColumn(1).getDouble();
        }
        last.tryReset();
    }
    std::sort(activations.begin(), activations.end());

    // The whole rows of the movements the replay applies: one by one when they are few, else
    // the range in order.
    const size_t first = activations.empty() ? tail.size() : activations.front().first;
    std::vector<size_t> applied;
    for (size_t pos = first; pos < tail.size(); ++pos) {
        bool reached = false;
        forKeys(tail[pos],
                [&](int key) { reached = reached || need[static_cast<size_t>(node(key))] < kAfterAll; });
        if (reached) {
            applied.push_back(pos);
        }
    }
    const qint64 inRange =
        first < tail.size()
            ? db.openQuery(QStringLiteral("select count(*) from moves where move_datetime >= ?"),
                           {tail[first].m.move_datetime})
                  .field(0)
                  .asInteger()
            : 0;
    if (static_cast<qint64>(applied.size()) * 4 > inRange) {
        size_t at = first;
        stores_.movements.ForEachDated(tail[first].m.move_datetime, kInfinity, [&](const TMovement& m) {
            while (at < tail.size() && placeOf(tail[at].m) < placeOf(m)) {
                ++at;
            }
            if (at < tail.size() && tail[at].m.move_id == m.move_id) {
                tail[at].m = m;
            }
        });
    } else {
        for (size_t pos : applied) {
            if (std::optional<TMovement> m = stores_.movements.Find(tail[pos].m.move_id)) {
                tail[pos].m = std::move(*m);
            }
        }
    }

    insertLine_ = &db.prepared(THistoryController::insertStatement());
    size_t next = 0;
    for (size_t pos = first; pos < tail.size(); ++pos) {
        for (; next < activations.size() && activations[next].first <= pos; ++next) {
            live_[static_cast<size_t>(activations[next].second)] = 1;
        }
        TEntry& e = tail[pos];
        if (!touchesLive(e)) {
            continue;
        }
        if (e.m.TypeCode() == TMovement::Transfer && live_[static_cast<size_t>(node(e.out))] == 0 &&
            live_[static_cast<size_t>(node(e.in))] != 0) {
            if (const TFifoMovement* sent = broughtBy(static_cast<size_t>(node(e.in)), e.m.move_id)) {
                e.sent = *sent; // its origin gives what it gave at the last replay
            }
        }
        step(e, pos);
        forKeys(e, [&](int key) {
            const int n = node(key);
            if (pos >= emitFrom_[static_cast<size_t>(n)]) {
                checkpoint(n, e.m);
            }
        });
    }
    for (size_t i = 0; i < emitting.size(); ++i) {
        const int n = emitting[i];
        const auto k = static_cast<size_t>(n);
        if (cleared_[k] == 0) {
            clearLines(n, lineCount_[k]);
        }
        rewriteLots(n, storedNow[i]);
        storeFinal(n);
        storeRecent(n);
        if (registered_[k] != 0 && !keys_[k].isEmpty()) {
            affected << keys_[k];
        }
    }
    for (size_t k = 0; k < dropped.size(); ++k) {
        if (dropped[k] != 0) {
            db.execSQL(QStringLiteral("delete from fifowallet where fifo_pk = ?"), {keys_[k]});
            db.execSQL(QStringLiteral("delete from lotcheckpoints where cp_pk = ?"), {keys_[k]});
            db.execSQL(QStringLiteral("delete from finallots where fl_pk = ?"), {keys_[k]});
        }
    }
    return TBalanceUpdate{false, affected};
}

int TLedger::internColumn(const SQLite::Column& column) {
    // the key's bytes as stored find its number without making its text each time
    const auto* text = static_cast<const char*>(column.getBlob());
    scratch_.assign(text, static_cast<size_t>(column.getBytes()));
    const auto found = byBytes_.find(scratch_);
    if (found != byBytes_.end()) {
        return found->second;
    }
    const int n = intern(charColumn(column, kWalletKeyBytes));
    byBytes_.emplace(scratch_, n);
    return n;
}

int TLedger::intern(const QString& key) {
    const auto [it, added] = numbers_.try_emplace(key, static_cast<int>(keys_.size()));
    if (added) {
        keys_.push_back(key);
        registered_.push_back(0);
        queues_.emplace_back();
        lineCount_.push_back(0);
        live_.push_back(fullMode_ ? 1 : 0);
        emitFrom_.push_back(fullMode_ ? 0 : kNever);
        cleared_.push_back(1);
        checkpointing_.push_back(0);
        checkpointLineCount_.push_back(0);
        checkpointAt_.push_back(-std::numeric_limits<double>::infinity());
        lastPlace_.emplace_back(-std::numeric_limits<double>::infinity(), std::numeric_limits<int>::min());
        beforePlace_.push_back(lastPlace_.back());
        beforeLines_.push_back(0);
        stepped_.push_back(0);
    }
    return it->second;
}

void TLedger::addNodes(const TEntry& e, std::vector<int>& nodes) const {
    forKeys(e, [&](int key) { nodes.push_back(node(key)); });
}

void TLedger::markNodes(const TEntry& e, std::vector<char>& marks) const {
    forKeys(e, [&](int key) { marks[static_cast<size_t>(node(key))] = 1; });
}

bool TLedger::touchesLive(const TEntry& e) const {
    bool found = false;
    forKeys(e, [&](int key) { found = found || live_[static_cast<size_t>(node(key))] != 0; });
    return found;
}

TWalletRecord TLedger::record(int n) {
    TWalletRecord r;
    r.pk = keys_[static_cast<size_t>(n)];
    r.queue = &queues_[static_cast<size_t>(n)];
    return r;
}

void TLedger::deleteDerivedRows() {
    std::unordered_set<QString> keys;
    for (const auto& wallet : stores_.wallets.List()) {
        keys.insert(wallet->wallet_pk);
    }
    bool onlyRegistered = true;
    // The keys whole, as stored (read past the column's cut); the index gives each once.
    db_->forEachRow("select distinct hist_pk from walletshistory", {}, [&](const SQLite::Statement& st) {
        const SQLite::Column key = st.getColumn(0);
        onlyRegistered = onlyRegistered && keys.count(textFromUtf8(static_cast<const char*>(key.getBlob()),
                                                                   key.getBytes())) != 0;
    });
    if (onlyRegistered) {
        db_->execSQL(QStringLiteral("delete from walletshistory"));
    } else {
        for (const QString& key : keys) {
            stores_.history.DeleteWallet(key);
        }
    }
    stores_.fifo.DeleteAll();
    db_->execSQL(QStringLiteral("delete from lotcheckpoints"));
    db_->execSQL(QStringLiteral("delete from finallots"));
}

void TLedger::clearLines(int n, int after) {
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
void TLedger::writeLine(TWalletRecord& wallet, int n, size_t pos, const TMovement& m,
                        const MakeLine& makeLine) {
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

void TLedger::apply(TEntry& e, size_t pos) {
    const TMovement& m = e.m;
    switch (m.TypeCode()) {
    case TMovement::Buy:
    case TMovement::SavingsIncome:
    case TMovement::GeneralIncome: {
        const int n = node(e.in);
        if (live_[static_cast<size_t>(n)] == 0) {
            return;
        }
        // an income is a purchase of its units at their value, without a commission
        const bool income = m.TypeCode() != TMovement::Buy;
        const double buyfee = income ? 0 : m.move_comision_buy;
        TWalletRecord wallet = record(n);
        wallet.addLot(m.move_input_cryptos, m.move_cefi_output, buyfee);
        writeLine(wallet, n, pos, m, [&] {
            TLine line;
            if (income) {
                appendIncomeDescription(describe(), m, currency_);
            } else {
                appendBuyDescription(describe(), m, currency_);
            }
            line.description = &description_;
            line.import = m.move_input_cryptos;
            line.importValue = m.move_cefi_output;
            line.importBuyfee = buyfee;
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
    case TMovement::Sell:
    case TMovement::Swap:
    case TMovement::Payment: {
        const int n = node(e.out);
        if (live_[static_cast<size_t>(n)] == 0) {
            return;
        }
        TWalletRecord wallet = record(n);
        const TFifoMovement sold = wallet.consume(m.move_output_cryptos);
        const double profit = m.move_cefi_input - sold.value;
        writeLine(wallet, n, pos, m, [&] {
            TLine line;
            appendDisposalDescription(describe(), m, sold.value, profit, currency_);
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

void TLedger::rewriteLots(int n, const std::vector<double>& stored) {
    const TLotQueue& queue = queues_[static_cast<size_t>(n)];
    const std::string& pk = queues_[static_cast<size_t>(n)].utf8Key(keys_[static_cast<size_t>(n)]);
    const size_t storedCount = stored.size() / 3;
    const size_t common = std::min(storedCount, queue.size());
    std::vector<size_t> differing;
    for (size_t i = 0; i < common; ++i) {
        if (!storedAs(&stored[3 * i], queue.at(i))) {
            differing.push_back(i);
        }
    }
    // A lot keeps its number while the queue's front stays: when few differ (the one a sale
    // split, the last one saved again with the money read back) they are updated in place,
    // else every lot from the first that differs is written again.
    if (!differing.empty() && differing.size() * 4 > common - differing.front()) {
        SQLite::Statement& del = db_->prepared("delete from fifowallet where fifo_pk = ? and fifo_id > ?");
        del.bindNoCopy(1, pk);
        del.bind(2, static_cast<int>(differing.front()));
        del.exec();
        writeLots(n, differing.front());
        return;
    }
    if (!differing.empty()) {
        SQLite::Statement& update = db_->prepared("update fifowallet set fifo_amount = ?, fifo_value = ?, "
                                                  "fifo_buyfee = ? where fifo_pk = ? and fifo_id = ?");
        for (size_t i : differing) {
            const TStoredLot lot = queue.at(i);
            update.tryReset();
            update.bind(1, lot.amount);
            update.bind(2, lot.storedValue);
            update.bind(3, lot.storedBuyfee);
            update.bindNoCopy(4, pk);
            update.bind(5, static_cast<int>(i + 1));
            update.exec();
        }
    }
    if (queue.size() < storedCount) {
        SQLite::Statement& del = db_->prepared("delete from fifowallet where fifo_pk = ? and fifo_id > ?");
        del.bindNoCopy(1, pk);
        del.bind(2, static_cast<int>(queue.size()));
        del.exec();
    }
    writeLots(n, storedCount);
}

void TLedger::writeLots(int n, size_t from) {
    const TLotQueue& queue = queues_[static_cast<size_t>(n)];
    if (queue.size() <= from) {
        return;
    }
    const std::string pk = keys_[static_cast<size_t>(n)].toStdString();
    SQLite::Statement& st =
        db_->prepared("insert into fifowallet (fifo_pk, fifo_id, fifo_amount, fifo_value, "
                      "fifo_buyfee) values (?, ?, ?, ?, ?)");
    for (size_t i = from; i < queue.size(); ++i) {
        const TStoredLot lot = queue.at(i);
        st.tryReset();
        st.bind(1, pk);
        st.bind(2, static_cast<int>(i + 1));
        st.bind(3, lot.amount);
        st.bind(4, lot.storedValue);
        st.bind(5, lot.storedBuyfee);
        st.exec();
    }
}

std::string& TLedger::describe() {
    description_.clear();
    return description_;
}

const std::string& TLedger::utf8(const QString& text) {
    utf8_ = text.toStdString();
    return utf8_;
}
