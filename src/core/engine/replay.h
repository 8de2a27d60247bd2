#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>

class TStores;
class TLedger;

// What UpdateBalances() rewrote.
struct TBalanceUpdate {
    bool full = false;   // every wallet's rows were rebuilt
    QStringList wallets; // otherwise the registered keys (and keys just removed) whose rows may have changed

    bool affects(const QString& key) const { return full || wallets.contains(key); }
};

// The replay of one open file, and what it keeps between changes: the movements and the lot
// queues of the last replay, so that a change replays only the wallets it reaches.
class TReplay {
public:
    explicit TReplay(TStores& stores);
    ~TReplay();
    TReplay(const TReplay&) = delete;
    TReplay& operator=(const TReplay&) = delete;

    // Throws away the derived lots and history lines and replays every movement in date order.
    // Runs in one transaction: when it fails, the previous derived data stays as it was and the
    // error reaches the caller. Calls processPendingEvents() at most every ~50 ms.
    void RecomputeBalances();

    // Brings the derived rows up to date after changes to movements and wallets made through
    // this connection, leaving exactly what RecomputeBalances() would. The first call replays
    // everything and from then on keeps the movements and the lot queues in memory; later calls
    // replay only the wallets a change can reach (those it names and, from each transfer on,
    // those receiving coins from them) and rewrite only their rows, in one transaction. Falls
    // back to the full replay when the kept state may not describe the file (another program
    // wrote to it, a transaction rolled back, too many changes) or when most wallets are affected.
    TBalanceUpdate UpdateBalances();

    // Whether the derived rows are those of the stored movements and wallets, replayed with the
    // configured currency: no write to either has come since the last replay, from this
    // program or any other. False for a file no replay of this version has finished on.
    bool derivedCurrent();
    // Replays everything when derivedCurrent() is false; true then.
    bool bringUpToDate();

    // The share of the registered wallets above which UpdateBalances() replays everything (0.5).
    void setFullReplayShare(double share) { fullShare_ = share; }

private:
    bool keptIsCurrent();
    void markCurrent();
    void runFull(bool keep);

    TStores& stores_;
    std::unique_ptr<TLedger> ledger_; // the kept state, when there is one
    qint64 mark_ = 0;                 // of the last full replay that kept its state
    qint64 version_ = 0;              // the file's data_version after it
    qint64 marks_ = 0;
    double fullShare_ = 0.5;
};
