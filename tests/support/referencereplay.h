#pragma once

// The statement-at-a-time replay that RecomputeBalances must match row for row, and the
// stored operations only it uses: each lot operation reads the wallet's whole queue and
// writes it back, and each history line is saved on its own under its wallet's next number.
// Slow, and kept for the equivalence tests only.
#include "storage/fifo.h"
#include "storage/history.h"
#include "storage/movements.h"
#include "storage/wallets.h"

void RecomputeBalancesByStatements();
void ApplyBuy(const TMovement& m);
void ApplyTransfer(const TMovement& m);
void ApplySell(const TMovement& m);

// First-in first-out lot operations on a wallet's stored queue; they keep the wallet's
// running sums (balance, value, buyfee) in step.
void AddLot(TWallet& wallet, double amount, double value, double buyfee);
void AddFifoMovement(TWallet& wallet, const TFifoMovement* movement);
TFifoMovement ConsumeLots(TWallet& wallet, double amount);
void DeleteLots(const TWallet& wallet);

// Replaces the stored lots of the first item's wallet by the list's lots with a non-zero
// amount, numbered from 1. An empty list writes nothing.
void SaveLots(const TFifoList& list);

// Updates the line's row when it exists; otherwise inserts it under its wallet's next
// number, which the line takes. A line without a wallet key is ignored.
void SaveHistoryLine(THistoryLine& line);
// The largest number of the wallet's lines plus one; 1 for a wallet without lines.
int NextHistoryId(const QString& pk);
