#include "movements.h"

#include "app/format.h"
#include "app/services.h"
#include "connector.h"

namespace {

// The columns in the order the statements below bind them, after the type code.
TMovement fromRow(const TResultSet& rs) {
    TMovement m;
    m.move_id = static_cast<int>(rs.fieldByName(QStringLiteral("move_id")).asInteger());
    m.move_datetime = rs.fieldByName(QStringLiteral("move_datetime")).asFloat();
    m.move_concept = rs.fieldByName(QStringLiteral("move_concept")).asString();
    const qint64 type = rs.fieldByName(QStringLiteral("move_type")).asInteger();
    m.SetTypeCode(type < 0 || type > 7 ? -1 : static_cast<int>(type));
    m.move_wallet_input = rs.fieldByName(QStringLiteral("move_wallet_input")).asString();
    m.move_wallet_output = rs.fieldByName(QStringLiteral("move_wallet_output")).asString();
    m.move_cefi_input = rs.fieldByName(QStringLiteral("move_cefi_input")).asFloat();
    m.move_cefi_output = rs.fieldByName(QStringLiteral("move_cefi_output")).asFloat();
    m.move_contable_value_input = rs.fieldByName(QStringLiteral("move_contable_value_input")).asFloat();
    m.move_contable_value_output = rs.fieldByName(QStringLiteral("move_contable_value_output")).asFloat();
    m.move_comision_buy = rs.fieldByName(QStringLiteral("move_comision_buy")).asFloat();
    m.move_comision_shell = rs.fieldByName(QStringLiteral("move_comision_shell")).asFloat();
    m.move_input_fee = rs.fieldByName(QStringLiteral("move_input_fee")).asFloat();
    m.move_output_fee = rs.fieldByName(QStringLiteral("move_output_fee")).asFloat();
    m.move_input_cryptos = rs.fieldByName(QStringLiteral("move_input_cryptos")).asFloat();
    m.move_output_cryptos = rs.fieldByName(QStringLiteral("move_output_cryptos")).asFloat();
    return m;
}

QVariantList values(const TMovement& m) {
    return {m.move_type,
            sqlNumberPrecision(m.move_datetime),
            escapeQuotes(m.move_concept),
            m.move_wallet_input,
            m.move_wallet_output,
            amountPrecision(m.move_cefi_input),
            amountPrecision(m.move_cefi_output),
            amountPrecision(m.move_contable_value_input),
            amountPrecision(m.move_contable_value_output),
            amountPrecision(m.move_comision_buy),
            amountPrecision(m.move_comision_shell),
            amountPrecision(m.move_input_fee),
            amountPrecision(m.move_output_fee),
            amountPrecision(m.move_input_cryptos),
            amountPrecision(m.move_output_cryptos)};
}

} // namespace

void TMovement::SetTypeCode(int code) {
    if (code >= 0 && code <= 7) {
        move_type = code;
    }
}

void TMovement::Save() { movementsController->Save(this); }

void TMovement::ExportLine(QStringList& lines) const {
    const QStringList fields = {QString::number(move_id),
                                QString::number(move_type),
                                formatSqlNumber(move_datetime),
                                move_concept,
                                move_wallet_input,
                                move_wallet_output,
                                formatAmount(move_cefi_input),
                                formatAmount(move_cefi_output),
                                formatAmount(move_comision_buy),
                                formatAmount(move_comision_shell),
                                formatAmount(move_input_fee),
                                formatAmount(move_output_fee),
                                formatAmount(move_input_cryptos),
                                formatAmount(move_output_cryptos),
                                formatAmount(move_contable_value_input),
                                formatAmount(move_contable_value_output)};
    QString line;
    for (const QString& f : fields) {
        line += f + QLatin1Char('^');
    }
    lines.append(line);
}

void TMovement::ImportLine(const QString& line) {
    const QStringList f = splitFields(line, QLatin1Char('^'));
    if (f.size() != 16) {
        return;
    }
    move_id = parseInteger(f[0]);
    SetTypeCode(parseInteger(f[1]));
    move_datetime = parseNumber(f[2]);
    move_concept = f[3];
    move_wallet_input = f[4];
    move_wallet_output = f[5];
    move_cefi_input = parseNumber(f[6]);
    move_cefi_output = parseNumber(f[7]);
    move_comision_buy = parseNumber(f[8]);
    move_comision_shell = parseNumber(f[9]);
    move_input_fee = parseNumber(f[10]);
    move_output_fee = parseNumber(f[11]);
    move_input_cryptos = parseNumber(f[12]);
    move_output_cryptos = parseNumber(f[13]);
    move_contable_value_input = parseNumber(f[14]);
    move_contable_value_output = parseNumber(f[15]);
}

int TMovementsController::NextId() {
    const TResultSet rs = connector_.openQuery(QStringLiteral(R"(select max(move_id) from "moves")"));
    return rs.firstFieldIsNull() ? 1 : static_cast<int>(rs.field(0).asInteger()) + 1;
}

void TMovementsController::Delete(int id) {
    connector_.execSQL(QStringLiteral("delete from moves where move_id = ?"), {id});
}

void TMovementsController::DeleteAll() { connector_.execSQL(QStringLiteral(R"(delete from "moves")")); }

void TMovementsController::Save(TMovement* movement) {
    if (movement == nullptr) {
        return;
    }
    const bool exists =
        !connector_.openQuery(QStringLiteral("select move_id from moves where move_id = ?"), {movement->move_id})
             .isEmpty();
    if (movement->move_id > 0 && exists) {
        QVariantList params = values(*movement);
        params.append(movement->move_id);
        connector_.execSQL(QStringLiteral("update moves set move_type = ?, move_datetime = ?, move_concept = ?, "
                                          "move_wallet_input = ?, move_wallet_output = ?, move_cefi_input = ?, "
                                          "move_cefi_output = ?, move_contable_value_input = ?, "
                                          "move_contable_value_output = ?, move_comision_buy = ?, "
                                          "move_comision_shell = ?, move_input_fee = ?, move_output_fee = ?, "
                                          "move_input_cryptos = ?, move_output_cryptos = ? where move_id = ?"),
                           params);
        return;
    }
    if (movement->move_id <= 0) {
        movement->move_id = NextId();
    }
    QVariantList params = values(*movement);
    params.prepend(movement->move_id);
    connector_.execSQL(QStringLiteral("insert into moves (move_id, move_type, move_datetime, move_concept, "
                                      "move_wallet_input, move_wallet_output, move_cefi_input, move_cefi_output, "
                                      "move_contable_value_input, move_contable_value_output, move_comision_buy, "
                                      "move_comision_shell, move_input_fee, move_output_fee, move_input_cryptos, "
                                      "move_output_cryptos) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       params);
}

TMovement TMovementsController::Load(int id) {
    const TResultSet rs = connector_.openQuery(QStringLiteral("select * from moves where move_id = ?"), {id});
    return rs.eof() ? TMovement{} : fromRow(rs);
}

TMovementList TMovementsController::List() {
    TResultSet rs = connector_.openQuery(QStringLiteral(R"(select * from "moves" order by move_datetime)"));
    TMovementList list;
    for (; !rs.eof(); rs.next()) {
        list.Add(fromRow(rs));
    }
    return list;
}
