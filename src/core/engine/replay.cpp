// The replay's kept state. Between changes the program may keep the movements and the final
// queues (UpdateBalances): a change then replays in memory only the queues it can reach, from
// the first movement it changes, and rewrites only their rows. Both the full replay and that
// partial one run the same TLedger, so each line and lot comes out of the same code.
#include "replay.h"

#include "settings/config.h"

#include "app/errors.h"
#include "ledger.h"
#include "storage/stores.h"

#include <SQLiteCpp/SQLiteCpp.h>

namespace {

// Changes to movements and wallets are noted by triggers of this connection only, in tables
// of its own (nothing is added to the file); a full replay leaves its mark beside them, which
// a rolled-back transaction takes away again.
const char* const kLogStatements[] = {
    "create temp table if not exists replay_changes (move_id integer, wallets integer)",
    "create temp table if not exists replay_mark (mark integer)",
    "create temp trigger if not exists replay_move_insert after insert on main.moves begin "
    "insert into replay_changes (move_id) values (new.move_id); end",
    "create temp trigger if not exists replay_move_update after update on main.moves begin "
    "insert into replay_changes (move_id) values (old.move_id); "
    "insert into replay_changes (move_id) values (new.move_id); end",
    "create temp trigger if not exists replay_move_delete after delete on main.moves begin "
    "insert into replay_changes (move_id) values (old.move_id); end",
    "create temp trigger if not exists replay_wallet_insert after insert on main.wallets begin "
    "insert into replay_changes (wallets) values (1); end",
    "create temp trigger if not exists replay_wallet_update after update on main.wallets begin "
    "insert into replay_changes (wallets) values (1); end",
    "create temp trigger if not exists replay_wallet_delete after delete on main.wallets begin "
    "insert into replay_changes (wallets) values (1); end",
};
constexpr int kLogTriggers = 6;

qint64 dataVersion(TDatabaseConnector& db) {
    return db.openQuery(QStringLiteral("pragma data_version")).field(0).asInteger();
}

} // namespace

TReplay::TReplay(TStores& stores) : stores_(stores) {}

TReplay::~TReplay() = default;

// True when the kept ledger still describes the file: its mark still there (no transaction
// rolled back since), the log complete and no other program wrote meanwhile.
bool TReplay::keptIsCurrent() {
    TDatabaseConnector& db = stores_.connector;
    if (!ledger_ || !ledger_->currencyCurrent()) {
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

void TReplay::runFull(bool keep) {
    TDatabaseConnector& db = stores_.connector;
    ledger_.reset();
    auto ledger = std::make_unique<TLedger>(stores_);
    {
        TTransaction tx(db);
        ledger->replayAll(keep);
        markCurrent();
        if (keep && ledger->kept()) {
            for (const char* sql : kLogStatements) {
                db.execSQL(QString::fromLatin1(sql));
            }
            mark_ = ++marks_;
            db.execSQL(QStringLiteral("delete from temp.replay_changes"));
            db.execSQL(QStringLiteral("delete from temp.replay_mark"));
            db.execSQL(QStringLiteral("insert into temp.replay_mark (mark) values (?)"), {mark_});
        }
        tx.commit();
    }
    if (keep && ledger->kept()) {
        ledger_ = std::move(ledger);
        version_ = dataVersion(db);
    }
}

void TReplay::RecomputeBalances() {
    try {
        runFull(ledger_ != nullptr);
    } catch (const SQLite::Exception& e) {
        ledger_.reset();
        throw TDatabaseError(QString::fromUtf8(e.what()));
    } catch (...) {
        ledger_.reset();
        throw;
    }
}

void TReplay::markCurrent() {
    stores_.connector.execSQL(QStringLiteral("update derivedstate set state_current = 1, state_currency = ?"),
                              {currencySymbol()});
}

bool TReplay::derivedCurrent() {
    const TResultSet rs =
        stores_.connector.openQuery(QStringLiteral("select state_current, state_currency from derivedstate"));
    return !rs.isEmpty() && rs.field(0).asInteger() != 0 && rs.field(1).asString() == currencySymbol();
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
        if (keptIsCurrent()) {
            TTransaction tx(db);
            const std::optional<TBalanceUpdate> update = ledger_->update(fullShare_);
            if (update) {
                db.execSQL(QStringLiteral("delete from temp.replay_changes"));
                markCurrent();
                tx.commit();
                return *update;
            }
        }
        runFull(true);
        return TBalanceUpdate{true, {}};
    } catch (const SQLite::Exception& e) {
        ledger_.reset();
        throw TDatabaseError(QString::fromUtf8(e.what()));
    } catch (...) {
        ledger_.reset();
        throw;
    }
}
