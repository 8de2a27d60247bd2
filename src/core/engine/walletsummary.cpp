#include "walletsummary.h"

#include "app/services.h"
#include "settings/config.h"

#include <unordered_map>

namespace {

// The price of one coin that holdings are valued at: none while market prices are off, for a
// coin that takes none, or when no price was ever had (a failed request leaves 0 and turns
// the record's flag off). Refreshes the coin's price first when it is due.
std::optional<double> marketPriceOf(TCrypto& crypto) {
    if (!getConfig().useMarketSync() || !crypto.crypto_usesync) {
        return std::nullopt;
    }
    const double price = crypto.MarketPrice();
    if (!crypto.crypto_usesync || !(crypto.crypto_updatedate > 0) || price == 0) {
        return std::nullopt;
    }
    return price;
}

} // namespace

TWalletSummary walletSummary(TSummaryPrices prices, const std::function<bool(const TWallet&)>& include) {
    TWalletSummary summary;
    TWalletList wallets = walletController->List();
    // Each coin is read and priced once, so that its wallets all show the same price or none.
    std::unordered_map<int, std::pair<TCrypto, std::optional<double>>> coins;
    for (const auto& wallet : wallets) {
        if (include && !include(*wallet)) {
            continue;
        }
        auto found = coins.find(wallet->wallet_crypto);
        if (found == coins.end()) {
            TCrypto crypto = cryptoController->Load(wallet->wallet_crypto);
            std::optional<double> price;
            if (prices == TSummaryPrices::Market) {
                price = marketPriceOf(crypto);
            }
            found = coins.emplace(wallet->wallet_crypto, std::make_pair(std::move(crypto), price)).first;
        }
        const auto& [crypto, price] = found->second;
        TWalletSummaryLine line;
        line.wallet_pk = wallet->wallet_pk;
        line.wallet_name = wallet->wallet_name;
        line.balance = wallet->Balance();
        line.value = wallet->Value();
        if (price) {
            line.hasMarketPrice = true;
            line.marketPrice = *price;
            line.marketValue = line.balance * line.marketPrice;
            line.profit = line.marketValue - line.value;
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
    TCrypto crypto = cryptoController->Load(wallet.wallet_crypto);
    result.lots = fifoController->ListWallet(pk);
    const std::optional<double> price = marketPriceOf(crypto);
    result.hasMarketPrice = price.has_value();
    result.marketPrice = price.value_or(0);
    return result;
}

double lotMarketValue(const TFifo& lot, double marketPrice) {
    return lot.fifo_amount * marketPrice;
}

double lotProfit(const TFifo& lot, double marketPrice) {
    return lotMarketValue(lot, marketPrice) - lot.fifo_value;
}
