#include "walletsummary.h"

#include "prices/marketprices.h"
#include "settings/config.h"
#include "storage/stores.h"

namespace {

// The price of one coin that holdings are valued at: none while market prices are off, for a
// coin that takes none, or when none was ever had for it (no price received and none stored
// in its row).
std::optional<TCoinQuote> quoteOf(TDatabaseConnector& db, const TCrypto& crypto) {
    if (!getConfig().useMarketSync() || !crypto.crypto_usesync) {
        return std::nullopt;
    }
    TCoinQuote quote = CoinQuote(db, crypto);
    if (!quote.received && quote.price == 0) {
        return std::nullopt;
    }
    return quote;
}

} // namespace

bool TWalletSummaryLine::priceStale(double now) const {
    if (!hasMarketPrice) {
        return false;
    }
    TCoinQuote quote;
    quote.price = marketPrice;
    quote.received = priceReceived;
    quote.pricedate = pricedate;
    quote.source = priceSource;
    return quote.stale(now);
}

void TWalletSummary::addUpTotals() {
    totalValue = 0;
    totalMarketValue = 0;
    totalProfit = 0;
    for (const TWalletSummaryLine& line : lines) {
        totalValue += line.value;
        totalMarketValue += line.marketValue;
        totalProfit += line.profit;
    }
}

TWalletSummary walletSummary(TStores& stores, TSummaryPrices prices,
                             const std::function<bool(const TWallet&)>& include) {
    TWalletSummary summary;
    TWalletList wallets = stores.wallets.List();
    for (const auto& wallet : wallets) {
        if (include && !include(*wallet)) {
            continue;
        }
        const TCrypto crypto = stores.cryptos.Load(wallet->wallet_crypto);
        TWalletSummaryLine line;
        line.wallet_pk = wallet->wallet_pk;
        line.wallet_name = wallet->wallet_name;
        const TLotSums sums = stores.fifo.Sums(wallet->wallet_pk);
        line.balance = sums.balance;
        line.value = sums.value;
        if (const std::optional<TCoinQuote> quote =
                prices == TSummaryPrices::Market ? quoteOf(stores.connector, crypto) : std::nullopt) {
            line.hasMarketPrice = true;
            line.marketPrice = quote->price;
            line.marketValue = line.balance * line.marketPrice;
            line.profit = line.marketValue - line.value;
            line.priceReceived = quote->received;
            line.pricedate = quote->pricedate;
            line.priceSource = quote->source;
        }
        line.crypto_short = crypto.crypto_short;
        summary.lines.push_back(std::move(line));
    }
    summary.addUpTotals();
    return summary;
}

TWalletLots walletLots(TStores& stores, const QString& pk) {
    TWalletLots result;
    const TWallet wallet = stores.wallets.Load(pk);
    const TCrypto crypto = stores.cryptos.Load(wallet.wallet_crypto);
    result.lots = stores.fifo.ListWallet(pk);
    if (const std::optional<TCoinQuote> quote = quoteOf(stores.connector, crypto)) {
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
