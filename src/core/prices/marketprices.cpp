#include "marketprices.h"

#include "pricestore.h"
#include "settings/config.h"
#include "storage/cryptos.h"

double TCrypto::MarketPrice() const {
    if (const std::optional<TStoredPrice> stored = StoredPrice(marketSymbol(crypto_short), configuredCurrency())) {
        return stored->price;
    }
    return getConfig().useCurrencyEuro() ? crypto_marketvalueeuro : crypto_marketvaluedolar;
}
