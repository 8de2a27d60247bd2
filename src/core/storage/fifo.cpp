#include "fifo.h"

#include "connector.h"

void TFifoController::DeleteWallet(const QString& key) {
    connector_.execSQL(QStringLiteral("delete from fifowallet where fifo_pk = ?"), {key});
}

TFifoList TFifoController::ListWallet(const QString& key) {
    TResultSet rs = connector_.openQuery(
        QStringLiteral("select * from fifowallet where fifo_pk = ? order by fifo_id"), {key});
    TFifoList list;
    for (; !rs.eof(); rs.next()) {
        TFifo lot;
        lot.fifo_pk = rs.fieldByName(QStringLiteral("fifo_pk")).asString();
        lot.fifo_id = static_cast<int>(rs.fieldByName(QStringLiteral("fifo_id")).asInteger());
        lot.fifo_amount = rs.fieldByName(QStringLiteral("fifo_amount")).asFloat();
        lot.fifo_value = rs.fieldByName(QStringLiteral("fifo_value")).asFloat();
        lot.fifo_buyfee = rs.fieldByName(QStringLiteral("fifo_buyfee")).asFloat();
        list.Add(std::move(lot));
    }
    return list;
}

TLotSums TFifoController::Sums(const QString& key) {
    TLotSums sums;
    for (const auto& lot : ListWallet(key)) {
        sums.balance += lot->fifo_amount;
        sums.value += lot->fifo_value;
        sums.buyfee += lot->fifo_buyfee;
    }
    return sums;
}

void TFifoController::DeleteAll() {
    connector_.execSQL(QStringLiteral(R"(delete from "fifowallet")"));
}
