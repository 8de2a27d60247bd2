/*
 * Carries movements between the TMovement record, its row in the table "moves" and a text line of
 * sixteen fields split by "^". Reads from the table end in readRow(): Load() and the ForEach
 * methods reach it through read(), List() through ForEach(), and Find() through a prepared
 * statement of its own. Save() writes with the list that values() builds. The select, the two
 * write statements and the text line each match fields by position alone, so a new or moved field
 * has to change on both sides of its pair.
 */
#include "movements.h"

#include "app/errors.h"
#include "app/format.h"
#include "columns.h"
#include "connector.h"

#include <SQLiteCpp/Statement.h>

namespace {

// The columns the reader selects, in this order.
const char* const selectMovements =
    "select move_id, move_type, move_datetime, move_concept, move_wallet_input, move_wallet_output, "
    "move_cefi_input, move_cefi_output, move_contable_value_input, move_contable_value_output, "
    "move_comision_buy, move_comision_shell, move_input_fee, move_output_fee, move_input_cryptos, "
    "move_output_cryptos from moves ";

// The column numbers are positions in selectMovements; reordering that select without this
// function would put values in the wrong fields.
void readRow(const SQLite::Statement& st, TMovement& m) {
    // read() hands the same record in for row after row. Without the reset, a row whose type is
    // out of range would keep the type of the row before it.
    m = TMovement{};
    m.move_id = st.getColumn(0).getInt();
    const qint64 type = st.getColumn(1).getInt64();
    // The range is tested on the 64-bit value, before narrowing: a stored 4294967298 would
    // otherwise shrink to 2 and pass for a sale. Anything out of range becomes -1, which
    // SetTypeCode() ignores, so the record stays at Buy.
    m.SetTypeCode(type < 0 || type > 7 ? -1 : static_cast<int>(type));
    m.move_datetime = st.getColumn(2).getDouble();
    m.move_concept = charColumn(st.getColumn(3), kConceptBytes);
    m.move_wallet_input = charColumn(st.getColumn(4), kWalletKeyBytes);
    m.move_wallet_output = charColumn(st.getColumn(5), kWalletKeyBytes);
    m.move_cefi_input = moneyColumn(st.getColumn(6));
    m.move_cefi_output = moneyColumn(st.getColumn(7));
    m.move_contable_value_input = moneyColumn(st.getColumn(8));
    m.move_contable_value_output = moneyColumn(st.getColumn(9));
    m.move_comision_buy = moneyColumn(st.getColumn(10));
    m.move_comision_shell = moneyColumn(st.getColumn(11));
    m.move_input_fee = st.getColumn(12).getDouble();
    m.move_output_fee = st.getColumn(13).getDouble();
    m.move_input_cryptos = st.getColumn(14).getDouble();
    m.move_output_cryptos = st.getColumn(15).getDouble();
}

// In the column order of both statements in Save(). The id is left out because the update needs it
// last and the insert first.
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

// The order differs from the table's: the two contable values close the line as fields 14 and 15,
// counted from 0, while the select has them at 8 and 9. ImportLine() reads these same positions.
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
    // the concept is stored with its quotes turned into two-byte accents
    checkColumnBytes(escapeQuotes(f[3]), kConceptBytes, QT_TRANSLATE_NOOP("TColumns", "the concept"));
    // All three texts are measured before the first assignment, so one that is too long throws
    // with the record untouched. Numbers are parsed as they are assigned: a bad field 6 throws
    // when the id, type, date and texts have already been replaced.
    checkColumnBytes(f[4], kWalletKeyBytes, QT_TRANSLATE_NOOP("TColumns", "the receiving wallet"));
    checkColumnBytes(f[5], kWalletKeyBytes, QT_TRANSLATE_NOOP("TColumns", "the sending wallet"));
    move_id = parseInteger(f[0]);
    // A code such as 9 is no error here: the record keeps the type it had.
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
    return connector_.nextId(QStringLiteral(R"(select max(move_id) from "moves")"),
                             QT_TRANSLATE_NOOP("TDatabaseConnector", "No movement id is left after %1."));
}

// An id with no row deletes nothing. Deleting a row fires the delete trigger on "moves", which
// marks the lots and history lines stale until a replay.
void TMovementsController::Delete(int id) {
    connector_.execSQL(QStringLiteral("delete from moves where move_id = ?"), {id});
}

void TMovementsController::DeleteAll() {
    connector_.execSQL(QStringLiteral(R"(delete from "moves")"));
}

// An id above 0 that has a row updates it; one without a row, say 412, is inserted as 412. An id
// of 0 or below is replaced by NextId() and inserted.
void TMovementsController::Save(TMovement& m) {
    TMovement* movement = &m;
    const bool exists =
        !connector_
             .openQuery(QStringLiteral("select move_id from moves where move_id = ?"), {movement->move_id})
             .isEmpty();
    if (movement->move_id > 0 && exists) {
        QVariantList params = values(*movement);
        // The id fills the last placeholder, the one in the where clause.
        params.append(movement->move_id);
        connector_.execSQL(
            QStringLiteral("update moves set move_type = ?, move_datetime = ?, move_concept = ?, "
                           "move_wallet_input = ?, move_wallet_output = ?, move_cefi_input = ?, "
                           "move_cefi_output = ?, move_contable_value_input = ?, "
                           "move_contable_value_output = ?, move_comision_buy = ?, "
                           "move_comision_shell = ?, move_input_fee = ?, move_output_fee = ?, "
                           "move_input_cryptos = ?, move_output_cryptos = ? where move_id = ?"),
            params);
        return;
    }
    if (movement->move_id <= 0) {
        // Set in the caller's record before the insert runs, so the new id stays there even if the
        // insert throws.
        movement->move_id = NextId();
    }
    QVariantList params = values(*movement);
    params.prepend(movement->move_id);
    connector_.execSQL(
        QStringLiteral("insert into moves (move_id, move_type, move_datetime, move_concept, "
                       "move_wallet_input, move_wallet_output, move_cefi_input, move_cefi_output, "
                       "move_contable_value_input, move_contable_value_output, move_comision_buy, "
                       "move_comision_shell, move_input_fee, move_output_fee, move_input_cryptos, "
                       "move_output_cryptos) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        params);
}

// With no such row the result is a default record, id 0 and type Buy; Find() tells the two cases
// apart.
TMovement TMovementsController::Load(int id) {
    TMovement found;
    read("where move_id = ?", {id}, [&found](const TMovement& m) { found = m; });
    return found;
}

std::optional<TMovement> TMovementsController::Find(int id) {
    // one statement kept for every lookup: a change's replay looks up hundreds
    SQLite::Statement& st = connector_.prepared(std::string(selectMovements) + "where move_id = ?");
    std::optional<TMovement> found;
    try {
        st.bind(1, id);
        if (st.executeStep()) {
            readRow(st, found.emplace());
        }
        // The row must be read before this, since a reset ends access to its columns. The
        // statement is kept for the next lookup, and SQLite refuses to bind to one that is still
        // mid-run.
        st.tryReset();
    } catch (const SQLite::Exception& e) {
        // tryReset() reports by return code instead of throwing, so the first error is the one
        // passed on.
        st.tryReset();
        throw connector_.failure(e);
    }
    return found;
}

// Histories run to hundreds of thousands of movements, so they are read one at a time.
void TMovementsController::ForEach(const std::function<void(const TMovement&)>& each) {
    read("order by move_datetime, move_id", {}, each);
}

// When `from` is later than `to` no row matches and the callback is not called.
void TMovementsController::ForEachDated(double from, double to,
                                        const std::function<void(const TMovement&)>& each) {
    read("where move_datetime >= ? and move_datetime <= ? order by move_datetime, move_id", {from, to}, each);
}

// A movement with this key on both sides is one row, so it counts once.
int TMovementsController::CountOfWallet(const QString& pk) {
    return static_cast<int>(
        connector_
            .openQuery(
                QStringLiteral(
                    "select count(*) from moves where move_wallet_output = ? or move_wallet_input = ?"),
                {pk, pk})
            .field(0)
            .asInteger());
}

TMovementList TMovementsController::List() {
    TMovementList list;
    // Add() takes a copy, which the list needs because read() overwrites its record at the next
    // row.
    ForEach([&list](const TMovement& m) { list.Add(m); });
    return list;
}

// `where` is joined to the select as it stands and may be any tail, such as an order by; variable
// values belong in `params`, one for each "?".
void TMovementsController::read(const char* where, const QVariantList& params,
                                const std::function<void(const TMovement&)>& each) {
    // One record serves all rows of a call, so a callback must copy what it keeps. Being local, it
    // is not disturbed when a callback starts another listing.
    TMovement m;
    connector_.forEachRow(std::string(selectMovements) + where, params, [&](const SQLite::Statement& st) {
        readRow(st, m);
        each(m);
    });
}
