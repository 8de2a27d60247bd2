#include "walletsummary.h"

#include "app/services.h"

TWalletSummary walletSummary(TSummaryPrices prices, const std::function<bool(const TWallet&)>& include) {
    TWalletSummary summary;
    TWalletList wallets = walletController->List();
    for (const auto& wallet : wallets) {
        if (include && !include(*wallet)) {
            continue;
        }
        TCrypto crypto = cryptoController->Load(wallet->wallet_crypto);
        TWalletSummaryLine line;
        line.wallet_pk = wallet->wallet_pk;
        line.wallet_name = wallet->wallet_name;
        line.balance = wallet->Balance();
        line.value = wallet->Value();
        if (prices == TSummaryPrices::Market) {
            // A failed request turns the record's flag off: the coin has no price this time.
            crypto.RefreshMarketPrice();
            if (crypto.crypto_usesync) {
                line.hasMarketPrice = true;
                line.marketPrice = crypto.MarketPrice();
                line.marketValue = line.balance * line.marketPrice;
                line.profit = line.marketValue - line.value;
            }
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
    result.marketPrice = crypto.MarketPrice();
    return result;
}

double lotMarketValue(const TFifo& lot, double marketPrice) {
    return lot.fifo_amount * marketPrice;
}

double lotProfit(const TFifo& lot, double marketPrice) {
    return lotMarketValue(lot, marketPrice) - lot.fifo_value;
}
