#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

class TStores;

// What UpdateBalances() rewrote.
struct TBalanceUpdate {
    bool full = false;   // every wallet's rows were rebuilt
    QStringList wallets; // otherwise the registered keys (and keys just removed) whose rows may have changed

    bool affects(const QString& key) const { return full || wallets.contains(key); }
};

// The replay of one open file. The derived rows (lots, history lines and the lots stored at
// points of each wallet's history) are kept those of the stored movements and wallets: a change
// replays, from the rows stored, only the wallets it reaches.
class TReplay {
public:
    explicit TReplay(TStores& stores);
    TReplay(const TReplay&) = delete;
    TReplay& operator=(const TReplay&) = delete;

    // Throws away the derived rows and replays every movement in date order. Runs in one
    // transaction: when it fails, the previous derived data stays as it was and the error
    // reaches the caller. Calls processPendingEvents() at most every ~50 ms.
    void RecomputeBalances();

    // What a change calls before it writes (in its transaction): when the derived rows are
    // current, the writes from then on are noted, so that UpdateBalances() can replay only
    // what they reach.
    void beginChange();

    // Brings the derived rows up to date after changes to movements and wallets made through
    // this connection, leaving exactly what RecomputeBalances() would. When the rows were
    // current before the changes (the last replay or beginChange() saw them so, and no other
    // program wrote since), replays only the wallets a change can reach (those it names and,
    // from each transfer on, those receiving coins from them), each from its stored state
    // before the change, and rewrites only their rows from the change on, in one transaction.
    // Replays everything otherwise, or when most wallets are reached.
    TBalanceUpdate UpdateBalances();

    // Whether the derived rows are those of the stored movements and wallets, replayed with the
    // configured currency: no write to either has come since the last replay, from this
    // program or any other. False for a file no replay of this version has finished on.
    bool derivedCurrent();
    // Replays everything when derivedCurrent() is false; true then.
    bool bringUpToDate();

    // The share of the registered wallets above which UpdateBalances() replays everything (0.5);
    // from 1 on, it replays everything only where it must.
    void setFullReplayShare(double share) { fullShare_ = share; }
    // The most history lines between two stored points of a wallet's lots (tests make it small).
    void setCheckpointLines(int lines) { checkpointLines_ = lines; }

private:
    bool noting();
    void startNoting();
    // Records that the derived rows are current, and (after a full replay) whether a movement
    // replayed in the queue of unregistered keys.
    void markCurrent(std::optional<bool> shared = std::nullopt);
    void runFull();

    TStores& stores_;
    qint64 mark_ = 0;    // of the last startNoting()
    qint64 version_ = 0; // the file's data_version then
    qint64 marks_ = 0;
    QString currency_; // of the derived rows then
    double fullShare_ = 0.5;
    int checkpointLines_;
};
