// The stored lot and history operations of the reference replay.
#include "referencereplay.h"

#include "app/format.h"

void AddLot(TRefWallet& wallet, double amount, double lotValue, double lotBuyfee) {
    if (!(amount > 0)) {
        return;
    }
    TFifoList lots = wallet.stores().fifo.ListWallet(wallet.wallet_pk);
    TFifo lot;
    lot.fifo_pk = wallet.wallet_pk;
    lot.fifo_amount = amount;
    lot.fifo_value = lotValue;
    lot.fifo_buyfee = lotBuyfee;
    lots.Add(std::move(lot));
    SaveLots(wallet.stores(), lots);
    wallet.value += lotValue;
    wallet.balance += amount;
    wallet.buyfee += lotBuyfee;
}

void AddFifoMovement(TRefWallet& wallet, const TFifoMovement* movement) {
    if (movement != nullptr) {
        AddLot(wallet, movement->amount, movement->value, movement->buyfee);
    }
}

TFifoMovement ConsumeLots(TRefWallet& wallet, double amount) {
    TFifoMovement taken;
    if (!(amount > 0)) {
        return taken;
    }
    double r = amount;
    TFifoList lots = wallet.stores().fifo.ListWallet(wallet.wallet_pk);
    for (const auto& lot : lots) {
        if (!(r > 0)) {
            break;
        }
        const double a = lot->fifo_amount;
        if (a > r) {
            const double s = r / a;
            taken.value += s * lot->fifo_value;
            taken.buyfee += s * lot->fifo_buyfee;
            taken.amount += r;
            lot->fifo_value -= s * lot->fifo_value;
            lot->fifo_buyfee -= s * lot->fifo_buyfee;
            lot->fifo_amount = a - r;
            r = 0;
        } else if (a > 0) {
            r -= a;
            taken.value += lot->fifo_value;
            taken.buyfee += lot->fifo_buyfee;
            taken.amount += lot->fifo_amount;
            lot->fifo_amount = 0;
            lot->fifo_value = 0;
            lot->fifo_buyfee = 0;
        }
    }
    SaveLots(wallet.stores(), lots);
    wallet.balance -= taken.amount;
    wallet.value -= taken.value;
    wallet.buyfee -= taken.buyfee;
    return taken;
}

void DeleteLots(TStores& stores, const TWallet& wallet) {
    stores.fifo.DeleteWallet(wallet.wallet_pk);
}

void SaveLots(TStores& stores, const TFifoList& list) {
    if (list.Count() == 0) {
        return;
    }
    const QString key = list.Get(0)->fifo_pk;
    stores.fifo.DeleteWallet(key);
    int n = 0;
    for (const auto& lot : list) {
        if (lot->fifo_amount == 0) {
            continue;
        }
        ++n;
        stores.connector.execSQL(
            QStringLiteral("insert into fifowallet (fifo_pk, fifo_id, fifo_amount, fifo_value, "
                           "fifo_buyfee) values (?, ?, ?, ?, ?)"),
            {key, n, amountPrecision(lot->fifo_amount), amountPrecision(lot->fifo_value),
             amountPrecision(lot->fifo_buyfee)});
    }
}

void SaveHistoryLine(TStores& stores, THistoryLine& line) {
    if (line.hist_pk.isEmpty()) {
        return;
    }
    const bool exists =
        !stores.connector
             .openQuery(
                 QStringLiteral("select hist_id from walletshistory where hist_pk = ? and hist_id = ?"),
                 {line.hist_pk, line.hist_id})
             .isEmpty();
    if (exists) {
        stores.connector.execSQL(
            QStringLiteral(
                "update walletshistory set hist_datetime = ?, hist_description = ?, hist_concept = ?, "
                "hist_import = ?, hist_importvalue = ?, hist_importbuyfee = ?, hist_importshellfee = ?, "
                "hist_shellprice = ?, hist_balance = ?, hist_value = ?, hist_moveid = ?, hist_profit = ? "
                "where hist_pk = ? and hist_id = ?"),
            {sqlNumberPrecision(line.hist_datetime), line.hist_description, line.hist_concept,
             amountPrecision(line.hist_import), amountPrecision(line.hist_importvalue),
             amountPrecision(line.hist_importbuyfee), amountPrecision(line.hist_importshellfee),
             amountPrecision(line.hist_shellprice), amountPrecision(line.hist_balance),
             amountPrecision(line.hist_value), line.hist_moveid, amountPrecision(line.hist_profit),
             line.hist_pk, line.hist_id});
        return;
    }
    line.hist_id = NextHistoryId(stores, line.hist_pk);
    stores.connector.execSQL(
        QString::fromLatin1(THistoryController::insertStatement()),
        {line.hist_pk, line.hist_id, sqlNumberPrecision(line.hist_datetime), line.hist_description,
         line.hist_concept, amountPrecision(line.hist_shellprice), amountPrecision(line.hist_import),
         amountPrecision(line.hist_importvalue), amountPrecision(line.hist_importbuyfee),
         amountPrecision(line.hist_importshellfee), amountPrecision(line.hist_balance),
         amountPrecision(line.hist_value), amountPrecision(line.hist_profit), line.hist_moveid});
}

int NextHistoryId(TStores& stores, const QString& pk) {
    const TResultSet rs = stores.connector.openQuery(
        QStringLiteral("select max(hist_id) from walletsHistory where hist_pk = ?"), {pk});
    return rs.firstFieldIsNull() ? 1 : static_cast<int>(rs.field(0).asInteger()) + 1;
}
