#include "migrations.h"

#include "app/errors.h"
#include "connector.h"

#include <QCoreApplication>
#include <SQLiteCpp/SQLiteCpp.h>

const std::vector<TMigration>& schemaMigrations() {
    // Append new steps at the end with the next version number; never edit a step that has
    // shipped, since files out there already carry it.
    static const std::
        vector<TMigration>
            steps =
                {
                    {1,
                     "market prices with their time and source, and daily closes",
                     {R"sql(CREATE TABLE "marketprices"("price_symbol" text not null, "price_currency" text not null, "price_value" real not null, "price_date" real not null, "price_source" text not null, PRIMARY KEY("price_symbol", "price_currency")))sql",
                      R"sql(CREATE TABLE "dailycloses"("close_symbol" text not null, "close_currency" text not null, "close_day" integer not null, "close_value" real, "close_source" text not null, "close_fetched" real not null, PRIMARY KEY("close_symbol", "close_currency", "close_day")))sql"}},
                    {2,
                     "the settings of the Spanish tax view",
                     {R"sql(CREATE TABLE IF NOT EXISTS "taxsettings"( "tax_key" text not null PRIMARY KEY, "tax_value" text not null))sql"}},
                    {3,
                     "the rows brought in from exchange files",
                     {R"sql(CREATE TABLE "importedrows"( "import_source" text not null, "import_external_id" text not null, "import_move_ids" text not null default '', "import_datetime" numeric(18,6) not null default 0, PRIMARY KEY("import_source", "import_external_id")))sql"}},
                    {4,
                     "the journal of changes, each with what it takes to undo it",
                     {R"sql(CREATE TABLE "journal"( "journal_id" integer not null PRIMARY KEY, "journal_datetime" numeric(18,6) not null, "journal_kind" text not null, "journal_description" text not null, "journal_undone" integer not null default 0, "journal_changes" blob not null))sql",
                      // the entries undone, found at each change without reading the others
                      R"sql(CREATE INDEX "journal_undone_entries" ON "journal"("journal_id") WHERE "journal_undone" <> 0)sql"}},
                    {5,
                     "whether the lots and history lines are those of the stored movements and wallets",
                     {R"sql(CREATE TABLE "derivedstate"( "state_id" integer not null PRIMARY KEY CHECK ("state_id" = 1), "state_current" integer not null default 0, "state_currency" text not null default ''))sql",
                      R"sql(INSERT INTO "derivedstate" ("state_id", "state_current") VALUES (1, 0))sql",
                      // Any write to movements or wallets, by this program or any other, marks them stale
                      // until a replay has followed it.
                      R"sql(CREATE TRIGGER "derived_stale_move_insert" AFTER INSERT ON "moves" WHEN (SELECT "state_current" FROM "derivedstate") <> 0 BEGIN UPDATE "derivedstate" SET "state_current" = 0; END)sql",
                      R"sql(CREATE TRIGGER "derived_stale_move_update" AFTER UPDATE ON "moves" WHEN (SELECT "state_current" FROM "derivedstate") <> 0 BEGIN UPDATE "derivedstate" SET "state_current" = 0; END)sql",
                      R"sql(CREATE TRIGGER "derived_stale_move_delete" AFTER DELETE ON "moves" WHEN (SELECT "state_current" FROM "derivedstate") <> 0 BEGIN UPDATE "derivedstate" SET "state_current" = 0; END)sql",
                      R"sql(CREATE TRIGGER "derived_stale_wallet_insert" AFTER INSERT ON "wallets" WHEN (SELECT "state_current" FROM "derivedstate") <> 0 BEGIN UPDATE "derivedstate" SET "state_current" = 0; END)sql", R"sql(CREATE TRIGGER "derived_stale_wallet_update" AFTER UPDATE ON "wallets" WHEN (SELECT "state_current" FROM "derivedstate") <> 0 BEGIN UPDATE "derivedstate" SET "state_current" = 0; END)sql", R"sql(CREATE TRIGGER "derived_stale_wallet_delete" AFTER DELETE ON "wallets" WHEN (SELECT "state_current" FROM "derivedstate") <> 0 BEGIN UPDATE "derivedstate" SET "state_current" = 0; END)sql"}},
                    {6,
                     "what a change replays from: the movements in replay order and each wallet's lots at "
                     "points of its history",
                     {// with what finds the wallets a movement replays in, so that a change reads them from
                      // the index alone
                      R"sql(CREATE INDEX "moves_replay_order" ON "moves"("move_datetime", "move_id", "move_type", "move_wallet_output", "move_wallet_input"))sql",
                      // a wallet's lots after the movement (cp_datetime, cp_move_id), its cp_lines history
                      // lines written by then; cp_lots holds amount, value and buy fee of each lot as
                      // doubles; cp_recent marks the one before the wallet's last movement
                      R"sql(CREATE TABLE "lotcheckpoints"( "cp_pk" text not null, "cp_datetime" real not null, "cp_move_id" integer not null, "cp_lines" integer not null, "cp_recent" integer not null default 0, "cp_lots" blob not null, PRIMARY KEY ("cp_pk", "cp_datetime", "cp_move_id")))sql",
                      // each wallet's final lots in one piece, as fifowallet holds them row by row
                      R"sql(CREATE TABLE "finallots"( "fl_pk" text not null PRIMARY KEY, "fl_lots" blob not null))sql",
                      // whether some movement names a key no wallet is registered under (1 until a replay
                      // tells)
                      R"sql(ALTER TABLE "derivedstate" ADD COLUMN "state_shared" integer not null default 1)sql",
                      // the checkpoints are written by the next replay
                      R"sql(UPDATE "derivedstate" SET "state_current" = 0)sql"}},
                    {7,
                     "checkpoints that share the final lots, and each wallet's sums beside them",
                     {// when cp_final_from is set, the checkpoint's lots are the first cp_prefix lots of
                      // cp_lots, then the wallet's final lots from cp_final_from up to cp_final_to (as
                      // finallots holds them, counted from 0), then the rest of cp_lots
                      R"sql(ALTER TABLE "lotcheckpoints" ADD COLUMN "cp_prefix" integer)sql",
                      R"sql(ALTER TABLE "lotcheckpoints" ADD COLUMN "cp_final_from" integer)sql",
                      R"sql(ALTER TABLE "lotcheckpoints" ADD COLUMN "cp_final_to" integer)sql",
                      // the sums of the final lots, as the wallet's balance and book value add them
                      // (null: added from the lots)
                      R"sql(ALTER TABLE "finallots" ADD COLUMN "fl_balance" real)sql",
                      R"sql(ALTER TABLE "finallots" ADD COLUMN "fl_value" real)sql",
                      R"sql(ALTER TABLE "finallots" ADD COLUMN "fl_buyfee" real)sql"}},
                };
    return steps;
}

int currentSchemaVersion() {
    const auto& steps = schemaMigrations();
    return steps.empty() ? 0 : steps.back().version;
}

int refuseNewerSchema(SQLite::Database& db, const QString& fileName) {
    const int version = db.execAndGet("PRAGMA user_version").getInt();
    if (version > currentSchemaVersion()) {
        throw TDatabaseError(
            QCoreApplication::translate("TMigrations",
                                        "\"%1\" was written by a newer version of Tallvex (database version "
                                        "%2; this program knows up to %3). It has not been changed: open "
                                        "it with the newer program.")
                .arg(fileName, QString::number(version), QString::number(currentSchemaVersion())));
    }
    return version;
}

void migrateSchema(SQLite::Database& db, const QString& fileName, int target) {
    const int latest = currentSchemaVersion();
    if (target < 0 || target > latest) {
        target = latest;
    }
    try {
        const int version = refuseNewerSchema(db, fileName);
        if (version >= target) {
            return;
        }
        SQLite::Transaction tx(db);
        for (const TMigration& step : schemaMigrations()) {
            if (step.version <= version || step.version > target) {
                continue;
            }
            for (const char* statement : step.sql) {
                db.exec(statement);
            }
        }
        // user_version cannot be bound; the value is our own integer.
        db.exec("PRAGMA user_version = " + std::to_string(target));
        tx.commit();
    } catch (const TError&) {
        throw;
    } catch (const std::exception& e) {
        throw TDatabaseError(QCoreApplication::translate("TMigrations", "Cannot bring \"%1\" up to date: %2")
                                 .arg(fileName, databaseFailureText(fileName, e)));
    }
}
