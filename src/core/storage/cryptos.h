#pragma once

#include "ownedlist.h"

#include <QString>
#include <QStringList>

class TDatabaseConnector;

// One coin of the catalog, with its last known market prices.
class TCrypto {
public:
    int crypto_id = -1;
    QString crypto_name;
    QString crypto_short;
    double crypto_marketvalueeuro = 0;
    double crypto_marketvaluedolar = 0;
    double crypto_updatedate = 0; // day count of the last price refresh
    bool crypto_usesync = true;

    // Name and symbol are both non-blank.
    bool IsValid() const;
    void Save();
    void ExportLine(QStringList& lines) const;
    // "id^name^short"; any other number of fields leaves the record as it was. An id that is
    // no whole number, or a text too long for its column, throws TError.
    void ImportLine(const QString& line);

    // Fetches the coin's prices when they are due (defined with the market prices).
    void RefreshMarketPrice();
    // Refreshes when due, lets the window repaint, then gives the price of one coin in the
    // configured currency.
    double MarketPrice();
};

using TCryptoList = TOwnedList<TCrypto>;

class TCryptoController {
public:
    explicit TCryptoController(TDatabaseConnector& connector) : connector_(connector) {}

    void DeleteAll();
    int NextId();
    // Updates the row of a positive id, or inserts (under NextId() when the id is not positive).
    void Save(TCrypto* crypto);
    TCrypto Load(int id);
    // Every coin, in byte-wise name order.
    TCryptoList List();

private:
    TDatabaseConnector& connector_;
};
