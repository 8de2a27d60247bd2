#include "cryptos.h"

#include "app/errors.h"
#include "app/format.h"
#include "columns.h"
#include "connector.h"

#include <QCoreApplication>

namespace {

TCrypto fromRow(const TResultSet& rs) {
    TCrypto c;
    c.crypto_id = static_cast<int>(rs.fieldByName(QStringLiteral("crypto_id")).asInteger());
    c.crypto_name = rs.fieldByName(QStringLiteral("crypto_name")).asString();
    c.crypto_short = rs.fieldByName(QStringLiteral("crypto_short")).asString();
    c.crypto_marketvalueeuro = rs.fieldByName(QStringLiteral("crypto_marketvalueeuro")).asFloat();
    c.crypto_marketvaluedolar = rs.fieldByName(QStringLiteral("crypto_marketvaluedolar")).asFloat();
    c.crypto_updatedate = rs.fieldByName(QStringLiteral("crypto_updatedate")).asFloat();
    c.crypto_usesync = rs.fieldByName(QStringLiteral("crypto_usesync")).asInteger() == 1;
    return c;
}

} // namespace

bool TCrypto::IsValid() const {
    return !trimControl(crypto_name).isEmpty() && !trimControl(crypto_short).isEmpty();
}

void TCrypto::ExportLine(QStringList& lines) const {
    lines.append(QString::number(crypto_id) + QLatin1Char('^') + crypto_name + QLatin1Char('^') +
                 crypto_short);
}

void TCrypto::ImportLine(const QString& line) {
    const QStringList fields = splitFields(line, QLatin1Char('^'));
    if (fields.size() != 3) {
        return;
    }
    const int id = parseInteger(fields[0]);
    checkColumnBytes(fields[1], kCryptoNameBytes, QT_TRANSLATE_NOOP("TColumns", "the coin name"));
    checkColumnBytes(fields[2], kCryptoShortBytes, QT_TRANSLATE_NOOP("TColumns", "the coin symbol"));
    crypto_id = id;
    crypto_name = fields[1];
    crypto_short = fields[2];
}

void TCryptoController::DeleteAll() {
    connector_.execSQL(QStringLiteral(R"(delete from "cryptocurrency")"));
}

int TCryptoController::NextId() {
    return connector_.nextId(QStringLiteral(R"(select max(crypto_id) from "cryptocurrency")"),
                             QT_TRANSLATE_NOOP("TDatabaseConnector", "No coin id is left after %1."));
}

void TCryptoController::Save(TCrypto& c) {
    TCrypto* crypto = &c;
    if (!crypto->IsValid()) {
        throw TError(QCoreApplication::translate("TCrypto", "A coin needs a name and a symbol."));
    }
    const bool exists =
        !connector_
             .openQuery(QStringLiteral("select crypto_id from cryptocurrency where crypto_id = ?"),
                        {crypto->crypto_id})
             .isEmpty();
    if (crypto->crypto_id > 0 && exists) {
        // The update always stores the refresh flag on, so a coin whose last refresh failed
        // is tried again next time.
        connector_.execSQL(QStringLiteral("update cryptocurrency set crypto_name = ?, crypto_short = ?, "
                                          "crypto_marketvalueeuro = ?, crypto_marketvaluedolar = ?, "
                                          "crypto_updatedate = ?, crypto_usesync = 1 where crypto_id = ?"),
                           {crypto->crypto_name, crypto->crypto_short,
                            amountPrecision(crypto->crypto_marketvalueeuro),
                            amountPrecision(crypto->crypto_marketvaluedolar),
                            sqlNumberPrecision(crypto->crypto_updatedate), crypto->crypto_id});
        return;
    }
    if (crypto->crypto_id <= 0) {
        crypto->crypto_id = NextId();
    }
    connector_.execSQL(
        QStringLiteral("insert into cryptocurrency (crypto_id, crypto_marketvalueeuro, "
                       "crypto_marketvaluedolar, crypto_updatedate, crypto_name, crypto_usesync, "
                       "crypto_short) values (?, ?, ?, ?, ?, ?, ?)"),
        {crypto->crypto_id, amountPrecision(crypto->crypto_marketvalueeuro),
         amountPrecision(crypto->crypto_marketvaluedolar), sqlNumberPrecision(crypto->crypto_updatedate),
         crypto->crypto_name, crypto->crypto_usesync ? 1 : 0, crypto->crypto_short});
}

TCrypto TCryptoController::Load(int id) {
    const TResultSet rs =
        connector_.openQuery(QStringLiteral("select * from cryptocurrency where crypto_id = ?"), {id});
    return rs.eof() ? TCrypto{} : fromRow(rs);
}

void TCryptoController::Delete(int id) {
    connector_.execSQL(QStringLiteral("delete from cryptocurrency where crypto_id = ?"), {id});
}

void TCryptoController::SetUseSync(int id, bool useSync) {
    connector_.execSQL(QStringLiteral("update cryptocurrency set crypto_usesync = ? where crypto_id = ?"),
                       {useSync ? 1 : 0, id});
}

void TCryptoController::SetUpdateDate(const QList<int>& ids, double updatedate) {
    TTransaction transaction(connector_);
    for (const int id : ids) {
        connector_.execSQL(
            QStringLiteral("update cryptocurrency set crypto_updatedate = ? where crypto_id = ?"),
            {sqlNumberPrecision(updatedate), id});
    }
    transaction.commit();
}

TCryptoList TCryptoController::List() {
    TResultSet rs =
        connector_.openQuery(QStringLiteral(R"(select * from "cryptocurrency" order by crypto_name)"));
    TCryptoList list;
    for (; !rs.eof(); rs.next()) {
        list.Add(fromRow(rs));
    }
    return list;
}
