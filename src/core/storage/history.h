#pragma once

#include "ownedlist.h"

#include <QString>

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
    void Save();
};

using THistoryList = TOwnedList<THistoryLine>;

class THistoryController {
public:
    explicit THistoryController(TDatabaseConnector& connector) : connector_(connector) {}

    // Updates the line's row when it exists; otherwise inserts it under its wallet's next
    // number. A line without a wallet key is ignored.
    void Save(THistoryLine* line);
    void DeleteWallet(const QString& pk);
    THistoryList List(const QString& pk);
    int NextId(const QString& pk);

    // The statement that inserts a line with every column, in this order: pk, id, datetime,
    // description, concept, shellprice, import, importvalue, importbuyfee, importshellfee,
    // balance, value, profit, moveid. Amounts are bound at their stored precision.
    static const char* insertStatement();

private:
    TDatabaseConnector& connector_;
};
