#pragma once

#include "providers.h"

#include <QDate>
#include <QList>
#include <QString>

#include <map>
#include <optional>
#include <vector>

class TDatabaseConnector;

// What the program knows of market prices, kept in two tables of its database: the last
// price received for each pair ("marketprices") and the daily closes ("dailycloses"). Both
// are keyed by the coin's market symbol, so coins of one symbol share them and they outlive
// a clearing and re-import of the catalog.

inline const QString euro = QStringLiteral("EUR");
inline const QString dollar = QStringLiteral("USD");

// The symbol of a coin as the markets name it: its crypto_short without the blanks around
// it, ASCII letters in capitals ("btc " -> "BTC").
QString marketSymbol(const QString& cryptoShort);
// "EUR" with euros configured, "USD" otherwise.
QString configuredCurrency();

// The last good price of a pair, when it was received and from which service.
struct TStoredPrice {
    double price = 0;
    double pricedate = 0; // day count
    QString source;
};

std::optional<TStoredPrice> StoredPrice(TDatabaseConnector& db, const QString& symbol, const QString& currency);
// Stores the pair's last good price. A price that acceptablePrice refuses (0, negative, not a
// number, above maxAcceptablePrice) throws TError and the stored one stays.
void StorePrice(TDatabaseConnector& db, const TPair& pair, double price, double pricedate, const QString& source);

// A price as a service gave it.
struct TReceivedPrice {
    TPair pair;
    double price = 0;
    double when = 0; // day count it was received
    QString source;
};
// Stores the prices in one transaction; one that is refused throws TError and none is stored.
void StorePrices(TDatabaseConnector& db, const std::vector<TReceivedPrice>& prices);

// Day numbers: the whole day count of the date's midnight (1899-12-30 is 0).
int dayNumber(QDate day);
QDate dayOfNumber(int number);

// The close of the pair on the day, when it is known.
std::optional<double> DailyClose(TDatabaseConnector& db, const QString& symbol, const QString& currency, QDate day);
// The known closes of the pair over the days [from, to].
std::map<QDate, double> DailyCloses(TDatabaseConnector& db, const TPair& pair, QDate from, QDate to);
// Stores the days of an answer before `before`: their closes, and the days without a
// market as such (a known close is never replaced by "no market"). A close that acceptablePrice
// refuses throws TError and nothing of the answer is stored.
void StoreDailyCloses(TDatabaseConnector& db, const TCloseAnswer& answer, const QString& source, double fetched, QDate before);
// The days of [from, to] to ask for: those without a row, and those recorded without a
// market more than a day before `now`.
QList<QDate> MissingCloseDays(TDatabaseConnector& db, const TPair& pair, QDate from, QDate to, double now);
