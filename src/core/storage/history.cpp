#include "history.h"

#include "app/datetime.h"
#include "columns.h"
#include "connector.h"

#include <QHash>
#include <SQLiteCpp/Statement.h>

#include <string>
#include <vector>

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
    read(HistAllColumns, "where hist_pk = ? order by hist_id", {pk},
         [&list](const THistoryLine& line) { list.Add(line); });
    return list;
}

void THistoryController::ForEach(unsigned columns, const std::function<void(const THistoryLine&)>& each) {
    read(columns, "", {}, each);
}

void THistoryController::ForEachProfit(double first, double last, unsigned columns,
                                       const std::function<void(const THistoryLine&)>& each) {
    read(columns, "where hist_profit <> 0 and hist_datetime >= ? and hist_datetime <= ?", {first, last},
         each);
}

namespace {

// Every column but the key: its name, its flag and how it reads back into a line.
struct THistoryField {
    const char* name;
    THistoryColumn flag;
    void (*read)(const SQLite::Column& column, THistoryLine& line);
};

constexpr THistoryField historyFields[] = {
    {"hist_id", HistId, [](const SQLite::Column& c, THistoryLine& l) { l.hist_id = c.getInt(); }},
    {"hist_datetime", HistDatetime,
     [](const SQLite::Column& c, THistoryLine& l) { l.hist_datetime = c.getDouble(); }},
    {"hist_description", HistDescription,
     [](const SQLite::Column& c, THistoryLine& l) { l.hist_description = charColumn(c, kDescriptionBytes); }},
    {"hist_concept", HistConcept,
     [](const SQLite::Column& c, THistoryLine& l) { l.hist_concept = charColumn(c, kConceptBytes); }},
    {"hist_import", HistImport,
     [](const SQLite::Column& c, THistoryLine& l) { l.hist_import = c.getDouble(); }},
    {"hist_importvalue", HistImportValue,
     [](const SQLite::Column& c, THistoryLine& l) { l.hist_importvalue = moneyColumn(c); }},
    {"hist_importbuyfee", HistImportBuyfee,
     [](const SQLite::Column& c, THistoryLine& l) { l.hist_importbuyfee = moneyColumn(c); }},
    {"hist_importshellfee", HistImportShellfee,
     [](const SQLite::Column& c, THistoryLine& l) { l.hist_importshellfee = moneyColumn(c); }},
    {"hist_shellprice", HistShellPrice,
     [](const SQLite::Column& c, THistoryLine& l) { l.hist_shellprice = moneyColumn(c); }},
    {"hist_balance", HistBalance,
     [](const SQLite::Column& c, THistoryLine& l) { l.hist_balance = c.getDouble(); }},
    {"hist_value", HistValue,
     [](const SQLite::Column& c, THistoryLine& l) { l.hist_value = moneyColumn(c); }},
    {"hist_moveid", HistMoveId, [](const SQLite::Column& c, THistoryLine& l) { l.hist_moveid = c.getInt(); }},
    {"hist_profit", HistProfit,
     [](const SQLite::Column& c, THistoryLine& l) { l.hist_profit = moneyColumn(c); }},
};

} // namespace

// A wallet may hold a hundred thousand lines, so they are read one at a time; the lines of a
// wallet share the text of its key.
void THistoryController::read(unsigned columns, const char* where, const QVariantList& params,
                              const std::function<void(const THistoryLine&)>& each) {
    std::string sql = "select hist_pk";
    std::vector<const THistoryField*> fields;
    for (const THistoryField& field : historyFields) {
        if ((columns & field.flag) != 0) {
            sql += std::string(", ") + field.name;
            fields.push_back(&field);
        }
    }
    sql += std::string(" from walletshistory ") + where;
    THistoryLine line;
    QHash<QByteArray, QString> keys; // each stored key's bytes and its text, read once
    connector_.forEachRow(sql, params, [&](const SQLite::Statement& st) {
        const SQLite::Column pk = st.getColumn(0);
        const auto* bytes = static_cast<const char*>(pk.getBlob());
        const int size = pk.getBytes();
        auto key = keys.constFind(QByteArray::fromRawData(bytes, size));
        if (key == keys.cend()) {
            key = keys.insert(QByteArray(bytes, size), charColumn(pk, kWalletKeyBytes));
        }
        line.hist_pk = *key;
        int index = 1;
        for (const THistoryField* field : fields) {
            field->read(st.getColumn(index++), line);
        }
        each(line);
    });
}
