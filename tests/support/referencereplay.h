#pragma once

// The statement-at-a-time replay that RecomputeBalances must match row for row, and the
// stored operations only it uses: each lot operation reads the wallet's whole queue and
// writes it back, and each history line is saved on its own under its wallet's next number.
// Slow, and kept for the equivalence tests only.
#include "storage/fifo.h"
#include "storage/history.h"
#include "storage/movements.h"
#include "storage/stores.h"
#include "storage/wallets.h"

// A wallet as the reference replay works on it: a key of one open file and the running sums
// of its lots. The sums load from the stored lots on first read (Balance(), Value() or
// LoadSums()), lot by lot in queue order; the lot operations below change them by what they
// add or take, whether loaded yet or not, so a first read after them sees the stored lots.
class TRefWallet {
public:
    TRefWallet(TStores& stores, QString pk) : wallet_pk(std::move(pk)), stores_(&stores) {}
    // The wallet the replay meets under `key`: the registered one, or the record of no key
    // (empty) when nothing is registered under it, as loading it gives.
    static TRefWallet load(TStores& stores, const QString& key);

    double Balance();
    double Value();
    void LoadSums();
    TStores& stores() const { return *stores_; }

    QString wallet_pk;
    double balance = 0;
    double value = 0;
    double buyfee = 0;
    bool sums_loaded = false;

private:
    TStores* stores_;
};

void RecomputeBalancesByStatements(TStores& stores);
void ApplyBuy(TStores& stores, const TMovement& m);
void ApplyTransfer(TStores& stores, const TMovement& m);
void ApplySell(TStores& stores, const TMovement& m);

// First-in first-out lot operations on a wallet's stored queue (in the wallet's file); they
// keep the wallet's running sums (balance, value, buyfee) in step.
void AddLot(TRefWallet& wallet, double amount, double value, double buyfee);
void AddFifoMovement(TRefWallet& wallet, const TFifoMovement* movement);
TFifoMovement ConsumeLots(TRefWallet& wallet, double amount);
void DeleteLots(TStores& stores, const TWallet& wallet);

// Replaces the stored lots of the first item's wallet by the list's lots with a non-zero
// amount, numbered from 1. An empty list writes nothing.
void SaveLots(TStores& stores, const TFifoList& list);

// Updates the line's row when it exists; otherwise inserts it under its wallet's next
// number, which the line takes. A line without a wallet key is ignored.
void SaveHistoryLine(TStores& stores, THistoryLine& line);
// The largest number of the wallet's lines plus one; 1 for a wallet without lines.
int NextHistoryId(TStores& stores, const QString& pk);
