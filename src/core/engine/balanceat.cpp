/*
 * Works out what a wallet held at a given moment and whether a movement takes out more than that.
 * The balance comes from the stored history lines when they can be relied on for the question
 * asked, and otherwise from walking the stored movements through a small model of the holdings.
 * The overdraw check builds on that balance, leaving out the stored form of the movement it
 * examines.
 */
#include "balanceat.h"

#include "app/format.h"
#include "storage/stores.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace {

// Coins held per key, as the replay's lot queues hold them.
class THoldings {
public:
    explicit THoldings(TWalletController& wallets) {
        for (const auto& wallet : wallets.List()) {
            registered_.insert(wallet->wallet_pk);
        }
    }
    // Keys that are not registered fall together under the null key. A key seen for the first time
    // starts at 0.
    double& of(const QString& key) { return held_[registered_.count(key) != 0 ? key : QString()]; }

    void add(const QString& key, double amount) {
        if (amount > 0) {
            double& held = of(key);
            held = amountPrecision(held + amountPrecision(amount));
        }
    }
    // Takes up to `amount` coins and returns what was taken.
    double take(const QString& key, double amount) {
        double& held = of(key);
        // Written as negations so that a NaN amount also takes nothing.
        if (!(amount > 0) || !(held > 0)) {
            return 0;
        }
        // Never more than is held: asking for 12 from 9 takes 9 and leaves 0.
        const double taken = std::min(amount, held);
        held = amountPrecision(held - taken);
        return taken;
    }

private:
    std::unordered_set<QString> registered_;
    std::unordered_map<QString, double> held_;
};

} // namespace

namespace {

// The balance the replay's history line of that moment records, when the lines are those of the
// stored movements and the movement left out is none of those up to then: what reading every
// movement would give, without reading them.
std::optional<double> balanceFromLines(TStores& stores, const QString& pk, double until, int exceptMoveId) {
    TDatabaseConnector& db = stores.connector;
    if (!derivedRowsCurrency(db) || !stores.wallets.Exists(pk)) {
        return std::nullopt;
    }
    // Lines from that movement's moment onwards already include its effect, so they cannot answer
    // for a balance without it. A later movement, or one no longer stored, has no part in the
    // answer.
    if (exceptMoveId != 0) {
        const std::optional<TMovement> left = stores.movements.Find(exceptMoveId);
        if (left && !(sqlNumberPrecision(left->move_datetime) > until)) {
            return std::nullopt;
        }
    }
    // Several lines can share one date-time; the highest hist_id among those up to the moment is
    // the last written.
    const TResultSet line =
        db.openQuery(QStringLiteral("select hist_balance from walletshistory where hist_pk = ? "
                                    "and hist_datetime <= ? order by hist_id desc limit 1"),
                     {pk, until});
    // No line up to then means that the wallet had not moved yet, hence 0.
    return line.isEmpty() ? 0 : line.field(0).asFloat();
}

} // namespace

double walletBalanceAt(TStores& stores, const QString& pk, double dayCount, int exceptMoveId) {
    // Rounded the same way as the movements' times below, so that one at exactly this moment is
    // counted.
    const double until = sqlNumberPrecision(dayCount);
    if (const std::optional<double> fromLines = balanceFromLines(stores, pk, until, exceptMoveId)) {
        return *fromLines;
    }
    THoldings holdings(stores.wallets);
    // Since a wallet gives only what it holds, the result depends on the order in which the
    // movements are visited.
    stores.movements.ForEach([&](const TMovement& m) {
        if (m.move_id == exceptMoveId || sqlNumberPrecision(m.move_datetime) > until) {
            return;
        }
        const int code = m.TypeCode();
        if (TMovement::bringsCoins(code)) {
            holdings.add(m.move_wallet_input, m.move_input_cryptos);
        } else if (TMovement::disposes(code)) {
            holdings.take(m.move_wallet_output, m.move_output_cryptos);
        } else if (code == TMovement::Transfer) {
            // The fee goes first and can reduce what arrives: an origin with 10 coins, a fee of 1
            // and 12 to send passes on only 9.
            holdings.take(m.move_wallet_output, m.move_output_fee);
            // The destination receives what the origin could give.
            holdings.add(m.move_wallet_input, holdings.take(m.move_wallet_output, m.move_output_cryptos));
        }
    });
    return holdings.of(pk);
}

double coinsLeaving(const TMovement& movement) {
    if (movement.TypeCode() == TMovement::Transfer) {
        return movement.move_output_cryptos + movement.move_output_fee;
    }
    return TMovement::disposes(movement.TypeCode()) ? movement.move_output_cryptos : 0;
}

bool takesMoreThanHeld(const TMovement& movement, double held) {
    // Taking out exactly what is held is allowed: 5 from 5 gives false.
    return amountPrecision(coinsLeaving(movement)) > amountPrecision(held);
}

std::optional<TOverdraw> overdrawOf(TStores& stores, const TMovement& movement) {
    const double leaving = coinsLeaving(movement);
    if (!(leaving > 0)) {
        return std::nullopt;
    }
    // Passing the movement's own id keeps an edit from counting twice: with 10 coins held before
    // it, a sale of 4 changed to 9 is compared with 10, not with 6.
    const double held =
        walletBalanceAt(stores, movement.move_wallet_output, movement.move_datetime, movement.move_id);
    if (!takesMoreThanHeld(movement, held)) {
        return std::nullopt;
    }
    return TOverdraw{held, leaving};
}
