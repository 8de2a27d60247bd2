#pragma once

#include "ownedlist.h"

#include <QString>

#include <vector>

class TDatabaseConnector;
namespace SQLite {
class Column;
class Statement;
} // namespace SQLite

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

// Lots in one piece (finallots, lotcheckpoints): each lot's amount, value and buy fee as stored,
// three doubles a lot, oldest first. A piece that is not whole lots is refused (TDatabaseError,
// naming the wallet `key`); no lots bind as an empty piece, not as null.
std::vector<double> lotsFromBlob(const SQLite::Column& blob, const QString& key);
void bindLots(SQLite::Statement& st, int index, const std::vector<double>& lots);
// The lots of a checkpoint that shares a span of the final lots: the first `prefix` of its own,
// the final lots [from, to) (counted in lots from 0), then the rest of its own. A span outside
// what is there is refused like a damaged piece.
std::vector<double> withFinalLots(const std::vector<double>& own, const std::vector<double>& final,
                                  qint64 prefix, qint64 from, qint64 to, const QString& key);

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
    // Each lot's amount, value and buy fee as stored, three numbers a lot, oldest first: from
    // the wallet's final lots in one piece when the replay stored them so, else from its rows
    // (what the replay reads: the two are the same while nothing but the replay writes them).
    std::vector<double> StoredLots(const QString& key);
    void DeleteAll();

private:
    std::vector<double> rowLots(const QString& key);

    TDatabaseConnector& connector_;
};
