#include "ledger.h"

#include "app/events.h"
#include "app/format.h"
#include "descriptions.h"
#include "settings/config.h"

#include <QElapsedTimer>
#include <SQLiteCpp/SQLiteCpp.h>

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

namespace {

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

} // namespace

TLedger::TLedger(TStores& stores)
    : stores_(stores), db_(&stores.connector), currency_(currencySymbol().toStdString()) {
    empty_ = intern(QString());
}

void TLedger::replayAll(bool keep) {
    TDatabaseConnector& db = *db_;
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
    stores_.movements.ForEach([&](const TMovement& m) {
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

void TLedger::replayEntries() {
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

std::optional<TBalanceUpdate> TLedger::update(double fullShare) {
    TDatabaseConnector& db = *db_;
    conceptRead_ = false; // an edited movement keeps its id
    std::vector<int> ids;
    bool walletsChanged = false;
    // one row past the limit tells that there are too many, without reading them all
    TResultSet log = db.openQuery(QStringLiteral("select move_id, wallets from temp.replay_changes limit ?"),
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
        const std::optional<TMovement> m = stores_.movements.Find(id);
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
    std::vector<std::vector<TStoredLot>> stored;
    stored.reserve(liveNodes.size());
    for (int n : liveNodes) {
        const TLotQueue& queue = queues_[static_cast<size_t>(n)];
        std::vector<TStoredLot>& lots = stored.emplace_back();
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

void TLedger::rewriteLots(int n, const std::vector<TStoredLot>& stored) {
    const TLotQueue& queue = queues_[static_cast<size_t>(n)];
    // bit for bit, as stored
    const auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x); };
    const auto same = [&bits](const TStoredLot& a, const TStoredLot& b) {
        return bits(a.amount) == bits(b.amount) && bits(a.storedValue) == bits(b.storedValue) &&
               bits(a.storedBuyfee) == bits(b.storedBuyfee);
    };
    size_t first = 0;
    while (first < stored.size() && first < queue.size() && same(stored[first], queue.at(first))) {
        ++first;
    }
    if (first < stored.size()) {
        SQLite::Statement& del = db_->prepared("delete from fifowallet where fifo_pk = ? and fifo_id > ?");
        del.bind(1, keys_[static_cast<size_t>(n)].toStdString());
        del.bind(2, static_cast<int>(first));
        del.exec();
    }
    writeLots(n, first);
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
