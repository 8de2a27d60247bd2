#include "fifo.h"

#include "app/errors.h"
#include "app/format.h"
#include "connector.h"

#include <QCoreApplication>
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

namespace {

TDatabaseError damagedLots(const QString& key) {
    return TDatabaseError(
        QCoreApplication::translate("TFifo", "The stored lots of \"%1\" are damaged: recompute.")
            .arg(valueForMessage(key)));
}

} // namespace

std::vector<double> lotsFromBlob(const SQLite::Column& blob, const QString& key) {
    if (blob.getType() != SQLITE_BLOB || blob.getBytes() % static_cast<int>(3 * sizeof(double)) != 0) {
        throw damagedLots(key);
    }
    std::vector<double> lots(static_cast<size_t>(blob.getBytes()) / sizeof(double));
    if (!lots.empty()) {
        std::memcpy(lots.data(), blob.getBlob(), lots.size() * sizeof(double));
    }
    return lots;
}

std::vector<double> withFinalLots(const std::vector<double>& own, const std::vector<double>& final,
                                  qint64 prefix, qint64 from, qint64 to, const QString& key) {
    const auto ownCount = static_cast<qint64>(own.size() / 3);
    const auto finalCount = static_cast<qint64>(final.size() / 3);
    if (prefix < 0 || prefix > ownCount || from < 0 || from > to || to > finalCount) {
        throw damagedLots(key);
    }
    std::vector<double> lots;
    lots.reserve(own.size() + static_cast<size_t>(3 * (to - from)));
    lots.insert(lots.end(), own.begin(), own.begin() + 3 * prefix);
    lots.insert(lots.end(), final.begin() + 3 * from, final.begin() + 3 * to);
    lots.insert(lots.end(), own.begin() + 3 * prefix, own.end());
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
    // the final lots in one piece are those of the rows while the replay's rows are current, and
    // so are the sums the replay stored beside them
    const bool current = derivedRowsCurrency(connector_).has_value();
    if (current) {
        bool stored = false;
        connector_.forEachRow("select fl_balance, fl_value, fl_buyfee from finallots where fl_pk = ? and "
                              "fl_balance is not null and fl_value is not null and fl_buyfee is not null",
                              {key}, [&](const SQLite::Statement& st) {
                                  for (int c = 0; c < 3; ++c) {
                                      const int type = st.getColumn(c).getType();
                                      if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) {
                                          throw damagedLots(key);
                                      }
                                  }
                                  sums = TLotSums{st.getColumn(0).getDouble(), st.getColumn(1).getDouble(),
                                                  st.getColumn(2).getDouble()};
                                  stored = true;
                              });
        if (stored) {
            return sums;
        }
    }
    const std::vector<double> lots = current ? StoredLots(key) : rowLots(key);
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
