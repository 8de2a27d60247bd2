#include "history.h"

#include "app/datetime.h"
#include "app/format.h"
#include "app/services.h"
#include "columns.h"
#include "connector.h"

#include "app/errors.h"

#include <SQLiteCpp/Statement.h>

QString THistoryLine::DateTimeText() const {
    return dateTimeText(hist_datetime);
}

void THistoryLine::Save() {
    historyController->Save(this);
}

const char* THistoryController::insertStatement() {
    return "insert into walletshistory (hist_pk, hist_id, hist_datetime, hist_description, hist_concept, "
           "hist_shellprice, hist_import, hist_importvalue, hist_importbuyfee, hist_importshellfee, "
           "hist_balance, "
           "hist_value, hist_profit, hist_moveid) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
}

void THistoryController::Save(THistoryLine* line) {
    if (line == nullptr || line->hist_pk.isEmpty()) {
        return;
    }
    const bool exists =
        !connector_
             .openQuery(QStringLiteral("select hist_id from walletshistory where hist_pk = ? and "
                                       "hist_id = ?"),
                        {line->hist_pk, line->hist_id})
             .isEmpty();
    if (exists) {
        connector_.execSQL(
            QStringLiteral(
                "update walletshistory set hist_datetime = ?, hist_description = ?, hist_concept = ?, "
                "hist_import = ?, hist_importvalue = ?, hist_importbuyfee = ?, hist_importshellfee = ?, "
                "hist_shellprice = ?, hist_balance = ?, hist_value = ?, hist_moveid = ?, hist_profit = ? "
                "where hist_pk = ? and hist_id = ?"),
            {sqlNumberPrecision(line->hist_datetime), line->hist_description, line->hist_concept,
             amountPrecision(line->hist_import), amountPrecision(line->hist_importvalue),
             amountPrecision(line->hist_importbuyfee), amountPrecision(line->hist_importshellfee),
             amountPrecision(line->hist_shellprice), amountPrecision(line->hist_balance),
             amountPrecision(line->hist_value), line->hist_moveid, amountPrecision(line->hist_profit),
             line->hist_pk, line->hist_id});
        return;
    }
    line->hist_id = NextId(line->hist_pk);
    connector_.execSQL(QString::fromLatin1(insertStatement()),
                       {line->hist_pk, line->hist_id, sqlNumberPrecision(line->hist_datetime),
                        line->hist_description, line->hist_concept, amountPrecision(line->hist_shellprice),
                        amountPrecision(line->hist_import), amountPrecision(line->hist_importvalue),
                        amountPrecision(line->hist_importbuyfee), amountPrecision(line->hist_importshellfee),
                        amountPrecision(line->hist_balance), amountPrecision(line->hist_value),
                        amountPrecision(line->hist_profit), line->hist_moveid});
}

void THistoryController::DeleteWallet(const QString& pk) {
    connector_.execSQL(QStringLiteral("delete from walletshistory where hist_pk = ?"), {pk});
}

// A wallet may hold a hundred thousand lines, so the statement is stepped directly.
THistoryList THistoryController::List(const QString& pk) {
    SQLite::Statement& st = connector_.prepared(
        "select hist_pk, hist_id, hist_datetime, hist_description, hist_concept, hist_import, "
        "hist_importvalue, "
        "hist_importbuyfee, hist_importshellfee, hist_shellprice, hist_balance, hist_value, hist_moveid, "
        "hist_profit from walletshistory where hist_pk = ? order by hist_id");
    THistoryList list;
    try {
        st.bind(1, pk.toStdString());
        while (st.executeStep()) {
            auto line = std::make_unique<THistoryLine>();
            line->hist_pk = charColumn(st.getColumn(0), 100);
            line->hist_id = st.getColumn(1).getInt();
            line->hist_datetime = st.getColumn(2).getDouble();
            line->hist_description = charColumn(st.getColumn(3), 100);
            line->hist_concept = charColumn(st.getColumn(4), 100);
            line->hist_import = st.getColumn(5).getDouble();
            line->hist_importvalue = moneyColumn(st.getColumn(6));
            line->hist_importbuyfee = moneyColumn(st.getColumn(7));
            line->hist_importshellfee = moneyColumn(st.getColumn(8));
            line->hist_shellprice = moneyColumn(st.getColumn(9));
            line->hist_balance = st.getColumn(10).getDouble();
            line->hist_value = moneyColumn(st.getColumn(11));
            line->hist_moveid = st.getColumn(12).getInt();
            line->hist_profit = moneyColumn(st.getColumn(13));
            list.Add(std::move(line));
        }
    } catch (const std::exception& e) {
        st.tryReset();
        throw TDatabaseError(QString::fromUtf8(e.what()));
    }
    st.tryReset();
    return list;
}

int THistoryController::NextId(const QString& pk) {
    const TResultSet rs = connector_.openQuery(
        QStringLiteral("select max(hist_id) from walletsHistory where hist_pk = ?"), {pk});
    return rs.firstFieldIsNull() ? 1 : static_cast<int>(rs.field(0).asInteger()) + 1;
}
