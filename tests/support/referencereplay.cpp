#include "referencereplay.h"

#include "app/events.h"
#include "app/format.h"
#include "settings/config.h"
#include "storage/movements.h"

namespace {

// The history lines' texts written out plainly, as a second statement of what the replay's
// appenders (engine/descriptions.h) build in place.
QString buyDescription(const TMovement& m) {
    return QStringLiteral("Buy ") + formatAmount(m.move_input_cryptos) + QStringLiteral(" coins by ") +
           formatAmount(m.move_cefi_output) + currencySymbol();
}

QString feeDescription(const TMovement& m) {
    return QStringLiteral("Pay Fee ") + formatAmount(m.move_output_fee);
}

QString sendDescription(const TMovement& m) {
    return QStringLiteral("Send ") + formatAmount(m.move_output_cryptos) + QStringLiteral(" to ") +
           m.move_wallet_input;
}

QString inputDescription(const TMovement& m) {
    return QStringLiteral("Input ") + formatAmount(m.move_input_cryptos) + QStringLiteral(" from ") +
           m.move_wallet_output;
}

QString incomeDescription(const TMovement& m) {
    const QString kind = m.TypeCode() == TMovement::SavingsIncome ? QStringLiteral("Income ")
                                                                  : QStringLiteral("Income (general base) ");
    return kind + formatAmount(m.move_input_cryptos) + QStringLiteral(" coins worth ") +
           formatAmount(m.move_cefi_output) + currencySymbol();
}

QString sellDescription(const TMovement& m, double soldValue, double profit) {
    const QString c = currencySymbol();
    const QString verb = m.TypeCode() == TMovement::Swap      ? QStringLiteral("Swap ")
                         : m.TypeCode() == TMovement::Payment ? QStringLiteral("Pay with ")
                                                              : QStringLiteral("Shell ");
    return verb + formatAmount(m.move_output_cryptos) + QStringLiteral(" (value: ") + formatMoney(soldValue) +
           c + QStringLiteral(") for ") + formatAmount(m.move_cefi_input) + c + QStringLiteral(" (Profit: ") +
           formatMoney(profit) + c + QStringLiteral("), Fee: ") + formatMoney(m.move_comision_shell) +
           QStringLiteral(" ") + c;
}

void writeLine(TRefWallet& wallet, const TMovement& m, THistoryLine line) {
    line.hist_pk = wallet.wallet_pk;
    line.hist_datetime = m.move_datetime;
    line.hist_concept = m.move_concept;
    line.hist_moveid = m.move_id;
    line.hist_balance = wallet.Balance();
    line.hist_value = wallet.Value();
    SaveHistoryLine(wallet.stores(), line);
}

} // namespace

TRefWallet TRefWallet::load(TStores& stores, const QString& key) {
    return TRefWallet(stores, stores.wallets.Load(key).wallet_pk);
}

double TRefWallet::Balance() {
    if (!sums_loaded) {
        LoadSums();
    }
    return balance;
}

double TRefWallet::Value() {
    if (!sums_loaded) {
        LoadSums();
    }
    return value;
}

void TRefWallet::LoadSums() {
    sums_loaded = true;
    // the lots this replay has just stored, row by row as they read back
    balance = value = buyfee = 0;
    for (const auto& lot : stores_->fifo.ListWallet(wallet_pk)) {
        balance += lot->fifo_amount;
        value += lot->fifo_value;
        buyfee += lot->fifo_buyfee;
    }
}

void ApplyBuy(TStores& stores, const TMovement& m) {
    const bool income = m.TypeCode() != TMovement::Buy;
    const double buyfee = income ? 0 : m.move_comision_buy;
    TRefWallet wallet = TRefWallet::load(stores, m.move_wallet_input);
    AddLot(wallet, m.move_input_cryptos, m.move_cefi_output, buyfee);
    THistoryLine line;
    line.hist_description = income ? incomeDescription(m) : buyDescription(m);
    line.hist_import = m.move_input_cryptos;
    line.hist_importvalue = m.move_cefi_output;
    line.hist_importbuyfee = buyfee;
    writeLine(wallet, m, std::move(line));
}

void ApplyTransfer(TStores& stores, const TMovement& m) {
    TRefWallet origin = TRefWallet::load(stores, m.move_wallet_output);
    ConsumeLots(origin, m.move_output_fee);
    THistoryLine fee;
    fee.hist_description = feeDescription(m);
    fee.hist_import = -m.move_output_fee;
    writeLine(origin, m, std::move(fee));

    const TFifoMovement sent = ConsumeLots(origin, m.move_output_cryptos);
    THistoryLine send;
    send.hist_description = sendDescription(m);
    send.hist_import = -m.move_output_cryptos;
    writeLine(origin, m, std::move(send));

    TRefWallet destination = TRefWallet::load(stores, m.move_wallet_input);
    AddFifoMovement(destination, &sent);
    THistoryLine input;
    input.hist_description = inputDescription(m);
    input.hist_import = sent.amount;
    input.hist_importvalue = sent.value;
    input.hist_importbuyfee = sent.buyfee;
    writeLine(destination, m, std::move(input));
}

void ApplySell(TStores& stores, const TMovement& m) {
    TRefWallet wallet = TRefWallet::load(stores, m.move_wallet_output);
    const TFifoMovement sold = ConsumeLots(wallet, m.move_output_cryptos);
    const double profit = m.move_cefi_input - sold.value;
    THistoryLine line;
    line.hist_description = sellDescription(m, sold.value, profit);
    line.hist_profit = profit;
    line.hist_import = -m.move_output_cryptos;
    line.hist_importvalue = sold.value;
    line.hist_importbuyfee = sold.buyfee;
    line.hist_importshellfee = m.move_comision_shell;
    line.hist_shellprice = m.move_cefi_input;
    writeLine(wallet, m, std::move(line));
}

void RecomputeBalancesByStatements(TStores& stores) {
    TWalletList wallets = stores.wallets.List();
    for (const auto& wallet : wallets) {
        DeleteLots(stores, *wallet);
        stores.history.DeleteWallet(wallet->wallet_pk);
    }
    stores.fifo.DeleteAll();
    // one query for the ordered ids, then one per movement
    TMovementList movements;
    TResultSet ids =
        stores.connector.openQuery(QStringLiteral(R"(select move_id from "moves" order by move_datetime)"));
    for (; !ids.eof(); ids.next()) {
        movements.Add(stores.movements.Load(static_cast<int>(ids.field(0).asInteger())));
    }
    for (const auto& m : movements) {
        processPendingEvents();
        if (TMovement::bringsCoins(m->TypeCode())) {
            ApplyBuy(stores, *m);
        } else if (TMovement::disposes(m->TypeCode())) {
            ApplySell(stores, *m);
        } else if (m->TypeCode() == TMovement::Transfer) {
            ApplyTransfer(stores, *m);
        }
    }
}
