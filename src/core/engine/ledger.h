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
class Column;
class Statement;
} // namespace SQLite

// More changes than this logged at once (an import, a clearing) are replayed in full.
inline constexpr int kMaxLoggedChanges = 2000;

// A wallet's lots are stored at points of its history (lotcheckpoints), so that a change
// replays that wallet from the last point before it: after this many history lines, or after
// this many days in which it had a line, and never before as many lines as it has lots (so that
// what the checkpoints hold stays within what its lines take).
inline constexpr int kCheckpointLines = 1024;
inline constexpr double kCheckpointDays = 30;

// A movement as the replay holds it.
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

    // Lots are stored at points of a wallet's history every `lines` lines at most (tests make
    // it small).
    void setCheckpointLines(int lines) { checkpointLines_ = lines; }

    // Throws away the derived rows and replays every movement.
    void replayAll();
    // Whether the last replayAll() replayed a movement in the queue of unregistered keys.
    bool shared() const { return shared_; }

    // Brings the derived rows up to date with the logged changes (temp.replay_changes), made
    // since they were last those of the file. Each wallet a change reaches starts from its
    // stored state before the change: its final lots when the change comes after its last
    // movement, else the last checkpoint before it. It replays from there, with the wallets
    // whose transfers it needs, and rewrites only the rows from the change on. Returns nothing
    // when the full replay is needed instead (too many changes, the queue of unregistered keys
    // or a registration that matters reached, most wallets reached); the ledger is then spent.
    std::optional<TBalanceUpdate> update(double fullShare, bool shared);

private:
    static constexpr size_t kNever = std::numeric_limits<size_t>::max();

    std::optional<TBalanceUpdate> replayChanges(double fullShare, bool shared);

    int intern(const QString& key);
    // The number of the key a text column holds, read as the movements' keys are.
    int internColumn(const SQLite::Column& column);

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

    // After a movement: the queue's lots stored as a checkpoint when they are due.
    void checkpoint(int n, const TMovement& m);
    // One movement on the live queues, each remembering its lots before it.
    void step(TEntry& e, size_t pos);
    // The lots before the queue's last movement (when this replay reached it) stored as its
    // recent checkpoint, in place of the one before: what removing that movement starts from.
    // It shares what it has in common with the final lots, stored just before.
    void storeRecent(int n);
    // The part of a checkpoint's lots read from the final lots: its lots are the first `prefix`
    // of those it stores, then the final lots [from, to), then the rest it stores.
    struct TFinalSpan {
        size_t prefix;
        size_t from;
        size_t to;
    };
    void storeCheckpoint(int n, std::pair<double, int> place, int lines, bool recent,
                         const TFinalSpan* span = nullptr);
    // A registered queue's final lots in one piece (finallots), beside its rows in fifowallet,
    // with their sums; the recent checkpoint that shared the ones before goes.
    void storeFinal(int n);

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

    // A queue's lots where they differ from `stored`, the lots stored before: a lot that differs
    // is updated under its number, those past the queue's end deleted, the new ones added.
    void rewriteLots(int n, const std::vector<double>& stored);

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
    bool shared_ = false;
    int checkpointLines_ = kCheckpointLines;
    int empty_ = 0;
    // Per key number:
    std::unordered_map<QString, int> numbers_;
    std::unordered_map<std::string, int> byBytes_; // by the stored bytes of a key column
    std::string scratch_;
    std::vector<QString> keys_;
    std::vector<char> registered_;
    std::deque<TLotQueue> queues_; // a node's queue; records point into it
    std::vector<int> lineCount_;   // lines of the wallet so far
    std::vector<char> live_;
    std::vector<size_t> emitFrom_;
    std::vector<char> cleared_; // its lines after the unchanged ones are deleted
    std::vector<char> checkpointing_;
    std::vector<int> checkpointLineCount_; // lines written at its last checkpoint
    std::vector<double> checkpointAt_;     // the date-time of it; -infinity before the first
    // Per queue, the movement it replayed last and the one before it, with its lines then.
    std::vector<std::pair<double, int>> lastPlace_;
    std::vector<std::pair<double, int>> beforePlace_;
    std::vector<int> beforeLines_;
    std::vector<char> stepped_; // this replay reached its last movement
    std::vector<double> blob_;
};
