#pragma once

#include "ownedlist.h"

#include <QList>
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
    void ExportLine(QStringList& lines) const;
    // "id^name^short"; any other number of fields leaves the record as it was. An id that is
    // no whole number, or a text too long for its column, throws TError.
    void ImportLine(const QString& line);

};

using TCryptoList = TOwnedList<TCrypto>;

class TCryptoController {
public:
    explicit TCryptoController(TDatabaseConnector& connector) : connector_(connector) {}

    void DeleteAll();
    int NextId();
    // Updates the row of a positive id, or inserts (under NextId() when the id is not positive,
    // which is then set in the record). A coin that is not valid throws TError and nothing is
    // stored.
    void Save(TCrypto& crypto);
    // Removes the coin's row only.
    void Delete(int id);
    TCrypto Load(int id);
    // Sets or clears whether the coin takes market prices.
    void SetUseSync(int id, bool useSync);
    // Records an attempt to fetch the prices of the coins.
    void SetUpdateDate(const QList<int>& ids, double updatedate);
    // Every coin, in byte-wise name order.
    TCryptoList List();

private:
    TDatabaseConnector& connector_;
};
