#include "marketprices.h"

#include "pricestore.h"
#include "settings/config.h"
#include "storage/cryptos.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

TCoinQuote CoinQuote(TDatabaseConnector& db, const TCrypto& crypto) {
    if (const std::optional<TStoredPrice> stored =
            StoredPrice(db, marketSymbol(crypto.crypto_short), configuredCurrency())) {
        return {stored->price, true, stored->pricedate, stored->source};
    }
    return {getConfig().useCurrencyEuro() ? crypto.crypto_marketvalueeuro : crypto.crypto_marketvaluedolar,
            false,
            0,
            {}};
}

QString priceAgeText(double pricedate, double now) {
    const auto seconds = static_cast<qint64>(std::floor(std::max(0.0, (now - pricedate) * 86400)));
    if (seconds < 60) {
        return QCoreApplication::translate("TMarketPrices", "%1 s").arg(QString::number(seconds));
    }
    if (seconds < 3600) {
        return QCoreApplication::translate("TMarketPrices", "%1 min").arg(QString::number(seconds / 60));
    }
    if (seconds < 86400) {
        return QCoreApplication::translate("TMarketPrices", "%1 h").arg(QString::number(seconds / 3600));
    }
    return QCoreApplication::translate("TMarketPrices", "%1 d").arg(QString::number(seconds / 86400));
}

std::optional<double> priceDifferencePercent(double typedPrice, std::optional<double> marketPrice) {
    if (!(typedPrice > 0) || !marketPrice || !(*marketPrice > 0)) {
        return std::nullopt;
    }
    return (typedPrice - *marketPrice) / *marketPrice * 100;
}
