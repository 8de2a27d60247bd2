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

// The wallet of a coin held outside the exchanges whose files were imported: where coins
// withdrawn to an unknown address go and where deposits from one come from ("outside:BTC").
inline constexpr QLatin1String kOutsidePrefix("outside:");
inline QString outsideKey(const QString& symbol) {
    return kOutsidePrefix + symbol;
}

// A wallet: a public key holding one coin.
class TWallet {
public:
    QString wallet_pk;
    int wallet_user = 0;
    QString wallet_name;
    int wallet_crypto = 0;

    // A key and a coin id above 0.
    bool IsValid() const { return !wallet_pk.isEmpty() && wallet_crypto > 0; }
    // A coin chosen (an id above 0) and a key and a name that are not blank once control
    // characters and blanks around them are left out: what a wallet entered by the user needs
    // before it is saved. It is stored as typed, blanks included.
    bool IsComplete() const;
    void ExportLine(QStringList& lines) const;
    // "pk^name^user^crypto"; any other number of fields leaves the record as it was. A number
    // that is not whole, or a text too long for its column, throws TError.
    void ImportLine(const QString& line);
};

using TWalletList = TOwnedList<TWallet>;

class TWalletController {
public:
    explicit TWalletController(TDatabaseConnector& connector) : connector_(connector) {}

    void DeleteAll();
    // Inserts or updates the wallet's row and turns on the market prices of its coin; a coin
    // it no longer holds, held by no other wallet, stops taking them. A wallet that is not valid
    // throws TError and nothing is stored.
    void Save(const TWallet& wallet);
    // True when a wallet is registered under exactly this key.
    bool Exists(const QString& pk);
    // Removes the wallet row only; its movements, history and lots stay. Its coin, held by no
    // other wallet, stops taking market prices.
    void Delete(const QString& pk);
    TWallet Load(const QString& pk);
    // Every wallet, in byte-wise key order.
    TWalletList List();

private:
    void stopPricesOfUnheld(int coin);

    TDatabaseConnector& connector_;
};
