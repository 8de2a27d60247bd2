// Every replay, full or of what a change reaches, runs a TLedger: each line and lot comes out of
// the same code.
#include "replay.h"

#include "settings/config.h"

#include "app/errors.h"
#include "ledger.h"
#include "storage/stores.h"

#include <SQLiteCpp/SQLiteCpp.h>

namespace {

// Changes to movements and wallets are noted by triggers of this connection only, in tables
// of its own (nothing is added to the file): each movement written (with what it was, when it
// was there) and each key registered or no longer registered. The mark of the moment the noting
// started stands beside them; a rolled-back transaction takes both away again.
const char* const kLogStatements[] = {
    "create temp table if not exists replay_changes (move_id integer, old_datetime real, old_type "
    "integer, old_output text, old_input text, wallet_key text, wallet_step integer)",
    "create temp table if not exists replay_mark (mark integer)",
    "create temp trigger if not exists replay_move_insert after insert on main.moves begin "
    "insert into replay_changes (move_id) values (new.move_id); end",
    "create temp trigger if not exists replay_move_update after update on main.moves begin "
    "insert into replay_changes (move_id, old_datetime, old_type, old_output, old_input) values "
    "(old.move_id, old.move_datetime, old.move_type, old.move_wallet_output, old.move_wallet_input); "
    "insert into replay_changes (move_id) values (new.move_id); end",
    "create temp trigger if not exists replay_move_delete after delete on main.moves begin "
    "insert into replay_changes (move_id, old_datetime, old_type, old_output, old_input) values "
    "(old.move_id, old.move_datetime, old.move_type, old.move_wallet_output, old.move_wallet_input); end",
    "create temp trigger if not exists replay_wallet_insert after insert on main.wallets begin "
    "insert into replay_changes (wallet_key, wallet_step) values (new.wallet_pk, 1); end",
    "create temp trigger if not exists replay_wallet_update after update on main.wallets begin "
    "insert into replay_changes (wallet_key, wallet_step) values (old.wallet_pk, -1); "
    "insert into replay_changes (wallet_key, wallet_step) values (new.wallet_pk, 1); end",
    "create temp trigger if not exists replay_wallet_delete after delete on main.wallets begin "
    "insert into replay_changes (wallet_key, wallet_step) values (old.wallet_pk, -1); end",
};
constexpr int kLogTriggers = 6;

qint64 dataVersion(TDatabaseConnector& db) {
    return db.openQuery(QStringLiteral("pragma data_version")).field(0).asInteger();
}

} // namespace

TReplay::TReplay(TStores& stores) : stores_(stores), checkpointLines_(kCheckpointLines) {}

// True when the changes noted are all that came since the derived rows were current: the mark
// still there (no transaction rolled back since), the log complete, no other program wrote
// meanwhile and the currency the same.
bool TReplay::noting() {
    TDatabaseConnector& db = stores_.connector;
    if (mark_ == 0 || currency_ != currencySymbol()) {
        return false;
    }
    const TResultSet objects = db.openQuery(
        QStringLiteral("select sum(type = 'trigger'), sum(name = 'replay_mark') from sqlite_temp_master "
                       "where name like 'replay_%'"));
    if (objects.field(0).asInteger() != kLogTriggers || objects.field(1).asInteger() != 1) {
        return false;
    }
    const TResultSet mark = db.openQuery(QStringLiteral("select mark from temp.replay_mark"));
    return mark.rowCount() == 1 && mark.field(0).asInteger() == mark_ && dataVersion(db) == version_;
}

void TReplay::startNoting() {
    TDatabaseConnector& db = stores_.connector;
    for (const char* sql : kLogStatements) {
        db.execSQL(QString::fromLatin1(sql));
    }
    db.execSQL(QStringLiteral("delete from temp.replay_changes"));
    db.execSQL(QStringLiteral("delete from temp.replay_mark"));
    mark_ = ++marks_;
    db.execSQL(QStringLiteral("insert into temp.replay_mark (mark) values (?)"), {mark_});
    version_ = dataVersion(db);
    currency_ = currencySymbol();
}

void TReplay::beginChange() {
    if (!noting() && derivedCurrent()) {
        startNoting();
    }
}

void TReplay::runFull() {
    TTransaction tx(stores_.connector);
    TLedger ledger(stores_);
    ledger.setCheckpointLines(checkpointLines_);
    ledger.replayAll();
    markCurrent(ledger.shared());
    startNoting();
    tx.commit();
}

void TReplay::RecomputeBalances() {
    try {
        runFull();
    } catch (const SQLite::Exception& e) {
        throw stores_.connector.failure(e);
    }
}

void TReplay::markCurrent(std::optional<bool> shared) {
    if (shared) {
        stores_.connector.execSQL(
            QStringLiteral("update derivedstate set state_current = 1, state_currency = ?, state_shared = ?"),
            {currencySymbol(), *shared ? 1 : 0});
    } else {
        stores_.connector.execSQL(
            QStringLiteral("update derivedstate set state_current = 1, state_currency = ?"),
            {currencySymbol()});
    }
}

bool TReplay::derivedCurrent() {
    return derivedRowsCurrency(stores_.connector) == currencySymbol();
}

bool TReplay::bringUpToDate() {
    // a current book is only read: no write lock is taken for it
    if (derivedCurrent()) {
        return false;
    }
    TTransaction tx(stores_.connector);
    if (derivedCurrent()) {
        return false; // another program replayed in the meantime
    }
    RecomputeBalances();
    tx.commit();
    return true;
}

TBalanceUpdate TReplay::UpdateBalances() {
    TDatabaseConnector& db = stores_.connector;
    try {
        if (noting()) {
            TTransaction tx(db);
            const bool shared =
                db.openQuery(QStringLiteral("select state_shared from derivedstate")).field(0).asInteger() !=
                0;
            TLedger ledger(stores_);
            ledger.setCheckpointLines(checkpointLines_);
            const std::optional<TBalanceUpdate> update = ledger.update(fullShare_, shared);
            if (update) {
                db.execSQL(QStringLiteral("delete from temp.replay_changes"));
                markCurrent();
                tx.commit();
                return *update;
            }
        }
        runFull();
        return TBalanceUpdate{true, {}};
    } catch (const SQLite::Exception& e) {
        throw stores_.connector.failure(e);
    }
}
