#pragma once

#include "lotqueue.h"
#include "replay.h"
#include "settings/config.h"
#include "storage/movements.h"
#include "storage/stores.h"

#include <QString>

#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace SQLite {
class Statement;
} // namespace SQLite

// More changes than this logged at once (an import, a clearing) are replayed in full.
inline constexpr int kMaxLoggedChanges = 2000;

// A movement as the kept replay holds it.
struct TEntry {
    TMovement m;
    int out = 0; // the wallet keys, as numbers of the ledger
    int in = 0;
    TFifoMovement sent; // a transfer: what its origin gave
};

struct TWalletRecord;
struct TLine;

// The replay's engine, for the full replay and for replaying what a change affects: one lot
// queue per registered wallet key plus the one that every unregistered key shares (the empty
// key), and the lines each movement writes. A queue is "live" while it is being replayed; the
// lines of a live queue are written from its position `emitFrom` on.
class TLedger {
public:
    explicit TLedger(TStores& stores);

    // Throws away the derived rows and replays every movement. With `keep`, the movements stay
    // in memory for update().
    void replayAll(bool keep);

    // The full replay again, from the movements kept in memory rather than from the file.
    void replayEntries();

    // True when the movements came in replay order, so that update() can find them.
    bool kept() const { return sorted_; }
    // The lines it writes are in the configured currency.
    bool currencyCurrent() const { return currency_ == currencySymbol().toStdString(); }

    // Replays what the logged changes affect and rewrites those wallets' rows; when they reach
    // most wallets, replays every kept movement. Returns nothing when the full replay from the
    // file is needed (too many changes, the kept movements out of step); then the ledger is spent.
    std::optional<TBalanceUpdate> update(double fullShare);

private:
    static constexpr size_t kNever = std::numeric_limits<size_t>::max();

    int intern(const QString& key);

    // The queue a key's movements replay in.
    int node(int key) const { return registered_[static_cast<size_t>(key)] != 0 ? key : empty_; }

    // The keys a movement replays in: the destination of a purchase or an income, the origin of
    // a sale, a swap's given leg or a payment, both of a transfer; none for code 7.
    template <typename Each> static void forKeys(const TEntry& e, Each each) {
        const int code = e.m.TypeCode();
        if (TMovement::bringsCoins(code)) {
            each(e.in);
        } else if (TMovement::disposes(code)) {
            each(e.out);
        } else if (code == TMovement::Transfer) {
            each(e.out);
            each(e.in);
        }
    }
    void addNodes(const TEntry& e, std::vector<int>& nodes) const;
    void markNodes(const TEntry& e, std::vector<char>& marks) const;
    static bool names(const TEntry& e, int key) {
        bool found = false;
        forKeys(e, [&](int k) { found = found || k == key; });
        return found;
    }
    bool touchesLive(const TEntry& e) const;

    TWalletRecord record(int n);

    // The history lines of every registered wallet and every lot go. Lines of keys that are
    // no longer registered stay; when there are none, the whole table is emptied at once.
    void deleteDerivedRows();

    // A live queue's lines from number `after` + 1 on are written again.
    void clearLines(int n, int after);

    template <typename MakeLine>
    void writeLine(TWalletRecord& wallet, int n, size_t pos, const TMovement& m, const MakeLine& makeLine);

    // One movement on the live queues. A transfer whose origin is not live gives its
    // destination what it gave at the last replay.
    void apply(TEntry& e, size_t pos);

    // A queue's lots where they differ from `stored`, the lots stored before: those after the
    // first that differs are deleted and written again.
    void rewriteLots(int n, const std::vector<TStoredLot>& stored);

    // A queue's lots as its last save left them, numbered from 1, from the lot `from` on.
    void writeLots(int n, size_t from = 0);

    // The text of the next line's description, built in place.
    std::string& describe();
    const std::string& utf8(const QString& text);

    TStores& stores_;
    TDatabaseConnector* db_;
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
