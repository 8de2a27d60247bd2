#include "walletsummary.h"

#include "app/services.h"
#include "prices/marketprices.h"
#include "settings/config.h"

namespace {

// The price of one coin that holdings are valued at: none while market prices are off, for a
// coin that takes none, or when none was ever had for it (no price received and none stored
// in its row).
std::optional<TCoinQuote> quoteOf(const TCrypto& crypto) {
    if (!getConfig().useMarketSync() || !crypto.crypto_usesync) {
        return std::nullopt;
    }
    TCoinQuote quote = CoinQuote(crypto);
    if (!quote.received && quote.price == 0) {
        return std::nullopt;
    }
    return quote;
}

} // namespace

TWalletSummary walletSummary(TSummaryPrices prices, const std::function<bool(const TWallet&)>& include) {
    TWalletSummary summary;
    TWalletList wallets = walletController->List();
    for (const auto& wallet : wallets) {
        if (include && !include(*wallet)) {
            continue;
        }
        const TCrypto crypto = cryptoController->Load(wallet->wallet_crypto);
        TWalletSummaryLine line;
        line.wallet_pk = wallet->wallet_pk;
        line.wallet_name = wallet->wallet_name;
        line.balance = wallet->Balance();
        line.value = wallet->Value();
        if (const std::optional<TCoinQuote> quote =
                prices == TSummaryPrices::Market ? quoteOf(crypto) : std::nullopt) {
            line.hasMarketPrice = true;
            line.marketPrice = quote->price;
            line.marketValue = line.balance * line.marketPrice;
            line.profit = line.marketValue - line.value;
            line.priceReceived = quote->received;
            line.pricedate = quote->pricedate;
            line.priceSource = quote->source;
        }
        line.crypto_short = crypto.crypto_short;
        summary.totalValue += line.value;
        summary.totalMarketValue += line.marketValue;
        summary.totalProfit += line.profit;
        summary.lines.push_back(std::move(line));
    }
    return summary;
}

TWalletLots walletLots(const QString& pk) {
    TWalletLots result;
    const TWallet wallet = walletController->Load(pk);
    const TCrypto crypto = cryptoController->Load(wallet.wallet_crypto);
    result.lots = fifoController->ListWallet(pk);
    if (const std::optional<TCoinQuote> quote = quoteOf(crypto)) {
        result.hasMarketPrice = true;
        result.marketPrice = quote->price;
    }
    return result;
}

double lotMarketValue(const TFifo& lot, double marketPrice) {
    return lot.fifo_amount * marketPrice;
}

double lotProfit(const TFifo& lot, double marketPrice) {
    return lotMarketValue(lot, marketPrice) - lot.fifo_value;
}
