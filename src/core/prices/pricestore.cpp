#include "pricestore.h"

#include "app/datetime.h"
#include "app/errors.h"
#include "app/format.h"
#include "importers/values.h"
#include "settings/config.h"
#include "storage/connector.h"

#include <QCoreApplication>
#include <QSet>

namespace {

TStoredPrice storedFrom(const TResultSet& rs) {
    return {rs.fieldByName(QStringLiteral("price_value")).asFloat(),
            rs.fieldByName(QStringLiteral("price_date")).asFloat(),
            rs.fieldByName(QStringLiteral("price_source")).asString()};
}

// A price that acceptablePrice refuses never reaches the tables: it would replace a good one.
void checkPrice(const TPair& pair, double price) {
    if (!acceptablePrice(price)) {
        throw TError(
            QCoreApplication::translate(
                "TPriceStore", "The price %1 of %2 is refused: a price is above 0 and at most %3 (10^12).")
                .arg(numberForMessage(price), pair.text(), QString::number(maxAcceptablePrice, 'f', 0)));
    }
}

} // namespace

QString marketSymbol(const QString& cryptoShort) {
    QString symbol = trimControl(cryptoShort);
    for (QChar& c : symbol) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) {
            c = QChar(c.unicode() - ('a' - 'A'));
        }
    }
    return symbol;
}

QString configuredCurrency() {
    return getConfig().useCurrencyEuro() ? euro : dollar;
}

std::optional<TStoredPrice> StoredPrice(TDatabaseConnector& db, const QString& symbol,
                                        const QString& currency) {
    const TResultSet rs = db.openQuery(
        QStringLiteral("select * from marketprices where price_symbol = ? and price_currency = ?"),
        {symbol, currency});
    if (rs.eof()) {
        return std::nullopt;
    }
    return storedFrom(rs);
}

void StorePrice(TDatabaseConnector& db, const TPair& pair, double price, double pricedate,
                const QString& source) {
    checkPrice(pair, price);
    db.execSQL(QStringLiteral("insert or replace into marketprices (price_symbol, price_currency, "
                              "price_value, price_date, price_source) values (?, ?, ?, ?, ?)"),
               {pair.symbol, pair.currency, price, pricedate, source});
}

void StorePrices(TDatabaseConnector& db, const std::vector<TReceivedPrice>& prices) {
    TTransaction transaction(db);
    for (const TReceivedPrice& r : prices) {
        StorePrice(db, r.pair, r.price, r.when, r.source);
    }
    transaction.commit();
}

int dayNumber(QDate day) {
    return static_cast<int>(day.toJulianDay() - QDate(1899, 12, 30).toJulianDay());
}

QDate dayOfNumber(int number) {
    return QDate(1899, 12, 30).addDays(number);
}

std::optional<double> DailyClose(TDatabaseConnector& db, const QString& symbol, const QString& currency,
                                 QDate day) {
    const TResultSet rs = db.openQuery(
        QStringLiteral("select close_value from dailycloses where close_symbol = ? and close_currency = ? "
                       "and close_day = ?"),
        {symbol, currency, dayNumber(day)});
    if (rs.eof() || rs.field(0).isNull()) {
        return std::nullopt;
    }
    return rs.field(0).asFloat();
}

std::map<QDate, double> DailyCloses(TDatabaseConnector& db, const TPair& pair, QDate from, QDate to) {
    TResultSet rs = db.openQuery(
        QStringLiteral("select close_day, close_value from dailycloses where close_symbol = ? and "
                       "close_currency = ? and close_day between ? and ? and close_value is not null"),
        {pair.symbol, pair.currency, dayNumber(from), dayNumber(to)});
    std::map<QDate, double> closes;
    for (; !rs.eof(); rs.next()) {
        closes.emplace(dayOfNumber(static_cast<int>(rs.field(0).asInteger())), rs.field(1).asFloat());
    }
    return closes;
}

void StoreDailyCloses(TDatabaseConnector& db, const TCloseAnswer& answer, const QString& source,
                      double fetched, QDate before) {
    TTransaction transaction(db);
    for (const auto& [day, close] : answer.days) {
        if (day >= before) {
            continue;
        }
        if (close) {
            checkPrice(answer.pair, *close);
        }
        const QVariantList values = {answer.pair.symbol,
                                     answer.pair.currency,
                                     dayNumber(day),
                                     close ? QVariant(*close) : QVariant(),
                                     source,
                                     fetched};
        if (close) {
            db.execSQL(QStringLiteral("insert or replace into dailycloses (close_symbol, close_currency, "
                                      "close_day, close_value, close_source, close_fetched) "
                                      "values (?, ?, ?, ?, ?, ?)"),
                       values);
        } else {
            db.execSQL(QStringLiteral(
                           "insert into dailycloses (close_symbol, close_currency, close_day, close_value, "
                           "close_source, close_fetched) values (?, ?, ?, ?, ?, ?) "
                           "on conflict do update set close_source = excluded.close_source, "
                           "close_fetched = excluded.close_fetched where close_value is null"),
                       values);
        }
    }
    transaction.commit();
}

QList<QDate> MissingCloseDays(TDatabaseConnector& db, const TPair& pair, QDate from, QDate to, double now) {
    TResultSet rs = db.openQuery(
        QStringLiteral("select close_day from dailycloses where close_symbol = ? and close_currency = ? and "
                       "close_day between ? and ? and (close_value is not null or close_fetched > ?)"),
        {pair.symbol, pair.currency, dayNumber(from), dayNumber(to), now - 1});
    QSet<int> known;
    for (; !rs.eof(); rs.next()) {
        known.insert(static_cast<int>(rs.field(0).asInteger()));
    }
    QList<QDate> missing;
    for (QDate day = from; day <= to; day = day.addDays(1)) {
        if (!known.contains(dayNumber(day))) {
            missing.append(day);
        }
    }
    return missing;
}
