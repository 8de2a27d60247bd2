#pragma once

#include "app/datetime.h"
#include "storage/stores.h"

#include <QDateTime>
#include <QString>

// Small builders of stored records for the tax view's tests.
namespace taxfixture {

inline double at(int y, int m, int d, int h = 12, int mi = 0, int s = 0) {
    return dateTimeToDayCount(QDateTime(QDate(y, m, d), QTime(h, mi, s)));
}

inline void wallet(TStores& stores, const QString& pk, int crypto, const QString& name = QString()) {
    TWallet w;
    w.wallet_pk = pk;
    w.wallet_name = name.isEmpty() ? pk : name;
    w.wallet_crypto = crypto;
    stores.wallets.Save(w);
}

inline int buy(TStores& stores, double when, const QString& to, double coins, double money, double commission,
               int id = 0) {
    TMovement m;
    m.move_id = id;
    m.move_type = TMovement::Buy;
    m.move_datetime = when;
    m.move_wallet_input = to;
    m.move_input_cryptos = coins;
    m.move_cefi_output = money;
    m.move_comision_buy = commission;
    stores.movements.Save(m);
    return m.move_id;
}

// Coins received as income (code 3 or 4): a lot at their value, like a purchase.
inline int income(TStores& stores, double when, const QString& to, double coins, double value,
                  int code = TMovement::SavingsIncome, int id = 0) {
    TMovement m;
    m.move_id = id;
    m.move_type = code;
    m.move_datetime = when;
    m.move_wallet_input = to;
    m.move_input_cryptos = coins;
    m.move_cefi_output = value;
    stores.movements.Save(m);
    return m.move_id;
}

inline int transfer(TStores& stores, double when, const QString& from, const QString& to, double coins,
                    double fee, int id = 0) {
    TMovement m;
    m.move_id = id;
    m.move_type = TMovement::Transfer;
    m.move_datetime = when;
    m.move_wallet_output = from;
    m.move_wallet_input = to;
    m.move_output_cryptos = coins;
    m.move_input_cryptos = coins;
    m.move_output_fee = fee;
    stores.movements.Save(m);
    return m.move_id;
}

inline int sell(TStores& stores, double when, const QString& from, double coins, double money,
                double commission, int id = 0, int code = TMovement::Sell) {
    TMovement m;
    m.move_id = id;
    m.move_type = code;
    m.move_datetime = when;
    m.move_wallet_output = from;
    m.move_output_cryptos = coins;
    m.move_cefi_input = money;
    m.move_comision_shell = commission;
    stores.movements.Save(m);
    return m.move_id;
}

// The worked example of the tax view: one coin (BTC, id 1), wallets A and B.
inline void workedExample(TStores& stores) {
    wallet(stores, QStringLiteral("A"), 1, QStringLiteral("Exchange A"));
    wallet(stores, QStringLiteral("B"), 1, QStringLiteral("Exchange B"));
    buy(stores, at(2024, 1, 10), QStringLiteral("A"), 1, 30000, 30);
    buy(stores, at(2024, 2, 15), QStringLiteral("B"), 0.5, 20000, 20);
    buy(stores, at(2024, 3, 20), QStringLiteral("A"), 1, 50000, 50);
    transfer(stores, at(2024, 5, 10), QStringLiteral("A"), QStringLiteral("B"), 0.5, 0.0004);
    sell(stores, at(2024, 11, 15), QStringLiteral("B"), 0.8, 72000, 72);
    sell(stores, at(2025, 6, 1), QStringLiteral("A"), 1, 95000, 95);
}

// Worked example 2 of the tax view: wallet A of BTC (id 1), wallet E of ETH (id 3), 2025.
// An income for the savings base, a swap of BTC for ETH and a payment in BTC.
inline void workedExample2(TStores& stores) {
    wallet(stores, QStringLiteral("A"), 1, QStringLiteral("Exchange A"));
    wallet(stores, QStringLiteral("E"), 3, QStringLiteral("Exchange E"));
    buy(stores, at(2025, 1, 10), QStringLiteral("A"), 1, 40000, 0);
    income(stores, at(2025, 2, 1), QStringLiteral("A"), 0.01, 900);
    sell(stores, at(2025, 7, 1), QStringLiteral("A"), 0.5, 30000, 0, 0, TMovement::Swap);
    buy(stores, at(2025, 7, 1), QStringLiteral("E"), 10, 30000, 0);
    sell(stores, at(2025, 9, 1), QStringLiteral("A"), 0.01, 700, 0, 0, TMovement::Payment);
}

} // namespace taxfixture
