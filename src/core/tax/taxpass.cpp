#include "taxpass.h"

#include "app/datetime.h"
#include "app/format.h"
#include "savingsbase.h"
#include "storage/wallets.h"

#include <QCoreApplication>

#include <algorithm>

QString isoDate(double dayCount) {
    return dayCountToDateTime(dayCount).date().toString(Qt::ISODate);
}

void TTaxPass::run() {
    readRegistry();
    readMovements();
    closeYear();
    for (int y : years_) {
        snapshot(y);
    }
}

void TTaxPass::closeYear() {
    if (!openYear_) {
        return;
    }
    TWalletUnits& units = unitsAtEnd_[*openYear_];
    for (const auto& [key, wallet] : wallets) {
        units[key] = wallet.recorded;
    }
}

TWalletUnits TTaxPass::unitsAtEndOf(int year) const {
    const auto after = unitsAtEnd_.upper_bound(year);
    if (after == unitsAtEnd_.begin()) {
        TWalletUnits none;
        for (const auto& [key, wallet] : wallets) {
            none[key] = 0;
        }
        return none;
    }
    return std::prev(after)->second;
}

void TTaxPass::readRegistry() {
    for (const auto& c : stores_.cryptos.List()) {
        TCoin& coin = coins[c->crypto_id];
        coin.id = c->crypto_id;
        coin.symbol = c->crypto_short;
    }
    for (const auto& w : stores_.wallets.List()) {
        if (w->wallet_pk.isEmpty()) {
            continue;
        }
        TCoin& coin = coins[w->wallet_crypto];
        if (coin.symbol.isEmpty() && coin.id == 0) {
            coin.id = w->wallet_crypto;
            coin.symbol = QStringLiteral("#%1").arg(w->wallet_crypto); // not in the catalog
        }
        TWalletInfo info;
        info.key = w->wallet_pk;
        info.name = w->wallet_name;
        info.coin = &coin;
        if (settings_.scope == TTaxScope::Global) {
            if (coin.queues.empty()) {
                coin.queues.push_back(&globalQueues_[coin.id]);
            }
            info.queue = coin.queues.front();
        } else {
            info.queue = &walletQueues_[w->wallet_pk];
            coin.queues.push_back(info.queue);
        }
        wallets.emplace(w->wallet_pk, info);
    }
}

void TTaxPass::readMovements() {
    std::vector<TMovement> instant;
    const auto flush = [this, &instant] {
        std::sort(instant.begin(), instant.end(),
                  [](const TMovement& a, const TMovement& b) { return a.move_id < b.move_id; });
        for (const TMovement& m : instant) {
            apply(m);
        }
        instant.clear();
    };
    stores_.movements.ForEach([&](const TMovement& m) {
        if (!instant.empty() && instant.front().move_datetime != m.move_datetime) {
            flush();
        }
        instant.push_back(m);
    });
    flush();
}

void TTaxPass::apply(const TMovement& m) {
    year_ = yearOf_(m.move_datetime);
    if (openYear_ != year_) {
        closeYear();
        openYear_ = year_;
    }
    // The pools of the years asked for are taken when their last movement has passed.
    while (!pendingSnapshots_.empty() && *pendingSnapshots_.begin() < year_) {
        snapshot(*pendingSnapshots_.begin());
    }
    move_ = &m;
    // an income is a purchase at its value, the other disposals are sales
    const int code = m.TypeCode();
    if (TMovement::bringsCoins(code)) {
        buy(m);
    } else if (TMovement::disposes(code)) {
        sell(m);
    } else if (code == TMovement::Transfer) {
        transfer(m);
    }
}

template <typename TText> void TTaxPass::warn(const char* code, const TText& text) {
    if (detailed()) {
        const TTaxSentence sentence = text();
        warnings[year_].push_back(
            {true, move_->move_datetime, move_->move_id, QLatin1String(code), sentence.english(), sentence});
    }
}

TWalletInfo* TTaxPass::registered(const QString& key) {
    if (key.isEmpty()) {
        return nullptr;
    }
    const auto found = wallets.find(key);
    return found == wallets.end() ? nullptr : &found->second;
}

TLot TTaxPass::newLot(double lotUnits, double price, double commission, bool zeroCost) {
    return TLot{lotUnits, price, commission, move_->move_datetime, ++seq_, move_->move_id, zeroCost};
}

QString TTaxPass::acquisitionDates(const TTaken& taken, bool missing) {
    QStringList dates;
    for (const TLot& part : taken.parts) {
        const QString date = isoDate(part.acquired);
        if (dates.isEmpty() || dates.back() != date) {
            dates << date;
        }
    }
    if (missing) {
        dates << QStringLiteral("?");
    }
    return dates.isEmpty() ? QStringLiteral("none") : dates.join(QLatin1Char(','));
}

void TTaxPass::shortfallWarning(const TTaken& taken, const TWalletInfo& wallet, TTaking what) {
    if (taken.shortfall <= 0) {
        return;
    }
    // What took the units, and where the view looked for them: across the coin's wallets, or
    // in the one wallet.
    static const char* const sources[3][2] = {
        {QT_TRANSLATE_NOOP(
             "TaxView", "The sale takes %1 %2 more than the view holds across all %2 wallets: the missing "
                        "units count at cost 0. Look for a purchase or an incoming transfer that is missing "
                        "or dated later."),
         QT_TRANSLATE_NOOP(
             "TaxView", "The sale takes %1 %2 more than the view holds in the wallet \"%3\": the missing "
                        "units count at cost 0. Look for a purchase or an incoming transfer that is missing "
                        "or dated later.")},
        {QT_TRANSLATE_NOOP(
             "TaxView", "The transfer takes %1 %2 more than the view holds across all %2 wallets: the "
                        "missing units count at cost 0. Look for a purchase or an incoming transfer that is "
                        "missing or dated later."),
         QT_TRANSLATE_NOOP(
             "TaxView", "The transfer takes %1 %2 more than the view holds in the wallet \"%3\": the "
                        "missing units count at cost 0. Look for a purchase or an incoming transfer that is "
                        "missing or dated later.")},
        {QT_TRANSLATE_NOOP(
             "TaxView", "The network fee takes %1 %2 more than the view holds across all %2 wallets: the "
                        "missing units count at cost 0. Look for a purchase or an incoming transfer that is "
                        "missing or dated later."),
         QT_TRANSLATE_NOOP(
             "TaxView", "The network fee takes %1 %2 more than the view holds in the wallet \"%3\": the "
                        "missing units count at cost 0. Look for a purchase or an incoming transfer that is "
                        "missing or dated later.")},
    };
    warn("SHORTFALL", [&] {
        const bool global = settings_.scope == TTaxScope::Global;
        return TTaxSentence{sources[static_cast<int>(what)][global ? 0 : 1],
                            {TTaxFigure::units(taken.shortfall), TTaxFigure::of(wallet.coin->symbol),
                             TTaxFigure::of(wallet.key)}};
    });
}

TTaxDisposal TTaxPass::disposal(bool fee, const TWalletInfo& wallet, double disposalUnits,
                                const TTaken& taken) {
    TTaxDisposal d;
    d.fee = fee;
    d.datetime = move_->move_datetime;
    d.moveId = move_->move_id;
    d.year = year_;
    d.coin = wallet.coin->id;
    d.symbol = wallet.coin->symbol;
    d.wallet = wallet.key;
    d.units = disposalUnits;
    d.shortfall = fee ? 0 : taken.shortfall; // a fee row counts only the units taken
    d.pricePart = taken.price();
    d.acqFees = cents(taken.commission());
    d.acqValue = cents(taken.price() + taken.commission());
    if (detailed()) {
        for (const TLot& part : taken.parts) {
            if (d.lotMoves.empty() || d.lotMoves.back() != part.moveId) {
                d.lotMoves.push_back(part.moveId);
            }
        }
        d.acqDates = acquisitionDates(taken, d.shortfall > 0);
    }
    return d;
}

void TTaxPass::moveRow(bool in, const TWalletInfo& wallet, double rowUnits, double cost, double zeroCostUnits,
                       TTaxMoveReason reason, const QString& key) {
    if (!detailed()) {
        return;
    }
    moved.push_back(TTaxMovedRow{in, move_->move_datetime, move_->move_id, year_, wallet.coin->symbol,
                                 wallet.key, rowUnits, cents(cost), zeroCostUnits, reason, key,
                                 taxReasonText(reason, key)});
}

void TTaxPass::buy(const TMovement& m) {
    TWalletInfo* wallet = registered(m.move_wallet_input);
    if (wallet == nullptr) {
        warn("UNREG_BUY", [&] {
            return TTaxSentence{
                QT_TRANSLATE_NOOP("TaxView",
                                  "Purchase into \"%1\", which is not a registered wallet: the view "
                                  "leaves it out. Register the wallet if the coins are yours."),
                {TTaxFigure::of(m.move_wallet_input)}};
        });
        return;
    }
    // An income's lot costs exactly its value: it carries no commission.
    const int code = m.TypeCode();
    const double commission = code == TMovement::Buy ? m.move_comision_buy : 0;
    if (m.move_input_cryptos > 0) {
        wallet->recorded += m.move_input_cryptos;
        wallet->queue->insert(newLot(m.move_input_cryptos, m.move_cefi_output, commission, false));
        if (code != TMovement::Buy) {
            const bool savings = code == TMovement::SavingsIncome;
            const double value = cents(m.move_cefi_output);
            (savings ? incomeSavings : incomeGeneral)[year_] += value;
            if (detailed()) {
                incomes.push_back({m.move_datetime, m.move_id, year_, wallet->coin->symbol, wallet->key,
                                   m.move_input_cryptos, value,
                                   savings ? TTaxIncomeBase::Savings : TTaxIncomeBase::General});
            }
        }
        if (m.move_cefi_output == 0 && commission == 0 && m.move_wallet_input.startsWith(kOutsidePrefix)) {
            warn("COST_UNKNOWN", [&] {
                return TTaxSentence{
                    QT_TRANSLATE_NOOP(
                        "TaxView", "%1 units came in from outside with no known cost and count as bought for "
                                   "0.00 €: their whole value is gain when they are sold. Give their cost in "
                                   "the purchase into \"%2\"."),
                    {TTaxFigure::units(m.move_input_cryptos), TTaxFigure::of(m.move_wallet_input)}};
            });
        }
        wallet->coin->lastPrice = m.move_cefi_output / m.move_input_cryptos;
        wallet->coin->buys.emplace_back(m.move_datetime, m.move_id);
    } else if (m.move_cefi_output != 0 || commission != 0) {
        warn("ZERO_UNITS_BUY", [&] {
            if (code != TMovement::Buy) {
                return TTaxSentence{
                    QT_TRANSLATE_NOOP("TaxView", "Income of %1 units valued at %2 €: no lot is created and "
                                                 "no income is counted. Enter the units received."),
                    {TTaxFigure::units(m.move_input_cryptos), TTaxFigure::money(m.move_cefi_output)}};
            }
            return TTaxSentence{
                QT_TRANSLATE_NOOP("TaxView",
                                  "Purchase of %1 units for %2 € (commission %3 €): no lot is "
                                  "created, so this money is nobody's cost. Enter the units bought."),
                {TTaxFigure::units(m.move_input_cryptos), TTaxFigure::money(m.move_cefi_output),
                 TTaxFigure::money(commission)}};
        });
    }
}

void TTaxPass::sell(const TMovement& m) {
    TWalletInfo* wallet = registered(m.move_wallet_output);
    if (wallet == nullptr) {
        warn("UNREG_SALE", [&] {
            return TTaxSentence{
                QT_TRANSLATE_NOOP("TaxView", "Sale from \"%1\", which is not a registered wallet: the view "
                                             "leaves it out. Register the wallet if the sale is yours."),
                {TTaxFigure::of(m.move_wallet_output)}};
        });
        return;
    }
    const double sold = m.move_output_cryptos > 0 ? m.move_output_cryptos : 0;
    wallet->recorded -= sold;
    const TTaken taken = wallet->queue->consume(sold);
    TTaxDisposal d = disposal(false, *wallet, sold, taken);
    const int code = m.TypeCode();
    d.consideration = code == TMovement::Swap      ? TTaxConsideration::VirtualCurrency
                      : code == TMovement::Payment ? TTaxConsideration::Goods
                                                   : TTaxConsideration::Money;
    d.saleFee = cents(m.move_comision_shell);
    d.transmValue = cents(m.move_cefi_input - m.move_comision_shell);
    d.gain = cents(d.transmValue - d.acqValue);
    disposals.push_back(std::move(d));
    if (!(sold > 0)) {
        warn("ZERO_UNITS_SALE", [&] {
            return TTaxSentence{
                QT_TRANSLATE_NOOP("TaxView", "Sale of %1 units for %2 €: the money counts as a "
                                             "gain with no acquisition value. Enter the units sold."),
                {TTaxFigure::units(m.move_output_cryptos), TTaxFigure::money(m.move_cefi_input)}};
        });
    }
    if (taken.shortfall > 0) {
        shortfallWarning(taken, *wallet, TTaking::Sale);
    }
    if (taken.zeroCost()) {
        warn("ZERO_COST_LOTS", [&] {
            return TTaxSentence{
                QT_TRANSLATE_NOOP("TaxView", "The sale takes units that entered at cost 0 because nothing "
                                             "showed where they came from: their cost counts as 0. Record "
                                             "how they were acquired."),
                {}};
        });
    }
    if (sold > 0) {
        wallet->coin->lastPrice = m.move_cefi_input / sold;
    }
}

void TTaxPass::transfer(const TMovement& m) {
    TWalletInfo* origin = registered(m.move_wallet_output);
    TWalletInfo* destination = registered(m.move_wallet_input);
    const double sent = m.move_output_cryptos;

    // The holdings count what the movements say, whatever the queues can cover.
    if (origin != nullptr) {
        origin->recorded -= (sent > 0 ? sent : 0) + (m.move_output_fee > 0 ? m.move_output_fee : 0);
    }
    if (destination != nullptr && sent > 0) {
        destination->recorded += sent;
    }

    if (origin != nullptr && m.move_output_fee > 0) {
        networkFee(m, *origin);
    }
    if ((origin != nullptr || destination != nullptr) &&
        std::abs(m.move_input_cryptos - sent) > unitEpsilon) {
        warn("INPUT_DIFFERS", [&] {
            return TTaxSentence{QT_TRANSLATE_NOOP("TaxView",
                                                  "The transfer sends %1 and receives %2: the view moves "
                                                  "the %1 sent. Correct the amounts if one of them is "
                                                  "wrong."),
                                {TTaxFigure::units(sent), TTaxFigure::units(m.move_input_cryptos)}};
        });
    }
    if (!(sent > 0) || (origin == nullptr && destination == nullptr)) {
        return;
    }
    if (origin != nullptr && destination != nullptr && origin->coin == destination->coin) {
        if (settings_.scope == TTaxScope::Wallet) {
            const TTaken taken = origin->queue->consume(sent);
            shortfallWarning(taken, *origin, TTaking::Transfer);
            for (const TLot& part : taken.parts) {
                destination->queue->insert(part);
            }
        }
        return;
    }
    if (origin != nullptr) {
        const TTaken taken = origin->queue->consume(sent);
        shortfallWarning(taken, *origin, TTaking::Transfer);
        for (const TLot& part : taken.parts) {
            origin->coin->parked.insert(part);
        }
        const double cost = taken.price() + taken.commission();
        if (destination == nullptr) {
            moveRow(false, *origin, taken.units(), cost, 0, TTaxMoveReason::ToUnregistered,
                    m.move_wallet_input);
            warn("TO_UNREG", [&] {
                return TTaxSentence{
                    QT_TRANSLATE_NOOP(
                        "TaxView",
                        "%1 %2 go to \"%3\", which is not a registered wallet: they leave the books "
                        "with their cost, no disposal, and come back with it if they return. If "
                        "they were sold or given away, record that instead."),
                    {TTaxFigure::units(taken.units()), TTaxFigure::of(origin->coin->symbol),
                     TTaxFigure::of(m.move_wallet_input)}};
            });
        } else {
            moveRow(false, *origin, taken.units(), cost, 0, TTaxMoveReason::ToOtherCoin, m.move_wallet_input);
            warn("CROSS_COIN", [&] {
                return TTaxSentence{
                    QT_TRANSLATE_NOOP(
                        "TaxView",
                        "The transfer goes from a %1 wallet to \"%2\", a %3 wallet: the %1 leave "
                        "the books with their cost and the %3 arrive at cost 0. Record a swap as a "
                        "sale and a purchase."),
                    {TTaxFigure::of(origin->coin->symbol), TTaxFigure::of(m.move_wallet_input),
                     TTaxFigure::of(destination->coin->symbol)}};
            });
        }
    }
    if (destination != nullptr) {
        TTaken back = destination->coin->parked.consume(sent);
        double cost = back.price() + back.commission();
        double zeroUnits = 0;
        if (back.shortfall > 0) {
            zeroUnits = back.shortfall;
            back.parts.push_back(newLot(back.shortfall, 0, 0, true));
            warn("ZERO_COST_IN", [&] {
                return TTaxSentence{
                    QT_TRANSLATE_NOOP(
                        "TaxView", "%1 %2 arrive from \"%3\" with no known cost: they enter at cost 0, "
                                   "acquired now. Record their purchase (or the transfer that took them out) "
                                   "if there was one."),
                    {TTaxFigure::units(zeroUnits), TTaxFigure::of(destination->coin->symbol),
                     TTaxFigure::of(m.move_wallet_output)}};
            });
        }
        for (const TLot& part : back.parts) {
            destination->queue->insert(part);
        }
        const bool otherCoin = origin != nullptr && origin->coin != destination->coin;
        moveRow(true, *destination, sent, cost, zeroUnits,
                otherCoin ? TTaxMoveReason::FromOtherCoin : TTaxMoveReason::FromUnregistered,
                m.move_wallet_output);
    }
}

void TTaxPass::networkFee(const TMovement& m, const TWalletInfo& origin) {
    const TTaken taken = origin.queue->consume(m.move_output_fee);
    shortfallWarning(taken, origin, TTaking::NetworkFee);
    const double takenUnits = taken.units();
    if (settings_.fees == TTaxFees::Dispose && takenUnits > 0) {
        if (origin.coin->lastPrice) {
            TTaxDisposal d = disposal(true, origin, takenUnits, taken);
            d.consideration = TTaxConsideration::Goods;
            d.transmValue = cents(takenUnits * *origin.coin->lastPrice);
            d.gain = cents(d.transmValue - d.acqValue);
            disposals.push_back(std::move(d));
            return;
        }
        warn("NO_PRICE_FEE", [&] {
            return TTaxSentence{
                QT_TRANSLATE_NOOP(
                    "TaxView",
                    "The network fee of %1 %2 cannot be valued: no earlier purchase or sale gives a "
                    "price. It leaves the books at its cost, with no gain or loss."),
                {TTaxFigure::units(m.move_output_fee), TTaxFigure::of(origin.coin->symbol)}};
        });
    }
    if (!taken.parts.empty()) {
        moveRow(false, origin, takenUnits, taken.price() + taken.commission(), 0, TTaxMoveReason::NetworkFee);
    }
}

void TTaxPass::snapshot(int y) {
    if (pools.count(y) != 0) {
        return;
    }
    pendingSnapshots_.erase(y);
    std::vector<TTaxPool>& out = pools[y];
    for (const auto& [id, coin] : coins) {
        TTaxPool pool;
        pool.symbol = coin.symbol;
        double cost = 0;
        for (const TQueue* q : coin.queues) {
            q->addTo(pool.units, cost);
        }
        double parkedCost = 0;
        coin.parked.addTo(pool.parked, parkedCost);
        pool.cost = cents(cost);
        pool.parkedCost = cents(parkedCost);
        if (std::abs(pool.units) > unitEpsilon || std::abs(pool.parked) > unitEpsilon) {
            out.push_back(pool);
        }
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const TTaxPool& a, const TTaxPool& b) { return a.symbol < b.symbol; });
}
