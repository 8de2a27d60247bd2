#pragma once

#include "ownedlist.h"

#include <QString>
#include <QStringList>

class TDatabaseConnector;

// What one consumption of lots took out of a wallet.
struct TFifoMovement {
    double amount = 0; // coins
    double value = 0;  // book value that left with them
    double buyfee = 0; // buy commission that left with them
};

// A wallet: a public key holding one coin, with the sums of its stored lots.
class TWallet {
public:
    QString wallet_pk;
    int wallet_user = 0;
    QString wallet_name;
    int wallet_crypto = 0;

    // Coins held: the sum of the wallet's stored lot amounts, loaded on first read.
    double Balance();
    // Book value held: the sum of the stored lot values, loaded on first read.
    double Value();
    void LoadSums();

    void Save();
    void ExportLine(QStringList& lines) const;
    // "pk^name^user^crypto"; any other number of fields leaves the record as it was. A number
    // that is not whole, or a text too long for its column, throws TError.
    void ImportLine(const QString& line);

    // The running sums: loaded from the stored lots, then kept in step by whoever changes them.
    double balance = 0;
    double value = 0;
    double buyfee = 0;
    bool sums_loaded = false;
};

using TWalletList = TOwnedList<TWallet>;

class TWalletController {
public:
    explicit TWalletController(TDatabaseConnector& connector) : connector_(connector) {}

    void DeleteAll();
    // Ignores a wallet without key or with a coin id of 0 or less. Turns on the market
    // prices of the wallet's coin.
    void Save(TWallet* wallet);
    // Removes the wallet row only; its movements, history and lots stay.
    void Delete(const QString& pk);
    TWallet Load(const QString& pk);
    // Every wallet, in byte-wise key order.
    TWalletList List();

private:
    TDatabaseConnector& connector_;
};
