#include "settings/config.h"
#include "storage/cryptos.h"

void TCrypto::RefreshMarketPrice() {}

double TCrypto::MarketPrice() const {
    return getConfig().useCurrencyEuro() ? crypto_marketvalueeuro : crypto_marketvaluedolar;
}
