#include "history.h"

#include "app/datetime.h"
#include "app/format.h"
#include "app/services.h"
#include "connector.h"

QString THistoryLine::DateTimeText() const { return dateTimeText(hist_datetime); }

void THistoryLine::Save() { historyController->Save(this); }

const char* THistoryController::insertStatement() {
    return "insert into walletshistory (hist_pk, hist_id, hist_datetime, hist_description, hist_concept, "
           "hist_shellprice, hist_import, hist_importvalue, hist_importbuyfee, hist_importshellfee, hist_balance, "
           "hist_value, hist_profit, hist_moveid) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
}

void THistoryController::Save(THistoryLine* line) {
    if (line == nullptr || line->hist_pk.isEmpty()) {
        return;
    }
    const bool exists = !connector_
                             .openQuery(QStringLiteral("select hist_id from walletshistory where hist_pk = ? and "
                                                       "hist_id = ?"),
                                        {line->hist_pk, line->hist_id})
                             .isEmpty();
    if (exists) {
        connector_.execSQL(
            QStringLiteral("update walletshistory set hist_datetime = ?, hist_description = ?, hist_concept = ?, "
                           "hist_import = ?, hist_importvalue = ?, hist_importbuyfee = ?, hist_importshellfee = ?, "
                           "hist_shellprice = ?, hist_balance = ?, hist_value = ?, hist_moveid = ?, hist_profit = ? "
                           "where hist_pk = ? and hist_id = ?"),
            {sqlNumberPrecision(line->hist_datetime), line->hist_description, line->hist_concept,
             amountPrecision(line->hist_import), amountPrecision(line->hist_importvalue),
             amountPrecision(line->hist_importbuyfee), amountPrecision(line->hist_importshellfee),
             amountPrecision(line->hist_shellprice), amountPrecision(line->hist_balance),
             amountPrecision(line->hist_value), line->hist_moveid, amountPrecision(line->hist_profit), line->hist_pk,
             line->hist_id});
        return;
    }
    line->hist_id = NextId(line->hist_pk);
    connector_.execSQL(QString::fromLatin1(insertStatement()),
                       {line->hist_pk, line->hist_id, sqlNumberPrecision(line->hist_datetime), line->hist_description,
                        line->hist_concept, amountPrecision(line->hist_shellprice), amountPrecision(line->hist_import),
                        amountPrecision(line->hist_importvalue), amountPrecision(line->hist_importbuyfee),
                        amountPrecision(line->hist_importshellfee), amountPrecision(line->hist_balance),
                        amountPrecision(line->hist_value), amountPrecision(line->hist_profit), line->hist_moveid});
}

void THistoryController::DeleteWallet(const QString& pk) {
    connector_.execSQL(QStringLiteral("delete from walletshistory where hist_pk = ?"), {pk});
}

THistoryList THistoryController::List(const QString& pk) {
    TResultSet rs = connector_.openQuery(
        QStringLiteral("select * from walletshistory where hist_pk = ? order by hist_id"), {pk});
    THistoryList list;
    const int cPk = rs.columnIndex(QStringLiteral("hist_pk"));
    const int cId = rs.columnIndex(QStringLiteral("hist_id"));
    const int cDate = rs.columnIndex(QStringLiteral("hist_datetime"));
    const int cDesc = rs.columnIndex(QStringLiteral("hist_description"));
    const int cConcept = rs.columnIndex(QStringLiteral("hist_concept"));
    const int cImport = rs.columnIndex(QStringLiteral("hist_import"));
    const int cImportValue = rs.columnIndex(QStringLiteral("hist_importvalue"));
    const int cBuyFee = rs.columnIndex(QStringLiteral("hist_importbuyfee"));
    const int cShellFee = rs.columnIndex(QStringLiteral("hist_importshellfee"));
    const int cShellPrice = rs.columnIndex(QStringLiteral("hist_shellprice"));
    const int cBalance = rs.columnIndex(QStringLiteral("hist_balance"));
    const int cValue = rs.columnIndex(QStringLiteral("hist_value"));
    const int cMoveId = rs.columnIndex(QStringLiteral("hist_moveid"));
    const int cProfit = rs.columnIndex(QStringLiteral("hist_profit"));
    for (; !rs.eof(); rs.next()) {
        auto line = std::make_unique<THistoryLine>();
        line->hist_pk = rs.field(cPk).asString();
        line->hist_id = static_cast<int>(rs.field(cId).asInteger());
        line->hist_datetime = rs.field(cDate).asFloat();
        line->hist_description = rs.field(cDesc).asString();
        line->hist_concept = rs.field(cConcept).asString();
        line->hist_import = rs.field(cImport).asFloat();
        line->hist_importvalue = rs.field(cImportValue).asFloat();
        line->hist_importbuyfee = rs.field(cBuyFee).asFloat();
        line->hist_importshellfee = rs.field(cShellFee).asFloat();
        line->hist_shellprice = rs.field(cShellPrice).asFloat();
        line->hist_balance = rs.field(cBalance).asFloat();
        line->hist_value = rs.field(cValue).asFloat();
        line->hist_moveid = static_cast<int>(rs.field(cMoveId).asInteger());
        line->hist_profit = rs.field(cProfit).asFloat();
        list.Add(std::move(line));
    }
    return list;
}

int THistoryController::NextId(const QString& pk) {
    const TResultSet rs =
        connector_.openQuery(QStringLiteral("select max(hist_id) from walletsHistory where hist_pk = ?"), {pk});
    return rs.firstFieldIsNull() ? 1 : static_cast<int>(rs.field(0).asInteger()) + 1;
}
