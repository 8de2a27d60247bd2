#pragma once

#include "ownedlist.h"

#include <QString>

#include <functional>

class TDatabaseConnector;

// One numbered line of a wallet's history, written by the replay.
class THistoryLine {
public:
    QString hist_pk;
    int hist_id = 0;
    double hist_datetime = 0;
    QString hist_description;
    QString hist_concept;
    double hist_import = 0;
    double hist_importvalue = 0;
    double hist_importbuyfee = 0;
    double hist_importshellfee = 0;
    double hist_shellprice = 0;
    double hist_balance = 0;
    double hist_value = 0;
    int hist_moveid = 0;
    double hist_profit = 0;

    // "dd/mm/yyyy hh:nn:ss" with the locale's separators.
    QString DateTimeText() const;
};

using THistoryList = TOwnedList<THistoryLine>;

// The columns a reading fills, besides hist_pk, which it always reads; the others keep a new
// line's values. Large readings ask for what they show only.
enum THistoryColumn : unsigned {
    HistId = 1u << 0,
    HistDatetime = 1u << 1,
    HistDescription = 1u << 2,
    HistConcept = 1u << 3,
    HistImport = 1u << 4,
    HistImportValue = 1u << 5,
    HistImportBuyfee = 1u << 6,
    HistImportShellfee = 1u << 7,
    HistShellPrice = 1u << 8,
    HistBalance = 1u << 9,
    HistValue = 1u << 10,
    HistMoveId = 1u << 11,
    HistProfit = 1u << 12,
    HistAllColumns = (1u << 13) - 1,
};

// The replay writes the lines (through insertStatement); everything else only reads them.
class THistoryController {
public:
    explicit THistoryController(TDatabaseConnector& connector) : connector_(connector) {}

    void DeleteWallet(const QString& pk);
    // The wallet's lines, ascending by hist_id.
    THistoryList List(const QString& pk);
    // Every line, one at a time, in the order the table keeps them. The callback may read the
    // tables itself.
    void ForEach(unsigned columns, const std::function<void(const THistoryLine&)>& each);
    // The lines whose stored profit is not 0 and whose date lies from first to last (both
    // included), one at a time, in the order the table keeps them.
    void ForEachProfit(double first, double last, unsigned columns,
                       const std::function<void(const THistoryLine&)>& each);

    // The statement that inserts a line with every column, in this order: pk, id, datetime,
    // description, concept, shellprice, import, importvalue, importbuyfee, importshellfee,
    // balance, value, profit, moveid. Amounts are bound at their stored precision.
    static const char* insertStatement();

private:
    // The one reader of the table: the asked columns of every row the query gives, read with
    // the read-back rules.
    void read(unsigned columns, const char* where, const QVariantList& params,
              const std::function<void(const THistoryLine&)>& each);

    TDatabaseConnector& connector_;
};
