#include "history.h"

#include "app/datetime.h"
#include "columns.h"
#include "connector.h"

#include <SQLiteCpp/Statement.h>

#include <cstring>
#include <string>

QString THistoryLine::DateTimeText() const {
    return dateTimeText(hist_datetime);
}

const char* THistoryController::insertStatement() {
    return "insert into walletshistory (hist_pk, hist_id, hist_datetime, hist_description, hist_concept, "
           "hist_shellprice, hist_import, hist_importvalue, hist_importbuyfee, hist_importshellfee, "
           "hist_balance, "
           "hist_value, hist_profit, hist_moveid) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
}

void THistoryController::DeleteWallet(const QString& pk) {
    connector_.execSQL(QStringLiteral("delete from walletshistory where hist_pk = ?"), {pk});
}

THistoryList THistoryController::List(const QString& pk) {
    THistoryList list;
    read("where hist_pk = ? order by hist_id", {pk}, [&list](const THistoryLine& line) { list.Add(line); });
    return list;
}

void THistoryController::ForEach(const std::function<void(const THistoryLine&)>& each) {
    read("", {}, each);
}

void THistoryController::ForEachProfit(double first, double last,
                                       const std::function<void(const THistoryLine&)>& each) {
    read("where hist_profit <> 0 and hist_datetime >= ? and hist_datetime <= ?", {first, last}, each);
}

// A wallet may hold a hundred thousand lines, so they are read one at a time; lines of one
// wallet share the text of its key.
void THistoryController::read(const char* where, const QVariantList& params,
                              const std::function<void(const THistoryLine&)>& each) {
    const std::string sql =
        std::string("select hist_pk, hist_id, hist_datetime, hist_description, hist_concept, "
                    "hist_import, hist_importvalue, hist_importbuyfee, hist_importshellfee, "
                    "hist_shellprice, hist_balance, hist_value, hist_moveid, hist_profit "
                    "from walletshistory ") +
        where;
    THistoryLine line;
    std::string lastKey;
    bool keyRead = false;
    connector_.forEachRow(sql, params, [&](const SQLite::Statement& st) {
        const SQLite::Column pk = st.getColumn(0);
        const auto* key = static_cast<const char*>(pk.getBlob());
        const auto keyBytes = static_cast<size_t>(pk.getBytes());
        if (!keyRead || keyBytes != lastKey.size() ||
            (keyBytes != 0 && std::memcmp(key, lastKey.data(), keyBytes) != 0)) {
            lastKey.assign(key == nullptr ? "" : key, keyBytes);
            line.hist_pk = charColumn(pk, kWalletKeyBytes);
            keyRead = true;
        }
        line.hist_id = st.getColumn(1).getInt();
        line.hist_datetime = st.getColumn(2).getDouble();
        line.hist_description = charColumn(st.getColumn(3), kDescriptionBytes);
        line.hist_concept = charColumn(st.getColumn(4), kConceptBytes);
        line.hist_import = st.getColumn(5).getDouble();
        line.hist_importvalue = moneyColumn(st.getColumn(6));
        line.hist_importbuyfee = moneyColumn(st.getColumn(7));
        line.hist_importshellfee = moneyColumn(st.getColumn(8));
        line.hist_shellprice = moneyColumn(st.getColumn(9));
        line.hist_balance = st.getColumn(10).getDouble();
        line.hist_value = moneyColumn(st.getColumn(11));
        line.hist_moveid = st.getColumn(12).getInt();
        line.hist_profit = moneyColumn(st.getColumn(13));
        each(line);
    });
}
