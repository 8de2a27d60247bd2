#include "fifo.h"

#include "app/errors.h"
#include "app/format.h"
#include "connector.h"

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <cstring>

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

std::vector<double> lotsFromBlob(const SQLite::Column& blob, const QString& key) {
    if (blob.getType() != SQLITE_BLOB || blob.getBytes() % static_cast<int>(3 * sizeof(double)) != 0) {
        throw TDatabaseError(
            QStringLiteral("The stored lots of \"%1\" are damaged: recompute.").arg(valueForMessage(key)));
    }
    std::vector<double> lots(static_cast<size_t>(blob.getBytes()) / sizeof(double));
    if (!lots.empty()) {
        std::memcpy(lots.data(), blob.getBlob(), lots.size() * sizeof(double));
    }
    return lots;
}

void bindLots(SQLite::Statement& st, int index, const std::vector<double>& lots) {
    static const double none = 0;
    st.bindNoCopy(index, lots.empty() ? &none : lots.data(), static_cast<int>(lots.size() * sizeof(double)));
}

TLotSums TFifoController::Sums(const QString& key) {
    // the lots as ListWallet() reads them back (money to 4 decimals), added in the same order
    // without holding them as records: a wallet may have a hundred thousand
    TLotSums sums;
    // the final lots in one piece are those of the rows while the replay's rows are current
    const std::vector<double> lots = derivedRowsCurrency(connector_) ? StoredLots(key) : rowLots(key);
    for (size_t i = 0; i + 2 < lots.size(); i += 3) {
        sums.balance += lots[i];
        sums.value += roundDecimals(lots[i + 1], 4);
        sums.buyfee += roundDecimals(lots[i + 2], 4);
    }
    return sums;
}

std::vector<double> TFifoController::StoredLots(const QString& key) {
    std::vector<double> lots;
    bool whole = false;
    connector_.forEachRow("select fl_lots from finallots where fl_pk = ?", {key},
                          [&](const SQLite::Statement& st) {
                              lots = lotsFromBlob(st.getColumn(0), key);
                              whole = true;
                          });
    return whole ? lots : rowLots(key);
}

std::vector<double> TFifoController::rowLots(const QString& key) {
    std::vector<double> lots;
    connector_.forEachRow(
        "select fifo_amount, fifo_value, fifo_buyfee from fifowallet where fifo_pk = ? "
        "order by fifo_id",
        {key}, [&lots](const SQLite::Statement& st) {
            for (int c = 0; c < 3; ++c) {
                // as a lot reads back: a number, or a text that must be one
                const SQLite::Column column = st.getColumn(c);
                lots.push_back(column.getType() == SQLITE_TEXT
                                   ? parseNumber(textFromUtf8(static_cast<const char*>(column.getBlob()),
                                                              column.getBytes()))
                                   : column.getDouble());
            }
        });
    return lots;
}

void TFifoController::DeleteAll() {
    connector_.execSQL(QStringLiteral(R"(delete from "fifowallet")"));
}
