#pragma once

#include "ownedlist.h"

#include <QString>

class TDatabaseConnector;

// One lot of a wallet's first-in first-out queue.
class TFifo {
public:
    QString fifo_pk;
    int fifo_id = 0; // position in the queue, 1 = oldest
    double fifo_amount = 0;
    double fifo_value = 0;
    double fifo_buyfee = 0;
};

using TFifoList = TOwnedList<TFifo>;

// What a wallet's stored lots add up to, each column added lot by lot in queue order as the
// lots read back.
struct TLotSums {
    double balance = 0; // coins
    double value = 0;   // book value
    double buyfee = 0;
};

class TFifoController {
public:
    explicit TFifoController(TDatabaseConnector& connector) : connector_(connector) {}

    void DeleteWallet(const QString& key);
    TFifoList ListWallet(const QString& key);
    TLotSums Sums(const QString& key);
    void DeleteAll();

private:
    TDatabaseConnector& connector_;
};
